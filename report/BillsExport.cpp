/*
 * Builds the bills table once, a heading row and then one exact row per position in the given
 * order, and writes it either as tab-separated lines or through CsvExport with the bills file name
 * and bill count below.
 */
#include "report/BillsExport.h"

#include "report/Csv.h"
#include "report/TariffTable.h"

namespace
{

constexpr TableLayout BillsLayout = TableLayout::BillsFile;

QList<QStringList> BillsExportTable(const BillsPrices &prices, const Summary &totals,
                                    std::span<const std::size_t> order,
                                    std::optional<std::size_t> myPosition)
{
    const TariffTable table(totals, myPosition, &prices);
    QList<QStringList> rows{table.Headings(BillsLayout)};
    // Rows follow the order span, not tariff position, so an empty span gives only the heading
    // row.
    for (const std::size_t position : order)
        rows << table.ExactRow(BillsLayout, position);
    return rows;
}

} // namespace

QString TabSeparatedBills(const BillsPrices &prices, const Summary &totals,
                          std::span<const std::size_t> order, std::optional<std::size_t> myPosition)
{
    QString text;
    for (const QStringList &row : BillsExportTable(prices, totals, order, myPosition))
        text += TabSeparatedLine(row) + QLatin1Char('\n');
    return text;
}

QByteArray CsvBills(const BillsPrices &prices, const Summary &totals,
                    std::span<const std::size_t> order, std::optional<std::size_t> myPosition,
                    const QString &fileName, QDate date)
{
    // The count is of bills from prices, not of table rows, which are one per tariff position.
    return CsvExport(BillsExportTable(prices, totals, order, myPosition),
                     {{QStringLiteral("Soubor s vyúčtováním"), fileName},
                      {QStringLiteral("Počet vyúčtování"), QString::number(prices.Count())}},
                     date);
}

QString DefaultBillsCsvName(QDate date)
{
    // The ISO date, yyyy-MM-dd, keeps default names sorting by day.
    return QStringLiteral("sazbomer-vyuctovani-%1.csv").arg(date.toString(Qt::ISODate));
}
