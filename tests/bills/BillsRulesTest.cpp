// The rules of the bills reader that make a table as people keep it read right: summary rows
// left out (by formula, by word, by repeating the bills' sum or mean), columns found by their
// captions, thousands grouped as spreadsheets group them, the notes in the order of the lines, and
// the limit on the count of bills. Sheets come from a small in-test source of cells, so that the
// flags a spreadsheet reader sets (formula, date) are under the test's control.

#include "bills/BillsReader.h"
#include "bills/CsvRows.h"
#include "bills/PriceBills.h"
#include "model/Catalogue.h"
#include "tests/bills/ReadAllBills.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

// Runs the bills reader over sheets built inside the test and checks the bills, notes and faults
// it gives back. CSV text goes through CsvRows, and cells that carry formula and date flags come
// from TableRows. Either source is handed to ReadAll, which builds a BillsReader named rok.csv,
// drains it with ReadAllBills and only then takes the reader's notes. Small helpers build expected
// note lists from UTF-8 literals and add up one usage field across the bills. A stream buffer that
// never runs dry feeds the test of the cap on the count of bills.
void PrintTo(const QString &text, std::ostream *out);

namespace
{

// Every source read through ReadAll carries this name, so each expected note and fault message
// starts with rok.csv.
const QString Name = QStringLiteral("rok.csv");

// A cell of an in-test sheet: its text, and what a spreadsheet would say of it.
struct Cell {
    std::string text;
    // The number a spreadsheet would report for the cell; nullopt for a text cell such as a label.
    std::optional<double> value;
    // TableRows copies this one flag into both the formula and the overOtherRows flags, so this
    // source never yields a formula that stays within its own row.
    bool formulaOverRows = false;
    bool date = false;
};

// The cell's text is the value printed by std::to_string, so 9 becomes "9.000000". It is marked as
// a formula over other rows and not as a date.
Cell Formula(double value)
{
    return {std::to_string(value), value, true, false};
}

// Rows of cells as a spreadsheet's reader hands them: no field counting, empty cells at a row's
// end left out.
class TableRows : public SheetRowSource
{
public:
    explicit TableRows(std::vector<std::vector<Cell>> rows) : rows_(std::move(rows)) {}

    // Returns false once every stored row has been handed out. Otherwise it clears and refills
    // cells_ from the next stored row before giving it to the caller.
    bool Next(SheetRow &row) override
    {
        if (next_ == rows_.size())
            return false;
        cells_.clear();
        for (const Cell &cell : rows_[next_]) {
            SheetCell &out = cells_.emplace_back();
            out.text = cell.text;
            out.value = cell.value;
            out.formula = out.overOtherRows = cell.formulaOverRows;
            out.date = cell.date;
        }
        row.line = static_cast<long long>(++next_);
        row.cells = cells_;
        return true;
    }
    QString SheetName() const override { return QStringLiteral("List1"); }

private:
    std::vector<std::vector<Cell>> rows_;
    std::vector<SheetCell> cells_;
    // Index of the next stored row; it equals rows_.size() once the source is exhausted.
    std::size_t next_ = 0;
};

// Holds everything one read leaves behind: the bills collected, the fault ReadAllBills returned if
// there was one, and the reader's notes.
struct Outcome {
    std::vector<Bill> bills;
    std::optional<BillsError> error;
    QStringList notes;
};

// Notes are taken only after ReadAllBills returns, so they cover every row the reader went
// through.
Outcome ReadAll(SheetRowSource &rows)
{
    BillsReader reader(rows, Name);
    Outcome outcome;
    outcome.error = ReadAllBills(reader, outcome.bills);
    outcome.notes = reader.Notes();
    return outcome;
}

// The stream and the row source live only for this call. ReadAll has already moved its results
// into the returned Outcome by the time they go away.
Outcome ReadCsv(const std::string &bytes)
{
    std::istringstream in(bytes);
    CsvRows rows(in);
    return ReadAll(rows);
}

// Expected notes hold Czech letters and typographic quotes, so each literal is converted
// explicitly with fromUtf8.
QStringList Texts(std::initializer_list<const char *> utf8)
{
    QStringList texts;
    for (const char *text : utf8)
        texts << QString::fromUtf8(text);
    return texts;
}

// Lets a test compare which rows became bills, and in what order, with a single EXPECT_EQ.
std::vector<QString> Labels(const Outcome &outcome)
{
    std::vector<QString> labels;
    for (const Bill &bill : outcome.bills)
        labels.push_back(bill.label);
    return labels;
}

// Month names indexed 0 to 11; callers index with month - 1.
const char *const MonthNames[] = {"leden",    "únor",  "březen", "duben", "květen",   "červen",
                                  "červenec", "srpen", "září",   "říjen", "listopad", "prosinec"};

// A header naming the columns as a person writes them, then twelve months: Eurotel at peak
// 10, 20, …, 120 minutes, 5 SMS each, the rest 0.
std::string YearOfBills()
{
    std::string file = "Měsíc;Eurotel špička;Eurotel mimo špičku;Eurotel noc;Oskar špička;"
                       "Oskar mimo špičku;Oskar noc;T-Mobile špička;T-Mobile mimo špičku;"
                       "T-Mobile noc;Telecom špička;Telecom mimo špičku;Telecom noc;WAP;SMS\n";
    // Each month line has a label and 14 quantities: month*10 first, twelve zeros, then 5. Month
    // 3, for example, gives "březen 2025;30;0;…;0;5". Over the year the first quantity sums to 780
    // and the last to 60.
    for (int month = 1; month <= 12; ++month)
        file += std::string(MonthNames[month - 1]) + " 2025;" + std::to_string(month * 10) +
                ";0;0;0;0;0;0;0;0;0;0;0;0;5\n";
    return file;
}

// Adds up the field chosen by a pointer to member over every bill. For YearOfBills and its first
// quantity this gives 780.
double SumOf(const Outcome &outcome, double UsageRecord::*field)
{
    double sum = 0;
    for (const Bill &bill : outcome.bills)
        sum += bill.usage.*field;
    return sum;
}

} // namespace

// The sheet the bills window is for: a header, twelve months, an empty row, a "Celkem" row and a
// "Průměr" row, saved as CSV (the formulas are gone, the words stay).
TEST(BillsSummaryRows, TheYearsCelkemAndPrumerRowsAreNoBills)
{
    const std::string file = YearOfBills() + ";;;;;;;;;;;;;;\n" +
                             "Celkem;780;0;0;0;0;0;0;0;0;0;0;0;0;60\n" +
                             "Průměr;65;0;0;0;0;0;0;0;0;0;0;0;0;5\n";
    const Outcome outcome = ReadCsv(file);
    ASSERT_FALSE(outcome.error) << outcome.error->Message().toStdString();
    ASSERT_EQ(outcome.bills.size(), 12U);
    EXPECT_EQ(SumOf(outcome, &UsageRecord::EurotelPeak), 780.0); // 10 + 20 + … + 120
    EXPECT_EQ(outcome.notes,
              Texts({"rok.csv:14: prázdný řádek přeskočen",
                     "rok.csv: řádek 15 „Celkem“: součet řádků 2–13, není vyúčtování",
                     "rok.csv: řádek 16 „Průměr“: průměr řádků 2–13, není vyúčtování"}));

    // Priced, the year costs what its twelve months cost, not a thirteenth on top.
    const RateTable rates = DefaultRateTable();
    QStringList notes;
    std::istringstream withSummaries(file);
    std::istringstream monthsOnly(YearOfBills());
    // Both pricings append to one notes list that is never checked; only the totals are compared.
    EXPECT_EQ(PriceBills(withSummaries, Name, rates, notes).Totals(),
              PriceBills(monthsOnly, Name, rates, notes).Totals());
}

// The sheet the README shows, as a Czech spreadsheet saves it.
TEST(BillsSummaryRows, TheReadmesSheet)
{
    // Numbers group thousands with a space and write decimals with a comma, as in 1 120 and
    // 210,42. The last column is the one the first expected note reports as left out.
    std::istringstream in(
        "Měsíc;Eurotel špička (min);Eurotel mimo špičku (min);Eurotel noc (min);Oskar špička "
        "(min);Oskar mimo špičku (min);Oskar noc (min);T-Mobile špička (min);T-Mobile mimo špičku "
        "(min);T-Mobile noc (min);Telecom špička (min);Telecom mimo špičku (min);Telecom noc "
        "(min);WAP (min);SMS (ks);Poznámka\n"
        "leden 2025;90;89;4;23;19;0;15;0;0;10;0;0;4;28;\n"
        "únor 2025;137;21;29;30;8;0;17;0;0;3;0;0;1;111;\n"
        "březen 2025;120;89;26;35;15;0;12;0;0;10;0;0;1;49;\n"
        "duben 2025;141;39;27;33;12;0;23;0;0;0;0;0;5;119;\n"
        "květen 2025;68;40;24;37;1;0;9;0;0;12;0;0;0;125;\n"
        "červen 2025;170;54;15;38;12;0;22;0;0;12;0;0;3;70;\n"
        "červenec 2025;1 120;76;29;8;11;0;3;0;0;0;0;0;1;83;dovolená\n"
        "srpen 2025;87;53;21;27;9;0;13;0;0;8;0;0;3;93;\n"
        "září 2025;104;88;18;26;18;0;7;0;0;14;0;0;2;107;\n"
        "říjen 2025;177;23;27;17;19;0;21;0;0;11;0;0;1;109;\n"
        "listopad 2025;170;61;17;36;18;0;3;0;0;11;0;0;5;47;\n"
        "prosinec 2025;141;54;9;7;2;0;15;0;0;13;0;0;5;81;\n"
        ";;;;;;;;;;;;;;;\n"
        "Celkem;2 525;687;246;317;144;0;160;0;0;104;0;0;31;1 022;\n"
        "Průměr;210,42;57,25;20,50;26,42;12;0;13,33;0;0;8,67;0;0;2,58;85,17;\n");
    CsvRows rows(in);
    BillsReader reader(rows, QStringLiteral("vyuctovani.csv"));
    std::vector<Bill> bills;
    Bill bill;
    // Next is called directly instead of through ReadAll, so a fault here throws out of the test
    // rather than being returned.
    while (reader.Next(bill))
        bills.push_back(bill);
    ASSERT_EQ(bills.size(), 12U);
    double eurotelPeak = 0;
    double sms = 0;
    for (const Bill &each : bills) {
        eurotelPeak += each.usage.EurotelPeak;
        sms += each.usage.SmsCount;
    }
    EXPECT_EQ(eurotelPeak, 2525.0); // its "Celkem" row
    EXPECT_EQ(sms, 1022.0);
    // bills[6] is the seventh data row, whose first quantity is written with a grouping space.
    EXPECT_EQ(bills[6].label, QStringLiteral("červenec 2025"));
    EXPECT_EQ(bills[6].usage.EurotelPeak, 1120.0);
    EXPECT_EQ(reader.Notes(),
              Texts({"vyuctovani.csv: řádek 1: sloupec „Poznámka“ vynechán",
                     "vyuctovani.csv:14: prázdný řádek přeskočen",
                     "vyuctovani.csv: řádek 15 „Celkem“: součet řádků 2–13, není vyúčtování",
                     "vyuctovani.csv: řádek 16 „Průměr“: průměr řádků 2–13, není vyúčtování"}));
}

TEST(BillsSummaryRows, SummaryWordsWithTheirSuffixesAreNoBills)
{
    // Two identical bills come first. The third row has the label under test and all quantities 9,
    // which across all columns matches neither the bills' sum (2, 4, …, 28) nor their mean (1, …,
    // 14). Only the word can make it a summary.
    const std::string bill = "leden;" + std::string("1;2;3;4;5;6;7;8;9;10;11;12;13;14\n");
    const std::string other = ";9;9;9;9;9;9;9;9;9;9;9;9;9;9\n";
    for (const char *label :
         {"Celkem", "celkem:", "SOUČET", "Suma", "Průměr za rok", "Prumer", "Medián", "Minimum",
          "maximum", "Total 2025", "Sum", "Average", "Mean", "Ø", "Celkem 2025"}) {
        SCOPED_TRACE(label);
        const Outcome outcome = ReadCsv(bill + bill + label + other);
        ASSERT_FALSE(outcome.error) << outcome.error->Message().toStdString();
        EXPECT_EQ(outcome.bills.size(), 2U);
        ASSERT_EQ(outcome.notes.size(), 1);
        EXPECT_TRUE(outcome.notes[0].endsWith(QStringLiteral("souhrnný řádek, není vyúčtování")))
            << outcome.notes[0].toStdString();
    }
    // These labels merely start with, or resemble, a summary word, so all three rows stay bills.
    for (const char *label : {"Totals", "Celkově", "Sumava", "Průměrný měsíc", "Maxim"}) {
        SCOPED_TRACE(label);
        EXPECT_EQ(ReadCsv(bill + bill + label + other).bills.size(), 3U);
    }
}

// Without a word or a formula, a row after the last bill that holds their sum or mean is a
// summary only when it is not labelled as the bills are; where it is, or where a bill follows
// it, it stays a bill and a note says what it may be.
TEST(BillsSummaryRows, ARowRepeatingTheSumIsASummaryOnlyWhereEverySignAgrees)
{
    // The first quantity is 10 and 30 and the last is 4 and 8. The sum is therefore 40 and 12 and
    // the mean 20 and 6, which the sum and mean rows repeat.
    const std::string months = "leden 2025;10;0;0;0;0;0;0;0;0;0;0;0;0;4\n"
                               "únor 2025;30;0;0;0;0;0;0;0;0;0;0;0;0;8\n";
    const std::string sum = ";40;0;0;0;0;0;0;0;0;0;0;0;0;12\n";
    const std::string mean = "Q1;20;0;0;0;0;0;0;0;0;0;0;0;0;6\n";
    // Worked rounding case: months of 10, 30 and 25 give a mean of 21.67, written 21,7. The last
    // quantities 4, 8 and 7 give 6.33, written 6,3. Rounded to the places the cell shows, both
    // match. In the last case the unlabelled row ";10;…;4" equals the single bill before it, yet
    // one bill is not taken as a sum.
    const struct {
        const char *name;
        std::string file;
        std::size_t bills;
        QStringList notes;
    } cases[] = {
        {"a sum without a label after the months", months + sum, 2,
         Texts({"rok.csv: řádek 3: součet řádků 1–2, není vyúčtování"})},
        {"a mean, labelled unlike the months", months + mean, 2,
         Texts({"rok.csv: řádek 3 „Q1“: průměr řádků 1–2, není vyúčtování"})},
        {"both, one after the other", months + sum + mean, 2,
         Texts({"rok.csv: řádek 3: součet řádků 1–2, není vyúčtování",
                "rok.csv: řádek 4 „Q1“: průměr řádků 1–2, není vyúčtování"})},
        {"a month after it: a bill between bills",
         months + mean +
             "březen 2025;20;0;0;0;0;0;0;0;0;0;0;0;0;6\n"
             "duben 2025;1;0;0;0;0;0;0;0;0;0;0;0;0;1\n",
         5, Texts({"rok.csv: řádek 3 „Q1“: může to být průměr řádků 1–2, čten jako vyúčtování"})},
        {"labelled as a month: the last bill", months + "03/2025;20;0;0;0;0;0;0;0;0;0;0;0;0;6\n", 3,
         Texts({"rok.csv: řádek 3 „03/2025“: může to být průměr řádků 1–2, čten jako "
                "vyúčtování"})},
        {"labelled by a short month: the last bill",
         months + "03/25;20;0;0;0;0;0;0;0;0;0;0;0;0;6\n", 3,
         Texts({"rok.csv: řádek 3 „03/25“: může to být průměr řádků 1–2, čten jako "
                "vyúčtování"})},
        {"a mean rounded to a place after whole-number bills",
         months + "únor 2025;25;0;0;0;0;0;0;0;0;0;0;0;0;7\n" +
             "za rok;21,7;0;0;0;0;0;0;0;0;0;0;0;0;6,3\n",
         3, Texts({"rok.csv: řádek 4 „za rok“: průměr řádků 1–3, není vyúčtování"})},
        {"the mean to the places written", months + "x;20,0;0;0;0;0;0;0;0;0;0;0;0;0;6,00\n", 2,
         Texts({"rok.csv: řádek 3 „x“: průměr řádků 1–2, není vyúčtování"})},
        {"one quantity off: a bill", months + "x;20;0;0;0;0;0;0;0;0;0;0;0;0;7\n", 3, {}},
        {"a sum of one bill is none",
         "leden 2025;10;0;0;0;0;0;0;0;0;0;0;0;0;4\n" + sum.substr(0, 1) +
             "10;0;0;0;0;0;0;0;0;0;0;0;0;4\n",
         2,
         {}},
    };
    // Each case starts a fresh reader, so notes never carry over from one case to the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = ReadCsv(c.file);
        ASSERT_FALSE(outcome.error) << outcome.error->Message().toStdString();
        EXPECT_EQ(outcome.bills.size(), c.bills);
        EXPECT_EQ(outcome.notes, c.notes);
    }
}

TEST(BillsSummaryRows, TwelveIdenticalMonthsAreTwelveBills)
{
    // Every month is 60, 30 and 20, so December equals the mean of the eleven before it. It is
    // labelled like them, so it is still read as a bill and only a note records the likeness.
    std::string file;
    for (const char *month : MonthNames)
        file += std::string(month) + ";60;30;0;0;0;0;0;0;0;0;0;0;0;20\n";
    const Outcome outcome = ReadCsv(file);
    ASSERT_FALSE(outcome.error) << outcome.error->Message().toStdString();
    ASSERT_EQ(outcome.bills.size(), 12U);
    EXPECT_EQ(outcome.bills.back().label, QStringLiteral("prosinec"));
    // Twelve months of 60 each.
    EXPECT_EQ(SumOf(outcome, &UsageRecord::EurotelPeak), 720.0);
    EXPECT_EQ(outcome.notes,
              Texts({"rok.csv: řádek 12 „prosinec“: může to být průměr řádků 1–11, čten jako "
                     "vyúčtování"}));
}

// A spreadsheet's formula over other rows marks a summary whatever its label; a formula within
// its own row is a bill's own arithmetic.
TEST(BillsSummaryRows, AFormulaOverOtherRowsIsNoBill)
{
    std::vector<std::vector<Cell>> rows;
    // January, February and April carry 1, 2 and 4 in every quantity. Their sum is 7 and their
    // mean about 2.33, and the last row's 9 is neither.
    for (const int month : {1, 2, 4}) {
        std::vector<Cell> row = {Cell{MonthNames[month - 1], std::nullopt}};
        for (int q = 0; q < InputFieldCount; ++q)
            row.push_back({std::to_string(month), month});
        rows.push_back(row);
    }
    // Nothing else marks the last row: no summary word, and no sum or mean of the months.
    std::vector<Cell> formulas = {Cell{"leden–duben", std::nullopt}};
    for (int q = 0; q < InputFieldCount; ++q)
        formulas.push_back(q == 5 ? Formula(9) : Cell{"9", 9.0});
    rows.push_back(formulas);
    TableRows table(rows);
    const Outcome outcome = ReadAll(table);
    ASSERT_FALSE(outcome.error) << outcome.error->Message().toStdString();
    EXPECT_EQ(Labels(outcome),
              (std::vector<QString>{QStringLiteral("leden"), QStringLiteral("únor"),
                                    QStringLiteral("duben")}));
    EXPECT_EQ(outcome.notes,
              Texts({"rok.csv: řádek 4 „leden–duben“: vzorce z jiných řádků, není vyúčtování"}));
}

TEST(BillsSheets, NumberCellsDateLabelsAndCellsLeftOutAtARowsEnd)
{
    // The first row stops after one quantity, as a sheet reader drops empty trailing cells, and
    // the missing quantities read as 0. The date flag on the label does not change the label's
    // text.
    std::vector<Cell> first = {{"leden 2025", std::nullopt, false, true}, {"1 120", 1120.0}};
    std::vector<Cell> second = {{"únor 2025", std::nullopt, false, true}};
    // Every quantity's text is "x" while its value is q*0.5, so the reader has to take the cell's
    // number and not its text. The 14th quantity gives 7 and the 9th gives 4.5.
    for (int q = 1; q <= InputFieldCount; ++q)
        second.push_back({"x", q * 0.5});
    TableRows table({first, second});
    const Outcome outcome = ReadAll(table);
    ASSERT_FALSE(outcome.error) << outcome.error->Message().toStdString();
    ASSERT_EQ(outcome.bills.size(), 2U);
    EXPECT_EQ(outcome.bills[0].label, QStringLiteral("leden 2025"));
    EXPECT_EQ(outcome.bills[0].usage.EurotelPeak, 1120.0);
    EXPECT_EQ(outcome.bills[0].usage.SmsCount, 0.0);
    EXPECT_EQ(outcome.bills[1].usage.SmsCount, 7.0);
    EXPECT_EQ(outcome.bills[1].usage.TMobileNight, 4.5); // the 9th column of quantities
}

TEST(BillsColumns, AHeaderNamesTheColumnsInAnyOrder)
{
    // Captions differ in case, punctuation, doubled spaces and unit suffixes, and one is worded
    // differently altogether. The label column is found by its caption too, here the sixteenth
    // column. Two columns match no quantity and are left out.
    const std::string header =
        "SMS (ks);Poznámka;T-Mobile, špička (min);Telecom – mimo špičku;pevná síť, noční hodiny;"
        "telecom špička;WAP;EUROTEL  ŠPIČKA;Eurotel, mimo špičku;Eurotel noc;Oskar, špička;"
        "Oskar, mimo špičku;Oskar noc;T-Mobile mimo špičku;T-Mobile, noční hodiny;Období;"
        "Celkem Kč\n";
    const Outcome outcome =
        ReadCsv(header + "25;doma;1;2;3;4;5;6;7;8;9;10;11;12;13;leden;409,30\n");
    ASSERT_FALSE(outcome.error) << outcome.error->Message().toStdString();
    ASSERT_EQ(outcome.bills.size(), 1U);
    const Bill &bill = outcome.bills[0];
    EXPECT_EQ(bill.label, QStringLiteral("leden"));
    const UsageRecord &u = bill.usage;
    const std::array<double, InputFieldCount> got = {
        u.EurotelPeak,    u.EurotelOffPeak, u.EurotelNight,   u.OskarPeak,    u.OskarOffPeak,
        u.OskarNight,     u.TMobilePeak,    u.TMobileOffPeak, u.TMobileNight, u.TelecomPeak,
        u.TelecomOffPeak, u.TelecomNight,   u.WapMinutes,     u.SmsCount};
    // Listed in field order. For example, the 1 under the third caption is the seventh quantity,
    // and the 3 under the differently worded caption lands twelfth.
    const std::array<double, InputFieldCount> expected = {6,  7,  8, 9, 10, 11, 1,
                                                          12, 13, 4, 2, 3,  5,  25};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(outcome.notes,
              Texts({"rok.csv: řádek 1: sloupce „Poznámka“, „Celkem Kč“ vynechány"}));
}

TEST(BillsColumns, AHeaderLackingOrDoublingAColumnIsAFault)
{
    const std::string captions[InputFieldCount] = {"Eurotel, špička",
                                                   "Eurotel, mimo špičku",
                                                   "Eurotel, noc",
                                                   "Oskar, špička",
                                                   "Oskar, mimo špičku",
                                                   "Oskar, noc",
                                                   "T-Mobile, špička",
                                                   "T-Mobile, mimo špičku",
                                                   "T-Mobile, noc",
                                                   "Telecom, špička",
                                                   "Telecom, mimo špičku",
                                                   "Telecom, noc",
                                                   "WAP",
                                                   "SMS"};
    // Builds a header of "měsíc" and the fourteen captions, with caption number replaced swapped
    // for by; -1 replaces nothing.
    const auto header = [&](int replaced, const std::string &by) {
        std::string text = "měsíc";
        for (int i = 0; i < InputFieldCount; ++i)
            text += ";" + (i == replaced ? by : captions[i]);
        return text + "\n";
    };
    const std::string bill = "leden;1;2;3;4;5;6;7;8;9;10;11;12;13;14\n";
    // Column numbers count the label as column 1. In the second case the caption at index 3 sits
    // in column 5 and its copy at index 5 in column 7. The third case cuts the trailing ";SMS\n",
    // five characters, so the header lacks both WAP (replaced by x) and SMS.
    const struct {
        std::string file;
        const char *message;
    } cases[] = {
        {header(5, "Poznámka") + bill,
         "rok.csv:1: sloupce nejde podle záhlaví určit (nepoznané popisky „Poznámka“; chybí "
         "sloupec „Oskar, noční hodiny“)"},
        {header(5, "Oskar, špička") + bill,
         "rok.csv:1: sloupce nejde podle záhlaví určit (chybí sloupec „Oskar, noční hodiny“; "
         "sloupec „Oskar, špička“ je v záhlaví víckrát (sloupce 5, 7))"},
        {header(12, "x").substr(0, header(12, "x").size() - 5) + "\n" + bill,
         "rok.csv:1: sloupce nejde podle záhlaví určit (nepoznané popisky „x“; chybí sloupce "
         "„WAP“, „Počet odeslaných SMS“)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome outcome = ReadCsv(c.file);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->Message(), QString::fromUtf8(c.message));
        EXPECT_EQ(outcome.error->Line(), 1);
    }
    // A fault of a quantity names its column by the caption it was found by.
    const Outcome outcome = ReadCsv(header(-1, "") + "leden;1;2;3;4;5;6;7;8;9;10;11;x;13;14\n");
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->Message(),
              QString::fromUtf8("rok.csv:2: sloupec 13 (Telecom, noční hodiny): „x“ není číslo"));
}

TEST(BillsNumbers, ThousandsGroupedAsSpreadsheetsGroupThem)
{
    // Passing cases group digits in threes after a first group of one to three, with one space,
    // no-break space or narrow no-break space between groups, and with surrounding spaces dropped.
    // Groups of the wrong length, a doubled separator or grouping after the decimal comma fail.
    const struct {
        std::string text;
        std::optional<double> value; // none: a fault
    } cases[] = {
        {"1 120", 1120},           {"1 120,5", 1120.5},
        {"12 345 678", 12345678},  {"-1 000", -1000},
        {"1\u00A0120", 1120},      {"1\u202F120,25", 1120.25},
        {" 1 120 ", 1120},         {"120 500", 120500},
        {"1 12", std::nullopt},    {"1234 567", std::nullopt},
        {"1 1200", std::nullopt},  {"1  120", std::nullopt},
        {"1,120 5", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The case text goes into the second quantity; the first is 1 and the rest are 0.
        const Outcome outcome = ReadCsv("leden;1;" + c.text + ";0;0;0;0;0;0;0;0;0;0;0;0\n");
        if (!c.value) {
            ASSERT_TRUE(outcome.error);
            EXPECT_TRUE(outcome.error->Message().endsWith(QStringLiteral("není číslo")));
            continue;
        }
        ASSERT_FALSE(outcome.error) << outcome.error->Message().toStdString();
        EXPECT_EQ(outcome.bills.at(0).usage.EurotelOffPeak, *c.value);
    }
    // Windows-1250 writes the no-break space as one byte.
    const Outcome outcome = ReadCsv("\xfanor;1;1\xa0"
                                    "120;0;0;0;0;0;0;0;0;0;0;0;0\n");
    // The literal above is split after \xa0 because a hex escape runs on, and \xa0120 would
    // otherwise be read as one escape. The byte \xfa must come out so that the label reads únor.
    ASSERT_FALSE(outcome.error) << outcome.error->Message().toStdString();
    EXPECT_EQ(outcome.bills.at(0).label, QStringLiteral("únor"));
    EXPECT_EQ(outcome.bills.at(0).usage.EurotelOffPeak, 1120.0);
}

TEST(BillsNotes, NotesComeInTheOrderOfTheLines)
{
    // Months of k, 3k and 5k minutes, their sum 9k, then a month of 7k.
    const auto row = [](const char *label, int k) {
        std::string text = label;
        for (int q = 1; q <= InputFieldCount; ++q)
            text += ";" + std::to_string(q * k);
        return text + "\n";
    };
    const Outcome outcome = ReadCsv(row("leden", 1) + row("únor", 3) + row("březen", 5) +
                                    row("Celkem", 9) + ";;;;;;;;;;;;;;\n" + row("duben", 7));
    ASSERT_FALSE(outcome.error) << outcome.error->Message().toStdString();
    EXPECT_EQ(outcome.notes, Texts({"rok.csv: řádek 4 „Celkem“: součet řádků 1–3, není vyúčtování",
                                    "rok.csv:5: prázdný řádek přeskočen"}));
}

namespace
{

// Bills without end: one line of 14 quantities over and over.
class EndlessBills : public std::streambuf
{
public:
    EndlessBills()
    {
        // Fills the 64 KiB block with as many whole 33-byte lines as fit: 65536 / 33 = 1985 lines,
        // or 65505 bytes, which is what used_ records. A line is then never cut at the block's
        // end.
        for (std::size_t at = 0; at + Line.size() <= block_.size(); at += Line.size())
            Line.copy(block_.data() + at, Line.size());
        used_ = block_.size() / Line.size() * Line.size();
    }

protected:
    int_type underflow() override
    {
        // Each refill rewinds to the start of the same block, so the stream never reaches its end
        // and always repeats whole lines.
        setg(block_.data(), block_.data(), block_.data() + used_);
        return traits_type::to_int_type(block_[0]);
    }

private:
    static constexpr std::string_view Line = "1;2;3;4;5;6;7;8;9;10;11;12;13;14\n";
    std::array<char, 64 * 1024> block_{};
    std::size_t used_ = 0;
};

} // namespace

TEST(BillsLimits, AMillionBillsAndNoMore)
{
    EndlessBills endless;
    std::istream in(&endless);
    CsvRows rows(in);
    BillsReader reader(rows, QStringLiteral("<stdin>"));
    Bill bill;
    long long count = 0;
    // The loop can end only by Next throwing BillsError on the line after the millionth bill.
    // Reaching FAIL means the cap did not hold.
    try {
        while (reader.Next(bill))
            ++count;
        FAIL() << "an endless input ended";
    } catch (const BillsError &error) {
        EXPECT_EQ(
            error.Message(),
            QString::fromUtf8("<stdin>:1000001: soubor má víc než 1\u00A0000\u00A0000 vyúčtování, "
                              "víc jich program nečte"));
    }
    // Checked after the catch: exactly one million bills were handed out before the throw.
    EXPECT_EQ(count, 1'000'000);
}
