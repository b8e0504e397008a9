/*
 * Writes the ranked tariffs as a fixed-width text table. Each column is as wide as the longer of
 * its heading and its widest cell over all ranked tariffs, so every cell is padded by exactly the
 * spaces it lacks. Each line starts with a marker: '*' on every rank-1 row, and a space on the
 * other rows and on the heading line. Bills runs add one right-aligned column per priced row,
 * headed by that row's label.
 */
#include "cli/OutputFormats.h"

#include "platform/Conversions.h"

#include <algorithm>
#include <vector>

namespace
{

enum class Align { Left, Right };

// The width is counted in UTF-16 units (QString size), the same units the padding uses.
struct Column {
    QString heading;
    Align align;
    qsizetype width;
};

void Cell(Output &out, QStringView text, const Column &column)
{
    // Two spaces separate neighbouring columns.
    out << "  ";
    // Fitting makes the width at least the size of any text the column holds, so the padding count
    // is never negative.
    if (column.align == Align::Right)
        out.Spaces(column.width - text.size());
    out << text;
    if (column.align == Align::Left)
        out.Spaces(column.width - text.size());
}

Column Fitting(QString heading, Align align, qsizetype widest)
{
    // For example "Pořadí" has 6 characters and ranks up to "30" have 2, so the width is 6.
    const qsizetype width = std::max(heading.size(), widest);
    return {std::move(heading), align, width};
}

// Formats the text of every ranked tariff just to measure it; the table formats it again when
// writing.
template <class TextOf> qsizetype Widest(const Report &report, TextOf textOf)
{
    qsizetype widest = 0;
    for (const RankedTariff &entry : report.ranked)
        widest = std::max(widest, textOf(entry).size());
    return widest;
}

} // namespace

void WriteTable(Output &out, const Report &report)
{
    const auto rankText = [](const RankedTariff &e) { return QString::number(e.rank); };
    const auto operatorText = [](const RankedTariff &e) { return Utf8(InfoOf(e.tariff->op).name); };
    const auto nameText = [](const RankedTariff &e) { return Utf8(e.tariff->name); };
    // The same FloatToStr texts size the columns and fill them, so the widths match the printed
    // numbers.
    const auto totalText = [](const RankedTariff &e) { return FloatToStr(e.total); };
    const auto differenceText = [](const RankedTariff &e) { return FloatToStr(e.difference); };

    const Column rank = Fitting(QStringLiteral("Pořadí"), Align::Right, Widest(report, rankText));
    const Column op =
        Fitting(QStringLiteral("Operátor"), Align::Left, Widest(report, operatorText));
    const Column name = Fitting(QStringLiteral("Tarif"), Align::Left, Widest(report, nameText));
    std::vector<Column> rows;
    // Only bills runs get per-row columns. rows[row] belongs to table row `row`, which the price
    // cells rely on.
    if (report.bills) {
        rows.reserve(report.table.RowCount());
        for (std::size_t row = 0; row < report.table.RowCount(); ++row)
            rows.push_back(Fitting(report.table.Label(row), Align::Right,
                                   Widest(report, [&](const RankedTariff &e) {
                                       return FloatToStr(report.table.Price(row, e.displayIndex));
                                   })));
    }
    // A bills run shows a sum ("Celkem"); a single usage shows one price ("Cena").
    const Column total = Fitting(report.bills ? QStringLiteral("Celkem") : QStringLiteral("Cena"),
                                 Align::Right, Widest(report, totalText));
    const Column difference =
        Fitting(QStringLiteral("Rozdíl"), Align::Right, Widest(report, differenceText));

    out << ' ';
    for (const Column *column : {&rank, &op, &name})
        Cell(out, column->heading, *column);
    for (const Column &column : rows)
        Cell(out, column.heading, column);
    Cell(out, total.heading, total);
    Cell(out, difference.heading, difference);
    out << '\n';

    for (const RankedTariff &entry : report.ranked) {
        // Equal cheapest totals share rank 1, so each of them gets a '*'.
        out << (entry.Cheapest() ? '*' : ' ');
        Cell(out, rankText(entry), rank);
        Cell(out, operatorText(entry), op);
        Cell(out, nameText(entry), name);
        for (std::size_t row = 0; row < rows.size(); ++row)
            Cell(out, FloatToStr(report.table.Price(row, entry.displayIndex)), rows[row]);
        Cell(out, totalText(entry), total);
        Cell(out, differenceText(entry), difference);
        out << '\n';
    }
}
