#pragma once

#include "model/Calculation.h"
#include "report/Ranking.h"
#include "ui/SaveDialog.h"

#include <QDialog>
#include <QImage>
#include <span>
#include <vector>

// One bar of the price chart.
struct ChartBar {
    Operator op;
    QString tariff;
    double price = 0;
    QString priceText; // as the results window shows it
    bool cheapest = false;
};

// The bars of a calculation's 30 prices from the cheapest up.
[[nodiscard]] std::vector<ChartBar> ChartBars(const Summary &summary);

class ChartView;

// "Graf": the prices of a calculation as horizontal bars sorted from the cheapest, coloured by
// operator with a legend, the cheapest marked as in the results window, each bar labelled with
// its tariff and price. Drawn with QPainter from the palette, so it is sharp at any scale
// factor and follows light and dark palettes. "Uložit obrázek…" saves it as a PNG.
class ChartWindow : public QDialog
{
    Q_OBJECT
public:
    ChartWindow(SaveDialog saveDialog, QWidget *parent);

    void ShowResults(const Calculation &calculation, const Summary &summary);
    // The bars of any 30 prices (a calculation's, a year's totals) under a title of their own.
    void ShowSummary(const Summary &summary, QStringList title);
    [[nodiscard]] const std::vector<ChartBar> &Bars() const;
    // The title the chart and its picture carry: what the prices are, the date and the usage.
    [[nodiscard]] const QStringList &Title() const;
    void SetSaveDialog(SaveDialog saveDialog);

    // The chart as the window shows it, at the given device pixel ratio.
    [[nodiscard]] QImage Picture(qreal pixelRatio) const;
    // "Uložit obrázek…": asks for a file and writes the picture to it whole; a failure raises
    // Exception naming the file and the reason.
    void SaveImage();

private:
    ChartView *const view_;
    SaveDialog saveDialog_;
};
