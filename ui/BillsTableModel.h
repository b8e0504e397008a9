#pragma once

#include "report/BillsPrices.h"
#include "report/Ranking.h"
#include "report/TariffTable.h"

#include <QAbstractTableModel>
#include <QObject>
#include <array>
#include <optional>
#include <span>
#include <vector>

class BillsTableModel;
struct Tariff;

// The table of the bills window: a row for each tariff shown (all 30, or one kind alone), in
// the order chosen; the leading columns (the rank, the operator, the tariff, the total, the
// difference to the cheapest and, with my tariff chosen, to mine), then a column for each bill.
// It hands the leading columns and the bills to two views as two models (Leading() and Bills()),
// so the leading columns stay in view while the bills scroll. Nothing is kept as text: a cell's
// text is made when a view asks for it. Sums are money (MoneyNumber), a bill's price is shown as
// the results window shows a price; a screen reader hears each amount with "Kč", a bill's price
// with its tariff and its bill, and the rank among how many (also each row's header). The cheapest
// rows, each operator's cheapest and my tariff are marked as in the results window and told in the
// rows' accessible descriptions.
class BillsTable : public QObject
{
    Q_OBJECT
public:
    explicit BillsTable(QObject *parent = nullptr);
    ~BillsTable() override;

    void SetBills(BillsPrices prices);
    void SetMyTariff(const Tariff *tariff);
    // One kind of tariff alone, ranked among itself, or all of them.
    void SetKind(std::optional<TariffKind> kind);
    // Sorts the rows by a column of the whole table (the leading columns, then the bills); a
    // column that is not there is ignored. Equal values keep the tariffs' display order.
    void Sort(int column, Qt::SortOrder order);

    [[nodiscard]] BillsTableModel *Leading() const { return leading_; }
    [[nodiscard]] BillsTableModel *Bills() const { return bills_; }

    [[nodiscard]] const BillsPrices &Prices() const { return prices_; }
    // The totals ranked among the tariffs shown.
    [[nodiscard]] const Summary &Totals() const { return totals_; }
    [[nodiscard]] std::optional<std::size_t> MyPosition() const { return myPosition_; }
    [[nodiscard]] std::optional<TariffKind> Kind() const { return kind_; }
    // The tariffs shown (positions in display order), in the order shown.
    [[nodiscard]] std::span<const std::size_t> Order() const { return order_; }
    // How many columns lead: 5, or 6 with my tariff chosen.
    [[nodiscard]] int LeadingCount() const;
    // The heading of a leading column (of the six there are with my tariff chosen).
    [[nodiscard]] static QString LeadingHeading(int column);
    // The leading column of the total.
    [[nodiscard]] static int TotalColumn();
    // The column of the whole table the rows are sorted by, and how.
    [[nodiscard]] int SortColumn() const;
    [[nodiscard]] Qt::SortOrder SortOrder() const { return sortKey_.order; }

    // What a cell of the whole table holds for a role; the row counts in the order shown.
    [[nodiscard]] QVariant Data(int row, int column, int role) const;
    [[nodiscard]] QVariant ColumnHeader(int column, int role) const;
    [[nodiscard]] QVariant RowHeader(int row, int role) const;

private:
    struct SortKey {
        int slot = -1; // a leading column, or the number of leading columns + the bill
        Qt::SortOrder order = Qt::AscendingOrder;
    };
    void Rank();
    void ApplyOrder();
    [[nodiscard]] int SlotOf(int column) const;
    [[nodiscard]] bool Less(int slot, std::size_t a, std::size_t b) const;
    // The table's rows and columns as every front end describes them.
    [[nodiscard]] TariffTable Table() const;
    // A cell's text as shown, and as a screen reader hears it.
    [[nodiscard]] QString ShownText(TableColumn shown, int slot, std::size_t position) const;
    [[nodiscard]] QString AccessibleText(TableColumn shown, int slot, std::size_t position) const;

    BillsPrices prices_;
    Summary totals_;
    std::optional<std::size_t> myPosition_;
    std::optional<TariffKind> kind_;
    std::vector<std::size_t> order_;
    SortKey sortKey_;
    BillsTableModel *const leading_;
    BillsTableModel *const bills_;
};

// The leading columns or the bills of a BillsTable, as a model for a view. Sorting a view sorts
// the table, and with it the other part.
class BillsTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Part { Leading, Bills };
    BillsTableModel(BillsTable &table, Part part, QObject *parent);

    // The column of the whole table this model's column is.
    [[nodiscard]] int WholeColumn(int column) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    friend class BillsTable;
    // The rows move: views keep their selection and current cell on the same tariff.
    void BeginReorder();
    void EndReorder(std::span<const std::size_t> oldOrder, std::span<const std::size_t> newOrder);
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void Changed();

    BillsTable &table_;
    const Part part_;
};
