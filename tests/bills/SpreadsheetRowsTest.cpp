// The rows the OpenDocument and Office Open XML readers hand to the bills reader, on sheets
// LibreOffice Calc wrote (tests/bills/data/make-fixtures) and on archives a spreadsheet never
// writes: bombs, lies, broken parts, repeat counts that claim the whole sheet.

#include "bills/BillsFile.h"
#include "bills/BillsReader.h"
#include "bills/OdsRows.h"
#include "bills/Spreadsheet.h"
#include "bills/XlsxRows.h"
#include "tests/bills/ZipMaker.h"

#include <QFile>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Keeps every field the tests check from one SheetCell, with the text in a std::string of its own,
// so a Row stays readable after Read's reused SheetRow and the source are gone.
struct Cell {
    std::string text;
    // Empty for text cells such as the label and the header captions; ValuesOf turns a missing
    // value into -1 so that a sum or a comparison against the totals fails visibly.
    std::optional<double> value;
    bool formula = false;
    // Set when the cell's formula reaches a row other than its own; the summary rows ("Celkem",
    // "Průměr", an unlabelled sum) have it, a bill computed from its own row or another sheet does
    // not.
    bool overOtherRows = false;
    // Set for a label cell read from a date; its text is then the month's name and year, as in
    // "prosinec 2024".
    bool date = false;
};

// One row as the reader gave it; `line` is the sheet's 1-based row number, so every copy of a
// repeated row gets its own line (rows 3, 4 and 5 from one element repeated three times), and
// empty rows are never given.
struct Row {
    long long line = 0;
    std::vector<Cell> cells;
};

// The outcome of one read: the sheet's name, the rows handed out before the end or the fault, the
// fault worded as the bills reader words it, and the reader's count of row elements.
struct Sheet {
    QString name;
    std::vector<Row> rows;
    std::optional<BillsError> error;
    // Taken from OdsRows or XlsxRows after the read; stays 0 when opening threw or the source is
    // of neither type.
    long long rowsRead = 0;

    // A linear search by sheet row number; nullptr means the reader gave no such row, which is how
    // the skipped empty row 14 is checked.
    [[nodiscard]] const Row *At(long long line) const
    {
        for (const Row &row : rows)
            if (row.line == line)
                return &row;
        return nullptr;
    }
};

// A file that cannot be opened is recorded as a failure, yet the test goes on with whatever
// readAll returns.
QByteArray Fixture(const QString &name)
{
    QFile file(QStringLiteral(BILLS_DATA_DIR "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Opens the bytes, copies rows until Next says there are no more, and catches a SheetFault; the
// kind of file is told by its content, so `name` only words the fault (TokensAreBounded reads an
// .xlsx under the default "rok.ods").
Sheet Read(QByteArray bytes, const QString &name = QStringLiteral("rok.ods"), ZipLimits limits = {})
{
    Sheet sheet;
    // Declared outside the try so that RowsRead can still be asked after a fault part way through
    // the sheet.
    std::unique_ptr<SheetRowSource> source;
    try {
        source = OpenSpreadsheet(std::move(bytes), limits);
        sheet.name = source->SheetName();
        SheetRow row;
        while (source->Next(row)) {
            Row copy{row.line, {}};
            for (const SheetCell &cell : row.cells)
                copy.cells.push_back({std::string(cell.text), cell.value, cell.formula,
                                      cell.overOtherRows, cell.date});
            sheet.rows.push_back(std::move(copy));
        }
    } catch (const SheetFault &fault) { // worded as the bills reader words it
        const QString where =
            fault.line > 0 ? QStringLiteral("%1:%2").arg(name).arg(fault.line) : name;
        sheet.error =
            BillsError(where + QStringLiteral(": ") + fault.what, fault.line, fault.column);
    }
    // Only one of the two casts can succeed for a source; a null source, after OpenSpreadsheet
    // threw, matches neither.
    if (const auto *ods = dynamic_cast<const OdsRows *>(source.get()))
        sheet.rowsRead = ods->RowsRead();
    if (const auto *xlsx = dynamic_cast<const XlsxRows *>(source.get()))
        sheet.rowsRead = xlsx->RowsRead();
    return sheet;
}

Sheet ReadFixture(const QString &name)
{
    return Read(Fixture(name), name);
}

using Quantities = std::array<double, 14>;

// The year in the fixtures (make-fixtures: BILLS), and its column totals as Calc summed them.
constexpr Quantities January = {120, 45, 10, 30, 12.5, 0, 64, 20, 5, 15, 8, 2, 3, 110};
// The last month, row 13; its final quantity, 1120, is what the CSV and text checks look for.
constexpr Quantities December = {135, 52, 13, 38, 15, 2, 59, 18, 6, 19, 9, 3, 4, 1120};
// Column sums of the twelve months, in caption order; ValuesOf puts each file's columns into this
// order before summing.
constexpr Quantities Totals = {1350, 520, 113, 353, 141, 13, 780, 244, 58, 175, 86, 22, 33, 2248};
// Indexed by sheet row minus 2, since the months fill rows 2 to 13 under a one-row header.
const std::array<std::string, 12> Months = {
    "leden 2025",    "únor 2025",  "březen 2025", "duben 2025", "květen 2025",   "červen 2025",
    "červenec 2025", "srpen 2025", "září 2025",   "říjen 2025", "listopad 2025", "prosinec 2025"};

// The 14 values after the label, in the order of `columns` (make-fixtures' caption indexes).
Quantities ValuesOf(const Row &row, const std::vector<int> &columns)
{
    // Expects a label and 14 values; value i+1 of the row is stored at caption index columns[i].
    // With Reordered, cell 1 goes to index 13, the caption "SMS (ks)" the header check expects
    // there.
    Quantities q{};
    EXPECT_EQ(row.cells.size(), 15u) << "row " << row.line;
    // Bounded by the row's size as well, so a short row is reported by the size check above and
    // never read past its end.
    for (std::size_t i = 0; i < 14 && i + 1 < row.cells.size(); ++i) {
        EXPECT_TRUE(row.cells[i + 1].value.has_value()) << "row " << row.line << " cell " << i + 1;
        q[static_cast<std::size_t>(columns[i])] = row.cells[i + 1].value.value_or(-1);
    }
    return q;
}

const std::vector<int> InOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
// The caption index held by each file column after the label: the first quantity column holds
// caption 13 and the ninth holds caption 0.
const std::vector<int> Reordered = {13, 12, 6, 7, 8, 3, 4, 5, 0, 1, 2, 9, 10, 11};

// A year as people keep it: header, 12 months, an empty row (skipped), "Celkem" and "Průměr"
// as formulas over the months; a number cell is its value whatever its format, a date cell its
// month; the same from either format, in any column order, behind a sheet of notes.
TEST(SpreadsheetRows, AYearAsCalcWritesIt)
{
    // Each file with the name of the sheet expected to be read, its column order and whether its
    // labels are date cells; in the second-sheet files the sheet of notes comes first and is
    // passed over.
    const struct {
        const char *file;
        const char *sheet;
        std::vector<int> columns;
        bool dates;
    } cases[] = {
        {"bills.ods", "Vyúčtování 2025", InOrder, false},
        {"bills.xlsx", "Vyúčtování 2025", InOrder, false},
        {"bills-dates.ods", "List1", InOrder, true},
        {"bills-dates.xlsx", "List1", InOrder, true},
        {"bills-reordered.ods", "List1", Reordered, false},
        {"bills-reordered.xlsx", "List1", Reordered, false},
        {"bills-grouped.ods", "List1", InOrder, false},
        {"bills-grouped.xlsx", "List1", InOrder, false},
        {"bills-second-sheet.ods", "Vyúčtování", InOrder, false},
        {"bills-second-sheet.xlsx", "Vyúčtování", InOrder, false},
        {"bills-repeated.ods", "List1", InOrder, false},
        {"bills-repeated.xlsx", "List1", InOrder, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const Sheet sheet = ReadFixture(QString::fromUtf8(c.file));
        ASSERT_FALSE(sheet.error) << sheet.error->Message().toStdString();
        EXPECT_EQ(sheet.name, QString::fromUtf8(c.sheet));
        // Header, twelve months, "Celkem" and "Průměr": 15 rows out of 16 sheet rows.
        ASSERT_EQ(sheet.rows.size(), 15u); // no empty row
        EXPECT_EQ(sheet.rows.back().line, 16);
        // Row 14 is the empty row between the months and the summaries.
        EXPECT_EQ(sheet.At(14), nullptr);

        const Row &header = *sheet.At(1);
        ASSERT_EQ(header.cells.size(), 15u);
        EXPECT_EQ(header.cells[0].text, "Měsíc");
        // Column B's caption tells the order: the first quantity in caption order, or "SMS (ks)"
        // when the columns are reordered.
        EXPECT_EQ(header.cells[1].text, c.columns[0] == 0 ? "Eurotel špička (min)" : "SMS (ks)");
        EXPECT_FALSE(header.cells[1].value);

        Quantities sum{};
        // Rows 2 to 13 are the bills; none is a formula, so none may be taken for a summary.
        for (long long line = 2; line <= 13; ++line) {
            const Row &bill = *sheet.At(line);
            EXPECT_EQ(bill.cells[0].text, Months[static_cast<std::size_t>(line - 2)]);
            EXPECT_EQ(bill.cells[0].date, c.dates);
            EXPECT_FALSE(bill.cells[0].value);
            const Quantities q = ValuesOf(bill, c.columns);
            for (std::size_t i = 0; i < q.size(); ++i)
                sum[i] += q[i];
            for (const Cell &cell : bill.cells)
                EXPECT_FALSE(cell.formula);
        }
        EXPECT_EQ(ValuesOf(*sheet.At(2), c.columns), January);
        EXPECT_EQ(ValuesOf(*sheet.At(13), c.columns), December);
        // A number cell's text is its value written out: 1120 sits in cell 14 in caption order and
        // in cell 1 when reordered, since Reordered[0] is 13.
        EXPECT_EQ(sheet.At(13)->cells[c.columns[0] == 0 ? 14 : 1].text, "1120");
        EXPECT_EQ(sum, Totals);

        // Both summary rows are formulas over the months, so every quantity cell carries formula
        // and overOtherRows.
        const Row &total = *sheet.At(15);
        const Row &mean = *sheet.At(16);
        EXPECT_EQ(total.cells[0].text, "Celkem");
        EXPECT_EQ(mean.cells[0].text, "Průměr");
        const Quantities totals = ValuesOf(total, c.columns);
        const Quantities means = ValuesOf(mean, c.columns);
        for (std::size_t i = 0; i < 14; ++i) {
            EXPECT_EQ(totals[i], Totals[i]);
            // Compared within a tolerance because a mean such as 113 / 12 is not exact in a
            // double.
            EXPECT_NEAR(means[i], Totals[i] / 12, 1e-9);
            for (const Row *row : {&total, &mean}) {
                EXPECT_TRUE(row->cells[i + 1].formula) << row->line;
                EXPECT_TRUE(row->cells[i + 1].overOtherRows) << row->line;
            }
        }
    }
}

// A bill's formula over its own row or another sheet is no summary; a sum without a label is.
TEST(SpreadsheetRows, FormulasMarkWhatTheyReach)
{
    for (const char *file : {"bills-formulas.ods", "bills-formulas.xlsx"}) {
        SCOPED_TRACE(file);
        const Sheet sheet = ReadFixture(QString::fromUtf8(file));
        ASSERT_FALSE(sheet.error) << sheet.error->Message().toStdString();
        // The formula reaches only its own row, and the value is the one stored with it, 130.
        const Cell &ownRow = sheet.At(4)->cells[1]; // March, =C4+80
        EXPECT_TRUE(ownRow.formula);
        EXPECT_FALSE(ownRow.overOtherRows);
        EXPECT_EQ(ownRow.value, 130);
        // Column 4 of April takes cell A1 of the price list sheet: a formula, yet no reach over
        // this sheet's rows.
        const Cell &otherSheet = sheet.At(5)->cells[4]; // April, the price list's A1
        EXPECT_TRUE(otherSheet.formula);
        EXPECT_FALSE(otherSheet.overOtherRows);
        EXPECT_EQ(otherSheet.value, 28);
        // An unlabelled row whose first column sums the months: 1350, the first of Totals.
        const Row &total = *sheet.At(15);
        EXPECT_EQ(total.cells[0].text, "");
        EXPECT_TRUE(total.cells[1].formula && total.cells[1].overOtherRows);
        EXPECT_EQ(total.cells[1].value, 1350);
    }
}

// Excel writes a formula filled along a row once; its other cells reach what it reaches, moved.
TEST(SpreadsheetRows, SharedFormulasReachWhatTheirFirstCellReaches)
{
    // Five rows: a header, the bills and the labelled total row 4, then row 5.
    const Sheet sheet = ReadFixture(QStringLiteral("shared-formulas.xlsx"));
    ASSERT_FALSE(sheet.error) << sheet.error->Message().toStdString();
    ASSERT_EQ(sheet.rows.size(), 5u);
    EXPECT_EQ(sheet.name, QStringLiteral("Rok"));
    // Column D of rows 2 and 3 holds one formula shared down the column; moved to each row, it
    // still reaches only that row.
    for (long long line : {2, 3}) { // =B+C of the own row, shared down the column
        const Cell &cell = sheet.At(line)->cells[3];
        EXPECT_TRUE(cell.formula);
        EXPECT_FALSE(cell.overOtherRows) << line;
    }
    EXPECT_EQ(sheet.At(3)->cells[3].value, 11);
    const Row &total = *sheet.At(4);
    EXPECT_EQ(total.cells[0].text, "Součet za rok");
    // Every quantity of the total row is a formula over other rows; column C sums to 26.
    for (std::size_t i = 1; i < 15; ++i)
        EXPECT_TRUE(total.cells[i].formula && total.cells[i].overOtherRows) << i;
    EXPECT_EQ(total.cells[2].value, 26);
    // An absolute reference to row 2 reaches another row from row 5, even though row 5 is not a
    // summary.
    EXPECT_TRUE(sheet.At(5)->cells[1].overOtherRows); // =$B$2 in row 5
}

std::string Content(const std::string &rows, const std::string &name = "List1")
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content
 xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet>
<table:table table:name=")" +
           name + "\">" + rows +
           "</table:table></office:spreadsheet></office:body></office:document-content>";
}

// An archive with the mimetype part first and content.xml, with MakeZip's defaults for the rest.
QByteArray Ods(const std::string &content)
{
    return MakeZip(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}});
}

// `count` float cells valued 1, 2, 3 …, each showing "x" with `repeat` added to its attributes;
// the reader takes a number cell's text from its value, so the text read is "1", never "x".
std::string NumberCells(int count, const std::string &repeat = "")
{
    std::string cells;
    for (int i = 0; i < count; ++i)
        cells += R"(<table:table-cell office:value-type="float" office:value=")" +
                 std::to_string(i + 1) + "\"" + repeat + "><text:p>x</text:p></table:table-cell>";
    return cells;
}

// One row element standing for `rows` sheet rows.
std::string Repeated(long long rows, const std::string &cells)
{
    return "<table:table-row table:number-rows-repeated=\"" + std::to_string(rows) + "\">" + cells +
           "</table:table-row>";
}

// One empty cell repeated 16384 times, a row's whole width; rows of it are formatted but empty.
const std::string EmptyCells = R"(<table:table-cell table:number-columns-repeated="16384"/>)";

// Repeat counts cost what they hold: a million formatted empty rows nothing, empty trailing
// columns nothing, a repeated row of numbers its rows, up to the sheet's last row.
TEST(SpreadsheetRows, RepeatsAreNeverExpanded)
{
    // Bill in row 1, 1048560 empty rows as rows 2 to 1048561, the bill again in row 1048562 and
    // two empty rows: 1048564 rows, within the sheet's 1048576.
    const std::string bill = Repeated(1, NumberCells(14) + EmptyCells);
    const std::string formatted = Repeated(1048560, EmptyCells);

    const Sheet sheet = Read(Ods(Content(bill + formatted + bill + Repeated(2, EmptyCells))));
    ASSERT_FALSE(sheet.error) << sheet.error->Message().toStdString();
    ASSERT_EQ(sheet.rows.size(), 2u);
    EXPECT_EQ(sheet.rows[0].line, 1);
    EXPECT_EQ(sheet.rows[1].line, 1048562);
    // The row's 16384 trailing empty columns are never given as cells: 14 cells remain.
    EXPECT_EQ(sheet.rows[1].cells.size(), 14u);
    EXPECT_EQ(sheet.rows[1].cells[13].value, 14);
    EXPECT_LE(sheet.rowsRead, 2 * 4); // each row element read once, in each of the two passes

    const Sheet three = Read(Ods(Content(Repeated(2, "") + Repeated(3, NumberCells(14)))));
    ASSERT_FALSE(three.error);
    ASSERT_EQ(three.rows.size(), 3u);
    EXPECT_EQ(three.rows[0].line, 3);
    EXPECT_EQ(three.rows[2].line, 5);
    EXPECT_EQ(three.rows[2].cells[0].text, "1");

    // Each element's count is within the limit, but together they place the bill at row 1048560 ×
    // 2 + 1 = 2097121, past the last row.
    const Sheet past = Read(Ods(Content(formatted + formatted + bill)));
    ASSERT_TRUE(past.error);
    EXPECT_EQ(past.error->Message(),
              QStringLiteral("rok.ods:2097121: řádek za posledním řádkem listu (1048576)"));
    // A single count beyond 1048576 is refused at the element's first row.
    const Sheet many = Read(Ods(Content(Repeated(2000000, NumberCells(14)))));
    ASSERT_TRUE(many.error);
    EXPECT_EQ(
        many.error->Message(),
        QStringLiteral("rok.ods:1: počet opakování „2000000“ není celé číslo od 1 do 1048576"));

    // 1025 repeated columns exceed the 1024 a row may hold.
    const Sheet wide =
        Read(Ods(Content(Repeated(1, NumberCells(1, " table:number-columns-repeated=\"1025\"")))));
    ASSERT_TRUE(wide.error);
    EXPECT_EQ(wide.error->Message(), QStringLiteral("rok.ods:1: řádek má víc než 1024 sloupců"));
}

// Texts as Calc writes them: paragraphs, runs of spaces, a comment that is not the text.
TEST(SpreadsheetRows, OpenDocumentTexts)
{
    // Two paragraphs joined by a newline, text:s with c="2" as two spaces, a span's text kept, the
    // annotation left out; the date cell's time is dropped and a percentage keeps its value, not
    // its "50 %" display.
    const Sheet sheet = Read(Ods(Content(Repeated(
        1,
        R"(<table:table-cell office:value-type="string">)"
        R"(<text:p>leden<text:s text:c="2"/>2025</text:p><text:p>druhý <text:span>řádek</text:span></text:p>)"
        R"(<office:annotation><text:p>poznámka</text:p></office:annotation></table:table-cell>)"
        R"(<table:table-cell office:value-type="date" office:date-value="2024-12-31T10:00:00"/>)"
        R"(<table:table-cell office:value-type="percentage" office:value="0.5"><text:p>50 %</text:p></table:table-cell>)"))));
    ASSERT_FALSE(sheet.error) << sheet.error->Message().toStdString();
    ASSERT_EQ(sheet.rows.size(), 1u);
    const auto &cells = sheet.rows[0].cells;
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].text, "leden  2025\ndruhý řádek");
    EXPECT_EQ(cells[1].text, "prosinec 2024");
    EXPECT_TRUE(cells[1].date);
    EXPECT_EQ(cells[2].value, 0.5);
    EXPECT_EQ(cells[2].text, "0.5");
}

// The fault's message, or "no error" when the read ended without one.
std::string ErrorOf(const QByteArray &bytes, ZipLimits limits = {},
                    const QString &name = QStringLiteral("rok.ods"))
{
    const Sheet sheet = Read(bytes, name, limits);
    return sheet.error ? sheet.error->Message().toStdString() : "no error";
}

// What is not a spreadsheet, or costs more than the limits, is refused with its reason; a part
// that inflates to more than it declares is refused as it inflates.
TEST(SpreadsheetRows, ArchivesBeyondTheLimitsAreRefused)
{
    // `big` pads the same sheet with 3 MB of spaces: still under the 1 MB file limit once packed,
    // but over the 2 MB unpacked limit.
    const std::string bill = Content(Repeated(1, NumberCells(14)));
    const std::string big = Content(Repeated(1, NumberCells(14)) + std::string(3 << 20, ' '));
    const ZipLimits small{.file = 1 << 20, .unpacked = 2 << 20, .kept = 1 << 20};

    EXPECT_EQ(ErrorOf(Ods(bill), small), "no error");
    EXPECT_EQ(ErrorOf(Ods(big), small), "rok.ods: rozbalený obsah přesahuje 2 MB");
    // content.xml declares 1000 bytes but inflates to more: refused by that mismatch, before the
    // unpacked limit would be reached.
    QByteArray lying = Ods(big);
    DeclareSizes(lying, 1000, "content.xml");
    EXPECT_EQ(ErrorOf(lying, small), "rok.ods: část „content.xml“ je delší, než udává archiv");
    QByteArray claiming = Ods(bill);
    DeclareSizes(claiming, 0x7fffffff); // 2 GB claimed: refused before inflating a byte
    EXPECT_EQ(ErrorOf(claiming), "rok.ods: rozbalený obsah přesahuje 256 MB");
    // The limit is worded in whole megabytes, so a 100-byte file limit reads as "0 MB".
    EXPECT_EQ(ErrorOf(Ods(bill), {.file = 100, .unpacked = 1 << 20, .kept = 1 << 20}),
              "rok.ods: soubor přesahuje 0 MB");

    // The ZIP signature alone is not enough: the rest must parse as an archive.
    EXPECT_EQ(ErrorOf("PK\3\4 not a zip at all"), "rok.ods: soubor není platný archiv zip");
    // An archive with neither a spreadsheet mimetype nor a workbook, or with another document's
    // mimetype, is refused by kind.
    EXPECT_EQ(ErrorOf(MakeZip({{"word/document.xml", "<w/>"}})),
              "rok.ods: soubor není tabulka OpenDocument ani Office Open XML");
    EXPECT_EQ(ErrorOf(MakeZip({{"mimetype", "application/vnd.oasis.opendocument.text"}})),
              "rok.ods: soubor není tabulka OpenDocument ani Office Open XML");
    EXPECT_EQ(ErrorOf(Ods(bill.substr(0, bill.find("</table:table-row>")))),
              "rok.ods: část „content.xml“ není platné XML (řádek 5: nečekaný konec)");
    EXPECT_EQ(ErrorOf(Ods(Content(""))), "no error"); // a sheet without rows: no rows
    // A spreadsheet mimetype without its content.xml.
    EXPECT_EQ(ErrorOf(MakeZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}})),
              "rok.ods: chybí část „content.xml“");

    // Shared strings are held in memory: within `kept`, whatever the sheet.
    QByteArray xlsx = Fixture(QStringLiteral("bills.xlsx"));
    // The shared strings of the fixture exceed 1000 kept bytes, worded as unpacked content over "0
    // MB".
    EXPECT_EQ(ErrorOf(xlsx, {.file = 1 << 20, .unpacked = 1 << 20, .kept = 1000}, "rok.xlsx"),
              "rok.xlsx: rozbalený obsah přesahuje 0 MB");
}

// The second argument true keeps content.xml's bytes as written, so its text can be found and
// changed inside the archive.
QByteArray StoredOds(const std::string &content)
{
    return MakeZip(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}},
        true);
}

// A part is read to its end and checked whole: its size, its CRC, its XML after the sheet. A
// damaged file is refused, never priced.
TEST(SpreadsheetRows, DamagedArchivesAreRefused)
{
    const std::string bill = Content(Repeated(1, NumberCells(14)));
    const std::string crcFault = "rok.ods: soubor je poškozený: část „content.xml“ neodpovídá "
                                 "kontrolnímu součtu";
    QByteArray flipped = StoredOds(bill);
    const qsizetype value = flipped.indexOf("office:value=\"1\"");
    ASSERT_GT(value, 0);
    // "office:value=\"" is 14 characters, so value + 14 is the quantity's digit.
    flipped[value + 14] = '7'; // the first quantity, 1, becomes 7 under the CRC of 1
    QByteArray wrongCrc = Ods(bill);
    // Each copy has one header field overwritten at its offsets in ZIP's local and central
    // headers: the CRC, the compressed size, the flag bits and the method; 12 is the method ZIP
    // assigns to bzip2.
    SetHeaderField(wrongCrc, "content.xml", 14, 16, 4, 0x12345678);
    QByteArray beyond = Ods(bill);
    SetHeaderField(beyond, "content.xml", 18, 20, 4, 0x00ffffff); // past the file's end
    QByteArray encrypted = Ods(bill);
    SetHeaderField(encrypted, "", 6, 8, 1, 1);
    QByteArray bzip2 = Ods(bill);
    SetHeaderField(bzip2, "", 8, 10, 2, 12);

    const struct {
        const char *what;
        QByteArray file;
        std::string error;
    } cases[] = {
        {"a byte changed under its CRC", flipped, crcFault},
        {"a wrong CRC", wrongCrc, crcFault},
        {"data beyond the file", beyond,
         "rok.ods: část „content.xml“ je poškozená: data sahají za konec souboru"},
        {"malformed XML after the sheet", Ods(bill + "<a>"),
         "rok.ods: část „content.xml“ není platné XML (řádek 5: chybný zápis)"},
        {"two parts of one name",
         MakeZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                  {"content.xml", bill},
                  {"content.xml", Content(Repeated(1, NumberCells(14)), "Druhý")}}),
         "rok.ods: soubor je poškozený: část „content.xml“ je v archivu dvakrát"},
        {"an encrypted part", encrypted, "rok.ods: část „mimetype“ je zašifrovaná"},
        {"an unknown method", bzip2,
         "rok.ods: část „mimetype“ je zkomprimovaná metodou, kterou nelze přečíst (12)"},
    };
    // The unchanged stored archive reads without fault, so each fault below comes from its one
    // change alone.
    EXPECT_EQ(ErrorOf(StoredOds(bill)), "no error");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ErrorOf(c.file), c.error);
    }
}

// An Office Open XML workbook of one sheet, with shared strings and styles when given.
QByteArray XlsxFile(const std::string &sheet, const std::string &strings = "",
                    const std::string &styles = "")
{
    const std::string ns =
        R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
        R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // rId1 always points at the sheet; the shared strings and styles relationships are added only
    // when their parts are given.
    std::string relationships =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type=")" +
        rel + R"(worksheet" Target="worksheets/sheet1.xml"/>)";
    if (!strings.empty())
        relationships += R"(<Relationship Id="rId2" Type=")" + rel +
                         R"(sharedStrings" Target="sharedStrings.xml"/>)";
    if (!styles.empty())
        relationships +=
            R"(<Relationship Id="rId3" Type=")" + rel + R"(styles" Target="styles.xml"/>)";
    relationships += "</Relationships>";
    // The package relationships lead to the workbook, whose one sheet "Rok" points by rId1 to
    // sheet1.xml.
    ZipParts parts = {
        {"[Content_Types].xml", "<Types/>"},
        {"_rels/.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type=")" +
             rel + R"(officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml",
         "<workbook" + ns +
             R"(><sheets><sheet name="Rok" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels", relationships},
        {"xl/worksheets/sheet1.xml", R"(<?xml version="1.0" encoding="UTF-8"?><worksheet)" + ns +
                                         "><sheetData>" + sheet + "</sheetData></worksheet>"},
    };
    if (!strings.empty())
        parts.push_back({"xl/sharedStrings.xml", "<sst" + ns + ">" + strings + "</sst>"});
    if (!styles.empty())
        parts.push_back({"xl/styles.xml", "<styleSheet" + ns + ">" + styles + "</styleSheet>"});
    return MakeZip(parts);
}

// A row of 14 number cells from column B, each <v> the given text.
std::string XlsxRow(int row, const std::string &second, const std::string &label = "")
{
    // `label` is placed before the cells as it stands; columns B to O hold 1 to 14, except column
    // C, which holds `second`. XlsxRow(3, "x") puts "x" in C3, the cell a fault names as field 3.
    std::string cells = label;
    for (int i = 0; i < 14; ++i) {
        const char column = static_cast<char>('B' + i);
        cells += "<c r=\"" + std::string(1, column) + std::to_string(row) + "\"><v>" +
                 (i == 1 ? second : std::to_string(i + 1)) + "</v></c>";
    }
    return "<row r=\"" + std::to_string(row) + "\">" + cells + "</row>";
}

// One grammar of numbers in both spreadsheets: a number cell holds a finite decimal number, and
// anything else in it is a fault naming the cell, never 0 minutes. Repeat counts are whole
// numbers within the sheet.
TEST(SpreadsheetRows, NumberCellsHoldNumbers)
{
    // A sign, an exponent and spaces around the number are accepted.
    for (const char *good : {"2", "2.5", "-3", "1E+5", "+4", " 6 "}) {
        SCOPED_TRACE(good);
        const Sheet xlsx = Read(XlsxFile(XlsxRow(1, good)), QStringLiteral("rok.xlsx"));
        ASSERT_FALSE(xlsx.error) << xlsx.error->Message().toStdString();
        ASSERT_EQ(xlsx.rows.size(), 1u);
        EXPECT_TRUE(xlsx.rows[0].cells[2].value.has_value());
    }
    EXPECT_EQ(Read(XlsxFile(XlsxRow(1, "1E+5")), QStringLiteral("rok.xlsx")).rows[0].cells[2].value,
              100000);
    // Every one is refused with the same words in both formats: not a number, an infinity,
    // hexadecimal, trailing text, nothing, a decimal comma, an overflow to infinity.
    for (const char *bad : {"NaN", "inf", "-infinity", "0x10", "1e5x", "", "1,5", "1e999"}) {
        SCOPED_TRACE(bad);
        const Sheet xlsx = Read(XlsxFile(XlsxRow(3, bad)), QStringLiteral("rok.xlsx"));
        ASSERT_TRUE(xlsx.error);
        EXPECT_EQ(xlsx.error->Message(),
                  QStringLiteral("rok.xlsx:3: „%1“ není číslo").arg(QString::fromUtf8(bad)));
        // Field counts columns from 1: column C of the .xlsx row is 3, while the bad cell is the
        // second cell of the .ods row, field 2, whatever its display "1" shows.
        EXPECT_EQ(xlsx.error->Field(), 3); // column C
        const std::string cell = R"(<table:table-cell office:value-type="float" office:value=")" +
                                 std::string(bad) + R"("><text:p>1</text:p></table:table-cell>)";
        const Sheet ods = Read(Ods(Content(Repeated(1, NumberCells(14)) +
                                           Repeated(1, NumberCells(1) + cell + NumberCells(12)))));
        ASSERT_TRUE(ods.error);
        EXPECT_EQ(ods.error->Message(),
                  QStringLiteral("rok.ods:2: „%1“ není číslo").arg(QString::fromUtf8(bad)));
        EXPECT_EQ(ods.error->Field(), 2);
    }
    // A cell with a style and no value is empty, not a fault.
    const Sheet styled =
        Read(XlsxFile(R"(<row r="1"><c r="A1" s="0"/></row>)" + XlsxRow(2, "5")), "rok.xlsx");
    ASSERT_FALSE(styled.error) << styled.error->Message().toStdString();
    EXPECT_EQ(styled.rows.size(), 1u);

    // Zero, negative, non-numeric, fractional, one past the last row, and beyond any 64-bit
    // integer.
    for (const char *count : {"0", "-1", "abc", "1.5", "1048577", "99999999999999999999"}) {
        SCOPED_TRACE(count);
        const Sheet rows =
            Read(Ods(Content(Repeated(1, NumberCells(14)) +
                             "<table:table-row table:number-rows-"
                             "repeated=\"" +
                             count + "\">" + NumberCells(14) + "</table:table-row>")));
        ASSERT_TRUE(rows.error);
        EXPECT_EQ(rows.error->Message(),
                  QStringLiteral("rok.ods:2: počet opakování „%1“ není celé číslo od 1 do 1048576")
                      .arg(QString::fromUtf8(count)));
        // The same counts as a column repeat; only the start of the message is compared.
        const Sheet cells = Read(Ods(Content(
            Repeated(1, NumberCells(13) + NumberCells(1, std::string(" table:number-columns-"
                                                                     "repeated=\"") +
                                                             count + "\"")))));
        ASSERT_TRUE(cells.error);
        EXPECT_TRUE(cells.error->Message().startsWith(
            QStringLiteral("rok.ods:1: počet opakování „%1“").arg(QString::fromUtf8(count))))
            << cells.error->Message().toStdString();
    }
}

// Every token is bounded: a cell's text however many runs make it up, an attribute, a tag, the
// nesting; an entity is never declared, so never expanded.
TEST(SpreadsheetRows, TokensAreBounded)
{
    // Two runs of 40000 bytes each are within 64 KB, but the cell they make up, 80000 bytes, is
    // not.
    const std::string runs = "<text:p>" + std::string(40'000, 'a') + "<text:span>" +
                             std::string(40'000, 'b') + "</text:span></text:p>";
    const std::string longLabel =
        R"(<table:table-cell office:value-type="string">)" + runs + "</table:table-cell>";
    const std::string oneRun = R"(<table:table-cell office:value-type="string"><text:p>)" +
                               std::string(200'000, 'x') + "</text:p></table:table-cell>";
    std::string deep = "<table:table-row>";
    for (int i = 0; i < 300; ++i)
        deep += "<text:span>";
    // Nesting of 300 spans passes the 256 limit; the entity case drops Content's 38-character XML
    // declaration and puts one with a DOCTYPE in its place.
    const struct {
        const char *what;
        QByteArray file;
        std::string error;
    } cases[] = {
        {"a label of two runs", Ods(Content(Repeated(1, longLabel))),
         "rok.ods:1: buňka je delší než 64 KB"},
        {"a label of one run", Ods(Content(Repeated(1, oneRun))),
         "rok.ods:1: buňka je delší než 64 KB"},
        {"a shared string of runs",
         XlsxFile(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)",
                  "<si><r><t>" + std::string(40'000, 'a') + "</t></r><r><t>" +
                      std::string(40'000, 'b') + "</t></r></si>"),
         "rok.ods: část „xl/sharedStrings.xml“, řádek 1: text je delší než 64 KB"},
        {"a long attribute",
         Ods(Content(Repeated(1, "<table:table-cell table:style-name=\"" +
                                     std::string(100'000, 's') + "\"/>"))),
         "rok.ods: část „content.xml“, řádek 5: atribut „table:style-name“ je delší než 64 KB"},
        {"a long tag",
         Ods(Content(Repeated(1, "<table:table-cell" + std::string(3 << 20, ' ') + "/>"))),
         "rok.ods: část „content.xml“, řádek 5: jeden zápis XML je delší než 1 MB"},
        {"deep nesting", Ods(Content(deep)),
         "rok.ods: část „content.xml“, řádek 5: prvky jsou vnořené hlouběji než 256 úrovní"},
        {"an entity declared",
         Ods(R"(<?xml version="1.0"?><!DOCTYPE a [<!ENTITY e "xxxxxxxxxx">]>)" +
             Content(Repeated(1, NumberCells(14))).substr(38)),
         "rok.ods: část „content.xml“, řádek 1: deklarace entit nejsou dovoleny"},
    };
    // Each case is refused with its own bound named; none is read to its end.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ErrorOf(c.file), c.error);
    }
}

// The limits count over the whole file: parts each within them may together exceed them.
TEST(SpreadsheetRows, LimitsCountOverTheWholeFile)
{
    // 20 strings of 30000 bytes, 0.6 MB held; the styles part adds 600000 bytes, so each part
    // alone stays within the 1 MB `kept`, and the two together, 1.2 MB, do not.
    std::string strings; // kept, 0.6 MB
    for (int i = 0; i < 20; ++i)
        strings += "<si><t>" + std::string(30'000, 'a') + "</t></si>";
    const std::string styles = "<numFmts>" + std::string(600'000, ' ') + "</numFmts>";
    const QByteArray both = XlsxFile(XlsxRow(1, "2"), strings, styles);
    const ZipLimits kept{.file = 4 << 20, .unpacked = 16 << 20, .kept = 1 << 20};
    EXPECT_EQ(ErrorOf(XlsxFile(XlsxRow(1, "2"), strings), kept, "rok.xlsx"), "no error");
    EXPECT_EQ(ErrorOf(XlsxFile(XlsxRow(1, "2"), "", styles), kept, "rok.xlsx"), "no error");
    EXPECT_EQ(ErrorOf(both, kept, "rok.xlsx"), "rok.xlsx: rozbalený obsah přesahuje 1 MB");

    // content.xml of 1.2 MB is read twice (the sheet is looked for up to its bill, then read):
    // 2.4 MB.
    const std::string big = Content("<table:table-row>" + std::string(1'200'000, ' ') +
                                    "</table:table-row>" + Repeated(1, NumberCells(14)));
    // 2.4 MB read in all fits 3 MB unpacked and is refused at 2 MB.
    EXPECT_EQ(ErrorOf(Ods(big), {.file = 4 << 20, .unpacked = 3 << 20, .kept = 1 << 20}),
              "no error");
    EXPECT_EQ(ErrorOf(Ods(big), {.file = 4 << 20, .unpacked = 2 << 20, .kept = 1 << 20}),
              "rok.ods: rozbalený obsah přesahuje 2 MB");
}

// Cells as the two programs store them: a currency is its amount; a date format shows a date
// (built-in 17, "mmm-yy"), a duration's "mm:ss" minutes; rich text keeps all its runs.
TEST(SpreadsheetRows, CellFormats)
{
    // A currency cell's value is its amount, 12.5, not its display "12,50 Kč".
    const Sheet ods = Read(Ods(Content(Repeated(
        1,
        R"(<table:table-cell office:value-type="currency" office:currency="CZK" office:value="12.5"><text:p>12,50 Kč</text:p></table:table-cell>)"))));
    ASSERT_FALSE(ods.error) << ods.error->Message().toStdString();
    EXPECT_EQ(ods.rows[0].cells[0].value, 12.5);

    // Built-in ids 14 and 17 are dates and 20 is not; a custom id is judged by its code, where
    // minutes, hours or quoted text are no date.
    EXPECT_TRUE(IsDateFormat(17, u""));
    EXPECT_TRUE(IsDateFormat(14, u""));
    EXPECT_FALSE(IsDateFormat(20, u""));           // h:mm
    EXPECT_FALSE(IsDateFormat(164, u"mm:ss"));     // minutes
    EXPECT_FALSE(IsDateFormat(164, u"[h]:mm:ss")); // hours
    EXPECT_TRUE(IsDateFormat(164, u"mmm\\ yy"));
    EXPECT_TRUE(IsDateFormat(164, u"d.m.yyyy"));
    EXPECT_FALSE(IsDateFormat(164, u"0.00 \"min\""));

    // Cell style 1 uses built-in format 17 and style 2 the custom mm:ss format 164, so A1's 45658
    // reads as a date and B1's 0.5 stays a number.
    const std::string styles = R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="mm:ss"/>)"
                               R"(</numFmts><cellXfs count="3"><xf numFmtId="0"/>)"
                               R"(<xf numFmtId="17"/><xf numFmtId="164"/></cellXfs>)";
    const Sheet xlsx =
        Read(XlsxFile(R"(<row r="1"><c r="A1" s="1"><v>45658</v></c><c r="B1" s="2"><v>0.5</v></c>)"
                      R"(<c r="C1" t="s"><v>0</v></c></row>)",
                      "<si><r><t>Eurotel </t></r><r><rPr><b/></rPr><t>špička</t></r></si>", styles),
             QStringLiteral("rok.xlsx"));
    ASSERT_FALSE(xlsx.error) << xlsx.error->Message().toStdString();
    const auto &cells = xlsx.rows[0].cells;
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].text, "leden 2025");
    EXPECT_TRUE(cells[0].date);
    EXPECT_EQ(cells[1].value, 0.5);
    // The shared string's two runs are joined; the bold run's formatting is dropped.
    EXPECT_EQ(cells[2].text, "Eurotel špička");
}

// What cannot be read is said as what it is: a file saved with a password, an old .xls.
TEST(SpreadsheetRows, PasswordsAndOldWorkbooksAreNamed)
{
    // The manifest marks content.xml as encrypted, and its bytes are no XML, yet the fault names
    // the password rather than the XML.
    const std::string manifest =
        R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">)"
        R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml">)"
        R"(<manifest:encryption-data manifest:checksum-type="SHA1/1K"/></manifest:file-entry>)"
        "</manifest:manifest>";
    const QByteArray locked =
        MakeZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                 {"META-INF/manifest.xml", manifest},
                 {"content.xml", "\x93\x11 encrypted bytes"}});
    EXPECT_EQ(ErrorOf(locked), "rok.ods: tabulka je chráněná heslem: uložte ji bez hesla");

    // A stream beginning with the eight bytes shown and 512 zero bytes, opened through
    // OpenBillsRows, the path every front end takes.
    std::istringstream xls(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) +
                           std::string(512, '\0'));
    // OpenBillsRows must throw; returning at all records a failure.
    try {
        (void)OpenBillsRows(xls, QStringLiteral("rok.xls"));
        ADD_FAILURE() << "an .xls read as bills";
    } catch (const BillsError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("rok.xls: soubor je sešit Excelu 97–2003 (.xls) "
                                                  "nebo tabulka chráněná heslem: uložte ho jako "
                                                  ".xlsx, .ods nebo CSV bez hesla"));
    }
}

} // namespace
