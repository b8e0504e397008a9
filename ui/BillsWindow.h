#pragma once

#include "ui/SaveDialog.h"

#include <QDialog>

class BillsTableModel;
class ChartWindow;
class MyTariff;
class QAction;
class QLabel;
class QSortFilterProxyModel;
class QTableView;
class TariffModel;

// "Vyúčtování": a year of bills priced under the 30 tariffs. A table with the tariffs as rows
// and each bill as a column, the total, the difference to the cheapest and to my tariff, sorted
// by the total and sortable by any column; the cheapest, each operator's cheapest and my tariff
// marked as in the results window. Copy, CSV export and a chart of the totals as there. Not
// modal, resizable; start-up makes it when the first bills file is opened.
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

    [[nodiscard]] QTableView *Table() const { return table_; }
    [[nodiscard]] const BillsTableModel &Model() const { return *model_; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void FitTable();
    [[nodiscard]] std::vector<std::size_t> ShownOrder() const;
    [[nodiscard]] QStringList ChartTitle() const;

    TariffModel &tariffModel_;
    MyTariff &myTariff_;
    BillsTableModel *const model_;
    QSortFilterProxyModel *const sorted_;
    QTableView *const table_;
    QLabel *const about_;
    std::vector<QAction *> actions_;
    ChartWindow *chart_ = nullptr;
    SaveDialog saveDialog_;
    QString path_;
};
