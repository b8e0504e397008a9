/*
 * Writes the ranking as one JSON object. In a bills run, "radky" lists the row labels. Every
 * ranked entry gets its rank, operator, name and code, then either the prices per row "ceny" with
 * "celkem", or a single "cena", and always "rozdil". Numbers go through WriteShortest and texts
 * through String.
 */
#include "cli/OutputFormats.h"

namespace
{

void String(Output &out, QStringView text)
{
    out << '"';
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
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

void WriteJson(Output &out, const Report &report)
{
    out << '{';
    if (report.bills) {
        out << "\"radky\":[";
        for (std::size_t row = 0; row < report.table.RowCount(); ++row) {
            if (row > 0)
                out << ',';
            String(out, report.table.Label(row));
        }
        out << "],\n";
    }
    out << "\"tarify\":[\n";
    bool first = true;
    for (const RankedTariff &entry : report.ranked) {
        if (!first)
            out << ",\n";
        first = false;
        out << "{\"poradi\":" << QString::number(entry.rank) << ",\"operator\":";
        String(out, Utf8(InfoOf(entry.tariff->op).name));
        out << ",\"tarif\":";
        String(out, Utf8(entry.tariff->name));
        out << ",\"kod\":";
        String(out, Utf8(entry.tariff->code));
        if (report.bills) {
            out << ",\"ceny\":[";
            for (std::size_t row = 0; row < report.table.RowCount(); ++row) {
                if (row > 0)
                    out << ',';
                WriteShortest(out, report.table.Price(row, entry.displayIndex));
            }
            out << "],\"celkem\":";
        } else {
            out << ",\"cena\":";
        }
        WriteShortest(out, entry.total);
        out << ",\"rozdil\":";
        WriteShortest(out, entry.difference);
        out << '}';
    }
    out << "\n]}\n";
}
