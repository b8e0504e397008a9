#pragma once

#include "bills/SheetRows.h"

#include <QString>
#include <istream>
#include <memory>

// The rows of a bills file of any kind the program reads, told by its content: a file that starts
// as a zip archive ("PK\3\4") is a spreadsheet (OpenDocument or Office Open XML,
// bills/Spreadsheet.h), read whole within its limits; anything else is CSV, read a line at a time.
// `in` must outlive the rows. A fault found on opening (a zip that is no spreadsheet, one beyond
// the limits) raises BillsError naming `name`; later faults come from the rows as SheetFault.
[[nodiscard]] std::unique_ptr<SheetRowSource> OpenBillsRows(std::istream &in, const QString &name);
