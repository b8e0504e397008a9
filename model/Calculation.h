#pragma once

#include "model/Pricing.h"
#include "model/RateTable.h"
#include "model/Usage.h"

#include <QString>
#include <array>
#include <span>

// A calculation: the usage read from the 14 input texts and the 30 tariffs priced for it, in
// the order of the results window.
struct Calculation {
    UsageRecord usage;
    std::array<TariffResult, TariffCount> results{};
};

// Prices a usage under the 30 tariffs in display order, each with its terms (PriceWithTerms).
// A price beyond the range of numbers raises PriceOutOfRange for the first such tariff.
[[nodiscard]] std::array<TariffResult, TariffCount> AllPricesWithTerms(const UsageRecord &usage,
                                                                       const RateTable &rates);

// AllPricesWithTerms's 30 prices without their terms (the same sums, the same PriceOutOfRange),
// for front ends that price many usages: recording the terms is most of the other's cost.
[[nodiscard]] std::array<double, TariffCount> AllPrices(const UsageRecord &usage,
                                                        const RateTable &rates);

// The calculation run of the program: reads the texts in field order (the first that is no
// number raises EConvertError), then prices them as AllPricesWithTerms does. Every front end prices
// through this function.
[[nodiscard]] Calculation Calculate(std::span<const QString, InputFieldCount> texts,
                                    const RateTable &rates);
