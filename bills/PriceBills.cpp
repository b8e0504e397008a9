/*
 * Opens a bills file as rows and lets BillsReader turn them into bills one at a time. Each bill is
 * priced with AllPrices under rates, and the result goes into BillsPrices under its label. The
 * reader's notes, summary and preview are taken after the last bill, so they cover the whole file.
 * The short form gives no column choice and keeps only the notes.
 */
#include "bills/PriceBills.h"

#include "bills/BillsFile.h"
#include "bills/BillsReader.h"
#include "model/Calculation.h"
#include "platform/Exception.h"
#include "report/ErrorTexts.h"

BillsPrices PriceBills(std::istream &in, const QString &name, const RateTable &rates,
                       QStringList &notes)
{
    BillsReading reading;
    BillsPrices prices = PriceBills(in, name, rates, std::nullopt, reading);
    notes = std::move(reading.notes);
    return prices;
}

BillsPrices PriceBills(std::istream &in, const QString &name, const RateTable &rates,
                       const std::optional<ColumnChoice> &choice, BillsReading &reading)
{
    BillsPrices prices;
    const std::unique_ptr<SheetRowSource> rows = OpenBillsRows(in, name);
    BillsReader reader(*rows, name, choice);
    Bill bill;
    while (reader.Next(bill)) {
        // An unlabelled bill after two priced ones is called "3".
        QString label =
            bill.label.isEmpty() ? QString::number(prices.Count() + 1) : std::move(bill.label);
        try {
            prices.Add(std::move(label), AllPrices(bill.usage, rates));
        } catch (const Exception &error) { // a price beyond the range of numbers
            // A pricing Exception becomes a BillsError at the bill's line, with the file's name in
            // its text.
            throw BillsError(
                QStringLiteral("%1:%2: %3").arg(name).arg(bill.line).arg(ErrorText(error)),
                bill.line, 0);
        }
    }
    reading.notes = reader.Notes();
    reading.summary = reader.Summary();
    reading.preview = reader.Preview();
    return prices;
}
