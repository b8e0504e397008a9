#pragma once

#include "model/Calculation.h"
#include "report/Ranking.h"

#include <QString>
#include <QStringList>

// The words of the results: what the tooltips (and later the accessible descriptions) say of a
// tariff.

// "226,63 Kč": an amount as the windows show it, a non-breaking space before the currency.
[[nodiscard]] QString AmountText(double value);

// "2. nejlevnější z 30"
[[nodiscard]] QString RankText(int rank);

// "o 226,63 Kč dražší než „Go Quatro“"; empty for the cheapest and when all prices are equal.
[[nodiscard]] QString DifferenceText(const Summary &summary, std::size_t position);

// What a price is made of: the monthly fee first, then each term with a quantity that is not
// zero ("Jiná síť, špička: 5 × 10,4 Kč = 52 Kč"), and the total. The amounts are the terms the
// price was summed from.
[[nodiscard]] QStringList BreakdownLines(const TariffResult &result);

// The tooltip of a tariff in the results window: its rank, the difference to the cheapest and
// the breakdown, one per line.
[[nodiscard]] QString ResultToolTip(const Calculation &calculation, const Summary &summary,
                                    std::size_t position);
