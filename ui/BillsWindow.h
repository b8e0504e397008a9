#pragma once

#include "bills/PriceBills.h"
#include "model/Catalogue.h"
#include "ui/SaveDialog.h"

#include <QDialog>
#include <array>
#include <optional>

class BillsTable;
class ChartWindow;
class MyTariff;
class QAction;
class QComboBox;
class QContextMenuEvent;
class QLabel;
class QPushButton;
class QTableView;
class TariffModel;

// "Vyúčtování": a year of bills priced under the 30 tariffs. First a sentence with the answer
// (the cheapest over the bills, its total and average, the saving against my tariff), then a
// table with the tariffs as rows: the rank, the operator, the tariff, the total, the difference
// to the cheapest and to my tariff stay in view at the left while the bills, a column each,
// scroll beside them. Sorted by the total and sortable by any column; the cheapest, each
// operator's cheapest and my tariff marked as in the results window; all tariffs or one kind
// alone ("Předplacené karty", "Paušály"). The rows the reader skipped are noted under the
// table. Copy, CSV export and a chart of the totals as in the results window. Not modal,
// resizable; start-up makes it when the first bills file is opened.
class BillsWindow : public QDialog
{
    Q_OBJECT
public:
    BillsWindow(TariffModel &model, MyTariff &myTariff, QWidget *parent);
    ~BillsWindow() override;

    // Reads the bills file and prices it with the rates in force (read again from the tariff
    // file, as a calculation does), then shows it. A file that cannot be read or a fault in it
    // raises Exception with the reader's message and its place; the window stays as it was.
    void Open(const QString &path);

    void CopyBills();    // "Kopírovat"
    void SaveBillsCsv(); // "Uložit jako CSV…"
    void ShowChart();    // "Graf"
    void SetSaveDialog(SaveDialog saveDialog);
    // "Jak je soubor přečten…": the file's first rows and what each column was read as; a choice
    // confirmed there is remembered for the file's header and the file read again.
    void ShowReading();
    // Where the columns chosen for a header are remembered (by default the settings file).
    void SetColumnsSettingsPath(QString path) { columnsSettingsPath_ = std::move(path); }
    // All tariffs, or one kind alone, as the choice above the table does it.
    void ShowKind(std::optional<TariffKind> kind);

    // The leading columns (rank, operator, tariff, total, differences) and the bills beside.
    [[nodiscard]] QTableView *Table() const { return leading_; }
    [[nodiscard]] QTableView *BillsView() const { return bills_; }
    [[nodiscard]] const BillsTable &Model() const { return *table_; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void ConnectViews();
    void MeasureColumns();
    void ApplyColumnWidths();
    void ShowSortIndicator();
    void ShowTexts();
    void FitTable();
    [[nodiscard]] QStringList ChartTitle() const;
    // The tariff of the row a context menu is opened over; none off the table.
    [[nodiscard]] const Tariff *TariffAt(const QContextMenuEvent *event) const;
    void ChartAgain();
    void OpenFile(const QString &path, std::optional<ColumnChoice> chosen);
    [[nodiscard]] BillsPrices PriceFile(const QString &path,
                                        const std::optional<ColumnChoice> &choice,
                                        BillsReading &reading);
    [[nodiscard]] std::optional<ColumnChoice> AskColumns(const SheetPreview &preview,
                                                         const QString &reading);
    void Show(BillsPrices prices, const QString &path);

    TariffModel &tariffModel_;
    MyTariff &myTariff_;
    BillsTable *const table_;
    QLabel *const summary_;
    QLabel *const about_;
    QComboBox *const kind_;
    QTableView *const leading_;
    QTableView *const bills_;
    QLabel *const reading_;
    QLabel *const notes_;
    QPushButton *howRead_ = nullptr;
    SheetPreview preview_; // as the reader found the file, with the roles it was read by
    QString readingText_;
    QString columnsSettingsPath_;
    std::vector<QAction *> actions_;
    ChartWindow *chart_ = nullptr;
    SaveDialog saveDialog_;
    QString path_;
    // Measured once for each file: the leading columns' widths and the one width of the bills.
    std::array<int, 6> leadingWidths_{};
    int billWidth_ = 0;
};
