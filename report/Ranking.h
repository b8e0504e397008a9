#pragma once

#include "model/Calculation.h"
#include "model/Catalogue.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// Where each of 30 prices (a calculation's prices, or the totals of a run of bills), given in
// the order of the results window, stands among the others; or, for one kind of tariff alone,
// where each of that kind stands among the others of its kind.
struct Ranking {
    // 1 for the cheapest; equal prices share a rank and the next rank skips ("1, 2, 2, 4"); 0
    // for a tariff left out of the ranking.
    std::array<int, TariffCount> rank{};
    // Positions from the cheapest up; equal prices keep their display order. The tariffs left
    // out follow the ranked ones, in display order.
    std::array<std::size_t, TariffCount> order{};
    // How many tariffs are ranked: the first `count` of `order`.
    std::size_t count = TariffCount;
    // All ranked prices are equal: nothing is the cheapest.
    bool allEqual = false;

    [[nodiscard]] bool IsCheapest(std::size_t position) const
    {
        return !allEqual && rank[position] == 1;
    }
    // The first of the cheapest in display order.
    [[nodiscard]] std::size_t Cheapest() const { return order.front(); }
};

// All 30 tariffs ranked, or those of `kind` alone.
[[nodiscard]] Ranking RankPrices(std::span<const double, TariffCount> prices,
                                 std::optional<TariffKind> kind = std::nullopt);

// How much more a price is than the cheapest, rounded to the 15 significant digits the larger
// of the two is shown with, so that 635.93 - 623.43 reads 12.5 and not 12.4999999999999.
[[nodiscard]] double Difference(double price, double cheapest);

// One tariff as every front end reports it.
struct TariffLine {
    const Tariff *tariff = nullptr;
    double price = 0;      // a calculation's price, or the total of a run of bills
    double difference = 0; // Difference(price, cheapest price shown)
    int rank = 0;          // 0 when not shown
    bool cheapest = false; // Ranking::IsCheapest
    // The lowest price of its operator's group shown (tied ones all are); never when the whole
    // group costs the same.
    bool cheapestOfOperator = false;
    // In the ranking; false for a tariff of another kind than the one asked for (rank 0, never
    // the cheapest, its difference to the cheapest of the kind all the same).
    bool ranked = true;
};

// The 30 tariffs of a calculation or of a run of bills, ranked.
struct Summary {
    std::array<TariffLine, TariffCount> lines{}; // display order
    Ranking ranking;

    // The lines cheapest first (equal prices in display order; those not shown last), or in
    // display order.
    enum class Order { Price, Display };
    [[nodiscard]] std::array<const TariffLine *, TariffCount> InOrder(Order order) const;
    // ... the ranked lines alone.
    [[nodiscard]] std::vector<const TariffLine *> RankedInOrder(Order order) const;
};

// The summary of 30 prices given in display order: all 30 tariffs ranked, or those of `kind`
// alone (the cheapest of that kind marked, each operator's cheapest among them).
[[nodiscard]] Summary Summarize(std::span<const double, TariffCount> prices,
                                std::optional<TariffKind> kind = std::nullopt);
// The summary of a calculation's prices.
[[nodiscard]] Summary Summarize(const Calculation &calculation);

// Raises Exception naming the first ranked tariff whose difference to the cheapest is beyond the
// range of numbers (prices near the largest numbers of opposite sign).
void CheckDifferences(const Summary &summary);
