#pragma once

#include "report/Ranking.h"
#include "ui/ChartPicture.h"
#include "ui/SaveDialog.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <optional>
#include <vector>

class ChartView;
class MyTariff;

// The title of a calculation's chart: the prices in Kč with the date, then the usage.
[[nodiscard]] QStringList CalculationChartTitle(const Calculation &calculation);

// "Graf": 30 prices as horizontal bars from the cheapest up, coloured by operator and started
// with the operator's initial, with a legend; the cheapest marked as in the results window,
// each operator's cheapest more quietly, the user's own tariff framed and tagged. Drawn with
// QPainter from the palette, so it is sharp at any scale factor and follows light and dark
// palettes. Not modal: it stays open beside its owner and shows what it is given next.
// "Uložit obrázek…" saves it as a PNG. Titled "Graf – " and its owner's title.
class ChartWindow : public QDialog
{
    Q_OBJECT
public:
    ChartWindow(SaveDialog saveDialog, QWidget *parent);

    // Charts 30 prices (a calculation's, or the totals of a run of bills) under the title: its
    // first line (bold) says what the prices are, the others where they come from.
    // The bars are those of the tariffs the summary shows; the amounts read as `amounts` says.
    void ShowSummary(const Summary &summary, QStringList title,
                     ChartAmounts amounts = ChartAmounts::Prices);
    // The user's own tariff, marked and followed as it changes; null for none.
    void SetMyTariff(const MyTariff *myTariff);
    // Shows the window (beside its owner at the first opening when the screen has room, later
    // where it was left), raised and active.
    void Open();

    [[nodiscard]] const std::vector<ChartBar> &Bars() const;
    [[nodiscard]] const QStringList &Title() const;
    // Where the title, the legend's entries and the rows lie in the view now.
    [[nodiscard]] ChartPlaces Places() const;
    void SetSaveDialog(SaveDialog saveDialog);

    // The chart as the window shows it, at the given device pixel ratio.
    [[nodiscard]] QImage Picture(qreal pixelRatio) const;
    // "Uložit obrázek…": asks for a file and writes the picture to it whole; a failure raises
    // Exception naming the file and the reason.
    void SaveImage();

private:
    void Redraw();
    void PlaceBesideOwner();
    void FollowOwnersTitle();

    ChartView *const view_;
    SaveDialog saveDialog_;
    std::optional<Summary> summary_;
    ChartAmounts amounts_ = ChartAmounts::Prices;
    QStringList title_;
    QPointer<const MyTariff> myTariff_;
    QMetaObject::Connection myTariffChanged_;
    bool placed_ = false;
};
