/*
 * Ranks the 30 prices of a calculation and words the results window's tooltip from them:
 * RankResults sorts positions by price and gives equal prices a shared rank, Difference and
 * DifferenceText measure a price against the first cheapest one, and BreakdownLines lists the
 * terms a TariffResult recorded when it was priced.
 */
#include "model/Ranking.h"

#include "platform/Conversions.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{

constexpr int ShownDigits = 15;

// "Jiná síť, špička", "WAP": the network and band of a rate column in words.
QString TermName(RateColumn column)
{
    const ColumnInfo &info = Columns()[static_cast<std::size_t>(column)];
    const QString band = Utf8(info.bandCaption);
    if (info.networkCaption.empty())
        return band;
    // A column with no network caption is its band alone; otherwise the band follows the network
    // with its first letter lowered, as in "Jiná síť, špička".
    return Utf8(info.networkCaption) + QStringLiteral(", ") + band.left(1).toLower() + band.mid(1);
}

QString Number(long double value)
{
    return FloatToStr(static_cast<double>(value));
}

} // namespace

Ranking RankResults(std::span<const TariffResult, TariffCount> results)
{
    Ranking ranking;
    std::iota(ranking.order.begin(), ranking.order.end(), std::size_t{0});
    // stable_sort keeps equal prices in display order, so order.front() is the first cheapest in
    // that order.
    std::stable_sort(ranking.order.begin(), ranking.order.end(), [&](std::size_t a, std::size_t b) {
        return results[a].price < results[b].price;
    });
    for (std::size_t i = 0; i < ranking.order.size(); ++i) {
        const std::size_t position = ranking.order[i];
        const std::size_t before = ranking.order[i == 0 ? 0 : i - 1];
        // A price equal to the one before it in sorted order takes that one's rank; any other
        // takes its one-based place, so prices 5, 7, 7, 9 rank 1, 2, 2, 4.
        ranking.rank[position] = i > 0 && results[position].price == results[before].price
                                     ? ranking.rank[before]
                                     : static_cast<int>(i) + 1;
    }
    ranking.allEqual = results[ranking.order.front()].price == results[ranking.order.back()].price;
    return ranking;
}

double Difference(double price, double cheapest)
{
    const double difference = price - cheapest;
    const double magnitude = std::max(std::abs(price), std::abs(cheapest));
    // Zero magnitude is checked before log10, which has no finite value at 0.
    if (difference == 0 || magnitude == 0 || !std::isfinite(difference))
        return difference;
    // The digits left for decimals after the integer digits of the larger price: for 635.93 and
    // 623.43, floor(log10 635.93) + 1 = 3, so 12 decimals, and 12.4999999999999... rounds to 12.5.
    const int decimals = ShownDigits - (static_cast<int>(std::floor(std::log10(magnitude))) + 1);
    if (decimals > 290 || decimals < -290)
        return difference;
    const long double scale = std::pow(10.0L, decimals);
    return static_cast<double>(std::round(difference * scale) / scale);
}

QString RankText(int rank)
{
    return QStringLiteral("%1. nejlevnější z %2").arg(rank).arg(TariffCount);
}

QString DifferenceText(std::span<const TariffResult, TariffCount> results, const Ranking &ranking,
                       std::size_t position)
{
    if (ranking.allEqual || ranking.rank[position] == 1)
        return {};
    const TariffResult &cheapest = results[ranking.Cheapest()];
    return QStringLiteral("o %1 dražší než %2")
        .arg(FloatToStr(Difference(results[position].price, cheapest.price)),
             Utf8(cheapest.tariff->name));
}

QStringList BreakdownLines(const TariffResult &result)
{
    QStringList lines;
    for (const PriceTerm &term : result.Terms()) {
        if (!term.column) {
            lines << QStringLiteral("Měsíční paušál: ") + Number(term.rate);
        } else if (term.quantity != 0) {
            lines << QStringLiteral("%1: %2 × %3 = %4")
                         .arg(TermName(*term.column), Number(term.quantity), Number(term.rate),
                              Number(term.Amount()));
        }
    }
    lines << QStringLiteral("Celkem: ") + FloatToStr(result.price);
    return lines;
}

QString ResultToolTip(std::span<const TariffResult, TariffCount> results, const Ranking &ranking,
                      std::size_t position)
{
    QStringList lines{RankText(ranking.rank[position])};
    if (const QString difference = DifferenceText(results, ranking, position);
        !difference.isEmpty())
        lines << difference;
    lines << BreakdownLines(results[position]);
    return lines.join(QLatin1Char('\n'));
}
