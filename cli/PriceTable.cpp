/*
 * Stores the priced rows in chunks of ChunkRows rows and keeps a running long double sum per
 * tariff. Rank narrows each sum to double, checks that it is finite, and gives each tariff its
 * difference from the cheapest and its rank. It then stable-sorts by total when ordering by price.
 */
#include "cli/PriceTable.h"

#include "cli/CliFailure.h"

#include <algorithm>
#include <cmath>

void PriceTable::Add(const QString &label, const std::array<double, TariffCount> &prices)
{
    // Row 4096 opens chunk 1. Reserving the whole chunk up front means the inserts never
    // reallocate, and Price finds a row at chunk row/4096, offset (row%4096)*TariffCount.
    if (labels_.size() % ChunkRows == 0)
        chunks_.emplace_back().reserve(ChunkRows * TariffCount);
    labels_.push_back(label);
    chunks_.back().insert(chunks_.back().end(), prices.begin(), prices.end());
    for (std::size_t i = 0; i < TariffCount; ++i)
        sums_[i] += prices[i];
}

namespace
{

// Narrowing long double to double can overflow to infinity. The message names the tariff and
// `what`, and is located at `where` only when that is not empty.
[[nodiscard]] double Finite(long double value, const Tariff &tariff, const QString &where,
                            const char *what)
{
    const auto rounded = static_cast<double>(value);
    if (!std::isfinite(rounded)) {
        const QString message = QStringLiteral("%1 tarifu „%2“ je mimo rozsah čísel")
                                    .arg(QString::fromUtf8(what), Utf8(tariff.name));
        throw where.isEmpty() ? BadInputFailure(message) : BadInputAt(where, message);
    }
    return rounded;
}

} // namespace

std::array<RankedTariff, TariffCount> Rank(const PriceTable &table, SortOrder order,
                                           const QString &where)
{
    std::array<RankedTariff, TariffCount> ranked;
    const auto &tariffs = TariffsInDisplayOrder();
    for (std::size_t i = 0; i < TariffCount; ++i)
        ranked[i] = {i, tariffs[i], Finite(table.Sums()[i], *tariffs[i], where, "Součet")};

    const double cheapest =
        std::min_element(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
            return a.total < b.total;
        })->total;
    for (RankedTariff &entry : ranked) {
        // The subtraction is done in long double and checked like the totals.
        entry.difference = Finite(static_cast<long double>(entry.total) - cheapest, *entry.tariff,
                                  where, "Rozdíl");
        // Rank is 1 plus the number of strictly cheaper totals: totals 5, 5 and 7 give ranks 1, 1
        // and 3.
        entry.rank = 1 + static_cast<int>(std::count_if(
                             ranked.begin(), ranked.end(),
                             [&](const RankedTariff &other) { return other.total < entry.total; }));
    }
    // The stable sort keeps display order among equal totals. Catalogue order leaves display order
    // untouched.
    if (order == SortOrder::Price)
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto &a, const auto &b) { return a.total < b.total; });
    return ranked;
}
