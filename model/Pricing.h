#pragma once

#include "model/Catalogue.h"
#include "model/RateTable.h"
#include "model/Usage.h"
#include "platform/Exception.h"

#include <array>
#include <optional>
#include <span>

// The names of pricing: PriceOf is one tariff's price, PriceWithTerms the same price with the
// terms it was summed from; AllPrices and AllPricesWithTerms (model/Calculation.h) are the same
// for the 30 tariffs in display order, and refuse a price beyond the range of numbers.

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
[[nodiscard]] TariffResult PriceWithTerms(const Tariff &tariff, const UsageRecord &usage,
                                          const RateTable &rates);

// PriceWithTerms's price alone, the same sum without recording its terms, for front ends that
// price many usages. Never throws; may be infinite.
[[nodiscard]] double PriceOf(const Tariff &tariff, const UsageRecord &usage,
                             const RateTable &rates);

// A price beyond the range of numbers, and the tariff it belongs to; the report words it for
// the user. Message() is a plain technical fallback.
class PriceOutOfRange : public Exception
{
public:
    explicit PriceOutOfRange(const Tariff &tariff);
    [[nodiscard]] const Tariff &OfTariff() const { return *tariff_; }

private:
    const Tariff *tariff_;
};

// Raises PriceOutOfRange when the tariff's price is not finite.
void CheckFinite(const Tariff &tariff, double price);
