#pragma once

#include "cli/Options.h"
#include "model/Catalogue.h"

#include <QString>
#include <array>
#include <vector>

// The prices of every usage priced in one run, 30 per row in the order of the results window,
// and the sum per tariff. Holds 30 doubles and the label per row.
class PriceTable
{
public:
    // Adds a priced row: the 30 prices in display order.
    void Add(const QString &label, const std::array<double, TariffCount> &prices);

    [[nodiscard]] std::size_t RowCount() const { return labels_.size(); }
    [[nodiscard]] const QString &Label(std::size_t row) const { return labels_[row]; }
    // The price of row `row` under the tariff at `displayIndex` of TariffsInDisplayOrder().
    [[nodiscard]] double Price(std::size_t row, std::size_t displayIndex) const
    {
        return chunks_[row / ChunkRows][(row % ChunkRows) * TariffCount + displayIndex];
    }
    // The sums per tariff in extended precision, in display order.
    [[nodiscard]] const std::array<long double, TariffCount> &Sums() const { return sums_; }

private:
    // The prices in chunks of a fixed size, so that a growing table never copies them.
    static constexpr std::size_t ChunkRows = 4096;
    std::vector<QString> labels_;
    std::vector<std::vector<double>> chunks_;
    std::array<long double, TariffCount> sums_{};
};

// One tariff of the summary: its price over all rows, rank (1 for the cheapest; equal prices
// share a rank) and what it costs more than the cheapest.
struct RankedTariff {
    std::size_t displayIndex = 0;
    const Tariff *tariff = nullptr;
    double total = 0;
    double difference = 0;
    int rank = 0;
    [[nodiscard]] bool Cheapest() const { return rank == 1; }
};

// The 30 tariffs in the order asked for. A total or difference beyond the range of numbers
// raises CliFailure naming the tariff, located at `where` (the bills file) when not empty.
[[nodiscard]] std::array<RankedTariff, TariffCount> Rank(const PriceTable &table, SortOrder order,
                                                         const QString &where);
