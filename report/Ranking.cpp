/*
 * Ranks 30 display-ordered prices and builds the summaries the front ends report. RankPrices fills
 * the rank and order arrays, optionally for one tariff kind. Summarize uses that ranking to fill
 * each line's difference from the cheapest ranked price, its rank and flags, and marks each
 * operator's cheapest. InOrder and RankedInOrder list the lines by price or by display order.
 * CheckDifferences rejects summaries whose differences overflowed.
 */
#include "report/Ranking.h"

#include "platform/Exception.h"
#include "report/TariffKinds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace
{

// The header's 15 significant digits: rounding to these makes differences read as they are shown.
constexpr int ShownDigits = 15;

} // namespace

Ranking RankPrices(std::span<const double, TariffCount> prices, std::optional<TariffKind> kind)
{
    Ranking ranking;
    std::iota(ranking.order.begin(), ranking.order.end(), std::size_t{0});
    const auto &tariffs = TariffsInDisplayOrder();
    // Moves the ranked positions to the front in display order. Without a kind, every position is
    // ranked.
    const auto rankedEnd =
        std::stable_partition(ranking.order.begin(), ranking.order.end(),
                              [&](std::size_t at) { return !kind || tariffs[at]->kind == *kind; });
    ranking.count = static_cast<std::size_t>(rankedEnd - ranking.order.begin());
    // The sort is stable, so equal prices keep their display order; the unranked tail is left as
    // it is.
    std::stable_sort(ranking.order.begin(), rankedEnd,
                     [&](std::size_t a, std::size_t b) { return prices[a] < prices[b]; });
    for (std::size_t i = 0; i < ranking.count; ++i) {
        const std::size_t position = ranking.order[i];
        const std::size_t before = ranking.order[i == 0 ? 0 : i - 1];
        // Trace for prices 5, 7, 7, 9: the ranks are 1, 2, 2 (copied from the previous position)
        // and 4. Unranked positions keep the 0 from value-initialisation.
        ranking.rank[position] = i > 0 && prices[position] == prices[before]
                                     ? ranking.rank[before]
                                     : static_cast<int>(i) + 1;
    }
    // Comparing the first and last ranked price suffices because the ranked positions are sorted.
    // With none ranked, the flag is true.
    ranking.allEqual = ranking.count == 0 ||
                       prices[ranking.order.front()] == prices[ranking.order[ranking.count - 1]];
    return ranking;
}

double Difference(double price, double cheapest)
{
    const double difference = price - cheapest;
    const double magnitude = std::max(std::abs(price), std::abs(cheapest));
    if (difference == 0 || magnitude == 0 || !std::isfinite(difference))
        return difference;
    // For 635.93 and 623.43: log10(635.93) is about 2.8, so floor+1 gives 3 integer digits and
    // 15-3 leaves 12 decimals. The difference rounded to 12 decimals gives 12.5.
    const int decimals = ShownDigits - (static_cast<int>(std::floor(std::log10(magnitude))) + 1);
    // For extreme magnitudes the scale would be enormous or tiny, so the difference is returned
    // unrounded.
    if (decimals > 290 || decimals < -290)
        return difference;
    const long double scale = std::pow(10.0L, decimals);
    return static_cast<double>(std::round(difference * scale) / scale);
}

Summary Summarize(std::span<const double, TariffCount> prices, std::optional<TariffKind> kind)
{
    Summary summary;
    summary.ranking = RankPrices(prices, kind);
    // The difference of an unranked line is also measured against the first cheapest ranked price.
    const double cheapest = prices[summary.ranking.Cheapest()];
    const auto &tariffs = TariffsInDisplayOrder();
    for (std::size_t i = 0; i < TariffCount; ++i) {
        const bool ranked = summary.ranking.rank[i] != 0;
        summary.lines[i] = {tariffs[i],
                            prices[i],
                            Difference(prices[i], cheapest),
                            summary.ranking.rank[i],
                            ranked && summary.ranking.IsCheapest(i),
                            false,
                            ranked};
    }
    // Low and high start at ±infinity, so an operator without ranked lines marks nothing. low <
    // high leaves an operator whose ranked lines all cost the same unmarked.
    for (const Operator op : DisplayOperators) {
        double low = std::numeric_limits<double>::infinity();
        double high = -low;
        for (const TariffLine &line : summary.lines) {
            if (line.ranked && line.tariff->op == op) {
                low = std::min(low, line.price);
                high = std::max(high, line.price);
            }
        }
        for (TariffLine &line : summary.lines) {
            if (line.ranked && line.tariff->op == op)
                line.cheapestOfOperator = low < high && line.price == low;
        }
    }
    return summary;
}

std::array<const TariffLine *, TariffCount> Summary::InOrder(Order order) const
{
    std::array<const TariffLine *, TariffCount> ordered{};
    for (std::size_t i = 0; i < TariffCount; ++i)
        ordered[i] = &lines[order == Order::Price ? ranking.order[i] : i];
    return ordered;
}

std::vector<const TariffLine *> Summary::RankedInOrder(Order order) const
{
    std::vector<const TariffLine *> ranked;
    ranked.reserve(ranking.count);
    for (const TariffLine *line : InOrder(order)) {
        if (line->ranked)
            ranked.push_back(line);
    }
    return ranked;
}

Summary Summarize(const Calculation &calculation)
{
    // The results are already in display order, which Summarize expects.
    std::array<double, TariffCount> prices{};
    for (std::size_t i = 0; i < TariffCount; ++i)
        prices[i] = calculation.results[i].price;
    return Summarize(prices);
}

void CheckDifferences(const Summary &summary)
{
    for (const TariffLine &line : summary.lines) {
        // The flag is ranked only: a difference becomes infinite when price minus cheapest
        // overflows, with prices near the largest numbers of opposite sign.
        if (line.ranked && !std::isfinite(line.difference))
            throw Exception(
                QStringLiteral("Rozdíl tarifu „%1“ od nejlevnějšího je mimo rozsah čísel.")
                    .arg(Utf8(line.tariff->name)));
    }
}
