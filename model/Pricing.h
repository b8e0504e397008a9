#pragma once

#include "model/Catalogue.h"
#include "model/RateTable.h"
#include "model/Usage.h"

#include <array>
#include <optional>
#include <span>

// The fixed amount of a tariff's formula; not a rate, never stored or edited.
[[nodiscard]] std::optional<double> BaseFee(const Tariff &tariff);

// One term of a price: the monthly fee, or a quantity times one of the tariff's rates. The
// quantity of the other mobile networks is the sum of two fields, in extended precision.
struct PriceTerm {
    std::optional<RateColumn> column; // none for the monthly fee
    long double quantity = 1;         // minutes or messages; 1 for the fee
    long double rate = 0;             // the rate in crowns, or the fee itself
    [[nodiscard]] long double Amount() const { return column ? quantity * rate : rate; }
};

// The price of one tariff and the terms it was summed from, in the order they were added.
struct TariffResult {
    const Tariff *tariff = nullptr;
    double price = 0;
    std::array<PriceTerm, RateColumnCount + 1> termStore{};
    int termCount = 0;
    [[nodiscard]] std::span<const PriceTerm> Terms() const
    {
        return std::span(termStore).first(static_cast<std::size_t>(termCount));
    }
};

// The price of a tariff for a usage with its terms: the fee plus each quantity times its rate,
// summed in extended precision in a fixed order and rounded to double at the end. Never
// throws; the price of huge quantities or rates may be infinite.
[[nodiscard]] TariffResult PriceTariff(const Tariff &tariff, const UsageRecord &usage,
                                       const RateTable &rates);

// PriceTariff's price alone, the same sum without recording its terms, for front ends that
// price many usages. Never throws; may be infinite.
[[nodiscard]] double PriceOnly(const Tariff &tariff, const UsageRecord &usage,
                               const RateTable &rates);

// PriceTariff's price; a result that is not finite raises Exception.
[[nodiscard]] double TariffPrice(const Tariff &tariff, const UsageRecord &usage,
                                 const RateTable &rates);

// Raises Exception, naming the tariff, when its price is not finite.
void CheckFinite(const Tariff &tariff, double price);
void CheckFinite(const TariffResult &result);
