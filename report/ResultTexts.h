#pragma once

#include "model/Calculation.h"
#include "report/Amounts.h"
#include "report/BillsPrices.h"
#include "report/Ranking.h"

#include <QString>
#include <QStringList>
#include <optional>

// The words of the results: what the tooltips (and later the accessible descriptions) say of a
// tariff.

// "2. nejlevnější z 30"
[[nodiscard]] QString RankText(int rank);

// "o 226,63 Kč dražší než „Go Quatro“"; for a tariff tied for the cheapest the others it ties
// with, in display order ("stejně levný jako „Go Fun“ a „Oskarta“"); empty for the one
// cheapest and when all prices are equal.
[[nodiscard]] QString DifferenceText(const Summary &summary, std::size_t position);

// What a price is made of: the monthly fee first, then each term with a quantity that is not
// zero ("Jiná síť, špička: 5 × 10,4 Kč = 52 Kč"), and the total. The amounts are the terms the
// price was summed from.
[[nodiscard]] QStringList BreakdownLines(const TariffResult &result);

// "o 12,5 Kč levnější než můj tarif" / "o 3 Kč dražší než můj tarif"; empty for my tariff
// itself and at the same price.
[[nodiscard]] QString MyTariffDifferenceText(const Summary &summary, std::size_t position,
                                             std::size_t myPosition);

// What the results come to, in one sentence: the cheapest (every one of them when tied, with
// their operators) and its price as money, and with my tariff chosen what the cheapest saves
// against it, per month and per year, from the prices as shown: "Nejlevnější je „Na zisk“
// (Oskar): 844,30 Kč měsíčně, o 916,31 Kč měsíčně (10 995,72 Kč ročně) méně než váš tarif
// „Relax“." "Všechny tarify stojí stejně: 0,00 Kč měsíčně." when nothing is cheaper.
[[nodiscard]] QString ResultsSentence(const Summary &summary,
                                      std::optional<std::size_t> myPosition);

// What the cheapest saves against my tariff, as the command line's table ends, the amounts as
// money (MoneyNumber in `decimal`) made from the prices as shown: per month and per year for one
// month's usage ("„Go Quatro“ ušetří oproti tarifu „Relax“ 226.63 Kč měsíčně, 2 719.56 Kč
// ročně"), or for the period of a number of bills ("„Na zisk“ ušetří oproti tarifu „Relax“
// 9 631,24 Kč za 12 vyúčtování"). "Váš tarif „Relax“ je nejlevnější." when nothing ranked is
// cheaper. With one kind alone and mine of the other, the sentence first says so ("Váš tarif
// „Relax“ je jiného druhu (paušál) a v tabulce není.") and still gives the saving, or says that
// no tariff shown is cheaper.
[[nodiscard]] QString MoneySavingText(const Summary &summary, std::size_t myPosition,
                                      std::optional<std::size_t> bills, QChar decimal);

// What a run of bills comes to, as one sentence: the cheapest over the run (the kind's cheapest
// when one kind is shown alone; every one of them when tied), its total, its average a bill
// (with more than one bill) and, with my tariff chosen, what it saves against mine:
// "Nejlevnější za 12 vyúčtování je „Na zisk“: 10 230,83 Kč (průměrně 852,57 Kč měsíčně),
// o 9 631,24 Kč méně než váš tarif „Relax“ (802,60 Kč měsíčně)." The saving is the difference
// of the totals as shown. Empty for no bills.
[[nodiscard]] QString BillsSummaryText(const Summary &totals, std::size_t billCount,
                                       std::optional<std::size_t> myPosition,
                                       std::optional<TariffKind> kind);
// The same with the bills themselves: with more than one bill and one cheapest, how often it
// was the cheapest of the tariffs shown (tied counts): "… Nejlevnější byl v 9 z 12 měsíců."
[[nodiscard]] QString BillsSummaryText(const Summary &totals, const BillsPrices &bills,
                                       std::optional<std::size_t> myPosition,
                                       std::optional<TariffKind> kind);
// In how many bills the tariff at `position` cost no more than any tariff ranked in `totals`.
[[nodiscard]] std::size_t MonthsCheapest(const Summary &totals, const BillsPrices &bills,
                                         std::size_t position);

// The tooltip of a tariff in the results window: its rank, the difference to the cheapest and
// to my tariff (when one is chosen), the breakdown and the tariff's kind, one per line.
[[nodiscard]] QString ResultToolTip(const Calculation &calculation, const Summary &summary,
                                    std::size_t position,
                                    std::optional<std::size_t> myPosition = std::nullopt);

// "Relax: 635,93 Kč": a price label's accessible name.
[[nodiscard]] QString ResultAccessibleName(const TariffLine &line);

// A price label's accessible description: the marks in words (MarkWords), then what the
// tooltip says, one per line.
[[nodiscard]] QString ResultAccessibleDescription(const Calculation &calculation,
                                                  const Summary &summary, std::size_t position,
                                                  std::optional<std::size_t> myPosition);
