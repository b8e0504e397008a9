// A year of bills read from the files Calc wrote (tests/bills/data/make-fixtures) through the one
// way every front end opens a bills file: the same twelve bills from .ods, .xlsx and a Czech CSV,
// whatever the column order, the label cells or the number formats; the summary rows left out.

#include "bills/BillsFile.h"
#include "bills/BillsReader.h"

#include <QFile>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{

using Quantities = std::array<double, InputFieldCount>;

// The year in make-fixtures (BILLS), summed by Calc into its "Celkem" row.
constexpr Quantities Totals = {1350, 520, 113, 353, 141, 13, 780, 244, 58, 175, 86, 22, 33, 2248};
constexpr Quantities March = {130, 50, 12, 35, 14, 2, 60, 18, 6, 18, 9, 3, 4, 120};
constexpr Quantities December = {135, 52, 13, 38, 15, 2, 59, 18, 6, 19, 9, 3, 4, 1120};
const QStringList Months = {QStringLiteral("leden 2025"),    QStringLiteral("únor 2025"),
                            QStringLiteral("březen 2025"),   QStringLiteral("duben 2025"),
                            QStringLiteral("květen 2025"),   QStringLiteral("červen 2025"),
                            QStringLiteral("červenec 2025"), QStringLiteral("srpen 2025"),
                            QStringLiteral("září 2025"),     QStringLiteral("říjen 2025"),
                            QStringLiteral("listopad 2025"), QStringLiteral("prosinec 2025")};

struct Year {
    std::vector<Bill> bills;
    QStringList notes;
    QString error;
};

Year ReadYear(const std::string &bytes, const QString &name,
              std::optional<ColumnChoice> choice = {})
{
    Year year;
    std::istringstream in(bytes);
    try {
        const std::unique_ptr<SheetRowSource> rows = OpenBillsRows(in, name);
        BillsReader reader(*rows, name, std::move(choice));
        Bill bill;
        while (reader.Next(bill))
            year.bills.push_back(bill);
        year.notes = reader.Notes();
    } catch (const BillsError &error) {
        year.error = error.Message();
    }
    return year;
}

std::string FixtureBytes(const char *name)
{
    QFile file(QStringLiteral(BILLS_DATA_DIR "/") + QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

Quantities Of(const UsageRecord &usage)
{
    Quantities q{};
    for (std::size_t i = 0; i < q.size(); ++i)
        q[i] = usage.*InputFields[i].target;
    return q;
}

TEST(SpreadsheetBills, TheSameYearFromEveryFile)
{
    for (const char *file :
         {"bills.ods", "bills.xlsx", "bills.csv", "bills-reordered.ods", "bills-reordered.xlsx",
          "bills-reordered.csv", "bills-grouped.ods", "bills-grouped.xlsx", "bills-grouped.csv",
          "bills-dates.ods", "bills-dates.xlsx", "bills-second-sheet.ods",
          "bills-second-sheet.xlsx", "bills-repeated.ods", "bills-repeated.xlsx"}) {
        SCOPED_TRACE(file);
        const Year year = ReadYear(FixtureBytes(file), QString::fromUtf8(file));
        ASSERT_EQ(year.error, QString());
        ASSERT_EQ(year.bills.size(), 12u);
        Quantities sum{};
        for (std::size_t m = 0; m < 12; ++m) {
            const Bill &bill = year.bills[m];
            EXPECT_EQ(bill.label, Months[static_cast<qsizetype>(m)]);
            EXPECT_EQ(bill.line, static_cast<long long>(m) + 2);
            const Quantities q = Of(bill.usage);
            for (std::size_t i = 0; i < q.size(); ++i)
                sum[i] += q[i];
        }
        // Calc writes a CSV as the cells show: whole minutes in a format without decimals
        // (12,5 and 10,5 became 13 and 11). The spreadsheets keep the values.
        Quantities totals = Totals;
        if (std::string_view(file) == "bills-grouped.csv")
            totals[4] = 142;
        EXPECT_EQ(sum, totals);
        EXPECT_EQ(Of(year.bills[2].usage), March);
        EXPECT_EQ(Of(year.bills[11].usage), December);
        // The "Celkem" and "Průměr" rows are named in the notes, never priced.
        const QString notes = year.notes.join(u'\n');
        EXPECT_TRUE(notes.contains(QStringLiteral("řádek 15 „Celkem“"))) << notes.toStdString();
        EXPECT_TRUE(notes.contains(QStringLiteral("řádek 16 „Průměr“"))) << notes.toStdString();
    }
}

// Rows without a label whose cells are =SUM, =AVERAGE and =MAX of the months: left out for their
// formulas; a bill computed from its own row or from another sheet stays a bill.
TEST(SpreadsheetBills, FormulaRowsAreNoBills)
{
    for (const char *file : {"bills-formulas.ods", "bills-formulas.xlsx"}) {
        SCOPED_TRACE(file);
        const Year year = ReadYear(FixtureBytes(file), QString::fromUtf8(file));
        ASSERT_EQ(year.error, QString());
        ASSERT_EQ(year.bills.size(), 12u);
        EXPECT_EQ(year.bills.back().line, 13);
        EXPECT_EQ(Of(year.bills[2].usage), March);    // =C4+80
        EXPECT_EQ(year.bills[3].usage.OskarPeak, 28); // the price list's A1
        const QString notes = year.notes.join(u'\n');
        for (const char *line : {"řádek 15", "řádek 16", "řádek 17"})
            EXPECT_TRUE(notes.contains(QString::fromUtf8(line))) << notes.toStdString();
    }
}

// Layouts beyond one header row over the months, as Calc writes them: a title and months not
// yet filled in, operators merged over their bands in a two-row header, the months as columns.
TEST(SpreadsheetBills, LayoutsPeopleKeep)
{
    // The first nine months of the year, summed by Calc into the titled sheet's "Celkem" row.
    constexpr Quantities NineMonths = {1000, 383, 82,  260, 104, 9,  588,
                                       185,  43,  129, 64,  16,  24, 925};
    const struct {
        const char *file;
        std::size_t bills;
        long long firstLine; // the first bill's row, or column for the turned sheet
        Quantities totals;
        const char *note; // one of the notes
    } cases[] = {
        {"bills-titled.ods", 9, 4, NineMonths,
         "řádky 13–15 „říjen 2025“–„prosinec 2025“: nevyplněno, vynecháno"},
        {"bills-titled.xlsx", 9, 4, NineMonths,
         "řádky 13–15 „říjen 2025“–„prosinec 2025“: nevyplněno, vynecháno"},
        {"bills-titled.csv", 9, 4, NineMonths, "řádek 1 „Telefon 2025“: text bez čísel"},
        {"bills-two-rows.ods", 12, 3, Totals, "řádek 16 „Celkem“: součet řádků 3–14"},
        {"bills-two-rows.xlsx", 12, 3, Totals, "řádek 16 „Celkem“: součet řádků 3–14"},
        {"bills-two-rows.csv", 12, 3, Totals, "řádek 16 „Celkem“: součet řádků 3–14"},
        {"bills-turned.ods", 12, 2, Totals, "sloupec 14 „Celkem“: součet sloupců 2–13"},
        {"bills-turned.xlsx", 12, 2, Totals, "sloupec 14 „Celkem“: součet sloupců 2–13"},
        {"bills-turned.csv", 12, 2, Totals, "sloupec 14 „Celkem“: součet sloupců 2–13"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const Year year = ReadYear(FixtureBytes(c.file), QString::fromUtf8(c.file));
        ASSERT_EQ(year.error, QString());
        ASSERT_EQ(year.bills.size(), c.bills);
        EXPECT_EQ(year.bills.front().line, c.firstLine);
        Quantities sum{};
        for (std::size_t m = 0; m < c.bills; ++m) {
            EXPECT_EQ(year.bills[m].label, Months[static_cast<qsizetype>(m)]);
            const Quantities q = Of(year.bills[m].usage);
            for (std::size_t i = 0; i < q.size(); ++i)
                sum[i] += q[i];
        }
        EXPECT_EQ(sum, c.totals);
        EXPECT_EQ(Of(year.bills[2].usage), March);
        const QString notes = year.notes.join(u'\n');
        EXPECT_TRUE(notes.contains(QString::fromUtf8(c.note))) << notes.toStdString();
    }
}

// Abbreviated captions are asked about, never guessed; named, the year reads whole.
TEST(SpreadsheetBills, AbbreviatedCaptionsAreNamedByTheUser)
{
    QString fault;
    const std::optional<ColumnChoice> choice = ParseColumnChoice(
        QStringLiteral("mesic,EuS,EuM,EuN,TmS,TmM,TmN,OsS,OsM,OsN,TeS,TeM,TeN,WAP,SMS"), fault);
    ASSERT_TRUE(choice);
    for (const char *file :
         {"bills-abbreviated.ods", "bills-abbreviated.xlsx", "bills-abbreviated.csv"}) {
        SCOPED_TRACE(file);
        const std::string bytes = FixtureBytes(file);
        const Year asked = ReadYear(bytes, QString::fromUtf8(file));
        EXPECT_TRUE(asked.error.contains(QStringLiteral("sloupce nejde podle záhlaví určit")))
            << asked.error.toStdString();
        EXPECT_TRUE(asked.bills.empty());
        const Year named = ReadYear(bytes, QString::fromUtf8(file), choice);
        ASSERT_EQ(named.error, QString());
        ASSERT_EQ(named.bills.size(), 12u);
        Quantities sum{};
        for (const Bill &bill : named.bills) {
            const Quantities q = Of(bill.usage);
            for (std::size_t i = 0; i < q.size(); ++i)
                sum[i] += q[i];
        }
        EXPECT_EQ(sum, Totals);
        EXPECT_EQ(Of(named.bills[11].usage), December);
    }
}

// A file is told by its content, not its name; faults on opening name the file.
TEST(SpreadsheetBills, KindByContent)
{
    const Year ods = ReadYear(FixtureBytes("bills.ods"), QStringLiteral("<stdin>"));
    EXPECT_EQ(ods.bills.size(), 12u);
    const Year csv = ReadYear(FixtureBytes("bills.csv"), QStringLiteral("rok.xlsx"));
    EXPECT_EQ(csv.bills.size(), 12u);
    EXPECT_EQ(ReadYear("PK\3\4", QStringLiteral("rok.ods")).error,
              QStringLiteral("rok.ods: soubor není platný archiv zip"));
    EXPECT_EQ(ReadYear("P", QStringLiteral("a.csv")).error.left(5), QStringLiteral("a.csv"));
}

} // namespace
