/*
 * Writes the ranked tariffs as comma-separated values: a header line, then one line for each entry
 * of report.ranked with rank, operator, name and code, each bill row's price when report.bills is
 * set, then the total and the difference. Names and bill labels go through Text.
 */
#include "cli/OutputFormats.h"

namespace
{

void Text(Output &out, QStringView text)
{
    // A comma, a quote, CR or LF makes the field quoted whole, with each inner quote doubled, so
    // Say "A" is written as "Say ""A""".
    const bool quoted = std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') ||
               c == QLatin1Char('\r');
    });
    if (!quoted) {
        out << text;
        return;
    }
    out << '"';
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            out << '"';
        out << QStringView(&c, 1);
    }
    out << '"';
}

} // namespace

void WriteCsv(Output &out, const Report &report)
{
    out << "poradi,operator,tarif,kod";
    if (report.bills) {
        for (std::size_t row = 0; row < report.table.RowCount(); ++row) {
            out << ',';
            Text(out, report.table.Label(row));
        }
    }
    out << (report.bills ? ",celkem,rozdil\n" : ",cena,rozdil\n");

    for (const RankedTariff &entry : report.ranked) {
        out << QString::number(entry.rank) << ',' << Utf8(InfoOf(entry.tariff->op).name) << ',';
        Text(out, Utf8(entry.tariff->name));
        out << ',' << entry.tariff->code;
        if (report.bills) {
            for (std::size_t row = 0; row < report.table.RowCount(); ++row) {
                out << ',';
                WriteShortest(out, report.table.Price(row, entry.displayIndex));
            }
        }
        out << ',';
        WriteShortest(out, entry.total);
        out << ',';
        WriteShortest(out, entry.difference);
        out << '\n';
    }
}
