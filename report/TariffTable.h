#pragma once

#include "model/Catalogue.h"
#include "report/BillsPrices.h"
#include "report/Ranking.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The table of the 30 tariffs, described once for every front end that shows it: the results
// window's copy and CSV, the bills window's table, copy and CSV, the chart's texts, and the
// command line's table, CSV and JSON. A column has one heading for people, one key for other
// programs and one way its value is made; a row has its marks in words. Each front end only
// chooses a layout and writes the cells in its own format.

// A column of the table. `Bill` stands for one column per bill, headed by the bill's label.
enum class TableColumn {
    Rank,
    Operator,
    Tariff,
    Code,
    Kind,
    Bill,
    Price,        // one month's price
    Total,        // the sum over the bills
    Difference,   // to the cheapest shown
    MyDifference, // to my tariff (negative where a tariff is cheaper)
    Saving,       // what the cheapest shown saves against my tariff, over the run
    YearSaving,   // the same for one month's usage over a year
};

// "Cena (Kč)": the heading people read, with the currency after an amount's heading.
[[nodiscard]] QString Heading(TableColumn column);
// "cena": the name of the column in the command line's CSV and JSON.
[[nodiscard]] std::string_view Key(TableColumn column);
// Texts read from the left (names), numbers from the right.
[[nodiscard]] bool AlignedLeft(TableColumn column);

// The layouts of the table, each front end's columns in its order.
enum class TableLayout {
    ResultsFile,  // the results window's copy and CSV
    BillsFile,    // the bills window's copy and CSV
    BillsWindow,  // the bills window's table
    CommandTable, // sazbomer-cli's table for people
    CommandCsv,   // sazbomer-cli's CSV
    CommandJson,  // sazbomer-cli's JSON, a tariff's fields
};

// The JSON fields of a row's marks: the cheapest, my tariff.
inline constexpr std::string_view CheapestKey = "nejlevnejsi";
inline constexpr std::string_view MineKey = "muj_tarif";

// A layout's columns in order, for a table of bills or of one calculation, with my tariff
// chosen or not: `Bill` once for all the bills (none without bills), the columns of my tariff
// only when one is chosen.
[[nodiscard]] std::vector<TableColumn> TableColumns(TableLayout layout, bool bills, bool mine);

// The marks of a row in words.
// "Nejlevnější tarif": the one or the tied cheapest tariffs.
[[nodiscard]] QString CheapestMark();
// "Nejlevnější u Oskaru": the lowest price of an operator's group, not the cheapest of all.
[[nodiscard]] QString CheapestOfOperatorMark(Operator op);
// "Nejlevnější": the cheapest's mark in a legend, beside the marked bars.
[[nodiscard]] QString CheapestLegend();
// "Nejlevnější u operátora": the operator's cheapest in a legend, for every operator.
[[nodiscard]] QString CheapestOfOperatorLegend();
// "Můj tarif": the user's own tariff.
[[nodiscard]] QString MineMark();
// The marks of a row: CheapestMark or else CheapestOfOperatorMark, then MineMark; empty for a
// row without a mark.
[[nodiscard]] QStringList MarkWords(const TariffLine &line, bool mine);

// The display position of a tariff (its place in the results window); none for null.
[[nodiscard]] std::optional<std::size_t> DisplayPosition(const Tariff *tariff);

class TariffTable
{
public:
    // The table of a calculation's prices (`bills` null), or of a run of bills and their
    // totals (`summary` of the totals). `myPosition`: my tariff, in display order.
    TariffTable(const Summary &summary, std::optional<std::size_t> myPosition,
                const BillsPrices *bills = nullptr);

    [[nodiscard]] std::optional<std::size_t> MyPosition() const { return myPosition_; }
    [[nodiscard]] std::size_t BillCount() const { return bills_ ? bills_->Count() : 0; }

    // TableColumns of this table.
    [[nodiscard]] std::vector<TableColumn> Columns(TableLayout layout) const;
    // The headings of a layout's columns, one per bill for `Bill` (the bill's label).
    [[nodiscard]] QStringList Headings(TableLayout layout) const;

    // The value of an amount column (Price, Total, Difference, MyDifference, Saving,
    // YearSaving) in the row of the tariff at `position`, exact.
    [[nodiscard]] double Value(TableColumn column, std::size_t position) const;
    // A bill's price under the tariff at `position`.
    [[nodiscard]] double BillValue(std::size_t bill, std::size_t position) const;
    // The text of a column of words or of the rank (Rank, Operator, Tariff, Code, Kind).
    [[nodiscard]] QString Text(TableColumn column, std::size_t position) const;
    // Whether a column holds amounts rather than words.
    [[nodiscard]] static bool IsAmount(TableColumn column);
    // Whether an amount column shows money: a sum over bills or any difference or saving, read
    // rounded to haléře (MoneyNumber); one month's price reads as the windows show a price.
    [[nodiscard]] bool IsMoney(TableColumn column) const;
    // The value of an amount column as people read it: a difference or saving shown as money is
    // the difference of the amounts as shown (ShownDifference), so the figures beside each
    // other add up; files and other programs get Value, exact.
    [[nodiscard]] double ShownValue(TableColumn column, std::size_t position) const;

    // The text of a column of words for other programs: a kind's key ("pausal") rather than
    // its name, the rest as Text.
    [[nodiscard]] QString MachineText(TableColumn column, std::size_t position) const;
    // The cell as people read it (the windows, the command line's table), amounts in `decimal`.
    [[nodiscard]] QString ShownText(TableColumn column, std::size_t position, QChar decimal) const;
    // The cell as a file or the clipboard holds it: every amount exact (FloatToStr).
    [[nodiscard]] QString ExactText(TableColumn column, std::size_t position) const;
    // A layout's row as a file holds it, one cell per heading.
    [[nodiscard]] QStringList ExactRow(TableLayout layout, std::size_t position) const;

    [[nodiscard]] QStringList Marks(std::size_t position) const;

private:
    const Summary *summary_;
    std::optional<std::size_t> myPosition_;
    const BillsPrices *bills_;
};
