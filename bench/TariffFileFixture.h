#pragma once

#include "model/RateTable.h"

#include <QByteArray>
#include <QString>
#include <array>

// A tariff file as the program leaves it after "Uložit" with every field showing its default
// rate: the flag "1" and all 330 rate keys. Written through the program's own save, so the
// bytes are exactly the program's.
[[nodiscard]] std::array<QString, RateCount> DefaultFieldTexts();
// Writes the full file at `path` (a path with a directory) and returns its bytes.
QByteArray WriteFullTariffFile(const QString &path);
