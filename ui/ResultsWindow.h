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
// chosen, its row is marked too and the tooltips add the difference to it. A sentence under
// "T-Mobile" names the cheapest and, with my tariff chosen, what it saves against mine. Screen
// readers meet each tariff once, as its price label, and hear all of it in that label's
// accessible name and description; the sentence is the window's description, announced as it
// opens. The prices take the keyboard focus (Tab, the arrow keys, Home, End), which frames the
// row and shows its tooltip; Shift+F1 shows it again. The context menu (and its shortcuts) makes
// the row's tariff mine and shows its breakdown, when opened over a row (by the mouse, or from the
// keyboard on a focused price), copies the table, saves it as CSV, opens the chart, which is a
// child window of this one, and chooses my tariff.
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
    // The row whose price label the widget is; none for any other widget.
    [[nodiscard]] std::optional<std::size_t> PriceRowOf(const QWidget *widget) const;
    // Whether a screen reader meets the widget among the window's or its group's children: the
    // price labels, not a row's name label, its marks, the groups' lines or the focus frame.
    [[nodiscard]] bool IsReadAlone(const QWidget *widget) const;
    // What a screen reader hears of a row's price label: "Relax: 635,93 Kč" as its name; the
    // marks, rank, differences and breakdown as its description. Made when asked for, like
    // the tooltips; empty before the first calculation.
    [[nodiscard]] QString AccessibleNameOf(std::size_t position) const;
    [[nodiscard]] QString AccessibleDescriptionOf(std::size_t position) const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void CreateActions();
    void ShowMarks();
    void ShowMyTariff();
    void TellScreenReaders() const;
    void MakeMenu();
    void PopUpMenu(QPoint globalPos, std::optional<std::size_t> row);
    // The row's tooltip (rank, differences, breakdown) under its price.
    void ShowBreakdown(std::size_t row);
    [[nodiscard]] std::optional<std::size_t> MyPosition() const;
    [[nodiscard]] const ResultRow &RowAt(std::size_t position) const;

    std::array<ResultRow, TariffCount> rows_{}; // by tariff index
    QLabel *const saving_;                      // the cheapest, and its saving against mine
    QWidget *focusFrame_ = nullptr;             // around the focused row, moved from row to row
    std::optional<Calculation> calculation_;
    Summary summary_;
    QMenu *menu_ = nullptr; // made at its first opening
    std::array<QAction *, 3> actions_{};
    QAction *thisIsMine_ = nullptr;     // "Toto je můj tarif", in the menu opened over a row
    QAction *breakdown_ = nullptr;      // "Rozpis ceny" (Shift+F1) of the focused price
    QAction *breakdownEntry_ = nullptr; // the same in the menu, over a row only
    QAction *rowSeparator_ = nullptr;
    std::optional<std::size_t> menuRow_; // the row the open menu was opened over
    ChartWindow *chart_ = nullptr;       // made at its first opening
    SaveDialog saveDialog_;
    MyTariff *myTariff_ = nullptr;
    DialogPlacement placement_;
};
