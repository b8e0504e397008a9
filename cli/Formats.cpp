/*
 * Writes a CliReport as an aligned table, as CSV or as JSON, each from one TariffTable built over
 * the summary, my position and, in a bills run, the prices of every bill. Each writer asks the
 * table for its columns in its own layout. It then walks the tariffs in the order asked for,
 * turning each TariffLine pointer back into its position in summary.lines to look up values. The
 * table writer measures every column first, so headings and cells share one width. Write picks the
 * writer by format.
 */
#include "cli/Formats.h"

#include "platform/Conversions.h"
#include "report/Captions.h"
#include "report/Csv.h"
#include "report/ResultTexts.h"
#include "report/TariffKinds.h"
#include "report/TariffTable.h"
#include "report/TextEncoding.h"

#include <algorithm>
#include <vector>

namespace
{

// The tariffs shown, in the order asked for.
std::vector<const TariffLine *> Ordered(const CliReport &report)
{
    // SortOrder::Price maps to Summary::Order::Price; any other order, Catalogue included, maps to
    // Display.
    return report.summary.RankedInOrder(report.order == SortOrder::Price ? Summary::Order::Price
                                                                         : Summary::Order::Display);
}

TariffTable TableOf(const CliReport &report)
{
    // Prices are passed only in a bills run; otherwise the table gets a null pointer.
    return TariffTable(report.summary, report.myPosition, report.bills ? &report.prices : nullptr);
}

std::size_t PositionOf(const CliReport &report, const TariffLine *line)
{
    // Pointer difference: line must point into report.summary.lines, and the result is its index
    // there.
    return static_cast<std::size_t>(line - report.summary.lines.data());
}

// ---- the table ------------------------------------------------------------------------------

enum class Align { Left, Right };

struct Column {
    QString heading;
    Align align;
    std::size_t width;
};

// Characters as a terminal counts them: every name and number here is in the Basic
// Multilingual Plane.
std::size_t Width(QStringView text)
{
    return static_cast<std::size_t>(text.size());
}

std::size_t NumberWidth(double value)
{
    return FormatFloatLength(value);
}

void Pad(Output &out, std::size_t width, std::size_t used)
{
    // Never negative: a text wider than its column gets no padding, e.g. width 5 and used 7 give 0
    // spaces.
    out.Spaces(width > used ? width - used : 0);
}

void TextCell(Output &out, QStringView text, const Column &column)
{
    // Two spaces open every cell as the gap between columns; the row's own first character is the
    // cheapest mark.
    out << "  ";
    if (column.align == Align::Right)
        Pad(out, column.width, Width(text));
    out << text;
    if (column.align == Align::Left)
        Pad(out, column.width, Width(text));
}

void NumberCell(Output &out, double value, const Column &column, char separator)
{
    out << "  ";
    // Output::Number pads the value to the column width itself, using the given decimal separator.
    out.Number(value, separator, column.width);
}

// The widest of a column's texts over the ranked tariffs.
template <class WidthOf> std::size_t Widest(const CliReport &report, WidthOf widthOf)
{
    // Only lines marked ranked widen the column.
    std::size_t widest = 0;
    for (std::size_t position = 0; position < TariffCount; ++position) {
        if (report.summary.lines[position].ranked)
            widest = std::max(widest, widthOf(position));
    }
    return widest;
}

// A column of the table for people: a column of the description, or one bill.
struct Shown {
    TableColumn what;
    std::size_t bill = 0;
    Column layout;
};

// A bill's label as a heading: control characters shown as escapes, as messages show them, so
// that a tab or a line end in a label cannot break the table's columns.
QString LabelHeading(const QString &label)
{
    // A label with no character below 0x20 is used as it stands. Otherwise it goes through UTF-8
    // into VisibleText, given the label's length in characters.
    if (std::none_of(label.begin(), label.end(), [](QChar c) { return c.unicode() < 0x20; }))
        return label;
    const QByteArray utf8 = label.toUtf8();
    return VisibleText(std::string_view(utf8.constData(), std::size_t(utf8.size())),
                       int(label.size()));
}

Column Fitting(QString heading, Align align, std::size_t widest)
{
    // The column takes the larger of heading and content, e.g. a 4-character heading over
    // 7-character values gives width 7.
    const std::size_t width = std::max(Width(heading), widest);
    return {std::move(heading), align, width};
}

// The columns of the table with their widths: texts and money as they are written, one
// month's amounts and the bills' prices as Output::Number writes them.
std::vector<Shown> TableColumnsOf(const CliReport &report, const TariffTable &table, QChar decimal)
{
    std::vector<Shown> shown;
    // The Bill column expands into one column per bill, each sized over all TariffCount positions
    // and headed by that bill's label.
    for (const TableColumn column : table.Columns(TableLayout::CommandTable)) {
        if (column == TableColumn::Bill) {
            for (std::size_t bill = 0; bill < table.BillCount(); ++bill) {
                std::size_t widest = 0;
                for (std::size_t position = 0; position < TariffCount; ++position)
                    widest = std::max(widest, NumberWidth(table.BillValue(bill, position)));
                shown.push_back(
                    {column, bill,
                     Fitting(LabelHeading(report.prices.Label(bill)), Align::Right, widest)});
            }
            continue;
        }
        // The same test picks NumberCell or TextCell in WriteTable's rows. Width and cell must be
        // measured the same way, or the columns drift.
        const bool number = TariffTable::IsAmount(column) && !table.IsMoney(column);
        const std::size_t widest = Widest(report, [&](std::size_t position) {
            return number ? NumberWidth(table.Value(column, position))
                          : Width(table.ShownText(column, position, decimal));
        });
        shown.push_back(
            {column, 0,
             Fitting(Heading(column), AlignedLeft(column) ? Align::Left : Align::Right, widest)});
    }
    return shown;
}

// ---- CSV and JSON ---------------------------------------------------------------------------

void CsvText(Output &out, QStringView text)
{
    out << CsvField(text, QLatin1Char(','));
}

// A JSON string: a quote and a backslash escaped, a control character as \u00XX, every other
// character written whole as UTF-8 (a surrogate pair together, never half of one).
void JsonString(Output &out, QStringView text)
{
    out << '"';
    qsizetype plain = 0; // where the characters not yet written start
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        out << text.sliced(plain, at - plain);
        plain = at + 1;
        if (c >= 0x20) {
            // A quote or a backslash gets a backslash before it.
            out << '\\' << static_cast<char>(c);
        } else {
            constexpr std::string_view Hex = "0123456789abcdef";
            out << "\\u00" << Hex[c >> 4] << Hex[c & 0xF];
        }
    }
    out << text.sliced(plain) << '"';
}

} // namespace

void WriteTable(Output &out, const CliReport &report)
{
    // The program knows only ASCII separators (a comma or a point) from the locales it runs in.
    const char separator = DecimalSeparator() == u',' ? ',' : '.';
    // The same separator as a QChar, for ShownText and the saving line.
    const QChar decimal = QLatin1Char(separator);
    const TariffTable table = TableOf(report);
    const std::vector<Shown> columns = TableColumnsOf(report, table, decimal);

    // A leading space stands over the mark column, so that headings line up with rows that start
    // with '*' or ' '.
    out << ' ';
    for (const Shown &column : columns)
        TextCell(out, column.layout.heading, column.layout);
    out << '\n';

    for (const TariffLine *line : Ordered(report)) {
        const std::size_t position = PositionOf(report, line);
        // '*' marks the cheapest tariff, a space the others.
        out << (line->cheapest ? '*' : ' ');
        for (const Shown &column : columns) {
            if (column.what == TableColumn::Bill)
                NumberCell(out, table.BillValue(column.bill, position), column.layout, separator);
            else if (TariffTable::IsAmount(column.what) && !table.IsMoney(column.what))
                NumberCell(out, table.Value(column.what, position), column.layout, separator);
            else
                TextCell(out, table.ShownText(column.what, position, decimal), column.layout);
        }
        // My tariff's row gets an arrow and the lowered mine mark after its last cell.
        if (report.myPosition == position)
            out << "  ← " << LowerFirst(MineMark());
        out << '\n';
    }
    if (report.myPosition) {
        // In a bills run the saving text is given the number of bills as its period; otherwise it
        // gets none.
        const std::optional<std::size_t> period =
            report.bills ? std::optional(report.prices.Count()) : std::nullopt;
        out << '\n' << MoneySavingText(report.summary, *report.myPosition, period, decimal) << '\n';
    }
}

void WriteCsv(Output &out, const CliReport &report)
{
    const TariffTable table = TableOf(report);
    const std::vector<TableColumn> columns = table.Columns(TableLayout::CommandCsv);
    // comma writes a separator before every field but the first of a line. first is reset at the
    // start of each row.
    bool first = true;
    const auto comma = [&] {
        if (!first)
            out << ',';
        first = false;
    };
    for (const TableColumn column : columns) {
        if (column != TableColumn::Bill) {
            comma();
            // The header holds column keys, except the Bill column, which becomes one field per
            // bill label, made safe by CsvField.
            out << Key(column);
            continue;
        }
        for (std::size_t bill = 0; bill < table.BillCount(); ++bill) {
            comma();
            CsvText(out, report.prices.Label(bill));
        }
    }
    out << '\n';

    for (const TariffLine *line : Ordered(report)) {
        const std::size_t position = PositionOf(report, line);
        first = true;
        for (const TableColumn column : columns) {
            if (column == TableColumn::Bill) {
                for (std::size_t bill = 0; bill < table.BillCount(); ++bill) {
                    comma();
                    // In CSV every amount is written through Output::Number, money included,
                    // unlike the table, which writes money as shown text.
                    out.Number(table.BillValue(bill, position));
                }
            } else if (TariffTable::IsAmount(column)) {
                comma();
                out.Number(table.Value(column, position));
            } else {
                comma();
                CsvText(out, table.MachineText(column, position));
            }
        }
        out << '\n';
    }
}

void WriteJson(Output &out, const CliReport &report)
{
    const TariffTable table = TableOf(report);
    const std::vector<TableColumn> columns = table.Columns(TableLayout::CommandJson);
    // name writes a JSON key followed by its colon.
    const auto name = [&](std::string_view key) { out << '"' << key << "\":"; };
    out << '{';
    // The kind member appears only when one kind is shown alone.
    if (report.kind) {
        name(Key(TableColumn::Kind));
        out << '"' << KindKey(*report.kind) << "\",\n";
    }
    if (report.bills) {
        // The list of bill labels appears only in a bills run.
        out << "\"radky\":[";
        for (std::size_t bill = 0; bill < report.prices.Count(); ++bill) {
            if (bill > 0)
                out << ',';
            JsonString(out, report.prices.Label(bill));
        }
        out << "],\n";
    }
    out << "\"tarify\":[\n";
    bool firstLine = true;
    for (const TariffLine *line : Ordered(report)) {
        const std::size_t position = PositionOf(report, line);
        if (!firstLine)
            out << ",\n";
        firstLine = false;
        out << '{';
        bool first = true;
        for (const TableColumn column : columns) {
            if (!first)
                out << ',';
            first = false;
            name(Key(column));
            if (column == TableColumn::Bill) {
                out << '[';
                for (std::size_t bill = 0; bill < table.BillCount(); ++bill) {
                    if (bill > 0)
                        out << ',';
                    out.Number(table.BillValue(bill, position));
                }
                out << ']';
            } else if (TariffTable::IsAmount(column)) {
                out.Number(table.Value(column, position));
            } else if (column == TableColumn::Rank) {
                // The rank is written bare, so it is a JSON number rather than a string.
                out << table.Text(column, position);
            } else {
                JsonString(out, table.MachineText(column, position));
            }
        }
        // Each tariff object gets the mine flag only when there is a tariff of mine; the cheapest
        // flag is always written.
        if (report.myPosition) {
            out << ',';
            name(MineKey);
            out << (position == *report.myPosition ? "true" : "false");
        }
        out << ',';
        name(CheapestKey);
        out << (line->cheapest ? "true" : "false") << '}';
    }
    out << "\n]";
    // With my tariff, a closing object gives its code, its name and its saving; the year saving is
    // added only when there are no bills.
    if (report.myPosition) {
        const std::size_t mine = *report.myPosition;
        out << ",\n";
        name(MineKey);
        out << '{';
        name(Key(TableColumn::Code));
        JsonString(out, table.Text(TableColumn::Code, mine));
        out << ',';
        name(Key(TableColumn::Tariff));
        JsonString(out, table.Text(TableColumn::Tariff, mine));
        out << ',';
        name(Key(TableColumn::Saving));
        out.Number(table.Value(TableColumn::Saving, mine));
        if (!report.bills) {
            out << ',';
            name(Key(TableColumn::YearSaving));
            out.Number(table.Value(TableColumn::YearSaving, mine));
        }
        out << '}';
    }
    out << "}\n";
}

void Write(Output &out, OutputFormat format, const CliReport &report)
{
    // Each of the three formats returns after its writer; any other value writes nothing.
    switch (format) {
    case OutputFormat::Table:
        WriteTable(out, report);
        return;
    case OutputFormat::Csv:
        WriteCsv(out, report);
        return;
    case OutputFormat::Json:
        WriteJson(out, report);
        return;
    }
}
