#pragma once

#include "model/Calculation.h"
#include "model/Catalogue.h"
#include "report/Ranking.h"
#include "ui/DialogPlacement.h"
#include "ui/SaveDialog.h"

#include <QDialog>
#include <array>
#include <optional>

class ChartWindow;
class MyTariff;
class QAction;
class QLabel;
class QMenu;

// The results window (Form2): the prices of the 30 tariffs of the last calculation, by operator,
// the cheapest marked; each tariff's tooltip tells its rank, the difference to the cheapest and
// what the price is made of. The context menu (and its shortcuts) copies the table, saves it as
// CSV and opens the chart, which is a child window of this one.
class TForm2 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    // Shows the window modally: centred over the main window the first time, later where it
    // was last.
    int ShowModal();

    // Shows the prices of a calculation in their labels and marks the cheapest.
    void ShowCalculation(const Calculation &calculation);
    // ShowCalculation, then ShowModal.
    void ShowResults(const Calculation &calculation);
    // Sets the price text of one tariff; the label sizes itself to its text.
    void SetResult(const Tariff &tariff, const QString &text);
    [[nodiscard]] QLabel *ResultLabel(const Tariff &tariff) const;

    void Button1Click(QObject *Sender); // "Zpět"

    void CopyResults();    // "Kopírovat"
    void SaveResultsCsv(); // "Uložit jako CSV…"
    void ShowChart();      // "Graf"
    // Where files are saved: the platform's file dialog unless a stand-in is set.
    void SetSaveDialog(SaveDialog saveDialog);
    // The user's own tariff, which the window marks and compares with (start-up owns it).
    void SetMyTariff(MyTariff &myTariff);
    // The tooltip of the tariff at that position of the calculation (display order).
    [[nodiscard]] QString ToolTipOf(std::size_t position) const;

protected:
    bool event(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void CreateActions();
    void Mark(std::size_t index, bool cheapest);
    void PopUpMenu(QPoint globalPos);
    [[nodiscard]] std::optional<std::size_t> PositionOf(const QWidget *widget) const;

    std::array<QLabel *, TariffCount> names_{};
    std::array<QLabel *, TariffCount> results_{};
    std::array<QWidget *, TariffCount> markers_{}; // made when a row is first marked
    std::optional<Calculation> calculation_;
    Summary summary_;
    QMenu *menu_ = nullptr; // made at its first opening
    std::array<QAction *, 3> actions_{};
    ChartWindow *chart_ = nullptr; // made at its first opening
    SaveDialog saveDialog_;
    MyTariff *myTariff_ = nullptr;
    DialogPlacement placement_;
};
