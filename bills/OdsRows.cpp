/*
 * Streams content.xml of an OpenDocument spreadsheet through XmlPart and gives back its rows as
 * SheetRows. The constructor first runs FindSheet in scan mode, which keeps numbers only, reads a
 * bad repeat count as 1 and raises no fault of a cell. It then opens the part again from its start
 * and enters the chosen sheet. Next pulls row elements with ReadRow. ReadRow fills cells_ through
 * ReadCell, and through ReadText for text cells. RowCells then builds the row for each repetition.
 * row_ counts the sheet's rows, skipped empty ones included, and faults name row_ + 1, the row
 * being read.
 */
#include "bills/OdsRows.h"

#include "bills/BillsError.h"
#include "model/Usage.h"
#include "platform/Utf8.h"
#include "report/Quoting.h"

#include <charconv>

namespace
{

const QString Content = QStringLiteral("content.xml");

// "2025-01-01" or "2025-01-01T00:00:00": the year and the month.
std::optional<std::pair<int, int>> YearMonth(std::string_view date)
{
    // Only the year and the month are read. From_chars must use up exactly four year digits and
    // two month digits. "2025-01-01" gives {2025, 1}, but "2025-1-01" fails, because the month's
    // parse stops at offset 6.
    if (date.size() < 7 || date[4] != '-')
        return std::nullopt;
    int year = 0;
    int month = 0;
    const auto yearEnd = std::from_chars(date.data(), date.data() + 4, year);
    const auto monthEnd = std::from_chars(date.data() + 5, date.data() + 7, month);
    if (yearEnd.ptr != date.data() + 4 || monthEnd.ptr != date.data() + 7 || month < 1 ||
        month > 12)
        return std::nullopt;
    return std::pair{year, month};
}

bool IsNumberType(std::string_view type)
{
    // The value types whose "value" attribute holds a number; a date is read separately, and any
    // other type is read as its text.
    return type == "float" || type == "percentage" || type == "currency";
}

} // namespace

OdsRows::OdsRows(std::unique_ptr<ZipArchive> zip) : zip_(std::move(zip))
{
    const int index = FindSheet();
    // The scanning parser is freed before the second one is made, so only one parser of the part
    // exists at a time.
    xml_.reset();
    xml_ = std::make_unique<XmlPart>(*zip_, Content);
    // The index counts sheets from the start of the part again. This fails only when FindSheet
    // fell back to 0 and the part has no sheet at all.
    if (!EnterTable(index))
        zip_->Fail(QStringLiteral("sešit neobsahuje žádný list"));
}

OdsRows::~OdsRows() = default;

void OdsRows::Fail(long long row, const QString &what, int column) const
{
    throw SheetFault{row, column, what};
}

// The first sheet with a row of 14 numbers, read once up to that row.
int OdsRows::FindSheet()
{
    xml_ = std::make_unique<XmlPart>(*zip_, Content);
    // EnterTable(0) takes the next sheet in the part, because the scan carries on after the rows
    // of the sheet before. index counts the sheets entered. Ending mid-sheet on a match is fine,
    // since the constructor reopens the part.
    for (int index = 0; EnterTable(0); ++index) {
        long long repeat = 0;
        while (ReadRow(repeat, true))
            if (cells_.Numbers() >= InputFieldCount)
                return index;
    }
    return 0;
}

// Goes into the sheet `index` counted from the next one in the part; false when there is none.
bool OdsRows::EnterTable(int index)
{
    for (;;) {
        const XmlToken token = xml_->Next();
        if (token == XmlToken::EndOfPart)
            return false;
        if (token != XmlToken::Start || !xml_->Is("table"))
            continue;
        // Sheets before the wanted one are skipped as whole elements.
        if (index-- > 0) {
            xml_->SkipElement();
            continue;
        }
        sheet_ = Utf8(xml_->Attribute("name"));
        // A new sheet clears the end mark, so ReadRow reads this sheet's rows.
        ended_ = false;
        return true;
    }
}

// A repeat count of the element just started; a wrong one is a fault of the row (a scan, which
// only looks for the sheet of bills, takes it as 1).
long long OdsRows::Repeat(std::string_view attribute, long long most, bool scan) const
{
    const std::string_view text = xml_->Attribute(attribute);
    // A missing attribute reads as 1 in RepeatCount.
    if (const auto count = RepeatCount(text, most))
        return *count;
    if (scan)
        return 1;
    Fail(row_ + 1, QStringLiteral("počet opakování %1 není celé číslo od 1 do %2")
                       .arg(Quoted(Utf8(text), QuotedChars))
                       .arg(most));
}

// The next row of the sheet into cells_; false at the sheet's end. `scan`: numbers only.
bool OdsRows::ReadRow(long long &repeat, bool scan)
{
    for (int depth = 0; !ended_;) {
        const XmlToken token = xml_->Next();
        if (token == XmlToken::EndOfPart)
            zip_->Fail(QStringLiteral("část „%1“ není platné XML").arg(Content));
        // depth counts the open elements in the sheet other than rows, such as groups of rows,
        // whose rows are still read. An End at depth 0 is the sheet's own end.
        if (token == XmlToken::End && depth-- == 0)
            break;
        if (token != XmlToken::Start)
            continue;
        if (xml_->Is("table")) { // a sheet within a sheet's cell
            xml_->SkipElement();
            continue;
        }
        if (!xml_->Is("table-row")) {
            ++depth;
            continue;
        }
        ++rowsRead_;
        repeat = Repeat("number-rows-repeated", SheetRowLimit, scan);
        cells_.Clear();
        // ReadCell consumes each child element whole, so the first End here is the row's own.
        for (XmlToken inRow = xml_->Next(); inRow != XmlToken::End && inRow != XmlToken::EndOfPart;
             inRow = xml_->Next())
            if (inRow == XmlToken::Start)
                ReadCell(scan);
        return true;
    }
    ended_ = true;
    return false;
}

void OdsRows::ReadCell(bool scan)
{
    if (!xml_->Is("table-cell") && !xml_->Is("covered-table-cell")) {
        xml_->SkipElement();
        return;
    }
    cell_.Clear();
    // The repeat is read first, so a faulty count is reported before the cell's value.
    const long long repeat = Repeat("number-columns-repeated", SheetColumnsInSheet, scan);
    const std::string_view type = xml_->Attribute("value-type");
    // A formula's reach is worked out only when rows are handed out; a scan only counts numbers.
    if (!scan && xml_->HasAttribute("formula"))
        cell_.formula = OdsFormulaReach(Utf8(xml_->Attribute("formula")), sheet_);
    bool known = false;
    if (IsNumberType(type)) {
        const std::string_view text = xml_->Attribute("value");
        const std::optional<double> value = NumberOf(text);
        if (!value && !scan)
            Fail(row_ + 1, Quoted(Utf8(text), QuotedChars) + QStringLiteral(" není číslo"),
                 static_cast<int>(cells_.NextColumn() + 1));
        cell_.value = value;
        // A number cell's text is the value itself, whatever its display format.
        if (value)
            cell_.text = NumberText(*value);
        known = value.has_value();
    } else if (type == "date") {
        if (const auto date = YearMonth(xml_->Attribute("date-value"))) {
            cell_.text = MonthLabel(date->first, date->second);
            cell_.date = known = true;
        }
    }
    // A number or date cell skips its content, which is only the shown form of the value. A scan
    // never reads texts.
    if (known || scan)
        xml_->SkipElement();
    else
        ReadText();
    // Add refuses a cell whose columns would pass SheetColumnLimit; a scan ignores this.
    if (!cells_.Add(cell_, repeat) && !scan)
        Fail(row_ + 1, QStringLiteral("řádek má víc než %1 sloupců").arg(SheetColumnLimit));
}

// The text of a cell: its paragraphs, one a line, with their spaces, tabs and line breaks;
// comments and drawings in the cell are not its text. Longer than CellTextLimit is a fault,
// however many pieces make it up.
void OdsRows::ReadText()
{
    std::string &text = cell_.text;
    int paragraphs = 0;
    // inParagraph is the depth at which the open paragraph began, and 0 outside one. Text counts
    // only inside a paragraph, and a paragraph nested in another does not start a new line.
    int inParagraph = 0;
    for (int depth = 1; depth > 0;) {
        const XmlToken token = xml_->Next();
        // Each piece is cut to one byte past the limit, so the text never grows far beyond it
        // before this check or the one after the loop raises the fault.
        if (text.size() > CellTextLimit)
            Fail(row_ + 1, QStringLiteral("buňka je delší než %1 KB").arg(CellTextLimit / 1024),
                 static_cast<int>(cells_.NextColumn() + 1));
        if (token == XmlToken::End) {
            if (--depth < inParagraph)
                inParagraph = 0;
        } else if (token == XmlToken::Text && inParagraph > 0) {
            text += xml_->Text().substr(0, CellTextLimit + 1 - text.size());
        } else if (token == XmlToken::Start) {
            // Comments and drawings are skipped with their End, so depth stays as it is.
            if (xml_->Is("annotation") || xml_->Prefix() == "draw") {
                xml_->SkipElement();
                continue;
            }
            ++depth;
            if ((xml_->Is("p") || xml_->Is("h")) && inParagraph == 0) {
                // Paragraphs after the first start on a new line.
                if (paragraphs++ > 0)
                    text += '\n';
                inParagraph = depth;
            } else if (xml_->Is("s") && inParagraph > 0) {
                // The "c" attribute gives the number of spaces; a missing one means one space.
                const std::optional<long long> spaces =
                    RepeatCount(xml_->Attribute("c"), static_cast<long long>(CellTextLimit));
                if (!spaces)
                    Fail(row_ + 1,
                         QStringLiteral("počet mezer %1 není celé číslo od 1 do %2")
                             .arg(Quoted(Utf8(xml_->Attribute("c")), QuotedChars))
                             .arg(CellTextLimit),
                         static_cast<int>(cells_.NextColumn() + 1));
                text.append(static_cast<std::size_t>(
                                std::min<long long>(*spaces, CellTextLimit + 1 - text.size())),
                            ' ');
            } else if (xml_->Is("tab") && inParagraph > 0) {
                text += '\t';
            } else if (xml_->Is("line-break") && inParagraph > 0) {
                text += '\n';
            }
        } else if (token == XmlToken::EndOfPart) {
            break;
        }
    }
    if (text.size() > CellTextLimit)
        Fail(row_ + 1, QStringLiteral("buňka je delší než %1 KB").arg(CellTextLimit / 1024),
             static_cast<int>(cells_.NextColumn() + 1));
}

bool OdsRows::Next(SheetRow &row)
{
    for (;;) {
        // Each repetition hands out the same cells under the next row number.
        if (repeatLeft_ > 0) {
            --repeatLeft_;
            cells_.Fill(++row_, row);
            return true;
        }
        long long repeat = 0;
        if (!ReadRow(repeat, false)) {
            xml_->Finish();
            return false;
        }
        if (cells_.Empty()) {
            // An empty row only moves row_ on. The cap keeps a huge repeated run of empty rows
            // from overflowing row_. The cap lies above SheetRowLimit, so any later non-empty row
            // still faults.
            row_ = std::min(row_ + repeat, SheetRowLimit * 4);
            continue;
        }
        if (row_ + repeat > SheetRowLimit)
            Fail(std::max(row_ + 1, SheetRowLimit + 1),
                 QStringLiteral("řádek za posledním řádkem listu (%1)").arg(SheetRowLimit));
        repeatLeft_ = repeat;
    }
}
