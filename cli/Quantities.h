#pragma once

#include "model/Usage.h"

#include <QStringView>
#include <array>
#include <optional>
#include <string_view>

// The 14 usage quantities in the main window's field order (Edit1..Edit14), as the help and
// the man page name them.
inline constexpr std::array<std::string_view, InputFieldCount> QuantityNames = {
    "Eurotel, špička",  "Eurotel, mimo špičku",  "Eurotel, noční hodiny",
    "Oskar, špička",    "Oskar, mimo špičku",    "Oskar, noční hodiny",
    "T-Mobile, špička", "T-Mobile, mimo špičku", "T-Mobile, noční hodiny",
    "Telecom, špička",  "Telecom, mimo špičku",  "Telecom, noční hodiny",
    "WAP (minuty)",     "počet odeslaných SMS"};

// A quantity typed on the command line or in a bills file: the empty text and "-" are an empty
// field (0); anything else is a number with a decimal comma or point.
[[nodiscard]] std::optional<double> ReadQuantityText(QStringView text);

// The usage of 14 texts in field order, `textOf(i)` giving the i-th; `onBad(i)` is called for
// the first text that is no number and must throw.
template <class TextOf, class OnBad>
[[nodiscard]] UsageRecord ReadUsageTexts(TextOf textOf, OnBad onBad)
{
    UsageRecord usage;
    for (std::size_t i = 0; i < InputFieldCount; ++i) {
        const std::optional<double> value = ReadQuantityText(textOf(i));
        if (!value)
            onBad(i);
        usage.*InputFields[i].target = *value;
    }
    return usage;
}
