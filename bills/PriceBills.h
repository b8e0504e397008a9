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
