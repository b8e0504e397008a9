// Tables as people keep them: below a title, under a header of two rows, turned with the bills
// in columns, with months prepared and not yet filled in, with captions as people write them;
// a header the reader cannot place, and the columns named by the user. Every expected figure
// is written out here, never taken from the reader.

#include "bills/BillsReader.h"
#include "bills/CsvRows.h"
#include "bills/PriceBills.h"
#include "model/Catalogue.h"
#include "model/Pricing.h"
#include "tests/bills/ReadAllBills.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

void PrintTo(const QString &text, std::ostream *out);

namespace
{

using Quantities = std::array<double, InputFieldCount>;

// Lists a record's quantities by name in the order Eurotel, Oskar, T-Mobile, Telecom (peak,
// off-peak and night for each), then WAP and SMS. The expected arrays below are written in this
// order.
Quantities QuantitiesOf(const UsageRecord &u)
{
    return {u.EurotelPeak,    u.EurotelOffPeak, u.EurotelNight,   u.OskarPeak,    u.OskarOffPeak,
            u.OskarNight,     u.TMobilePeak,    u.TMobileOffPeak, u.TMobileNight, u.TelecomPeak,
            u.TelecomOffPeak, u.TelecomNight,   u.WapMinutes,     u.SmsCount};
}

// Everything one read of a CSV text produced: the bills read before any fault, the fault, and the
// reader's notes and summary as they stood when reading stopped.
struct Outcome {
    std::vector<Bill> bills;
    std::optional<BillsError> error;
    std::optional<SheetPreview> unplaced; // the preview of a header that could not be placed
    QStringList notes;
    QString summary;
};

// Reads `bytes` as a file named rok.csv and collects bills until Next returns false or throws.
// Notes and the summary are taken even after a fault, so a test can check both. When `choice` is
// given, it names the columns in place of the header.
Outcome ReadCsv(const std::string &bytes, std::optional<ColumnChoice> choice = {})
{
    std::istringstream in(bytes);
    CsvRows rows(in);
    BillsReader reader(rows, QStringLiteral("rok.csv"), std::move(choice));
    Outcome outcome;
    try {
        Bill bill;
        while (reader.Next(bill))
            outcome.bills.push_back(bill);
    } catch (const ColumnsUnplaced &error) {
        outcome.error = error;
        outcome.unplaced = error.Preview();
    } catch (const BillsError &error) {
        outcome.error = error;
    }
    outcome.notes = reader.Notes();
    outcome.summary = reader.Summary();
    return outcome;
}

// Builds the list of expected messages from UTF-8 literals, because the messages are Czech.
QStringList Texts(std::initializer_list<const char *> utf8)
{
    QStringList texts;
    for (const char *text : utf8)
        texts << QString::fromUtf8(text);
    return texts;
}

// One month's quantities with every column different, so that two columns swapped show:
// Eurotel 1, 2, 3; Oskar 4, 5, 6; T-Mobile 7, 8, 9; Telecom 10, 11, 12; WAP 13; SMS 14.
const Quantities InFieldOrder = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
// The same month with its quantities in the order T-Mobile before Oskar.
const char *const TMobileFirst = "1;2;3;7;8;9;4;5;6;10;11;12;13;14";

// Lists T-Mobile's columns before Oskar's. Read by its captions, it puts a TMobileFirst row back
// into InFieldOrder. Read by position, it would swap the two operators.
const std::string OneRowHeader =
    "Měsíc;Eurotel špička;Eurotel mimo špičku;Eurotel noc;T-Mobile špička;T-Mobile mimo "
    "špičku;T-Mobile noc;Oskar špička;Oskar mimo špičku;Oskar noc;Telecom špička;Telecom mimo "
    "špičku;Telecom noc;WAP;SMS\n";

} // namespace

TEST(BillsLayouts, TheTableIsFoundWhereItStands)
{
    // `month` follows a label under a header. `plain` holds the same month's quantities already in
    // field order, for a file whose columns are taken by position.
    const std::string month = std::string(TMobileFirst) + "\n";
    const std::string plain = "1;2;3;4;5;6;7;8;9;10;11;12;13;14\n";
    const struct {
        const char *name;
        std::string file;
        std::vector<const char *> labels;
        QStringList notes;
        const char *summary;
    } cases[] = {
        {"a title and an empty row above a header",
         "Telefon 2025;;;;;;;;;;;;;;\n;;;;;;;;;;;;;;\n" + OneRowHeader + "leden 2025;" + month +
             "únor 2025;" + month,
         {"leden 2025", "únor 2025"},
         Texts({"rok.csv: řádek 1 „Telefon 2025“: text bez čísel, není vyúčtování",
                "rok.csv:2: prázdný řádek přeskočen"}),
         "záhlaví na řádku 3, 2 vyúčtování leden–únor 2025, 1 řádek s textem vynechán"},
        {"a title written alone above headerless months",
         "Telefon 2025\n\nleden;" + plain + "únor;" + plain,
         {"leden", "únor"},
         Texts({"rok.csv: řádek 1 „Telefon 2025“: text bez čísel, není vyúčtování",
                "rok.csv:2: prázdný řádek přeskočen"}),
         "bez záhlaví, sloupce podle pořadí, 2 vyúčtování leden–únor, 1 řádek s textem "
         "vynechán"},
        {"a header of two rows, the operators over their bands as a merged cell leaves them",
         "Měsíc;Eurotel;;;T-Mobile;;;Oskar;;;Telecom;;;WAP;SMS\n"
         ";Špička;Mimo špičku;Noc;Špička;Mimo špičku;Noc;Špička;Mimo špičku;Noc;Špička;Mimo "
         "špičku;Noc;;\n"
         "leden 2025;" +
             month,
         {"leden 2025"},
         {},
         "záhlaví na řádcích 1–2, 1 vyúčtování leden 2025"},
        {"a two-row header below a title",
         "Vyúčtování;;;;;;;;;;;;;;\n"
         ";Eurotel;;;T-Mobile;;;Oskar;;;Pevná síť;;;WAP minuty;SMS zprávy\n"
         "Období;špička;mimo špičku;noční hodiny;špička;mimo špičku;noční hodiny;špička;mimo "
         "špičku;noční hodiny;špička;mimo špičku;noční hodiny;;\n"
         "leden 2025;" +
             month,
         {"leden 2025"},
         Texts({"rok.csv: řádek 1 „Vyúčtování“: text bez čísel, není vyúčtování"}),
         "záhlaví na řádcích 2–3, 1 vyúčtování leden 2025, 1 řádek s textem vynechán"},
    };
    // Every case must yield its labels in order, each with InFieldOrder. That holds only if the
    // captions placed T-Mobile and Oskar, or, with no header, if the columns are read in field
    // order.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = ReadCsv(c.file);
        // The message is streamed only when the assertion fails, that is, only when an error is
        // present. So the dereference is never reached when there is no error.
        ASSERT_FALSE(outcome.error) << outcome.error->Message().toStdString();
        ASSERT_EQ(outcome.bills.size(), c.labels.size());
        for (std::size_t i = 0; i < c.labels.size(); ++i) {
            EXPECT_EQ(outcome.bills[i].label, QString::fromUtf8(c.labels[i]));
            EXPECT_EQ(QuantitiesOf(outcome.bills[i].usage), InFieldOrder);
        }
        EXPECT_EQ(outcome.notes, c.notes);
        EXPECT_EQ(outcome.summary, QString::fromUtf8(c.summary));
    }
}

// Quantities down the first column, a bill in each column after it.
TEST(BillsLayouts, ATurnedSheetIsReadByItsColumns)
{
    // Row 1 is a title, row 2 empty, row 3 the header naming the bills, and rows 4–17 hold one
    // quantity each. Column 4, Celkem, holds each row's sum of columns 2 and 3, for example 10 +
    // 20 = 30 and 40 + 50 = 90. The reader notes it and leaves it out.
    const std::string file = "Přehled;;;\n"
                             ";;;\n"
                             "Položka;leden 2025;únor 2025;Celkem\n"
                             "Eurotel – špička;10;20;30\n"
                             "Eurotel – mimo špičku;1;2;3\n"
                             "Eurotel – noc;0;0;0\n"
                             "T-Mobile – špička;5;6;11\n"
                             "T-Mobile – mimo špičku;0;0;0\n"
                             "T-Mobile – noc;0;0;0\n"
                             "Oskar – špička;7;0;7\n"
                             "Oskar – mimo špičku;0;0;0\n"
                             "Oskar – noc;0;0;0\n"
                             "Pevná linka – špička;0;3;3\n"
                             "Pevná linka – mimo špičku;0;0;0\n"
                             "Pevná linka – noc;0;0;0\n"
                             "WAP (min);0;1;1\n"
                             "Počet SMS;40;50;90\n";
    const Outcome outcome = ReadCsv(file);
    ASSERT_FALSE(outcome.error) << outcome.error->Message().toStdString();
    ASSERT_EQ(outcome.bills.size(), 2U);
    EXPECT_EQ(outcome.bills[0].label, QStringLiteral("leden 2025"));
    // Bill one is column 2: Eurotel 10, 1, 0; Oskar 7; T-Mobile 5; SMS 40. It is placed in field
    // order although the sheet lists T-Mobile above Oskar.
    EXPECT_EQ(QuantitiesOf(outcome.bills[0].usage),
              (Quantities{10, 1, 0, 7, 0, 0, 5, 0, 0, 0, 0, 0, 0, 40}));
    EXPECT_EQ(outcome.bills[1].label, QStringLiteral("únor 2025"));
    EXPECT_EQ(QuantitiesOf(outcome.bills[1].usage),
              (Quantities{20, 2, 0, 0, 0, 0, 6, 0, 0, 3, 0, 0, 1, 50}));
    EXPECT_EQ(outcome.notes,
              Texts({"rok.csv: řádek 1 „Přehled“: text bez čísel, není vyúčtování",
                     "rok.csv: řádek 2: prázdný řádek přeskočen",
                     "rok.csv: sloupec 4 „Celkem“: součet sloupců 2–3, není vyúčtování"}));
    EXPECT_EQ(outcome.summary,
              QStringLiteral("vyúčtování ve sloupcích, záhlaví na sloupci 1, 2 vyúčtování "
                             "leden–únor 2025"));

    // Named by the user, a turned table's columns are its rows, T-Mobile's before Oskar's; the
    // "Celkem" column, unnamed, is left out.
    QString fault;
    // The 15 names follow the sheet's rows from the header row down: mesic for row 3, then
    // Eurotel's three rows, T-Mobile's, Oskar's, Telecom's, WAP and SMS.
    const std::optional<ColumnChoice> choice = ParseColumnChoice(
        QStringLiteral("mesic,EuS,EuM,EuN,TmS,TmM,TmN,OsS,OsM,OsN,TeS,TeM,TeN,WAP,SMS"), fault);
    ASSERT_TRUE(choice) << fault.toStdString();
    const Outcome named = ReadCsv(file, choice);
    ASSERT_FALSE(named.error) << named.error->Message().toStdString();
    ASSERT_EQ(named.bills.size(), 2U);
    EXPECT_EQ(QuantitiesOf(named.bills[0].usage),
              (Quantities{10, 1, 0, 7, 0, 0, 5, 0, 0, 0, 0, 0, 0, 40}));

    // A fault names the sheet's row and column.
    std::string faulty = file;
    // A turned table is read whole, up to a bound: 200 rows from its first (row 3).
    std::string endless = file;
    // The file already has 17 rows, so 200 notes make 217. Rows 3 to 202 are the 200 allowed, and
    // row 203 is the first beyond the bound.
    for (int i = 0; i < 200; ++i)
        endless += "Poznámka;;;\n";
    EXPECT_EQ(ReadCsv(endless).error->Message(),
              QStringLiteral("rok.csv:203: tabulka s vyúčtováními ve sloupcích má víc než 200 "
                             "řádků"));

    // Row 10 is Oskar's peak, after the title, the empty row, the header and the three rows each
    // of Eurotel and T-Mobile. Column 2 is the January bill, so the fault names row 10, column 2
    // and Oskar's peak.
    const std::string cell = "Oskar – špička;7;";
    faulty.replace(faulty.find(cell), cell.size(), "Oskar – špička;x;");
    EXPECT_EQ(ReadCsv(faulty).error->Message(),
              QStringLiteral("rok.csv:10: sloupec 2 (Oskar, špička): „x“ není číslo"));
}

TEST(BillsLayouts, MonthsNotYetFilledInAreNoBills)
{
    std::string file = OneRowHeader;
    const char *const months[] = {"leden",    "únor",  "březen", "duben", "květen",   "červen",
                                  "červenec", "srpen", "září",   "říjen", "listopad", "prosinec"};
    // Months 0–8 get Eurotel peak 100 + 10·m (100 to 180) and 10 SMS. Months 9–11 get only 13
    // separators, that is, 14 empty quantities. Under the header on row 1 they stand on rows
    // 11–13.
    for (int m = 0; m < 12; ++m)
        file += std::string(months[m]) + " 2025;" +
                (m < 9 ? std::to_string(100 + 10 * m) + ";0;0;0;0;0;0;0;0;0;0;0;0;10"
                       : ";;;;;;;;;;;;;") +
                "\n";
    const Outcome outcome = ReadCsv(file);
    ASSERT_FALSE(outcome.error) << outcome.error->Message().toStdString();
    EXPECT_EQ(outcome.bills.size(), 9U);
    EXPECT_EQ(outcome.notes,
              Texts({"rok.csv: řádky 11–13 „říjen 2025“–„prosinec 2025“: nevyplněno, "
                     "vynecháno"}));
    EXPECT_EQ(outcome.summary,
              QStringLiteral("záhlaví na řádku 1, 9 vyúčtování leden–září 2025, 3 nevyplněné "
                             "měsíce vynechány"));

    // Priced, the year is its nine bills: the monthly fee of the three empty months is not due.
    const RateTable rates = DefaultRateTable();
    QStringList notes;
    std::istringstream in(file);
    // PriceBills reads the same text again on its own. A count of nine shows that the empty months
    // add no bill and so no monthly fee.
    const BillsPrices prices = PriceBills(in, QStringLiteral("rok.csv"), rates, notes);
    EXPECT_EQ(prices.Count(), 9U);
    std::vector<double> expected;
    // The expected totals price each of the nine months separately with PriceOf and add them up
    // for each tariff.
    for (const Tariff &tariff : Tariffs()) {
        double total = 0;
        for (int m = 0; m < 9; ++m) {
            UsageRecord month;
            month.EurotelPeak = 100 + 10 * m;
            month.SmsCount = 10;
            total += PriceOf(tariff, month, rates);
        }
        expected.push_back(total);
    }
    const std::array<double, TariffCount> totals = prices.Totals();
    std::vector<double> got(totals.begin(), totals.end());
    // Both lists are sorted, so the comparison does not depend on Totals giving tariffs in the
    // order Tariffs lists them. The totals are compared as a set of values.
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-6);
}

TEST(BillsLayouts, CaptionsAsPeopleWriteThem)
{
    const struct {
        const char *header;
    } cases[] = {
        {"Měsíc;Eurotel - špička;Eurotel - mimo špičku;Eurotel - noční;TMobile, špička;TMobile, "
         "mimo špičku;TMobile, noc;Oskar – špička;Oskar – mimo špičku;Oskar – noční hodiny;"
         "Telecom špička;Telecom mimo špičku;Telecom noc;WAP minuty;SMS zprávy"},
        {"Měsíc;Eurotel špička [min];Eurotel mimo špičku [min];Eurotel noc [min];T-Mobile "
         "špička (min);T-Mobile mimo špičku (min);T-Mobile noc (min);Oskar špička;Oskar mimo "
         "špičku;Oskar noc;pevná síť špička;pevná síť mimo špičku;pevná síť noc;WAP;počet SMS"},
        {"Měsíc;EuS;EuM;EuN;TmS;TmM;TmN;OsS;OsM;OsN;TeS;TeM;TeN;WAP;SMS"},
    };
    // Each header lists T-Mobile before Oskar, as the TMobileFirst row does. Only captions read as
    // names yield InFieldOrder.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.header);
        const Outcome outcome = ReadCsv(std::string(c.header) + "\nleden;" + TMobileFirst + "\n");
        ASSERT_FALSE(outcome.error) << outcome.error->Message().toStdString();
        ASSERT_EQ(outcome.bills.size(), 1U);
        EXPECT_EQ(QuantitiesOf(outcome.bills[0].usage), InFieldOrder);
    }
    // A column without a caption is named by its number among the columns.
    const Outcome outcome = ReadCsv("Měsíc;;" + OneRowHeader.substr(OneRowHeader.find(';') + 1) +
                                    "leden;x;" + TMobileFirst + "\n");
    // Column 2 has an empty caption and holds x. Read as a quantity, x would be a fault, so the
    // absence of an error shows the column was dropped. A note names the column by its number.
    ASSERT_FALSE(outcome.error) << outcome.error->Message().toStdString();
    EXPECT_EQ(outcome.notes, Texts({"rok.csv: řádek 1: sloupec 2 (bez názvu) vynechán"}));
}

// Abbreviations are not guessed: the header is an error naming what it could not place, with
// the reader's best reading for the user to correct; the columns named, it reads right.
TEST(BillsLayouts, AHeaderThatCannotBePlacedIsAskedAbout)
{
    // Captions such as "ET šp." and "TM šp." are abbreviations the reader does not place, over a
    // TMobileFirst data row.
    const std::string file = "Měsíc;ET šp.;ET mimo;ET noc;TM šp.;TM mimo;TM noc;OS šp.;OS mimo;"
                             "OS noc;Pevná šp.;Pevná mimo;Pevná noc;WAP;SMS\n"
                             "leden;" +
                             std::string(TMobileFirst) + "\n";
    const Outcome outcome = ReadCsv(file);
    ASSERT_TRUE(outcome.error);
    EXPECT_TRUE(outcome.error->Message().startsWith(
        QStringLiteral("rok.csv:1: sloupce nejde podle záhlaví určit (nepoznané popisky „ET "
                       "šp.“, „ET mimo“")))
        << outcome.error->Message().toStdString();
    ASSERT_TRUE(outcome.unplaced);
    // WAP and SMS by their captions, the rest in the documented order.
    EXPECT_EQ(ColumnChoice{outcome.unplaced->roles}.Text(),
              QStringLiteral("mesic,EuS,EuM,EuN,OsS,OsM,OsN,TmS,TmM,TmN,TeS,TeM,TeN,WAP,SMS"));
    // The preview keeps captions and data rows by 0-based column index. Index 4 is the first of
    // T-Mobile's columns: its caption is "TM šp." and its January value is 7.
    EXPECT_EQ(outcome.unplaced->captions.at(4), QStringLiteral("TM šp."));
    ASSERT_EQ(outcome.unplaced->rows.size(), 1U);
    EXPECT_EQ(outcome.unplaced->rows[0].at(4), QStringLiteral("7"));

    // A header of captions that name nothing is no title either.
    const Outcome unknown =
        ReadCsv("a;b;c;d;e;f;g;h;i;j;k;l;m;n;o\nleden;" + std::string(TMobileFirst) + "\n");
    // A set `unplaced` means the reader raised ColumnsUnplaced for these letter captions, rather
    // than skipping them as text or raising another BillsError.
    ASSERT_TRUE(unknown.unplaced) << unknown.error->Message().toStdString();

    QString fault;
    const std::optional<ColumnChoice> choice = ParseColumnChoice(
        QStringLiteral("mesic,EuS,EuM,EuN,TmS,TmM,TmN,OsS,OsM,OsN,TeS,TeM,TeN,WAP,SMS"), fault);
    ASSERT_TRUE(choice) << fault.toStdString();
    // A title row precedes the header, so the chosen names apply to the header on row 2. The title
    // is counted as a skipped text row.
    const Outcome chosen = ReadCsv("Telefon;;;;;;;;;;;;;;\n" + file, choice);
    ASSERT_FALSE(chosen.error) << chosen.error->Message().toStdString();
    ASSERT_EQ(chosen.bills.size(), 1U);
    EXPECT_EQ(chosen.bills[0].label, QStringLiteral("leden"));
    EXPECT_EQ(QuantitiesOf(chosen.bills[0].usage), InFieldOrder);
    EXPECT_EQ(chosen.summary,
              QStringLiteral("záhlaví na řádku 2, sloupce podle volby, 1 vyúčtování leden, 1 "
                             "řádek s textem vynechán"));
}

TEST(BillsLayouts, AChoiceOfColumnsIsReadOrRefused)
{
    // Each text is parsed on its own. Names ignore case and surrounding blanks, and extra -
    // entries are accepted. With EuS twice and EuM absent, the fault names the missing column
    // rather than the repeated one.
    const struct {
        const char *text;
        const char *fault; // empty: read
    } cases[] = {
        {"mesic,EuS,EuM,EuN,OsS,OsM,OsN,TmS,TmM,TmN,TeS,TeM,TeN,WAP,SMS", ""},
        {" MESIC , eus,eum,eun,oss,osm,osn,tms,tmm,tmn,tes,tem,ten,wap,sms,-,-", ""},
        {"mesic,EuS,EuM,EuN,OsS,OsM,OsN,TmS,TmM,TmN,TeS,TeM,TeN,WAP", "chybí SMS"},
        {"mesic,EuS,EuS,EuN,OsS,OsM,OsN,TmS,TmM,TmN,TeS,TeM,TeN,WAP,SMS", "chybí EuM"},
        {"mesic,mesic,EuS,EuM,EuN,OsS,OsM,OsN,TmS,TmM,TmN,TeS,TeM,TeN,WAP,SMS", "víckrát je mesic"},
        {"mesic,Eus,x", "„x“ není název sloupce; názvy jsou mesic, EuS, EuM, EuN, OsS, OsM, OsN, "
                        "TmS, TmM, TmN, TeS, TeM, TeN, WAP, SMS a -"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QString fault;
        const std::optional<ColumnChoice> choice =
            ParseColumnChoice(QString::fromUtf8(c.text), fault);
        // `*c.fault == '\0'` is true exactly for the empty fault text, marking the cases that must
        // parse.
        EXPECT_EQ(choice.has_value(), *c.fault == '\0');
        EXPECT_EQ(fault, QString::fromUtf8(c.fault));
    }
}
