#include "model/Calculation.h"

#include "model/Catalogue.h"

std::array<TariffResult, TariffCount> PriceAll(const UsageRecord &usage, const RateTable &rates)
{
    std::array<TariffResult, TariffCount> results;
    const auto &order = TariffsInDisplayOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
        results[i] = PriceTariff(*order[i], usage, rates);
        CheckFinite(results[i]);
    }
    return results;
}

Calculation Calculate(std::span<const QString, InputFieldCount> texts, const RateTable &rates)
{
    Calculation calculation;
    ReadUsage(texts, calculation.usage);
    calculation.results = PriceAll(calculation.usage, rates);
    return calculation;
}
