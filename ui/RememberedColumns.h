#pragma once

#include "bills/ColumnChoice.h"

#include <QString>
#include <optional>

// The columns the user chose for a bills file, remembered in the program's settings file
// (section [Sloupce]) by the file's header captions (SheetPreview::Key), so that the next file
// with the same header is read the same way. A settings file that cannot be read is no choice;
// one that cannot be written keeps the choice for this run alone and says why.
[[nodiscard]] std::optional<ColumnChoice> RememberedColumns(const QString &settingsPath,
                                                            const QString &headerKey);
// Why the choice could not be kept (in Czech), or empty.
[[nodiscard]] QString RememberColumns(const QString &settingsPath, const QString &headerKey,
                                      const ColumnChoice &choice);
