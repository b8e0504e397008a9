/*
 * Streams the rows of one worksheet of an Office Open XML workbook. The constructor reads the
 * workbook, then scans each sheet in turn, with faults off, for a row with enough number cells. It
 * keeps the first sheet that has one, or else the first sheet, and reopens it from its start. Next
 * then reads rows through ReadRow, which hands each child element to ReadCell. ReadCell gathers
 * the cell's value and formula, and Interpret turns them into text, a number or a month, using the
 * workbook's shared strings and date styles. Shared formulas are remembered per sheet by their
 * index.
 */
#include "bills/XlsxRows.h"

#include "bills/BillsError.h"
#include "model/Usage.h"
#include "platform/Utf8.h"
#include "report/Quoting.h"

#include <QDate>
#include <charconv>
#include <cmath>

namespace
{

// The largest shared formula index kept; a higher one gets an unknown reach instead of growing
// shared_.
constexpr long long SharedFormulaLimit = 1 << 20;

// The column of a cell reference ("B5" is 1); -1 when it names none.
long long ColumnOf(std::string_view reference)
{
    long long column = 0;
    std::size_t i = 0;
    // At most four letters are read: "AA1" gives 1×26+1 = 27, so column 26.
    for (; i < reference.size() && i < 4 && reference[i] >= 'A' && reference[i] <= 'Z'; ++i)
        column = column * 26 + (reference[i] - 'A' + 1);
    // A reference with no leading capital letter gives -1, and the cell then keeps its place in
    // order.
    return i == 0 ? -1 : column - 1;
}

// A whole number that is no count (a style's index, a shared string's): none when it is not one.
std::optional<long long> IndexOf(std::string_view text)
{
    long long n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Example: "12" gives 12; "", "-1", "1.5" and "12a" give none.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || n < 0)
        return std::nullopt;
    return n;
}

// A date's serial number (days since the workbook's epoch) as its year and month.
std::optional<QDate> DateOf(double serial, bool date1904)
{
    // Serials below 1, or too large, give no date; the negated test also turns NaN away.
    if (!(serial >= 1 && serial < 2958466))
        return std::nullopt;
    // The fraction, a time of day, is dropped.
    const auto days = static_cast<qint64>(std::floor(serial));
    if (date1904)
        return QDate(1904, 1, 1).addDays(days);
    // The 1900 system counts a 29 February 1900 that never was.
    return days < 61 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
}

} // namespace

XlsxRows::XlsxRows(std::unique_ptr<ZipArchive> zip)
    : zip_(std::move(zip)), workbook_(XlsxWorkbook::Read(*zip_))
{
    // ZipArchive::Fail throws, so the loop below always has at least one sheet.
    if (workbook_.sheets.empty())
        zip_->Fail(QStringLiteral("sešit neobsahuje žádný list"));
    for (std::size_t sheet = 0; sheet < workbook_.sheets.size(); ++sheet) {
        Open(sheet);
        bool found = false;
        // The scan reads rows with faults off until one holds at least InputFieldCount number
        // cells.
        while (!found && ReadRow(true))
            found = cells_.Numbers() >= InputFieldCount;
        if (found)
            break;
        // When no row qualifies, sheet_ falls back to the first sheet; a later sheet that
        // qualifies sets it again through Open.
        sheet_ = 0;
    }
    // The scan used up rows of the chosen sheet, so the sheet is opened again from its start.
    Open(sheet_);
}

XlsxRows::~XlsxRows() = default;

QString XlsxRows::SheetName() const
{
    return workbook_.sheets[sheet_].name;
}

void XlsxRows::Fail(long long row, const QString &what, int column) const
{
    throw SheetFault{row, column, what};
}

void XlsxRows::Open(std::size_t sheet)
{
    sheet_ = sheet;
    // The old part's reader is destroyed before the new one is made, so the two never exist at
    // once.
    xml_.reset();
    xml_ = std::make_unique<XmlPart>(*zip_, workbook_.sheets[sheet].part);
    // Shared formula indexes belong to one sheet, so the table does not carry over to the next
    // sheet.
    shared_.clear();
    row_ = 0;
}

// The next <row> with its cells into cells_ and row_; false at the end of the sheet.
bool XlsxRows::ReadRow(bool scan)
{
    for (;;) {
        const XmlToken token = xml_->Next();
        if (token == XmlToken::EndOfPart)
            return false;
        if (token != XmlToken::Start || !xml_->Is("row"))
            continue;
        ++rowsRead_;
        // A row without r is taken to be the row after the last one.
        long long row = row_ + 1;
        if (xml_->HasAttribute("r")) {
            const std::optional<long long> number = RepeatCount(xml_->Attribute("r"), INT64_MAX);
            if (!number && !scan)
                Fail(row_ + 1, QStringLiteral("číslo řádku %1 není celé kladné číslo")
                                   .arg(Quoted(Utf8(xml_->Attribute("r")), QuotedChars)));
            // A bad r, which passes only in a scan, counts as the next row. Every number past
            // SheetRowLimit becomes SheetRowLimit + 1, and Next refuses that row when it has
            // cells.
            row = std::min(number.value_or(row), SheetRowLimit + 1);
        }
        // Rows must go down the sheet: r="5" after row 5 is a fault, even in a scan.
        if (row <= row_)
            Fail(0, QStringLiteral("řádek %1 stojí v listu za řádkem %2").arg(row).arg(row_));
        row_ = row;
        cells_.Clear();
        // ReadCell consumes each child element whole, so the first End met here is the row's own
        // end.
        for (XmlToken inRow = xml_->Next(); inRow != XmlToken::End && inRow != XmlToken::EndOfPart;
             inRow = xml_->Next())
            if (inRow == XmlToken::Start)
                ReadCell(scan);
        return true;
    }
}

void XlsxRows::ReadCell(bool scan)
{
    // Any other child of a row is skipped whole.
    if (!xml_->Is("c")) {
        xml_->SkipElement();
        return;
    }
    const std::string_view reference = xml_->Attribute("r");
    const long long column = reference.empty() ? -1 : ColumnOf(reference);
    // A cell without r keeps its place after the previous cell.
    if (column >= 0 && !cells_.SkipTo(column) && !scan)
        Fail(row_, QStringLiteral("buňky řádku nejdou po sobě"));
    const std::string type(xml_->Attribute("t"));
    const long long style = IndexOf(xml_->Attribute("s")).value_or(0);
    cell_.Clear();
    std::string value;
    bool hasValue = false;
    // depth counts the open elements from the <c> down. Elements read whole through SkipElement or
    // AppendElementText never show their End here, hence the decrements. Example: <c><v>5</v></c>
    // goes 1, 2, back to 1, then 0 at </c>.
    for (int depth = 1; depth > 0;) {
        const XmlToken token = xml_->Next();
        depth += token == XmlToken::Start;
        depth -= token == XmlToken::End;
        if (token == XmlToken::EndOfPart)
            break;
        if (token != XmlToken::Start)
            continue;
        if (xml_->Is("rPh")) {
            xml_->SkipElement();
            --depth;
        } else if (xml_->Is("v") || (xml_->Is("t") && !scan)) { // <t>: an inline string's runs
            // Only <v> marks a value: an inline string's <t> gives text, so a number-typed cell
            // with only <t> stays empty.
            hasValue = hasValue || xml_->Is("v");
            xml_->AppendElementText(value);
            --depth;
        } else if (xml_->Is("f") && !scan) {
            const std::string index(xml_->Attribute("si"));
            // The later cells of a shared formula have an empty <f>, and SharedFormula gives them
            // the reach stored under their si.
            const bool shared = xml_->Attribute("t") == "shared";
            std::string text;
            xml_->AppendElementText(text);
            --depth;
            const QString formula = Utf8(text);
            cell_.formula =
                shared ? SharedFormula(index, formula) : A1FormulaReach(formula, row_, SheetName());
        }
        // The length is checked after each child, so an overlong cell fails as soon as its text
        // passes the limit, and the fault names the column the cell would take.
        if (value.size() > CellTextLimit)
            Fail(row_, QStringLiteral("buňka je delší než %1 KB").arg(CellTextLimit / 1024),
                 static_cast<int>(cells_.NextColumn() + 1));
    }
    Interpret(type, style, hasValue, value, scan);
    // Add refuses cells beyond SheetColumnLimit; in a scan such cells are dropped quietly.
    if (!cells_.Add(cell_) && !scan)
        Fail(row_, QStringLiteral("řádek má víc než %1 sloupců").arg(SheetColumnLimit));
}

// A cell's text and value from its type, its style and its <v> (or inline text). A number cell
// holds a number or nothing: anything else in its <v> is a fault of the cell.
void XlsxRows::Interpret(std::string_view type, long long style, bool hasValue,
                         const std::string &value, bool scan)
{
    if (type == "s") {
        const std::optional<long long> index = IndexOf(value);
        // A shared string index must be a whole non-negative number below the count of strings
        // read from the workbook.
        if (!index || static_cast<std::size_t>(*index) >= workbook_.StringCount()) {
            if (!scan)
                Fail(row_, QStringLiteral("buňka odkazuje na text, který v sešitu není"));
            return;
        }
        cell_.text = workbook_.String(static_cast<std::size_t>(*index));
    } else if (type.empty() || type == "n") {
        if (!hasValue)
            return;
        const std::optional<double> number = NumberOf(value);
        if (!number) {
            if (!scan)
                Fail(row_, Quoted(Utf8(value), QuotedChars) + QStringLiteral(" není číslo"),
                     static_cast<int>(cells_.NextColumn() + 1));
            return;
        }
        // A number in a date style becomes its year and month; a serial outside DateOf's range
        // stays a number.
        const auto date = workbook_.IsDateStyle(static_cast<std::size_t>(style))
                              ? DateOf(*number, workbook_.date1904)
                              : std::nullopt;
        if (date) {
            cell_.text = MonthLabel(date->year(), date->month());
            cell_.date = true;
        } else {
            cell_.value = number;
            cell_.text = NumberText(*number);
        }
    } else if (type == "d") {
        // A "d" cell holds an ISO 8601 date, possibly with a time; its first ten characters are
        // the date. A value that does not parse stays as text.
        const QDate date = QDate::fromString(Utf8(value).left(10), Qt::ISODate);
        cell_.text = date.isValid() ? MonthLabel(date.year(), date.month()) : value;
        cell_.date = date.isValid();
    } else if (!scan) { // str (a formula's text), inlineStr, e (an error), b
        cell_.text = value;
    }
}

FormulaReach XlsxRows::SharedFormula(std::string_view index, const QString &text)
{
    const std::optional<long long> si = IndexOf(index);
    // A missing or unparsable si, or one at or past SharedFormulaLimit, gives a reach marked
    // unknown.
    if (!si || *si >= SharedFormulaLimit) {
        FormulaReach unknown;
        unknown.unknown = true;
        return unknown;
    }
    if (static_cast<std::size_t>(*si) >= shared_.size())
        shared_.resize(static_cast<std::size_t>(*si) + 1);
    auto &formula = shared_[static_cast<std::size_t>(*si)];
    // The group's first cell holds the text, and a later cell with empty text reuses the stored
    // reach. A cell with empty text and nothing stored gets a reach marked unknown.
    if (!text.isEmpty() || !formula) { // its first cell holds the text
        formula = A1FormulaReach(text, row_, SheetName());
        formula->unknown = formula->unknown || text.isEmpty();
    }
    return *formula;
}

bool XlsxRows::Next(SheetRow &row)
{
    while (ReadRow(false)) {
        // Rows without cells are passed over, so the row limit and the output see only rows with
        // content.
        if (cells_.Empty())
            continue;
        if (row_ > SheetRowLimit)
            Fail(row_, QStringLiteral("řádek za posledním řádkem listu (%1)").arg(SheetRowLimit));
        cells_.Fill(row_, row);
        return true;
    }
    return false;
}
