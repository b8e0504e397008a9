#pragma once

#include "bills/SheetRows.h"
#include "bills/Zip.h"

#include <QByteArray>
#include <QString>
#include <istream>
#include <memory>
#include <string_view>

// A bills file that is a spreadsheet: a zip archive ("PK\3\4" at its start) holding an
// OpenDocument spreadsheet (its "mimetype" part says so) or an Office Open XML workbook.

[[nodiscard]] bool IsZip(std::string_view head);

// The rest of `in` after `head` (the bytes already taken from it), at most `limit` bytes in all;
// more is a SheetFault.
[[nodiscard]] QByteArray ReadZipWhole(std::istream &in, std::string_view head, qint64 limit);

// The rows of the spreadsheet in `bytes`; a file that is neither raises SheetFault.
[[nodiscard]] std::unique_ptr<SheetRowSource> OpenSpreadsheet(QByteArray bytes,
                                                              ZipLimits limits = {});
