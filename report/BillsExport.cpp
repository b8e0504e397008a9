#include "report/BillsExport.h"

#include "platform/Conversions.h"
#include "report/Csv.h"

QString BillsColumnHeading(BillsColumn column)
{
    switch (column) {
    case BillsColumn::Rank:
        return QStringLiteral("Pořadí");
    case BillsColumn::Operator:
        return QStringLiteral("Operátor");
    case BillsColumn::Tariff:
        return QStringLiteral("Tarif");
    case BillsColumn::Total:
        return QStringLiteral("Celkem (Kč)");
    case BillsColumn::Difference:
        return QStringLiteral("Rozdíl (Kč)");
    case BillsColumn::MyDifference:
        break;
    }
    return QStringLiteral("Oproti mému tarifu (Kč)");
}

QStringList BillsHeader(const BillsPrices &prices, bool withMyTariff)
{
    QStringList header{BillsColumnHeading(BillsColumn::Operator),
                       BillsColumnHeading(BillsColumn::Tariff)};
    for (std::size_t bill = 0; bill < prices.Count(); ++bill)
        header << prices.Label(bill);
    header << BillsColumnHeading(BillsColumn::Total) << BillsColumnHeading(BillsColumn::Difference);
    if (withMyTariff)
        header << BillsColumnHeading(BillsColumn::MyDifference);
    header << BillsColumnHeading(BillsColumn::Rank);
    return header;
}

QStringList BillsRow(const BillsPrices &prices, const Summary &totals, std::size_t position,
                     std::optional<std::size_t> myPosition)
{
    const TariffLine &line = totals.lines[position];
    QStringList row{Utf8(InfoOf(line.tariff->op).name), Utf8(line.tariff->name)};
    for (std::size_t bill = 0; bill < prices.Count(); ++bill)
        row << FloatToStr(prices.Price(bill, position));
    row << FloatToStr(line.price) << FloatToStr(line.difference);
    if (myPosition)
        row << FloatToStr(Difference(line.price, totals.lines[*myPosition].price));
    row << QString::number(line.rank);
    return row;
}

QString TabSeparatedBills(const BillsPrices &prices, const Summary &totals,
                          std::span<const std::size_t> order, std::optional<std::size_t> myPosition)
{
    QString text =
        TabSeparatedLine(BillsHeader(prices, myPosition.has_value())) + QLatin1Char('\n');
    for (const std::size_t position : order)
        text +=
            TabSeparatedLine(BillsRow(prices, totals, position, myPosition)) + QLatin1Char('\n');
    return text;
}

QByteArray CsvBills(const BillsPrices &prices, const Summary &totals,
                    std::span<const std::size_t> order, std::optional<std::size_t> myPosition,
                    const QString &fileName, QDate date)
{
    QList<QStringList> table{BillsHeader(prices, myPosition.has_value())};
    for (const std::size_t position : order)
        table << BillsRow(prices, totals, position, myPosition);
    return CsvExport(table,
                     {{QStringLiteral("Soubor s vyúčtováním"), fileName},
                      {QStringLiteral("Počet vyúčtování"), QString::number(prices.Count())}},
                     date);
}

QString DefaultBillsCsvName(QDate date)
{
    return QStringLiteral("sazbomer-vyuctovani-%1.csv").arg(date.toString(Qt::ISODate));
}
