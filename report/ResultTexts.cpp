#include "report/ResultTexts.h"

#include "platform/Conversions.h"
#include "report/Captions.h"
#include "report/Quoting.h"
#include "report/TariffKinds.h"
#include "report/TariffTable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// "A", "A a B", "A, B a C".
QString Enumeration(QStringList items)
{
    const QString last = items.takeLast();
    return items.isEmpty() ? last : items.join(QStringLiteral(", ")) + QStringLiteral(" a ") + last;
}

} // namespace

QString RankText(int rank)
{
    return QStringLiteral("%1. nejlevnější z %2").arg(rank).arg(TariffCount);
}

QString DifferenceText(const Summary &summary, std::size_t position)
{
    const TariffLine &line = summary.lines[position];
    if (summary.ranking.allEqual)
        return {};
    if (line.rank == 1) {
        QStringList others;
        for (const TariffLine &other : summary.lines) {
            if (other.rank == 1 && &other != &line)
                others << Quoted(Utf8(other.tariff->name));
        }
        return others.isEmpty() ? QString()
                                : QStringLiteral("stejně levný jako ") + Enumeration(others);
    }
    const Tariff &cheapest = *summary.lines[summary.ranking.Cheapest()].tariff;
    return QStringLiteral("o %1 dražší než %2")
        .arg(AmountText(line.difference), Quoted(Utf8(cheapest.name)));
}

QStringList BreakdownLines(const TariffResult &result)
{
    QStringList lines;
    for (const PriceTerm &term : result.Terms()) {
        if (!term.column)
            lines.prepend(QStringLiteral("Měsíční paušál: ") +
                          AmountText(static_cast<double>(term.rate)));
        else if (term.quantity != 0)
            lines << QStringLiteral("%1: %2 × %3 = %4")
                         .arg(ColumnCaption(*term.column),
                              FloatToStr(static_cast<double>(term.quantity)),
                              AmountText(static_cast<double>(term.rate)),
                              AmountText(static_cast<double>(term.Amount())));
    }
    lines << QStringLiteral("Celkem: ") + AmountText(result.price);
    return lines;
}

QString MyTariffDifferenceText(const Summary &summary, std::size_t position, std::size_t myPosition)
{
    const double price = summary.lines[position].price;
    const double mine = summary.lines[myPosition].price;
    if (position == myPosition || price == mine)
        return {};
    return QStringLiteral("o %1 %2 než můj tarif")
        .arg(AmountText(price < mine ? Difference(mine, price) : Difference(price, mine)),
             price < mine ? QStringLiteral("levnější") : QStringLiteral("dražší"));
}

namespace
{

QString MineIsCheapestText(const TariffLine &mine)
{
    return QStringLiteral("Váš tarif %1 je nejlevnější.").arg(Utf8(mine.tariff->name));
}

// "Go Quatro ušetří oproti tarifu Relax " and the amounts.
QString SavingSentence(const TariffLine &cheapest, const TariffLine &mine, const QString &amounts)
{
    return QStringLiteral("%1 ušetří oproti tarifu %2 %3")
        .arg(Utf8(cheapest.tariff->name), Utf8(mine.tariff->name), amounts);
}

QString PerMonthAndYear(const QString &monthly, const QString &yearly)
{
    return QStringLiteral("%1\u00A0Kč měsíčně, %2\u00A0Kč ročně").arg(monthly, yearly);
}

} // namespace

QString SavingText(const Summary &summary, std::size_t myPosition)
{
    const TariffLine &mine = summary.lines[myPosition];
    const TariffLine &cheapest = summary.lines[summary.ranking.Cheapest()];
    if (mine.rank == 1)
        return MineIsCheapestText(mine);
    const double monthly = Difference(mine.price, cheapest.price);
    return SavingSentence(
        cheapest, mine,
        PerMonthAndYear(GroupedNumber(monthly),
                        GroupedNumber(Difference(12 * mine.price, 12 * cheapest.price))));
}

QString MoneySavingText(const Summary &summary, std::size_t myPosition,
                        std::optional<std::size_t> bills, QChar decimal)
{
    const TariffLine &mine = summary.lines[myPosition];
    const TariffLine &cheapest = summary.lines[summary.ranking.Cheapest()];
    if (!(cheapest.price < mine.price))
        return mine.ranked ? MineIsCheapestText(mine)
                           : QStringLiteral("Žádný zobrazený tarif není levnější než váš tarif %1.")
                                 .arg(Utf8(mine.tariff->name));
    const double saving = Difference(mine.price, cheapest.price);
    if (bills)
        return SavingSentence(cheapest, mine,
                              QStringLiteral("%1\u00A0Kč za %2 vyúčtování")
                                  .arg(MoneyNumber(saving, decimal))
                                  .arg(*bills));
    return SavingSentence(
        cheapest, mine,
        PerMonthAndYear(MoneyNumber(saving, decimal),
                        MoneyNumber(Difference(12 * mine.price, 12 * cheapest.price), decimal)));
}

QString CheapestText(const Summary &summary)
{
    const TariffLine &first = summary.lines[summary.ranking.Cheapest()];
    if (summary.ranking.allEqual)
        return QStringLiteral("Všechny tarify stojí stejně: %1.").arg(AmountText(first.price));
    QStringList names;
    for (const TariffLine &line : summary.lines) {
        if (line.cheapest)
            names << Utf8(line.tariff->name);
    }
    return (names.size() == 1 ? QStringLiteral("Nejlevnější je %1: %2.")
                              : QStringLiteral("Nejlevnější jsou %1: %2."))
        .arg(Enumeration(names), AmountText(first.price));
}

namespace
{

// „Go Quatro“, „Go Fun“ a váš tarif „Twist SMS“
QString NamesOf(const std::vector<const TariffLine *> &lines, const TariffLine *mine)
{
    QStringList names;
    for (const TariffLine *line : lines)
        names << (line == mine ? QStringLiteral("váš tarif ") : QString()) +
                     Quoted(Utf8(line->tariff->name));
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" a ") + last;
}

// ", o 9 631,24 Kč méně než váš tarif „Relax“" against a tariff not among the cheapest shown.
QString AgainstMine(double cheapest, const TariffLine &mine)
{
    const QString name = Quoted(Utf8(mine.tariff->name));
    if (mine.price == cheapest)
        return QStringLiteral(", stejně jako váš tarif %1").arg(name);
    const bool less = cheapest < mine.price;
    return QStringLiteral(", o %1 %2 než váš tarif %3")
        .arg(MoneyText(less ? Difference(mine.price, cheapest) : Difference(cheapest, mine.price)),
             less ? QStringLiteral("méně") : QStringLiteral("více"), name);
}

} // namespace

QString BillsSummaryText(const Summary &totals, std::size_t billCount,
                         std::optional<std::size_t> myPosition, std::optional<TariffKind> kind)
{
    if (billCount == 0)
        return {};
    const TariffLine *const mine = myPosition ? &totals.lines[*myPosition] : nullptr;
    std::vector<const TariffLine *> cheapest;
    for (std::size_t i = 0; i < totals.ranking.count; ++i) {
        const TariffLine &line = totals.lines[totals.ranking.order[i]];
        if (totals.ranking.allEqual || line.rank == 1)
            cheapest.push_back(&line);
    }
    const double total = cheapest.front()->price;
    const QString count = QStringLiteral("za %1 vyúčtování").arg(billCount);
    QString text;
    if (totals.ranking.allEqual && cheapest.size() > 1) {
        // "Všechny tarify", "Všechny předplacené karty"
        const QString all = kind ? QStringLiteral("Všechny ") + LowerFirst(KindsShownName(kind))
                                 : KindsShownName(kind);
        text = QStringLiteral("%1 stojí %2 stejně").arg(all, count);
    } else {
        const bool one = cheapest.size() == 1;
        const QString what = !kind ? QString()
                             : one ? QLatin1Char(' ') + LowerFirst(KindName(*kind))
                                   : QLatin1Char(' ') + LowerFirst(KindsShownName(kind));
        text = QStringLiteral("Nejlevnější%1 %2 %3 %4")
                   .arg(what, count, one ? QStringLiteral("je") : QStringLiteral("jsou"),
                        NamesOf(cheapest, mine));
    }
    text += QStringLiteral(": ") + MoneyText(total);
    if (billCount > 1)
        text += QStringLiteral(" (průměrně %1 měsíčně)")
                    .arg(MoneyText(total / static_cast<double>(billCount)));
    if (mine && std::find(cheapest.begin(), cheapest.end(), mine) == cheapest.end())
        text += AgainstMine(total, *mine);
    return text + QLatin1Char('.');
}

namespace
{

QStringList ToolTipLines(const Calculation &calculation, const Summary &summary,
                         std::size_t position, std::optional<std::size_t> myPosition)
{
    QStringList lines{RankText(summary.lines[position].rank)};
    if (const QString difference = DifferenceText(summary, position); !difference.isEmpty())
        lines << difference;
    if (myPosition) {
        if (const QString mine = MyTariffDifferenceText(summary, position, *myPosition);
            !mine.isEmpty())
            lines << mine;
    }
    lines << BreakdownLines(calculation.results[position])
          << KindLine(summary.lines[position].tariff->kind);
    return lines;
}

} // namespace

QString ResultToolTip(const Calculation &calculation, const Summary &summary, std::size_t position,
                      std::optional<std::size_t> myPosition)
{
    return ToolTipLines(calculation, summary, position, myPosition).join(QLatin1Char('\n'));
}

QString ResultAccessibleName(const TariffLine &line)
{
    return QStringLiteral("%1: %2").arg(Utf8(line.tariff->name), AmountText(line.price));
}

QString ResultAccessibleDescription(const Calculation &calculation, const Summary &summary,
                                    std::size_t position, std::optional<std::size_t> myPosition)
{
    return (MarkWords(summary.lines[position], myPosition == position) +
            ToolTipLines(calculation, summary, position, myPosition))
        .join(QLatin1Char('\n'));
}
