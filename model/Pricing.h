#pragma once

#include "model/Catalogue.h"
#include "model/RateTable.h"
#include "model/Usage.h"

#include <optional>

// The fixed amount of a tariff's formula; not a rate, never stored or edited.
[[nodiscard]] std::optional<double> BaseFee(const Tariff &tariff);

// The price of a tariff for a usage: the fee plus each quantity times its rate, summed in
// extended precision in a fixed order and rounded to double at the end. A result that is not
// finite raises Exception.
[[nodiscard]] double TariffPrice(const Tariff &tariff, const UsageRecord &usage,
                                 const RateTable &rates);
