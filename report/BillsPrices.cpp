/*
 * Appends each bill's label and prices to chunked storage and adds the prices to per-tariff long
 * double sums, which Totals rounds once to double and checks.
 */
#include "report/BillsPrices.h"

#include "model/Calculation.h"
#include "platform/Exception.h"

#include <cmath>

void BillsPrices::Add(QString label, const std::array<double, TariffCount> &prices)
{
    // Every ChunkBills bills open a new chunk, reserved in full, so inserts into it never
    // reallocate.
    if (labels_.size() % ChunkBills == 0)
        chunks_.emplace_back().reserve(ChunkBills * TariffCount);
    labels_.push_back(std::move(label));
    chunks_.back().insert(chunks_.back().end(), prices.begin(), prices.end());
    for (std::size_t i = 0; i < TariffCount; ++i)
        sums_[i] += prices[i];
}

std::array<double, TariffCount> BillsPrices::Totals() const
{
    std::array<double, TariffCount> totals{};
    for (std::size_t i = 0; i < TariffCount; ++i) {
        totals[i] = static_cast<double>(sums_[i]);
        if (!std::isfinite(totals[i]))
            throw Exception(QStringLiteral("Součet tarifu „%1“ je mimo rozsah čísel.")
                                .arg(Utf8(TariffsInDisplayOrder()[i]->name)));
    }
    return totals;
}
