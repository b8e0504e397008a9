#pragma once

#include "model/Pricing.h"

#include <QString>
#include <QStringList>
#include <array>
#include <span>

// Where each of the 30 prices of a calculation stands among the others.
struct Ranking {
    // 1 for the cheapest; equal prices share a rank and the next rank skips ("1, 2, 2, 4").
    std::array<int, TariffCount> rank{};
    // Positions in the results from the cheapest up; equal prices keep their display order.
    std::array<std::size_t, TariffCount> order{};
    // All 30 prices are equal: nothing is the cheapest.
    bool allEqual = false;

    [[nodiscard]] bool IsCheapest(std::size_t position) const
    {
        return !allEqual && rank[position] == 1;
    }
    // The first of the cheapest in display order.
    [[nodiscard]] std::size_t Cheapest() const { return order.front(); }
};

[[nodiscard]] Ranking RankResults(std::span<const TariffResult, TariffCount> results);

// How much more a price is than the cheapest, rounded to the 15 significant digits the larger
// of the two is shown with, so that 635.93 - 623.43 reads 12.5 and not 12.4999999999999.
[[nodiscard]] double Difference(double price, double cheapest);

// "2. nejlevnější z 30"
[[nodiscard]] QString RankText(int rank);

// "o 12,5 dražší než Go Quatro"; empty for the cheapest and when all prices are equal.
[[nodiscard]] QString DifferenceText(std::span<const TariffResult, TariffCount> results,
                                     const Ranking &ranking, std::size_t position);

// What a price is made of, one line per term it was summed from: the monthly fee, each term
// with a quantity that is not zero ("Jiná síť, špička: 5 × 10,4 = 52"), and the total.
[[nodiscard]] QStringList BreakdownLines(const TariffResult &result);

// The tooltip of a tariff in the results window: its rank, the difference to the cheapest and
// the breakdown.
[[nodiscard]] QString ResultToolTip(std::span<const TariffResult, TariffCount> results,
                                    const Ranking &ranking, std::size_t position);
