#pragma once

#include "model/Calculation.h"
#include "model/Catalogue.h"
#include "report/Ranking.h"
#include "ui/DialogPlacement.h"
#include "ui/ResultRow.h"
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
// the cheapest marked, and each operator's cheapest more quietly; each tariff's tooltip tells its
// rank, the difference to the cheapest and what the price is made of. With the user's own tariff
// chosen, its row is marked too, the tooltips add the difference to it, and a summary under
// "T-Mobile" says what the cheapest saves against it. Screen readers hear all of it in the
// labels' accessible names and descriptions. The context menu (and its shortcuts) copies the
// table, saves it as CSV, opens the chart, which is a child window of this one, and chooses my
// tariff.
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
    // The user's own tariff, which the window marks and compares with (start-up owns it; it
    // must outlive the window).
    void SetMyTariff(MyTariff &myTariff);
    // The tooltip of the tariff at that position of the calculation (display order).
    [[nodiscard]] QString ToolTipOf(std::size_t position) const;

    // The row (position in display order) a widget of the window stands for: its name, its
    // price or one of its marks; none for any other widget.
    [[nodiscard]] std::optional<std::size_t> RowOf(const QWidget *widget) const;
    // What a screen reader hears of a row's two labels: "Relax: 635,93 Kč" as their name; the
    // marks, rank, differences and breakdown as their description. Made when asked for, like
    // the tooltips; empty before the first calculation.
    [[nodiscard]] QString AccessibleNameOf(std::size_t position) const;
    [[nodiscard]] QString AccessibleDescriptionOf(std::size_t position) const;

protected:
    bool event(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void CreateActions();
    void ShowMarks();
    void ShowMyTariff();
    void TellScreenReaders() const;
    void PopUpMenu(QPoint globalPos, std::optional<std::size_t> row);
    [[nodiscard]] std::optional<std::size_t> MyPosition() const;

    std::array<ResultRow, TariffCount> rows_{}; // by tariff index
    QLabel *const saving_;                      // what the cheapest saves against my tariff
    std::optional<Calculation> calculation_;
    Summary summary_;
    QMenu *menu_ = nullptr; // made at its first opening
    std::array<QAction *, 3> actions_{};
    QAction *thisIsMine_ = nullptr; // "Toto je můj tarif", in the menu opened over a row
    ChartWindow *chart_ = nullptr;  // made at its first opening
    SaveDialog saveDialog_;
    MyTariff *myTariff_ = nullptr;
    DialogPlacement placement_;
};
