// The bills reader on files as spreadsheets write them: layouts, numbers, skipped rows,
// encodings, faults and their messages, and reading a stream in bounded memory.

#include "bills/BillsReader.h"
#include "bills/CsvRows.h"
#include "tests/bills/ReadAllBills.h"
#include "tests/common/WorkedExample.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

using namespace std::string_literals;

// Prints a QString as its UTF-8 bytes, so gtest shows Czech messages as readable text in failures.
// BillsLayoutsTest.cpp declares and uses this same function.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << text.toStdString();
}

namespace
{

using Quantities = std::array<double, InputFieldCount>;

// Reads each quantity through the member pointer InputFields gives for it. The expected arrays in
// this file are therefore in that table's order: Eurotel, Oskar, T-Mobile, Telecom, WAP, SMS.
Quantities QuantitiesOf(const UsageRecord &usage)
{
    Quantities q{};
    for (std::size_t i = 0; i < q.size(); ++i)
        q[i] = usage.*InputFields[i].target;
    return q;
}

// Everything one read of a file showed: the bills, the fault if any and the notes. It also records
// whether the reader found a label column and a header, and the encoding CsvRows decoded the rows
// in.
struct Outcome {
    std::vector<Bill> bills;
    std::optional<BillsError> error;
    QStringList notes;
    bool labels = false;
    bool header = false;
    BillsEncoding encoding = BillsEncoding::Ascii;
};

// Reads `bytes` as vyuctovani.csv through ReadAllBills, which hands back the fault, if any, as an
// optional. The reader's flags and the rows' encoding are taken after reading stopped.
Outcome Read(const std::string &bytes)
{
    std::istringstream in(bytes);
    CsvRows rows(in);
    BillsReader reader(rows, QStringLiteral("vyuctovani.csv"));
    Outcome outcome;
    outcome.error = ReadAllBills(reader, outcome.bills);
    outcome.notes = reader.Notes();
    outcome.labels = reader.HasLabels();
    outcome.header = reader.HasHeader();
    outcome.encoding = rows.Encoding();
    return outcome;
}

// The 14 quantities 1..14 joined by `separator`.
std::string Counting(char separator = ';')
{
    // For example, Counting(',') is "1,2,…,14". Counting().substr(2) drops the leading "1;",
    // substr(4) drops "1;2;" and substr(1) drops just the "1". Tests use these to put their own
    // first fields before the rest.
    std::string row;
    for (int i = 1; i <= InputFieldCount; ++i)
        row += (i > 1 ? std::string(1, separator) : ""s) + std::to_string(i);
    return row;
}

const Quantities OneToFourteen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
const Quantities Zero{};

const std::string Header = "mesic;EuS;EuM;EuN;OsS;OsM;OsN;TmS;TmM;TmN;TeS;TeM;TeN;WAP;SMS\n";

// A bill as a test expects it: its label, the 1-based file line it came from (counting skipped and
// header lines) and its 14 quantities in InputFields order.
struct ExpectedBill {
    const char *label;
    long long line;
    Quantities quantities;
};

QString Text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Stops the case at a fault or a wrong number of bills. Otherwise it checks each bill's label,
// line and quantities, and the trace names the bill 1-based.
void ExpectBills(const Outcome &outcome, const std::vector<ExpectedBill> &expected)
{
    ASSERT_FALSE(outcome.error) << outcome.error->Message().toStdString();
    ASSERT_EQ(outcome.bills.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("bill " + std::to_string(i + 1));
        EXPECT_EQ(outcome.bills[i].label, Text(expected[i].label));
        EXPECT_EQ(outcome.bills[i].line, expected[i].line);
        EXPECT_EQ(QuantitiesOf(outcome.bills[i].usage), expected[i].quantities);
    }
}

} // namespace

TEST(BillsReaderLayout, ReadsTheLayoutsSpreadsheetsWrite)
{
    // A 15th empty field is an empty SMS count when the rows or the header have a label column.
    // Otherwise it is a trailing separator. For example, "2026-01;1;…;13;" starts with text, so it
    // is a label, 13 quantities and SMS 0. A row of only - is a bill of zeros, but a row of empty
    // quantities is no bill.
    const struct {
        const char *name;
        std::string file;
        bool labels;
        bool header;
        std::vector<ExpectedBill> bills;
    } cases[] = {
        {"semicolons, a header, labels, a decimal comma",
         Header + WorkedExample::BillLine("2026-01").toStdString() +
             "2026-02;12;18;25;4,5;;;1;-;6;2;0;0;0;40\n",
         true,
         true,
         {{"2026-01", 2, {10, 20, 30, 5, 0, 0, 0, 0, 7, 1, 0, 0, 3, 25}},
          {"2026-02", 3, {12, 18, 25, 4.5, 0, 0, 1, 0, 6, 2, 0, 0, 0, 40}}}},
        {"commas, a decimal comma quoted, no header, no labels",
         "1,2,3,\"4,5\",5,6,7,8,9,10,11,12,13,14\n" + Counting(',') + "\n",
         false,
         false,
         {{"", 1, {1, 2, 3, 4.5, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}}, {"", 2, OneToFourteen}}},
        {"tabs, labels, a decimal point, CR LF",
         "leden\t" + Counting('\t') + "\r\nunor\t1.25\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\r\n",
         true,
         false,
         {{"leden", 1, OneToFourteen}, {"unor", 2, {1.25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}},
        {"a trailing separator on every row",
         Counting() + ";\n" + Counting() + ";\n",
         false,
         false,
         {{"", 1, OneToFourteen}, {"", 2, OneToFourteen}}},
        {"a trailing separator on some rows, labels",
         "a;" + Counting() + "\nb;" + Counting() + ";\nc;" + Counting() + "\n",
         true,
         false,
         {{"a", 1, OneToFourteen}, {"b", 2, OneToFourteen}, {"c", 3, OneToFourteen}}},
        {"a first bill written all as -",
         "-;-;-;-;-;-;-;-;-;-;-;-;-;-\n" + Counting() + "\n",
         false,
         false,
         {{"", 1, Zero}, {"", 2, OneToFourteen}}},
        {"a first labelled bill written all as -",
         "leden;-;-;-;-;-;-;-;-;-;-;-;-;-;-\nunor;" + Counting() + "\n",
         true,
         false,
         {{"leden", 1, Zero}, {"unor", 2, OneToFourteen}}},
        {"a month with every quantity empty is no bill, one of written zeros is",
         "leden;" + Counting() + "\nunor;;;;;;;;;;;;;;\nbrezen;0;0;0;0;0;0;0;0;0;0;0;0;0;0\n",
         true,
         false,
         {{"leden", 1, OneToFourteen}, {"brezen", 3, Zero}}},
        {"15 fields, the last empty, under a header with a label column: an empty SMS count",
         Header + "2026-01;1;2;3;4;5;6;7;8;9;10;11;12;13;\n",
         true,
         true,
         {{"2026-01", 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0}}}},
        {"15 fields, the last empty, under a header of 14 captions and a trailing separator",
         "EuS;EuM;EuN;OsS;OsM;OsN;TmS;TmM;TmN;TeS;TeM;TeN;WAP;SMS;\n" + Counting() + ";\n",
         false,
         true,
         {{"", 2, OneToFourteen}}},
        {"15 fields, the last empty, no header, a text first: a label and an empty SMS count",
         "2026-01;1;2;3;4;5;6;7;8;9;10;11;12;13;\n2026-02;" + Counting() + "\n",
         true,
         false,
         {{"2026-01", 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0}},
          {"2026-02", 2, OneToFourteen}}},
        {"15 fields, the last empty, no header, a number first: a trailing separator",
         Counting() + ";\n" + Counting() + "\n",
         false,
         false,
         {{"", 1, OneToFourteen}, {"", 2, OneToFourteen}}},
        {"a header of 15 fields with an empty last one, then labelled bills",
         "mesic;EuS;EuM;EuN;OsS;OsM;OsN;TmS;TmM;TmN;TeS;TeM;TeN;WAP;\nleden;" + Counting() + "\n",
         true,
         true,
         {{"leden", 2, OneToFourteen}}},
        {"a header with an empty caption over the labels",
         ";EuS;EuM;EuN;OsS;OsM;OsN;TmS;TmM;TmN;TeS;TeM;TeN;WAP;SMS\nleden;" + Counting() + "\n",
         true,
         true,
         {{"leden", 2, OneToFourteen}}},
        {"quoted labels with quotes and separators inside, blanks around labels",
         "\"Leden \"\"A\"\"; 2026\";" + Counting() + "\n  unor  ;" + Counting() + "\n",
         true,
         false,
         {{"Leden \"A\"; 2026", 1, OneToFourteen}, {"unor", 2, OneToFourteen}}},
        {"CR line ends, no line end at the end",
         "a;" + Counting() + "\rb;" + Counting(),
         true,
         false,
         {{"a", 1, OneToFourteen}, {"b", 2, OneToFourteen}}},
    };
    // `labels` and `header` are what the reader concluded about the file's layout, checked for
    // every case alongside the bills.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Read(c.file);
        ExpectBills(outcome, c.bills);
        EXPECT_EQ(outcome.labels, c.labels);
        EXPECT_EQ(outcome.header, c.header);
    }
}

TEST(BillsReaderNumbers, QuantitiesReadAsTheNumberFieldsReadThem)
{
    // Each text is the fourth field, Oskar's peak, of a row without labels, and rounding is to the
    // nearest double with ties to even. 9007199254740993 is 2^53 + 1, halfway between 2^53 and
    // 2^53 + 2, so it goes to 2^53. A tiny value stays subnormal (2.5e-320) or becomes 0 (1e-400)
    // without a fault.
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {"7", 7},
        {"007", 7},
        {"4,5", 4.5},
        {"\"4,5\"", 4.5},
        {"0.1", 0.1},
        {"-3", -3},
        {"-0", -0.0},
        {"-0,0", -0.0},
        {"5,", 5},
        {",5", 0.5},
        {"-,5", -0.5},
        {"", 0},
        {"-", 0},
        {" - ", 0},
        {"   ", 0},
        {"\"\"", 0},
        {" 12 ", 12},
        {"+2", 2},
        {"1e3", 1000},
        {"1,5E-2", 0.015},
        {"0,30000000000000004", 0.30000000000000004},
        {"999999999999999", 999999999999999},
        {"9007199254740993", 9007199254740992}, // a tie goes to the even neighbour
        {"123456789012345678", 123456789012345680.0},
        {"1,0000000000000002220446049250313080847263336181640625", 1.0000000000000002},
        {"0," + std::string(72, '0') + "1", 1e-73}, // beyond the plain numbers' length
        {"2,5e-320", 2.5e-320},
        {"1e-400", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome outcome = Read("1;2;3;" + c.text + ";5;6;7;8;9;10;11;12;13;14\n");
        ASSERT_FALSE(outcome.error) << outcome.error->Message().toStdString();
        ASSERT_EQ(outcome.bills.size(), 1U);
        const double value = outcome.bills[0].usage.OskarPeak;
        EXPECT_EQ(value, c.value);
        // EXPECT_EQ treats -0 and 0 as equal, so signbit checks that "-0" and "-0,0" keep their
        // minus sign.
        EXPECT_EQ(std::signbit(value), std::signbit(c.value));
    }
}

TEST(BillsReaderNumbers, TheFirstDecimalMarkIsTheFilesMark)
{
    // Row a sets the file's mark to a comma through "2,5". Row b's "1e3" has no decimal mark, so
    // it reads as 1000 and the mark stays a comma.
    std::istringstream in("a;0;0;0;0;0;0;0;0;0;0;0;0;1;2,5\nb;1e3;0;0;0;0;0;0;0;0;0;0;0;0;7\n");
    CsvRows rows(in);
    BillsReader reader(rows, QStringLiteral("f"));
    Bill bill;
    ASSERT_TRUE(reader.Next(bill));
    EXPECT_EQ(reader.DecimalMark(), QLatin1Char(','));
    ASSERT_TRUE(reader.Next(bill));
    EXPECT_EQ(bill.usage.EurotelPeak, 1000);
    EXPECT_EQ(reader.DecimalMark(), QLatin1Char(','));
}

TEST(BillsReaderErrors, NameTheLineTheFieldAndWhatWasFound)
{
    // 100 characters, of which the message shows only the first 40 and an ellipsis.
    const std::string longText(100, 'x');
    // `line` and `field` are what the fault reports. Both are 1-based, and fields count the label
    // column, so column 3 is Eurotel's off-peak with labels but Eurotel's night without. They are
    // 0 where the fault concerns a whole line or the whole file. The first number seen in the file
    // with a comma or a point sets the mark. A number like "1.500" with the other mark is refused,
    // since it could mean one and a half or fifteen hundred.
    const struct {
        const char *name;
        std::string file;
        const char *message;
        long long line;
        int field;
    } cases[] = {
        {"no number, no labels",
         Counting() + "\n" + Counting() + "\n" + Counting() + "\n" + Counting() +
             "\n1;2;3;1.5x;5;6;7;8;9;10;11;12;13;14\n",
         "vyuctovani.csv:5: sloupec 4 (Oskar, špička): „1.5x“ není číslo", 5, 4},
        {"no number, labels counted as a column",
         Header + "leden;1;2;1.5x;4;5;6;7;8;9;10;11;12;13;14\n",
         "vyuctovani.csv:2: sloupec 4 (Eurotel, noční hodiny): „1.5x“ není číslo", 2, 4},
        {"the label's column", Header + "leden;1;2;3;4;5;6;7;8;9;10;11;12;13;x\n",
         "vyuctovani.csv:2: sloupec 15 (Počet odeslaných SMS): „x“ není číslo", 2, 15},
        {"a NUL does not cut the quoted text", "1;2;3;1\0x;5;6;7;8;9;10;11;12;13;14\n"s,
         "vyuctovani.csv:1: sloupec 4 (Oskar, špička): „1\\0x“ není číslo", 1, 4},
        {"control characters shown", "1;2;3;4;5;6;7;8;9;10;11;12;13;\"1\x1b\t\"\n",
         "vyuctovani.csv:1: sloupec 14 (Počet odeslaných SMS): „1\\x1B\\t“ není číslo", 1, 14},
        {"a long field cut at 40 characters",
         Counting() + "\n1;" + longText + ";" + Counting().substr(4),
         "vyuctovani.csv:2: sloupec 2 (Eurotel, mimo špičku): "
         "„xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…“ není číslo",
         2, 2},
        {"a number too large", "1;2;3;4;5;6;7;8;9;10;11;12;13;1e999\n",
         "vyuctovani.csv:1: sloupec 14 (Počet odeslaných SMS): „1e999“ je mimo rozsah čísel", 1,
         14},
        {"16 fields", Counting() + "\n" + Counting() + ";15;16\n",
         "vyuctovani.csv:2: řádek má 16 polí, čekáno 14 nebo 15", 2, 0},
        {"15 fields, the last not empty", Counting() + "\n" + Counting() + ";15\n",
         "vyuctovani.csv:2: řádek má 15 polí, čekáno 14, nebo 15 s prázdným posledním", 2, 0},
        {"a missing field with labels", Header + "leden;1;2;3\n",
         "vyuctovani.csv:2: řádek má 4 pole, čekáno 15 nebo 16", 2, 0},
        {"a first bill of 17 fields after a header of 15 with an empty last one",
         "mesic;EuS;EuM;EuN;OsS;OsM;OsN;TmS;TmM;TmN;TeS;TeM;TeN;WAP;\n" + Counting() + ";1;2;3\n",
         "vyuctovani.csv:2: řádek má 17 polí, čekáno 14 nebo 15 (s popiskem 15 nebo 16)", 2, 0},
        {"unclosed quotes", Counting() + "\n1;\"2;3;4;5;6;7;8;9;10;11;12;13;14\n",
         "vyuctovani.csv:2: sloupec 2 (Eurotel, mimo špičku): uvozovky na začátku pole nejsou "
         "uzavřeny",
         2, 2},
        {"text after the closing quote", Counting() + "\n1;\"2\"x;3;4;5;6;7;8;9;10;11;12;13;14\n",
         "vyuctovani.csv:2: sloupec 2 (Eurotel, mimo špičku): za uzavíracími uvozovkami "
         "následuje „x“, ne oddělovač",
         2, 2},
        {"a decimal point among decimal commas",
         Header + "a;1,5;" + Counting().substr(2) + "\nb;" + Counting() + "\nc;1;1.500;" +
             Counting().substr(4) + "\n",
         "vyuctovani.csv:4: sloupec 3 (Eurotel, mimo špičku): „1.500“ má desetinnou tečku, ale "
         "čísla před ním desetinnou čárku (poprvé na řádku 2, ve sloupci 2): nejde poznat, zda "
         "jde o desetiny, nebo o tisíce",
         4, 3},
        {"a decimal comma among decimal points",
         "0.5;" + Counting().substr(2) + "\n1;2;\"1,500\";" + Counting().substr(6) + "\n",
         "vyuctovani.csv:2: sloupec 3 (Eurotel, noční hodiny): „1,500“ má desetinnou čárku, ale "
         "čísla před ním desetinnou tečku (poprvé na řádku 1, ve sloupci 1): nejde poznat, zda "
         "jde o desetiny, nebo o tisíce",
         2, 3},
        {"no UTF-8 after a line of UTF-8",
         "leden \xc3\xba;" + Counting() + "\n\xfanor;" + Counting() + "\n",
         "vyuctovani.csv:2: sloupec 1 (popisek): „\\xFAnor“ není platné UTF-8, ač řádek 1 v "
         "UTF-8 je",
         2, 1},
        {"no UTF-8 after a UTF-8 byte order mark", "\xef\xbb\xbf\xfanor;" + Counting() + "\n",
         "vyuctovani.csv:1: sloupec 1: „\\xFAnor“ není platné UTF-8, ač soubor začíná značkou "
         "UTF-8 (BOM)",
         1, 1},
        {"too few fields in the first line", "1;2;3\n",
         "vyuctovani.csv:1: řádek má 3 pole, čekáno 14 nebo 15 (s popiskem 15 nebo 16)", 1, 0},
        {"no separator in the first line: a title, and no bill", "\n\nhello\n",
         "vyuctovani.csv: v souboru není žádné vyúčtování", 0, 0},
        {"only a header", Header, "vyuctovani.csv: v souboru není žádné vyúčtování", 0, 0},
        {"an empty file", "", "vyuctovani.csv: v souboru není žádné vyúčtování", 0, 0},
        {"only empty rows", ";;;;;;;;;;;;;;\n;;;;;;;;;;;;;;\n",
         "vyuctovani.csv: v souboru není žádné vyúčtování", 0, 0},
        {"one text cell", "Telefon 2025;;;;;;;;;;;;;;\n",
         "vyuctovani.csv: v souboru není žádné vyúčtování", 0, 0},
        {"a line longer than 64 KB", Counting() + "\n" + std::string(70000, '1') + "\n",
         "vyuctovani.csv:2: řádek je delší než 64 KB", 2, 0},
    };
    // A line of valid UTF-8 such as "ú" in two bytes, or a UTF-8 byte order mark, commits the file
    // to UTF-8. After that, a byte outside UTF-8 is a fault rather than a switch to Windows-1250.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Read(c.file);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->Message(), Text(c.message));
        EXPECT_EQ(outcome.error->Line(), c.line);
        EXPECT_EQ(outcome.error->Field(), c.field);
    }
}

TEST(BillsReaderErrors, InvalidUtf16IsNamedInTheField)
{
    // A little-endian byte order mark, then each character of the line as two bytes, low byte
    // first.
    std::string file = "\xff\xfe"s;
    for (const char c : "x;" + Counting() + "\n")
        file += {c, '\0'};
    // Bytes 2–3 are the label x. 00 D8 is the code unit 0xD800 written low byte first, and the
    // message shows it as ED A0 80, the three bytes that code point takes in UTF-8's encoding
    // scheme.
    file.replace(2, 2, "\x00\xd8"s); // the label becomes a lone high surrogate
    const Outcome outcome = Read(file);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->Message(),
              Text("vyuctovani.csv:1: sloupec 1: „\\xED\\xA0\\x80“ není platné UTF-16"));
}

TEST(BillsReaderErrors, AFaultStaysTheReadersLastWord)
{
    // Row 1 has 14 fields, so the file has no labels. Row 2 is x plus 14 numbers, 15 fields with a
    // non-empty last one, which is a fault. Row 3 is valid but never reached, because each later
    // Next raises the same fault.
    std::istringstream in(Counting() + "\nx;" + Counting() + "\n" + Counting() + "\n");
    CsvRows rows(in);
    BillsReader reader(rows, QStringLiteral("f.csv"));
    Bill bill;
    ASSERT_TRUE(reader.Next(bill));
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            (void)reader.Next(bill);
            FAIL() << "no fault raised";
        } catch (const BillsError &error) {
            EXPECT_EQ(error.Message(),
                      QStringLiteral("f.csv:2: řádek má 15 polí, čekáno 14, nebo 15 s prázdným "
                                     "posledním"));
        }
    }
}

TEST(BillsReaderSkips, EmptyRowsAndSumsAreNoBills)
{
    const std::string bill = "leden;" + Counting() + "\n";
    const struct {
        const char *name;
        std::string file;
        std::size_t bills;
        std::vector<const char *> notes;
    } cases[] = {
        {"empty rows a spreadsheet writes after the bills",
         bill + bill + ";;;;;;;;;;;;;;\n;;;;;;;;;;;;;;\n;;;;;;;;;;;;;;\n",
         2,
         {"vyuctovani.csv: prázdné řádky 3–5 přeskočeny"}},
        {"blank lines and blank fields, before and between the bills",
         "\n  \n;;\t;\n" + Header + bill + " ;  ;\"\";;;;;;;;;;;;;;;;;;;;\n" + bill + "\n",
         2,
         {"vyuctovani.csv: prázdné řádky 1–3, 6, 8 přeskočeny",
          "vyuctovani.csv: řádek 4: záhlaví nejmenuje žádný sloupec minut (jako „Eurotel, "
          "špička“), sloupce čteny podle pořadí"}},
        {"one empty row",
         bill + ";;;;;;;;;;;;;;;\n" + bill,
         2,
         {"vyuctovani.csv:2: prázdný řádek přeskočen"}},
        {"a sum row",
         Header + bill + bill + "Celkem;2;4;6;8;10;12;14;16;18;20;22;24;26;28\n",
         2,
         {"vyuctovani.csv: řádek 1: záhlaví nejmenuje žádný sloupec minut (jako „Eurotel, "
          "špička“), sloupce čteny podle pořadí",
          "vyuctovani.csv: řádek 4 „Celkem“: součet řádků 2–3, není vyúčtování"}},
        {"sums in any case, accents and colon, even where no label column is",
         Counting() + "\nSOUČET;" + Counting() + "\n\" total: \";1;2\nSoucet\n",
         1,
         {"vyuctovani.csv: řádek 2 „SOUČET“: souhrnný řádek, není vyúčtování",
          "vyuctovani.csv: řádek 3 „total:“: souhrnný řádek, není vyúčtování",
          "vyuctovani.csv: řádek 4 „Soucet“: souhrnný řádek, není vyúčtování"}},
        {"a row all of - is no empty row", "-;-;-;-;-;-;-;-;-;-;-;-;-;-\n", 1, {}},
        {"labels that only start like sums, and a sum word with more words after it",
         "Celkem 2026;" + Counting() + "\nTotals;" + Counting() + "\nCelkově;" + Counting() + "\n",
         2,
         {"vyuctovani.csv: řádek 1 „Celkem 2026“: souhrnný řádek, není vyúčtování"}},
    };
    // Two kinds of sum row are left out. In the first, the figures equal the sum of rows 2–3, as
    // with Celkem: 2 = 1 + 1 up to 28 = 14 + 14. In the second, the first text is a sum word in
    // any case, with or without accents or a trailing colon, whatever the fields hold. "Celkem
    // 2026" counts as a sum word followed by more words, while "Totals" and "Celkově" only start
    // like one and stay bills.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Read(c.file);
        ASSERT_FALSE(outcome.error) << outcome.error->Message().toStdString();
        EXPECT_EQ(outcome.bills.size(), c.bills);
        QStringList notes;
        for (const char *note : c.notes)
            notes << Text(note);
        EXPECT_EQ(outcome.notes, notes);
    }
}

TEST(BillsReaderSkips, ANoteListsTenRunsOfLinesAndCountsTheRest)
{
    std::string file;
    for (int i = 0; i < 30; ++i)
        file += std::to_string(i) + Counting().substr(1) + "\n;;;;;;;;;;;;;;\n";
    const Outcome outcome = Read(file + ";;;;;;;;;;;;;;\n");
    ASSERT_EQ(outcome.bills.size(), 30U);
    EXPECT_EQ(outcome.notes,
              QStringList{Text("vyuctovani.csv: prázdné řádky 2, 4, 6, 8, 10, 12, 14, 16, 18, "
                               "20 a dalších 21 přeskočeny")});
}

TEST(BillsReaderEncodings, CzechTextReadsInEveryEncodingSpreadsheetsWrite)
{
    const QString czech = Text("ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ áčďéěíňóřšťúůýž");
    const std::string windows1250 = "\xc1\xc8\xcf\xc9\xcc\xcd\xd2\xd3\xd8\x8a\x8d\xda\xd9\xdd\x8e "
                                    "\xe1\xe8\xef\xe9\xec\xed\xf2\xf3\xf8\x9a\x9d\xfa\xf9\xfd\x9e";
    // Writes a byte order mark, then each UTF-16 code unit of `text` in the chosen byte order. The
    // emoji outside the basic plane comes out as a surrogate pair, so pairs are read as well.
    const auto utf16 = [](const QString &text, bool bigEndian) {
        std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
        for (const QChar c : text) {
            const char high = static_cast<char>(c.unicode() >> 8);
            const char low = static_cast<char>(c.unicode() & 0xff);
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        return bytes;
    };
    // Two CR LF rows for the UTF-16 cases, labelled "únor 😀" and `czech`.
    const QString rows = QStringLiteral("únor 😀;") + QString::fromStdString(Counting()) +
                         QStringLiteral("\r\n") + czech + QStringLiteral(";") +
                         QString::fromStdString(Counting()) + QStringLiteral("\r\n");
    const struct {
        const char *name;
        std::string file;
        std::vector<QString> labels;
        BillsEncoding encoding;
    } cases[] = {
        {"Windows-1250",
         "\xfanor;" + Counting() + "\n" + windows1250 + ";" + Counting() + "\n",
         {Text("únor"), czech},
         BillsEncoding::Windows1250},
        {"Windows-1250 after lines of ASCII",
         Header + "leden;" + Counting() + "\n\xfanor;" + Counting() + "\n",
         {Text("leden"), Text("únor")},
         BillsEncoding::Windows1250},
        {"UTF-8",
         "\xc3\xbanor;" + Counting() + "\n" + czech.toStdString() + ";" + Counting(),
         {Text("únor"), czech},
         BillsEncoding::Utf8},
        {"UTF-8 with a byte order mark",
         "\xef\xbb\xbf\xc3\xbanor;" + Counting() + "\n",
         {Text("únor")},
         BillsEncoding::Utf8},
        {"UTF-16 little endian",
         utf16(rows, false),
         {Text("únor 😀"), czech},
         BillsEncoding::Utf16LittleEndian},
        {"UTF-16 big endian",
         utf16(rows, true),
         {Text("únor 😀"), czech},
         BillsEncoding::Utf16BigEndian},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Read(c.file);
        ASSERT_FALSE(outcome.error) << outcome.error->Message().toStdString();
        ASSERT_EQ(outcome.bills.size(), c.labels.size());
        for (std::size_t i = 0; i < c.labels.size(); ++i) {
            EXPECT_EQ(outcome.bills[i].label, c.labels[i]);
            EXPECT_EQ(QuantitiesOf(outcome.bills[i].usage), OneToFourteen);
        }
        // The encoding CsvRows settled on for the whole file. Lines of only ASCII, such as the
        // header and the leden row, do not commit it, so a later byte outside UTF-8 still reads as
        // Windows-1250.
        EXPECT_EQ(outcome.encoding, c.encoding);
    }
}

// Every byte of the code page as the library's converter reads it (where Qt was built with
// one; the five bytes the code page leaves unassigned are Windows's controls of that number).
TEST(BillsReaderEncodings, Windows1250AgreesWithTheLibrarysConverter)
{
    QStringDecoder decoder("windows-1250");
    // isValid is false when this Qt cannot convert that code page by name, and the test is then
    // skipped rather than failed.
    if (!decoder.isValid())
        GTEST_SKIP() << "this Qt has no Windows-1250 converter";
    std::string bytes;
    // All bytes from 0x80 to 0xFF except the five skipped ones form one quoted label ahead of the
    // 14 quantities.
    for (int byte = 0x80; byte <= 0xff; ++byte) {
        if (byte != 0x81 && byte != 0x83 && byte != 0x88 && byte != 0x90 && byte != 0x98)
            bytes += static_cast<char>(byte);
    }
    const Outcome outcome = Read("\"" + bytes + "\";" + Counting() + "\n");
    ASSERT_EQ(outcome.bills.size(), 1U);
    // The reader's label must equal the library's decoding of the very same bytes.
    EXPECT_EQ(outcome.bills[0].label, QString(decoder(QByteArray::fromStdString(bytes))));
}

namespace
{

// An endless stream of one byte that counts what was taken from it.
class EndlessStream : public std::streambuf
{
public:
    // Fills the 4096-byte block once, and every refill hands out that same block again.
    explicit EndlessStream(char byte) { block_.fill(byte); }
    [[nodiscard]] std::size_t Taken() const { return taken_; }

protected:
    // Never reports the end of the stream. Each call counts a whole block as taken and makes it
    // the get area, so Taken grows by 4096 on each refill.
    int_type underflow() override
    {
        taken_ += block_.size();
        setg(block_.data(), block_.data(), block_.data() + block_.size());
        return traits_type::to_int_type(block_[0]);
    }

private:
    std::array<char, 4096> block_{};
    std::size_t taken_ = 0;
};

} // namespace

TEST(BillsReaderStreaming, AnEndlessLineEndsInAFaultAfterLittleReading)
{
    for (const char byte : {'\0', '1', ';'}) {
        EndlessStream endless(byte);
        std::istream in(&endless);
        CsvRows rows(in);
        BillsReader reader(rows, QStringLiteral("/dev/zero"));
        Bill bill;
        try {
            (void)reader.Next(bill);
            FAIL() << "no fault raised";
        } catch (const BillsError &error) {
            EXPECT_EQ(error.Message(), QStringLiteral("/dev/zero:1: řádek je delší než 64 KB"));
        }
        // Less than 512 KB, that is fewer than 128 refills, shows that reading stops near the 64
        // KB bound instead of buffering the endless stream.
        EXPECT_LT(endless.Taken(), 512U * 1024U);
    }
}

// Line ends, quotes and characters cut by the end of a 64 KB block of reading are read whole.
TEST(BillsReaderStreaming, BlockBoundariesCutNothing)
{
    constexpr std::size_t Block = 64 * 1024;
    // 35 bytes: a separator, the 32 bytes of Counting() and a CR LF.
    const std::string row = ";" + Counting() + "\r\n";
    for (std::size_t shift = 0; shift < 4; ++shift) {
        SCOPED_TRACE(shift);
        // The first row's CR lands at Block - 1 - shift: its LF, and then the next rows' fields,
        // fall just beyond the block.
        const std::string label(Block - 1 - shift - (row.size() - 2), 'a');
        // With shift 0 the label is 65536 − 1 − 33 = 65502 bytes, so the CR is byte 65535, the
        // block's last, and the LF is the next block's first. Shifts 1–3 put row 2's opening
        // quote, its b and its doubled quote across the boundary instead.
        const std::string file = label + row + "\"b\"\"\";" + Counting() + "\r\nc" + row;
        const Outcome outcome = Read(file);
        // Row 2's quoted field "b""" holds one doubled quote, so its label is b followed by a
        // quote.
        ExpectBills(outcome, {{label.c_str(), 1, OneToFourteen},
                              {"b\"", 2, OneToFourteen},
                              {"c", 3, OneToFourteen}});
    }
    // UTF-16: a surrogate pair across the block's end (the first block holds the byte order mark).
    for (std::size_t shift = 0; shift < 4; shift += 2) {
        SCOPED_TRACE(shift);
        // With shift 0, 32766 a's fill bytes 2–65533, so the emoji's high surrogate ends the block
        // and its low surrogate starts the next. With shift 2, 32765 a's put the whole pair in
        // bytes 65532–65535, and the block ends right after it.
        const QString label = QString(static_cast<qsizetype>((Block - 2 - 2 - shift) / 2), u'a') +
                              QStringLiteral("😀");
        const QString text =
            label + QStringLiteral(";") + QString::fromStdString(Counting()) + QStringLiteral("\n");
        std::string file = "\xff\xfe";
        // Appends the string's UTF-16 code units as they lie in memory, two bytes each, after the
        // little-endian byte order mark.
        file.append(reinterpret_cast<const char *>(text.utf16()),
                    static_cast<std::size_t>(text.size()) * 2);
        const Outcome outcome = Read(file);
        ASSERT_FALSE(outcome.error) << outcome.error->Message().toStdString();
        ASSERT_EQ(outcome.bills.size(), 1U);
        EXPECT_EQ(outcome.bills[0].label, label);
    }
}

TEST(BillsReaderStreaming, ManyBillsAcrossManyBlocks)
{
    std::string file = Header;
    constexpr int Bills = 20000;
    for (int i = 1; i <= Bills; ++i)
        file += std::to_string(i) + "x;" + std::to_string(i) + ",25;0;0;0;0;0;0;0;0;0;0;0;0;" +
                std::to_string(i % 7) + "\n";
    const Outcome outcome = Read(file);
    ASSERT_FALSE(outcome.error) << outcome.error->Message().toStdString();
    ASSERT_EQ(outcome.bills.size(), std::size_t{Bills});
    // Every i + 0.25 and every partial sum stays below 2^53 with at most two binary fraction
    // digits, so each is exact in a double. The total can then be compared exactly: 20000·20001/2
    // + 20000·0.25 = 200010000 + 5000.
    double sum = 0;
    for (std::size_t i = 0; i < outcome.bills.size(); ++i) {
        const Bill &bill = outcome.bills[i];
        ASSERT_EQ(bill.line, static_cast<long long>(i) + 2);
        ASSERT_EQ(bill.label, QString::number(i + 1) + QLatin1Char('x'));
        sum += bill.usage.EurotelPeak;
    }
    EXPECT_EQ(sum, 200015000.0); // the sum of i + 0.25 for i = 1..20000
}
