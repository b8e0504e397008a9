#pragma once

#include "bills/SheetRows.h"

#include <QString>
#include <istream>
#include <memory>

// The rows of a bills file of any kind the program reads, told by its content: today CSV.
// `name` is the file as messages call it.
[[nodiscard]] std::unique_ptr<SheetRowSource> OpenBillsRows(std::istream &in, const QString &name);
