#pragma once

#include "model/Catalogue.h"
#include "model/RateTable.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// The prices of a run of bills: for each bill its label and the 30 prices in display order; for
// each tariff the total over all bills.
class BillsPrices
{
public:
    void Add(QString label, const std::array<double, TariffCount> &prices);

    [[nodiscard]] std::size_t Count() const { return labels_.size(); }
    [[nodiscard]] const QString &Label(std::size_t bill) const { return labels_[bill]; }
    // The price of a bill under the tariff at `position` of TariffsInDisplayOrder().
    [[nodiscard]] double Price(std::size_t bill, std::size_t position) const
    {
        return chunks_[bill / ChunkBills][(bill % ChunkBills) * TariffCount + position];
    }

    // The totals in display order: each summed in extended precision, rounded once. A total
    // beyond the range of numbers raises Exception naming the tariff.
    [[nodiscard]] std::array<double, TariffCount> Totals() const;

private:
    // The prices in chunks of a fixed size, so that a growing run never copies them.
    static constexpr std::size_t ChunkBills = 4096;
    std::vector<QString> labels_;
    std::vector<std::vector<double>> chunks_;
    std::array<long double, TariffCount> sums_{};
};
