#pragma once

#include "model/Calculation.h"
#include "model/Catalogue.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>

// Where each of 30 prices (a calculation's prices, or the totals of a run of bills), given in
// the order of the results window, stands among the others; or, when one kind of tariff is
// shown alone, where each of that kind stands among its kind.
struct Ranking {
    // 1 for the cheapest; equal prices share a rank and the next rank skips ("1, 2, 2, 4").
    std::array<int, TariffCount> rank{};
    // Positions from the cheapest up; equal prices keep their display order. The tariffs of
    // another kind than the one shown come after them, in display order, with rank 0.
    std::array<std::size_t, TariffCount> order{};
    // How many of `order` are shown: 30, or the tariffs of the kind shown alone.
    std::size_t shown = TariffCount;
    // All prices shown are equal: nothing is the cheapest.
    bool allEqual = false;

    [[nodiscard]] bool IsCheapest(std::size_t position) const
    {
        return !allEqual && rank[position] == 1;
    }
    // The first of the cheapest in display order.
    [[nodiscard]] std::size_t Cheapest() const { return order.front(); }
};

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
    bool shown = true; // false for a tariff of another kind than the one shown alone
};

// The 30 tariffs of a calculation or of a run of bills, ranked.
struct Summary {
    std::array<TariffLine, TariffCount> lines{}; // display order
    Ranking ranking;

    // The lines cheapest first (equal prices in display order; those not shown last), or in
    // display order.
    enum class Order { Price, Display };
    [[nodiscard]] std::array<const TariffLine *, TariffCount> InOrder(Order order) const;
};

// The summary of 30 prices given in display order; with a kind, of that kind's tariffs alone
// (the others are in it, not shown and unranked).
[[nodiscard]] Summary Summarize(std::span<const double, TariffCount> prices,
                                std::optional<TariffKind> kind = std::nullopt);
// The summary of a calculation's prices.
[[nodiscard]] Summary Summarize(const Calculation &calculation);

// Raises Exception naming the first tariff whose difference to the cheapest is beyond the
// range of numbers (prices near the largest numbers of opposite sign).
void CheckDifferences(const Summary &summary);
