#include "ui/BillsTableModel.h"

#include "report/BillsExport.h"
#include "report/ResultTexts.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

namespace
{

constexpr int OperatorColumn = 0, TariffColumn = 1, FirstBillColumn = 2;

std::optional<std::size_t> PositionOf(const Tariff *tariff)
{
    const auto &tariffs = TariffsInDisplayOrder();
    for (std::size_t i = 0; tariff && i < tariffs.size(); ++i) {
        if (tariffs[i] == tariff)
            return i;
    }
    return std::nullopt;
}

} // namespace

BillsTableModel::BillsTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void BillsTableModel::SetBills(BillsPrices prices)
{
    beginResetModel();
    prices_ = std::move(prices);
    totals_ = Summarize(prices_.Totals());
    Refresh();
    endResetModel();
}

void BillsTableModel::SetMyTariff(const Tariff *tariff)
{
    const std::optional<std::size_t> position = PositionOf(tariff);
    if (position == myPosition_)
        return;
    beginResetModel();
    myPosition_ = position;
    Refresh();
    endResetModel();
}

void BillsTableModel::Refresh()
{
    header_ = prices_.Count() ? BillsHeader(prices_, myPosition_.has_value()) : QStringList();
    rows_.clear();
    if (prices_.Count() == 0)
        return;
    rows_.reserve(TariffCount);
    for (std::size_t position = 0; position < TariffCount; ++position)
        rows_.push_back(BillsRow(prices_, totals_, position, myPosition_));
}

int BillsTableModel::TotalColumn() const
{
    return FirstBillColumn + static_cast<int>(prices_.Count());
}

int BillsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int BillsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(header_.size());
}

QVariant BillsTableModel::SortValue(int row, int column) const
{
    const auto position = static_cast<std::size_t>(row);
    const TariffLine &line = totals_.lines[position];
    if (column == OperatorColumn || column == TariffColumn)
        return rows_[position][column];
    if (column < TotalColumn())
        return prices_.Price(static_cast<std::size_t>(column - FirstBillColumn), position);
    if (column == TotalColumn())
        return line.price;
    if (column == TotalColumn() + 1)
        return line.difference;
    if (myPosition_ && column == TotalColumn() + 2)
        return line.price - totals_.lines[*myPosition_].price;
    return line.rank;
}

QString BillsTableModel::Marks(int row) const
{
    const TariffLine &line = totals_.lines[static_cast<std::size_t>(row)];
    QStringList marks;
    if (line.cheapest)
        marks << QStringLiteral("Nejlevnější tarif");
    else if (line.cheapestOfOperator)
        marks << CheapestOfOperatorText(line.tariff->op);
    if (myPosition_ == static_cast<std::size_t>(row))
        marks << QStringLiteral("Můj tarif");
    return marks.join(QLatin1Char('\n'));
}

QVariant BillsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int row = index.row(), column = index.column();
    const TariffLine &line = totals_.lines[static_cast<std::size_t>(row)];
    const bool mine = myPosition_ == static_cast<std::size_t>(row);
    switch (role) {
    case Qt::DisplayRole:
        return rows_[static_cast<std::size_t>(row)][column];
    case SortRole:
        return SortValue(row, column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column <= TariffColumn ? Qt::AlignLeft | Qt::AlignVCenter
                                                          : Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole: {
        QFont font = QApplication::font();
        // As in the results window: each operator's cheapest has its price (the total) in bold.
        font.setBold(line.cheapest || (line.cheapestOfOperator && column == TotalColumn()));
        font.setItalic(mine);
        font.setUnderline(mine && column == TariffColumn);
        return font;
    }
    case Qt::BackgroundRole:
        return line.cheapest ? QVariant(QApplication::palette().brush(QPalette::Highlight))
                             : QVariant();
    case Qt::ForegroundRole:
        return line.cheapest ? QVariant(QApplication::palette().brush(QPalette::HighlightedText))
                             : QVariant();
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        return Marks(row);
    default:
        return {};
    }
}

QVariant BillsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= header_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return header_[section];
    return {};
}
