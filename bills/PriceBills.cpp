#include "bills/PriceBills.h"

#include "bills/BillsFile.h"
#include "bills/BillsReader.h"
#include "model/Calculation.h"
#include "platform/Exception.h"
#include "report/ErrorTexts.h"

BillsPrices PriceBills(std::istream &in, const QString &name, const RateTable &rates,
                       QStringList &notes)
{
    BillsPrices prices;
    const std::unique_ptr<SheetRowSource> rows = OpenBillsRows(in, name);
    BillsReader reader(*rows, name);
    Bill bill;
    while (reader.Next(bill)) {
        QString label =
            bill.label.isEmpty() ? QString::number(prices.Count() + 1) : std::move(bill.label);
        try {
            prices.Add(std::move(label), AllPrices(bill.usage, rates));
        } catch (const Exception &error) { // a price beyond the range of numbers
            throw BillsError(
                QStringLiteral("%1:%2: %3").arg(name).arg(bill.line).arg(ErrorText(error)),
                bill.line, 0);
        }
    }
    notes = reader.Notes();
    if (prices.Count() == 0)
        throw BillsError(QStringLiteral("%1: soubor neobsahuje žádné vyúčtování").arg(name), 0, 0);
    return prices;
}
