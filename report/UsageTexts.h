#pragma once

#include "model/Profiles.h"
#include "model/Usage.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The 14 field texts of a profile, as the main window's fields and the command line take them.
[[nodiscard]] std::array<QString, InputFieldCount> ProfileFieldTexts(const UsageProfile &profile);

// A quantity typed on the command line: the empty text and "-" are an empty field (0); anything
// else is a number with a decimal comma or point.
[[nodiscard]] std::optional<double> ReadQuantityText(QStringView text);

// The usage in words, each field that is not zero: "Eurotel, špička: 10; WAP: 3;
// Počet odeslaných SMS: 25", or "žádné využití".
[[nodiscard]] QString UsageText(const UsageRecord &usage);
