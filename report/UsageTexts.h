#pragma once

#include "model/Profiles.h"
#include "model/Usage.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The name of profile `index` (0-based, as UsageProfiles): "Málo", "Středně", "Hodně",
// "Student", "Rodina", "Zaměstnání"; the caption of its button in the main window and the name
// the command line takes.
[[nodiscard]] QString ProfileName(int index);

// The 14 field texts of a profile, as the main window's fields and the command line take them.
[[nodiscard]] std::array<QString, InputFieldCount> ProfileFieldTexts(const UsageProfile &profile);

// A quantity typed on the command line: the empty text and "-" are an empty field (0); anything
// else is a number with a decimal comma or point.
[[nodiscard]] std::optional<double> ReadQuantityText(QStringView text);

// The usage in words, each field that is not zero: "Eurotel, špička: 10; WAP: 3;
// Počet odeslaných SMS: 25", or "žádné využití".
[[nodiscard]] QString UsageText(const UsageRecord &usage);
