#include "cli/Formats.h"

#include "platform/Conversions.h"
#include "report/Csv.h"
#include "report/TextEncoding.h"

#include <algorithm>
#include <vector>

namespace
{

std::array<const TariffLine *, TariffCount> Ordered(const CliReport &report)
{
    return report.summary.InOrder(report.order == SortOrder::Price ? Summary::Order::Price
                                                                   : Summary::Order::Display);
}

std::size_t PositionOf(const CliReport &report, const TariffLine *line)
{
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
    out.Spaces(width > used ? width - used : 0);
}

void TextCell(Output &out, QStringView text, const Column &column)
{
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
    out.Number(value, separator, column.width);
}

template <class WidthOf> std::size_t Widest(const CliReport &report, WidthOf widthOf)
{
    std::size_t widest = 0;
    for (const TariffLine &line : report.summary.lines)
        widest = std::max(widest, widthOf(line));
    return widest;
}

// A bill's label as a heading: control characters shown as escapes, as messages show them, so
// that a tab or a line end in a label cannot break the table's columns.
QString Heading(const QString &label)
{
    if (std::none_of(label.begin(), label.end(), [](QChar c) { return c.unicode() < 0x20; }))
        return label;
    const QByteArray utf8 = label.toUtf8();
    return VisibleText(std::string_view(utf8.constData(), std::size_t(utf8.size())),
                       int(label.size()));
}

Column Fitting(QString heading, Align align, std::size_t widest)
{
    const std::size_t width = std::max(Width(heading), widest);
    return {std::move(heading), align, width};
}

// ---- CSV and JSON ---------------------------------------------------------------------------

void CsvText(Output &out, QStringView text)
{
    out << CsvField(text, QLatin1Char(','));
}

void JsonString(Output &out, QStringView text)
{
    out << '"';
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\') {
            out << '\\' << static_cast<char>(c.unicode());
        } else if (c.unicode() < 0x20) {
            constexpr std::string_view Hex = "0123456789abcdef";
            out << "\\u00" << Hex[c.unicode() >> 4] << Hex[c.unicode() & 0xF];
        } else {
            out << QStringView(&c, 1);
        }
    }
    out << '"';
}

} // namespace

void WriteTable(Output &out, const CliReport &report)
{
    // The program knows only ASCII separators (a comma or a point) from the locales it runs in.
    const char separator = DecimalSeparator() == u',' ? ',' : '.';
    const auto operatorOf = [](const TariffLine &l) { return Utf8(InfoOf(l.tariff->op).name); };
    const auto nameOf = [](const TariffLine &l) { return Utf8(l.tariff->name); };

    const Column rank =
        Fitting(QStringLiteral("Pořadí"), Align::Right,
                Widest(report, [](const TariffLine &l) { return Width(QString::number(l.rank)); }));
    const Column op =
        Fitting(QStringLiteral("Operátor"), Align::Left,
                Widest(report, [&](const TariffLine &l) { return Width(operatorOf(l)); }));
    const Column name =
        Fitting(QStringLiteral("Tarif"), Align::Left,
                Widest(report, [&](const TariffLine &l) { return Width(nameOf(l)); }));
    std::vector<Column> bills;
    if (report.bills) {
        bills.reserve(report.prices.Count());
        for (std::size_t bill = 0; bill < report.prices.Count(); ++bill) {
            std::size_t widest = 0;
            for (std::size_t position = 0; position < TariffCount; ++position)
                widest = std::max(widest, NumberWidth(report.prices.Price(bill, position)));
            bills.push_back(Fitting(Heading(report.prices.Label(bill)), Align::Right, widest));
        }
    }
    const Column total =
        Fitting(report.bills ? QStringLiteral("Celkem") : QStringLiteral("Cena"), Align::Right,
                Widest(report, [](const TariffLine &l) { return NumberWidth(l.price); }));
    const Column difference =
        Fitting(QStringLiteral("Rozdíl"), Align::Right,
                Widest(report, [](const TariffLine &l) { return NumberWidth(l.difference); }));

    out << ' ';
    for (const Column *column : {&rank, &op, &name})
        TextCell(out, column->heading, *column);
    for (const Column &column : bills)
        TextCell(out, column.heading, column);
    TextCell(out, total.heading, total);
    TextCell(out, difference.heading, difference);
    out << '\n';

    for (const TariffLine *line : Ordered(report)) {
        const std::size_t position = PositionOf(report, line);
        out << (line->cheapest ? '*' : ' ');
        TextCell(out, QString::number(line->rank), rank);
        TextCell(out, operatorOf(*line), op);
        TextCell(out, nameOf(*line), name);
        for (std::size_t bill = 0; bill < bills.size(); ++bill)
            NumberCell(out, report.prices.Price(bill, position), bills[bill], separator);
        NumberCell(out, line->price, total, separator);
        NumberCell(out, line->difference, difference, separator);
        out << '\n';
    }
}

void WriteCsv(Output &out, const CliReport &report)
{
    out << "poradi,operator,tarif,kod";
    if (report.bills) {
        for (std::size_t bill = 0; bill < report.prices.Count(); ++bill) {
            out << ',';
            CsvText(out, report.prices.Label(bill));
        }
    }
    out << (report.bills ? ",celkem,rozdil\n" : ",cena,rozdil\n");

    for (const TariffLine *line : Ordered(report)) {
        const std::size_t position = PositionOf(report, line);
        out << QString::number(line->rank) << ',';
        CsvText(out, Utf8(InfoOf(line->tariff->op).name));
        out << ',';
        CsvText(out, Utf8(line->tariff->name));
        out << ',' << line->tariff->code;
        if (report.bills) {
            for (std::size_t bill = 0; bill < report.prices.Count(); ++bill) {
                out << ',';
                out.Number(report.prices.Price(bill, position));
            }
        }
        out << ',';
        out.Number(line->price);
        out << ',';
        out.Number(line->difference);
        out << '\n';
    }
}

void WriteJson(Output &out, const CliReport &report)
{
    out << '{';
    if (report.bills) {
        out << "\"radky\":[";
        for (std::size_t bill = 0; bill < report.prices.Count(); ++bill) {
            if (bill > 0)
                out << ',';
            JsonString(out, report.prices.Label(bill));
        }
        out << "],\n";
    }
    out << "\"tarify\":[\n";
    bool first = true;
    for (const TariffLine *line : Ordered(report)) {
        const std::size_t position = PositionOf(report, line);
        if (!first)
            out << ",\n";
        first = false;
        out << "{\"poradi\":" << QString::number(line->rank) << ",\"operator\":";
        JsonString(out, Utf8(InfoOf(line->tariff->op).name));
        out << ",\"tarif\":";
        JsonString(out, Utf8(line->tariff->name));
        out << ",\"kod\":";
        JsonString(out, Utf8(line->tariff->code));
        if (report.bills) {
            out << ",\"ceny\":[";
            for (std::size_t bill = 0; bill < report.prices.Count(); ++bill) {
                if (bill > 0)
                    out << ',';
                out.Number(report.prices.Price(bill, position));
            }
            out << "],\"celkem\":";
        } else {
            out << ",\"cena\":";
        }
        out.Number(line->price);
        out << ",\"rozdil\":";
        out.Number(line->difference);
        out << ",\"nejlevnejsi\":" << (line->cheapest ? "true" : "false") << '}';
    }
    out << "\n]}\n";
}

void Write(Output &out, OutputFormat format, const CliReport &report)
{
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
