#include "model/Calculation.h"

#include "model/Catalogue.h"

#include <utility>

std::array<TariffResult, TariffCount> AllPricesWithTerms(const UsageRecord &usage,
                                                         const RateTable &rates)
{
    // Each result is made in its place (a braced list is evaluated left to right), instead of
    // a default-made array that every price is then copied over: the 30 results are large.
    const auto &order = TariffsInDisplayOrder();
    const auto results = [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        return std::array<TariffResult, TariffCount>{PriceWithTerms(*order[I], usage, rates)...};
    }
    (std::make_index_sequence<TariffCount>{});
    for (const TariffResult &result : results)
        CheckFinite(*result.tariff, result.price);
    return results;
}

std::array<double, TariffCount> AllPrices(const UsageRecord &usage, const RateTable &rates)
{
    std::array<double, TariffCount> prices{};
    const auto &order = TariffsInDisplayOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        prices[i] = PriceOf(*order[i], usage, rates);
    for (std::size_t i = 0; i < order.size(); ++i)
        CheckFinite(*order[i], prices[i]);
    return prices;
}

Calculation Calculate(std::span<const QString, InputFieldCount> texts, const RateTable &rates)
{
    Calculation calculation;
    ReadUsage(texts, calculation.usage);
    calculation.results = AllPricesWithTerms(calculation.usage, rates);
    return calculation;
}
