/*
 * Describes every table column once, in AllColumnWords, and builds from it what each front end
 * needs: headings, keys, alignment, a layout's columns and each cell. TariffTable keeps pointers
 * to a Summary, to optional bills and to my position; it does not own them, so they must outlive
 * it. A cell goes one of three ways. Text serves words and the rank. ShownText serves what people
 * read, with money taken from ShownValue. ExactText and ExactRow serve files, exact. Headings and
 * ExactRow expand the Bill column into one cell per bill.
 */
#include "report/TariffTable.h"

#include "platform/Conversions.h"
#include "report/Amounts.h"
#include "report/TariffKinds.h"

#include <array>

namespace
{

struct ColumnWords {
    TableColumn column;
    std::u16string_view heading; // for people, without the currency
    std::string_view key;        // for other programs
    bool amount;                 // in crowns: the heading says "(Kč)"
    bool left;                   // aligned left
};

// Bill's heading is empty because Headings puts the bills' own labels in its place; its amount
// flag makes its cells numbers.
constexpr std::array<ColumnWords, 12> AllColumnWords{{
    {TableColumn::Rank, u"Pořadí", "poradi", false, false},
    {TableColumn::Operator, u"Operátor", "operator", false, true},
    {TableColumn::Tariff, u"Tarif", "tarif", false, true},
    {TableColumn::Code, u"Kód", "kod", false, true},
    {TableColumn::Kind, u"Druh", "druh", false, true},
    {TableColumn::Bill, u"", "ceny", true, false},
    {TableColumn::Price, u"Cena", "cena", true, false},
    {TableColumn::Total, u"Celkem", "celkem", true, false},
    {TableColumn::Difference, u"Rozdíl", "rozdil", true, false},
    {TableColumn::MyDifference, u"Oproti mému tarifu", "oproti_memu_tarifu", true, false},
    {TableColumn::Saving, u"Úspora", "uspora", true, false},
    {TableColumn::YearSaving, u"Úspora ročně", "uspora_rocne", true, false},
}};

// The words are looked up by the column's number: each stands at its own column's place, and
// every column has words.
constexpr bool EveryColumnInItsPlace()
{
    for (std::size_t i = 0; i < AllColumnWords.size(); ++i)
        if (static_cast<std::size_t>(AllColumnWords[i].column) != i)
            return false;
    // The last enumerator plus one must equal the size, so no column lies past the end of the
    // array.
    return static_cast<std::size_t>(TableColumn::YearSaving) + 1 == AllColumnWords.size();
}
static_assert(EveryColumnInItsPlace(), "AllColumnWords follows TableColumn, one entry a column");

const ColumnWords &ColumnWordsOf(TableColumn column)
{
    return AllColumnWords[static_cast<std::size_t>(column)];
}

QString FromView(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The windows' text of a price with another decimal separator.
QString PriceText(double value, QChar decimal)
{
    FloatBuffer buffer;
    QString text = QString::fromLatin1(FormatFloat(value, buffer));
    // FormatFloat writes a point; any other separator replaces it.
    if (decimal != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimal);
    return text;
}

using C = TableColumn;

} // namespace

QString Heading(TableColumn column)
{
    const ColumnWords &words = ColumnWordsOf(column);
    const QString heading = FromView(words.heading);
    // Only amount columns get the currency, e.g. "Cena (Kč)"; word columns keep the bare heading.
    return words.amount ? QStringLiteral("%1 (%2)").arg(heading, CurrencyName()) : heading;
}

std::string_view Key(TableColumn column)
{
    return ColumnWordsOf(column).key;
}

bool AlignedLeft(TableColumn column)
{
    return ColumnWordsOf(column).left;
}

QString CheapestMark()
{
    return QStringLiteral("Nejlevnější tarif");
}

QString CheapestOfOperatorMark(Operator op)
{
    // The operator's name after "u", in the genitive.
    switch (op) {
    case Operator::Eurotel:
        return QStringLiteral("Nejlevnější u Eurotelu");
    case Operator::Oskar:
        return QStringLiteral("Nejlevnější u Oskaru");
    case Operator::TMobile:
        // TMobile falls through to the last return, as does any value the switch does not name, so
        // every call returns a text.
        break;
    }
    return QStringLiteral("Nejlevnější u T-Mobilu");
}

QString CheapestLegend()
{
    return QStringLiteral("Nejlevnější");
}

QString CheapestOfOperatorLegend()
{
    return QStringLiteral("Nejlevnější u operátora");
}

QString MineMark()
{
    return QStringLiteral("Můj tarif");
}

QStringList MarkWords(const TariffLine &line, bool mine)
{
    QStringList marks;
    // A tariff tied for the cheapest gets only CheapestMark, never its operator's mark as well.
    if (line.cheapest)
        marks << CheapestMark();
    else if (line.cheapestOfOperator)
        marks << CheapestOfOperatorMark(line.tariff->op);
    if (mine)
        marks << MineMark();
    return marks;
}

std::optional<std::size_t> DisplayPosition(const Tariff *tariff)
{
    const auto &tariffs = TariffsInDisplayOrder();
    // The loop's condition checks for null, so a null tariff gives none without a search; a tariff
    // not in the display order gives none too.
    for (std::size_t position = 0; tariff && position < tariffs.size(); ++position) {
        if (tariffs[position] == tariff)
            return position;
    }
    return std::nullopt;
}

TariffTable::TariffTable(const Summary &summary, std::optional<std::size_t> myPosition,
                         const BillsPrices *bills)
    : summary_(&summary), myPosition_(myPosition), bills_(bills)
{
}

std::vector<TableColumn> TariffTable::Columns(TableLayout layout) const
{
    return TableColumns(layout, bills_ != nullptr, myPosition_.has_value());
}

std::vector<TableColumn> TableColumns(TableLayout layout, bool bills, bool withMine)
{
    // With bills the amount column is the sum over them, otherwise one month's price.
    const TableColumn amount = bills ? C::Total : C::Price;
    std::vector<TableColumn> columns;
    // Appends the columns of my tariff only when one is chosen; each layout calls it where those
    // columns belong in its order.
    const auto mine = [&](std::initializer_list<TableColumn> those) {
        if (withMine)
            columns.insert(columns.end(), those);
    };
    switch (layout) {
    case TableLayout::ResultsFile:
        columns = {C::Operator, C::Tariff, C::Price, C::Difference, C::Rank};
        break;
    case TableLayout::BillsFile:
        columns = {C::Operator, C::Tariff, C::Bill, C::Total, C::Difference};
        mine({C::MyDifference});
        columns.push_back(C::Rank);
        break;
    case TableLayout::BillsWindow:
        columns = {C::Rank, C::Operator, C::Tariff, C::Total, C::Difference};
        mine({C::MyDifference});
        columns.push_back(C::Bill);
        break;
    case TableLayout::CommandTable:
        columns = {C::Rank, C::Operator, C::Tariff, C::Kind, C::Bill, amount, C::Difference};
        break;
    case TableLayout::CommandJson:
        columns = {C::Rank, C::Operator, C::Tariff, C::Code,
                   C::Kind, C::Bill,     amount,    C::Difference};
        mine({C::MyDifference});
        break;
    case TableLayout::CommandCsv:
        columns = {C::Rank, C::Operator, C::Tariff,     C::Code,
                   C::Bill, amount,      C::Difference, C::Kind};
        // The yearly saving is for one month's usage, so it appears only without bills.
        if (bills)
            mine({C::MyDifference, C::Saving});
        else
            mine({C::MyDifference, C::Saving, C::YearSaving});
        break;
    }
    // Layouts place Bill where it belongs and it is dropped here when there are no bills. For
    // example, CommandTable without bills becomes Rank, Operator, Tariff, Kind, Price, Difference.
    if (!bills)
        std::erase(columns, C::Bill);
    return columns;
}

QStringList TariffTable::Headings(TableLayout layout) const
{
    QStringList headings;
    for (const TableColumn column : Columns(layout)) {
        if (column != C::Bill) {
            headings << Heading(column);
            continue;
        }
        // Bill expands into one heading per bill, in bill order, taken from the bills' labels;
        // BillCount is zero without bills.
        for (std::size_t bill = 0; bill < BillCount(); ++bill)
            headings << bills_->Label(bill);
    }
    return headings;
}

bool TariffTable::IsAmount(TableColumn column)
{
    return ColumnWordsOf(column).amount;
}

bool TariffTable::IsMoney(TableColumn column) const
{
    // Bill is never money, and Price is money only in a table of bills; every other amount column
    // is money.
    if (!IsAmount(column) || column == C::Bill)
        return false;
    return bills_ || column != C::Price;
}

double TariffTable::Value(TableColumn column, std::size_t position) const
{
    const TariffLine &line = summary_->lines[position];
    // Without my tariff, mine is 0, but each case that uses it checks myPosition_ first.
    const double mine = myPosition_ ? summary_->lines[*myPosition_].price : 0;
    const double cheapest = summary_->lines[summary_->ranking.Cheapest()].price;
    switch (column) {
    case C::Price:
    case C::Total:
        return line.price;
    case C::Difference:
        return line.difference;
    case C::MyDifference:
        return myPosition_ ? ::Difference(line.price, mine) : 0;
    case C::Saving:
        // Saving is zero unless the cheapest costs less than my tariff, so it is never negative.
        return myPosition_ && cheapest < mine ? ::Difference(mine, cheapest) : 0;
    case C::YearSaving:
        // Here the yearly figure is the difference of twelve months of each price, exact, not
        // twelve times the monthly difference.
        return myPosition_ && cheapest < mine ? ::Difference(12 * mine, 12 * cheapest) : 0;
    // Rank and the word columns have no value; the Bill cells come from BillValue instead.
    default:
        return 0;
    }
}

double TariffTable::BillValue(std::size_t bill, std::size_t position) const
{
    // Must be called only on a table built with bills: bills_ is dereferenced without a check.
    return bills_->Price(bill, position);
}

QString TariffTable::Text(TableColumn column, std::size_t position) const
{
    const TariffLine &line = summary_->lines[position];
    switch (column) {
    case C::Rank:
        return QString::number(line.rank);
    case C::Operator:
        return Utf8(InfoOf(line.tariff->op).name);
    case C::Tariff:
        return Utf8(line.tariff->name);
    case C::Code:
        return Utf8(line.tariff->code);
    case C::Kind:
        return KindName(line.tariff->kind);
    // Amount columns give empty text; ShownText and ExactText send them to the value functions
    // instead.
    default:
        return {};
    }
}

QString TariffTable::MachineText(TableColumn column, std::size_t position) const
{
    if (column == C::Kind)
        return KindKey(summary_->lines[position].tariff->kind);
    return Text(column, position);
}

double TariffTable::ShownValue(TableColumn column, std::size_t position) const
{
    // Bill, and Price outside a table of bills, are not money: they keep their exact value, which
    // PriceText formats later.
    if (!IsMoney(column))
        return Value(column, position);
    const double price = summary_->lines[position].price;
    const double mine = myPosition_ ? summary_->lines[*myPosition_].price : 0;
    const double cheapest = summary_->lines[summary_->ranking.Cheapest()].price;
    switch (column) {
    case C::Difference:
        return ShownDifference(price, cheapest);
    case C::MyDifference:
        return myPosition_ ? ShownDifference(price, mine) : 0;
    case C::Saving:
        return myPosition_ && cheapest < mine ? ShownDifference(mine, cheapest) : 0;
    case C::YearSaving:
        // Twelve times the shown monthly saving, so the yearly figure is exactly twelve times the
        // monthly one shown beside it.
        return myPosition_ && cheapest < mine ? 12 * ShownDifference(mine, cheapest) : 0;
    default:
        // Total, and Price in a table of bills, are rounded to haléře through ToHalere.
        return ToHalere(Value(column, position));
    }
}

QString TariffTable::ShownText(TableColumn column, std::size_t position, QChar decimal) const
{
    if (!IsAmount(column))
        return Text(column, position);
    const double value = ShownValue(column, position);
    return IsMoney(column) ? MoneyNumber(value, decimal) : PriceText(value, decimal);
}

QString TariffTable::ExactText(TableColumn column, std::size_t position) const
{
    return IsAmount(column) ? FloatToStr(Value(column, position)) : Text(column, position);
}

QStringList TariffTable::ExactRow(TableLayout layout, std::size_t position) const
{
    QStringList row;
    for (const TableColumn column : Columns(layout)) {
        if (column != C::Bill) {
            row << ExactText(column, position);
            continue;
        }
        for (std::size_t bill = 0; bill < BillCount(); ++bill)
            row << FloatToStr(BillValue(bill, position));
    }
    return row;
}

QStringList TariffTable::Marks(std::size_t position) const
{
    // With no tariff of mine the empty optional compares unequal to every position, so no row gets
    // MineMark.
    return MarkWords(summary_->lines[position], myPosition_ == position);
}
