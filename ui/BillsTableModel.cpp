/*
 * Holds one table's state and shows it through two models, one for the leading columns and one for
 * the bills. BillsTable keeps the priced bills, the totals ranked for the chosen kind, my tariff's
 * position, the row order and the sort key. Each BillsTableModel maps its own columns to columns
 * of the whole table with WholeColumn and forwards every query to BillsTable. A column is a place
 * in the current table, while a slot is fixed: a leading column's index in LeadingColumns, or
 * FirstBillSlot plus the bill. Every change to the table is wrapped in a reset or reorder of the
 * models, so both views stay in step.
 */
#include "ui/BillsTableModel.h"

#include "platform/Conversions.h"
#include "report/Amounts.h"
#include "report/TariffKinds.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <algorithm>

namespace
{

// The leading columns with my tariff chosen, in order; without it the last one (the difference
// to my tariff) is left out. A column's slot is its index here; the bills follow.
const std::vector<TableColumn> &LeadingColumns()
{
    static const std::vector<TableColumn> columns = [] {
        // Bill is removed so that only the leading columns stay here, while the bills take the
        // slots after them.
        std::vector<TableColumn> leading = TableColumns(TableLayout::BillsWindow, true, true);
        std::erase(leading, TableColumn::Bill);
        return leading;
    }();
    return columns;
}

int SlotOfColumn(TableColumn column)
{
    const auto &leading = LeadingColumns();
    return static_cast<int>(std::find(leading.begin(), leading.end(), column) - leading.begin());
}

// These are built during static initialisation, which is safe here because LeadingColumns makes
// its vector on first use.
const int TotalSlot = SlotOfColumn(TableColumn::Total);
const int MyDifferenceSlot = SlotOfColumn(TableColumn::MyDifference);
const int FirstBillSlot = static_cast<int>(LeadingColumns().size());

// The column of a slot: a leading column, or `Bill`.
TableColumn ColumnOfSlot(int slot)
{
    return slot < FirstBillSlot ? LeadingColumns()[static_cast<std::size_t>(slot)]
                                : TableColumn::Bill;
}

} // namespace

BillsTable::BillsTable(QObject *parent)
    : QObject(parent), leading_(new BillsTableModel(*this, BillsTableModel::Part::Leading, this)),
      bills_(new BillsTableModel(*this, BillsTableModel::Part::Bills, this))
{
}

BillsTable::~BillsTable() = default;

void BillsTable::SetBills(BillsPrices prices)
{
    // Ranked before anything changes: totals beyond the range of numbers leave the table as it
    // was.
    Summary totals = prices.Count() ? Summarize(prices.Totals(), kind_) : Summary{};
    leading_->BeginReset();
    bills_->BeginReset();
    prices_ = std::move(prices);
    totals_ = totals;
    // A new file always starts sorted by the total, ascending.
    sortKey_ = {TotalSlot, Qt::AscendingOrder};
    // ApplyOrder reads prices_ and totals_, so it must run after both are set.
    ApplyOrder();
    leading_->EndReset();
    bills_->EndReset();
}

void BillsTable::SetMyTariff(const Tariff *tariff)
{
    const std::optional<std::size_t> position = DisplayPosition(tariff);
    if (position == myPosition_)
        return;
    // Its column comes or goes; the order by it is the order by the total.
    const std::vector<std::size_t> old = order_;
    // The leading model is reset because its column count changes, while the bills keep their
    // columns and only their rows move.
    leading_->BeginReset();
    bills_->BeginReorder();
    myPosition_ = position;
    // When my tariff's column goes away, a sort by it falls back to the total.
    if (!myPosition_ && sortKey_.slot == MyDifferenceSlot)
        sortKey_.slot = TotalSlot;
    ApplyOrder();
    leading_->EndReset();
    bills_->EndReorder(old, order_);
    // Only the bills model needs this, because the leading model has just been reset.
    bills_->Changed(); // my tariff's row in italics
}

void BillsTable::SetKind(std::optional<TariffKind> kind)
{
    if (kind == kind_)
        return;
    // Both models are reset because the set of rows shown changes with the kind.
    leading_->BeginReset();
    bills_->BeginReset();
    kind_ = kind;
    if (prices_.Count())
        totals_ = Summarize(prices_.Totals(), kind_);
    ApplyOrder();
    leading_->EndReset();
    bills_->EndReset();
}

void BillsTable::Sort(int column, Qt::SortOrder order)
{
    const int slot = SlotOf(column);
    // A negative slot means a column that does not exist, and such a call changes nothing.
    if (slot < 0)
        return;
    const std::vector<std::size_t> old = order_;
    leading_->BeginReorder();
    bills_->BeginReorder();
    sortKey_ = {slot, order};
    ApplyOrder();
    leading_->EndReorder(old, order_);
    bills_->EndReorder(old, order_);
}

int BillsTable::SortColumn() const
{
    // This maps a slot back to a column. For example, with six leading slots and no tariff of
    // mine, LeadingCount is 5, so slot 6 (the first bill) becomes column 5+6-6 = 5.
    if (sortKey_.slot < FirstBillSlot)
        return sortKey_.slot;
    return LeadingCount() + sortKey_.slot - FirstBillSlot;
}

void BillsTable::ApplyOrder()
{
    order_.clear();
    if (prices_.Count() == 0)
        return;
    for (std::size_t position = 0; position < TariffCount; ++position) {
        // Only ranked lines become rows, so a kind shown alone leaves out the other tariffs.
        if (totals_.lines[position].ranked)
            order_.push_back(position);
    }
    const int slot = sortKey_.slot;
    // A descending sort swaps the comparison's arguments rather than reversing the result, so
    // equal values still keep display order under stable_sort.
    if (sortKey_.order == Qt::AscendingOrder)
        std::stable_sort(order_.begin(), order_.end(),
                         [&](std::size_t a, std::size_t b) { return Less(slot, a, b); });
    else
        std::stable_sort(order_.begin(), order_.end(),
                         [&](std::size_t a, std::size_t b) { return Less(slot, b, a); });
}

int BillsTable::LeadingCount() const
{
    // MyDifference is the last leading slot, so without my tariff exactly that one column is left
    // out.
    return myPosition_ ? FirstBillSlot : FirstBillSlot - 1;
}

QString BillsTable::LeadingHeading(int column)
{
    return Heading(LeadingColumns()[static_cast<std::size_t>(column)]);
}

TariffTable BillsTable::Table() const
{
    return TariffTable(totals_, myPosition_, &prices_);
}

int BillsTable::TotalColumn()
{
    return TotalSlot;
}

int BillsTable::SlotOf(int column) const
{
    if (column < 0)
        return -1;
    // Leading columns equal their slots, because the one slot that can be missing is the last. For
    // example, with LeadingCount 5 and two bills, column 6 becomes bill 1 and slot
    // FirstBillSlot+1, and column 7 gives -1.
    if (column < LeadingCount())
        return column;
    const auto bill = static_cast<std::size_t>(column - LeadingCount());
    return bill < prices_.Count() ? FirstBillSlot + static_cast<int>(bill) : -1;
}

bool BillsTable::Less(int slot, std::size_t a, std::size_t b) const
{
    // Rank compares the numbers, a bill compares its prices, an amount compares values, and any
    // other column compares locale-aware text.
    const TariffTable table = Table();
    const TableColumn column = ColumnOfSlot(slot);
    switch (column) {
    case TableColumn::Rank:
        return totals_.lines[a].rank < totals_.lines[b].rank;
    case TableColumn::Bill: {
        const auto bill = static_cast<std::size_t>(slot - FirstBillSlot);
        return table.BillValue(bill, a) < table.BillValue(bill, b);
    }
    default:
        if (TariffTable::IsAmount(column))
            return table.Value(column, a) < table.Value(column, b);
        return table.Text(column, a).localeAwareCompare(table.Text(column, b)) < 0;
    }
}

QVariant BillsTable::Data(int row, int column, int role) const
{
    const int slot = SlotOf(column);
    if (row < 0 || static_cast<std::size_t>(row) >= order_.size() || slot < 0)
        return {};
    // A row is an index into order_, and order_ holds the tariff's position in display order.
    const std::size_t position = order_[static_cast<std::size_t>(row)];
    const TariffLine &line = totals_.lines[position];
    const TableColumn shown = ColumnOfSlot(slot);
    // This is false when no tariff of mine is chosen, because an empty optional never equals a
    // position.
    const bool mine = myPosition_ == position;
    switch (role) {
    case Qt::DisplayRole:
        return ShownText(shown, slot, position);
    case Qt::AccessibleTextRole:
        return AccessibleText(shown, slot, position);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(AlignedLeft(shown) ? Qt::AlignLeft | Qt::AlignVCenter
                                                      : Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole: {
        QFont font = QApplication::font();
        // As in the results window: each operator's cheapest has its price (the total) in bold.
        font.setBold(line.cheapest || (line.cheapestOfOperator && shown == TableColumn::Total));
        font.setItalic(mine);
        font.setUnderline(mine && shown == TableColumn::Tariff);
        return font;
    }
    case Qt::BackgroundRole:
        return line.cheapest ? QVariant(QApplication::palette().brush(QPalette::Highlight))
                             : QVariant();
    case Qt::ForegroundRole:
        return line.cheapest ? QVariant(QApplication::palette().brush(QPalette::HighlightedText))
                             : QVariant();
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        QStringList marks = Table().Marks(position);
        // The tariff's name also says how it is paid.
        if (shown == TableColumn::Tariff)
            marks << KindName(line.tariff->kind);
        return marks.join(QLatin1Char('\n'));
    }
    default:
        return {};
    }
}

QString BillsTable::ShownText(TableColumn shown, int slot, std::size_t position) const
{
    const TariffTable table = Table();
    // A bill cell is formatted here with FloatToStr, and every leading column is formatted by
    // TariffTable.
    return shown == TableColumn::Bill
               ? FloatToStr(
                     table.BillValue(static_cast<std::size_t>(slot - FirstBillSlot), position))
               : table.ShownText(shown, position, DecimalSeparator());
}

// A screen reader hears each amount with its currency, a bill's price with whose and which it
// is ("Relax, leden: 1 760,61 Kč": the bills' part has no column of names to hear it from), and
// the rank among how many.
QString BillsTable::AccessibleText(TableColumn shown, int slot, std::size_t position) const
{
    const TariffLine &line = totals_.lines[position];
    if (shown == TableColumn::Rank)
        return QStringLiteral("%1. nejlevnější z %2").arg(line.rank).arg(totals_.ranking.count);
    if (!TariffTable::IsAmount(shown))
        return ShownText(shown, slot, position);
    if (shown != TableColumn::Bill)
        return WithCurrency(ShownText(shown, slot, position));
    const auto bill = static_cast<std::size_t>(slot - FirstBillSlot);
    return QStringLiteral("%1, %2: %3")
        .arg(Utf8(line.tariff->name), prices_.Label(bill),
             WithCurrency(GroupedNumber(prices_.Price(bill, position))));
}

QVariant BillsTable::ColumnHeader(int column, int role) const
{
    const int slot = SlotOf(column);
    // Only the display role has a heading, and other roles get an empty QVariant.
    if (slot < 0 || role != Qt::DisplayRole)
        return {};
    if (slot < FirstBillSlot)
        return Heading(ColumnOfSlot(slot));
    return prices_.Label(static_cast<std::size_t>(slot - FirstBillSlot));
}

QVariant BillsTable::RowHeader(int row, int role) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= order_.size() ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    // A row's header is its tariff's rank, both as shown and as a screen reader hears it.
    return QString::number(totals_.lines[order_[static_cast<std::size_t>(row)]].rank);
}

BillsTableModel::BillsTableModel(BillsTable &table, Part part, QObject *parent)
    : QAbstractTableModel(parent), table_(table), part_(part)
{
}

int BillsTableModel::WholeColumn(int column) const
{
    // For the bills model, its column 0 is the whole table's column LeadingCount.
    return part_ == Part::Leading ? column : table_.LeadingCount() + column;
}

int BillsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(table_.Order().size());
}

int BillsTableModel::columnCount(const QModelIndex &parent) const
{
    // With no bills loaded, both parts report zero columns, the leading part included.
    if (parent.isValid() || table_.Prices().Count() == 0)
        return 0;
    return part_ == Part::Leading ? table_.LeadingCount()
                                  : static_cast<int>(table_.Prices().Count());
}

QVariant BillsTableModel::data(const QModelIndex &index, int role) const
{
    // WholeColumn does no bounds check, so the column is checked against this part's own count
    // first.
    if (!index.isValid() || index.column() >= columnCount())
        return {};
    return table_.Data(index.row(), WholeColumn(index.column()), role);
}

QVariant BillsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return table_.RowHeader(section, role);
    if (section < 0 || section >= columnCount())
        return {};
    return table_.ColumnHeader(WholeColumn(section), role);
}

void BillsTableModel::sort(int column, Qt::SortOrder order)
{
    if (column >= 0 && column < columnCount())
        table_.Sort(WholeColumn(column), order);
}

void BillsTableModel::BeginReorder()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
}

void BillsTableModel::EndReorder(std::span<const std::size_t> oldOrder,
                                 std::span<const std::size_t> newOrder)
{
    // Each persistent index follows its tariff. For example, with old order [4,7,2] and new order
    // [2,4,7], row 1 (position 7) moves to row 2. An index whose tariff is no longer shown becomes
    // invalid. This assumes each persistent row is within oldOrder.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    for (const QModelIndex &index : from) {
        const std::size_t position = oldOrder[static_cast<std::size_t>(index.row())];
        const auto row = std::find(newOrder.begin(), newOrder.end(), position) - newOrder.begin();
        to << (row < std::ssize(newOrder) ? createIndex(static_cast<int>(row), index.column())
                                          : QModelIndex());
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void BillsTableModel::Changed()
{
    // The emit is skipped for an empty model, where index(-1, -1) would give no valid range.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}
