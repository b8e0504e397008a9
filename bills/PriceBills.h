#pragma once

#include "bills/BillsReader.h"
#include "model/RateTable.h"
#include "report/BillsPrices.h"

#include <QString>
#include <QStringList>
#include <istream>

// Reads a bills file (BillsReader) and prices every bill under the 30 tariffs with `rates`, as
// the windows price one usage. A bill without a label is called by its number ("1", "2", …).
// A fault of the file, a price beyond the range of numbers (at its bill's line) and a file
// without a single bill raise BillsError; `notes` receives what the reader skipped.
[[nodiscard]] BillsPrices PriceBills(std::istream &in, const QString &name, const RateTable &rates,
                                     QStringList &notes);

// What the reader says of a file besides its bills: its notes, how it was read in one line
// (BillsReader::Summary) and the columns it found (BillsReader::Preview).
struct BillsReading {
    QStringList notes;
    QString summary;
    SheetPreview preview;
};

// As above, with the columns as the user chose them where `choice` holds them. A header the
// reader cannot place raises ColumnsUnplaced.
[[nodiscard]] BillsPrices PriceBills(std::istream &in, const QString &name, const RateTable &rates,
                                     const std::optional<ColumnChoice> &choice,
                                     BillsReading &reading);
