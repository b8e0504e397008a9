/*
 * Builds the Czech sentences, tooltips and accessible texts about a ranked Summary. That covers
 * one calculation or the totals of a run of bills, optionally measured against the user's own
 * tariff. Helpers pick the cheapest ranked lines, name tariffs with Czech quotes and list them as
 * "A, B a C". Tooltip and accessible description share ToolTipLines, so both show the same rank,
 * differences, price breakdown and kind.
 */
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
    // Expects at least one item. ["A","B","C"] gives "A, B a C" and ["A"] gives "A".
    const QString last = items.takeLast();
    return items.isEmpty() ? last : items.join(QStringLiteral(", ")) + QStringLiteral(" a ") + last;
}

} // namespace

QString RankText(int rank)
{
    // For example "3. nejlevnější z 30".
    return QStringLiteral("%1. nejlevnější z %2").arg(rank).arg(TariffCount);
}

QString DifferenceText(const Summary &summary, std::size_t position)
{
    const TariffLine &line = summary.lines[position];
    // When all ranked prices are equal, nothing is cheaper or dearer, so there is no line.
    if (summary.ranking.allEqual)
        return {};
    // A cheapest tariff names the others tied at rank 1. If it is the only cheapest, it gets no
    // line.
    if (line.rank == 1) {
        QStringList others;
        for (const TariffLine &other : summary.lines) {
            if (other.rank == 1 && &other != &line)
                others << Quoted(Utf8(other.tariff->name));
        }
        return others.isEmpty() ? QString()
                                : QStringLiteral("stejně levný jako ") + Enumeration(others);
    }
    // The rest are compared with the first cheapest in display order, using the difference
    // Summarize stored.
    const Tariff &cheapest = *summary.lines[summary.ranking.Cheapest()].tariff;
    return QStringLiteral("o %1 dražší než %2")
        .arg(AmountText(line.difference), Quoted(Utf8(cheapest.name)));
}

QStringList BreakdownLines(const TariffResult &result)
{
    QStringList lines;
    // The monthly fee (a term without a column) is prepended, so it leads whatever its place among
    // the terms. Usage terms with zero quantity are left out, and the total comes last.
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
    // If the price is larger, it is Difference(price, mine), and if smaller, Difference(mine,
    // price), so the amount is never negative and the word gives the direction.
    if (position == myPosition || price == mine)
        return {};
    return QStringLiteral("o %1 %2 než můj tarif")
        .arg(AmountText(price < mine ? Difference(mine, price) : Difference(price, mine)),
             price < mine ? QStringLiteral("levnější") : QStringLiteral("dražší"));
}

namespace
{

// „Go Quatro“, „Go Fun“ a váš tarif „Twist SMS“; with `operators` the last of each operator's
// run followed by its operator: „Go Quatro“, „Go Fun“ (Eurotel) a „Na zisk“ (Oskar).
QString NamesOf(const std::vector<const TariffLine *> &lines, const TariffLine *mine,
                bool operators = false)
{
    QStringList names;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Tariff &tariff = *lines[i]->tariff;
        // The operator name follows the last of each run of consecutive lines of one operator, so
        // the lines' order decides how often it appears.
        const bool lastOfOperator = i + 1 == lines.size() || lines[i + 1]->tariff->op != tariff.op;
        names << (lines[i] == mine ? QStringLiteral("váš tarif ") : QString()) +
                     Quoted(Utf8(tariff.name)) +
                     (operators && lastOfOperator
                          ? QStringLiteral(" (%1)").arg(Utf8(InfoOf(tariff.op).name))
                          : QString());
    }
    return Enumeration(names);
}

// The cheapest ranked lines, in display order (every one when all cost the same).
std::vector<const TariffLine *> CheapestLines(const Summary &summary)
{
    std::vector<const TariffLine *> cheapest;
    // All picked lines share the lowest price, and ranking.order keeps equal prices in display
    // order, so the result is in display order.
    for (std::size_t i = 0; i < summary.ranking.count; ++i) {
        const TariffLine &line = summary.lines[summary.ranking.order[i]];
        if (summary.ranking.allEqual || line.rank == 1)
            cheapest.push_back(&line);
    }
    return cheapest;
}

QString MineIsCheapestText(const TariffLine &mine)
{
    return QStringLiteral("Váš tarif %1 je nejlevnější.").arg(Quoted(Utf8(mine.tariff->name)));
}

// "„Go Quatro“ ušetří oproti tarifu „Relax“ " and the amounts.
QString SavingSentence(const TariffLine &cheapest, const TariffLine &mine, const QString &amounts)
{
    return QStringLiteral("%1 ušetří oproti tarifu %2 %3")
        .arg(Quoted(Utf8(cheapest.tariff->name)), Quoted(Utf8(mine.tariff->name)), amounts);
}

QString PerMonthAndYear(const QString &monthly, const QString &yearly)
{
    return QStringLiteral("%1 měsíčně, %2 ročně").arg(WithCurrency(monthly), WithCurrency(yearly));
}

} // namespace

QString ResultsSentence(const Summary &summary, std::optional<std::size_t> myPosition)
{
    const TariffLine *const mine = myPosition ? &summary.lines[*myPosition] : nullptr;
    const std::vector<const TariffLine *> cheapest = CheapestLines(summary);
    // Needs at least one ranked line; every cheapest line has this price.
    const double price = cheapest.front()->price;
    const QString monthly = MoneyText(price) + QStringLiteral(" měsíčně");
    // allEqual with a single ranked line still reads "Nejlevnější je …".
    if (summary.ranking.allEqual && cheapest.size() > 1)
        return QStringLiteral("Všechny tarify stojí stejně: %1.").arg(monthly);
    QString text = QStringLiteral("%1 %2: %3")
                       .arg(cheapest.size() == 1 ? QStringLiteral("Nejlevnější je")
                                                 : QStringLiteral("Nejlevnější jsou"),
                            NamesOf(cheapest, mine, true), monthly);
    // A saving is added only when the user's tariff is not among the cheapest. The yearly figure
    // is 12 times the monthly one.
    if (mine && std::find(cheapest.begin(), cheapest.end(), mine) == cheapest.end()) {
        const double saving = ShownDifference(mine->price, price);
        text +=
            QStringLiteral(", o %1 měsíčně (%2 ročně) méně než váš tarif %3")
                .arg(MoneyText(saving), MoneyText(12 * saving), Quoted(Utf8(mine->tariff->name)));
    }
    return text + QLatin1Char('.');
}

QString MoneySavingText(const Summary &summary, std::size_t myPosition,
                        std::optional<std::size_t> bills, QChar decimal)
{
    const TariffLine &mine = summary.lines[myPosition];
    const TariffLine &cheapest = summary.lines[summary.ranking.Cheapest()];
    // A tariff of another kind than the one ranked is first said to be missing from the table.
    const QString otherKind =
        mine.ranked
            ? QString()
            : QStringLiteral("Váš tarif %1 je jiného druhu (%2) a v tabulce není. ")
                  .arg(Quoted(Utf8(mine.tariff->name)), LowerFirst(KindName(mine.tariff->kind)));
    // The negated comparison also takes equal prices as no saving: there is nothing cheaper to
    // report.
    if (!(cheapest.price < mine.price))
        return mine.ranked ? MineIsCheapestText(mine)
                           : otherKind + QStringLiteral("Žádný zobrazený tarif není levnější.");
    const double saving = ShownDifference(mine.price, cheapest.price);
    // With bills the saving is the total for that many bills, with no monthly or yearly split.
    if (bills)
        return otherKind + SavingSentence(cheapest, mine,
                                          QStringLiteral("%1 za %2 vyúčtování")
                                              .arg(WithCurrency(MoneyNumber(saving, decimal)))
                                              .arg(*bills));
    return otherKind + SavingSentence(cheapest, mine,
                                      PerMonthAndYear(MoneyNumber(saving, decimal),
                                                      MoneyNumber(12 * saving, decimal)));
}

namespace
{

// ", o 9 631,24 Kč méně než váš tarif „Relax“ (802,60 Kč měsíčně)" against a tariff not among
// the cheapest shown: the difference of the totals as shown, and a bill's share of it.
QString AgainstMine(double cheapest, const TariffLine &mine, std::size_t billCount)
{
    const QString name = Quoted(Utf8(mine.tariff->name));
    const double difference = ShownDifference(mine.price, cheapest);
    // A zero shown difference reads "stejně jako". Otherwise the sign picks "méně" or "více"
    // before the absolute amount.
    if (difference == 0)
        return QStringLiteral(", stejně jako váš tarif %1").arg(name);
    const double amount = std::fabs(difference);
    QString text = QStringLiteral(", o %1 %2 než váš tarif %3")
                       .arg(MoneyText(amount),
                            difference > 0 ? QStringLiteral("méně") : QStringLiteral("více"), name);
    if (billCount > 1)
        text +=
            QStringLiteral(" (%1 měsíčně)").arg(MoneyText(amount / static_cast<double>(billCount)));
    return text;
}

} // namespace

QString BillsSummaryText(const Summary &totals, std::size_t billCount,
                         std::optional<std::size_t> myPosition, std::optional<TariffKind> kind)
{
    // Without bills there is nothing to sum up.
    if (billCount == 0)
        return {};
    const TariffLine *const mine = myPosition ? &totals.lines[*myPosition] : nullptr;
    const std::vector<const TariffLine *> cheapest = CheapestLines(totals);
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
        // Without a kind the word is left out. One cheapest takes the kind's singular name,
        // several take the plural name.
        const QString what = !kind ? QString()
                             : one ? QLatin1Char(' ') + LowerFirst(KindName(*kind))
                                   : QLatin1Char(' ') + LowerFirst(KindsShownName(kind));
        text = QStringLiteral("Nejlevnější%1 %2 %3 %4")
                   .arg(what, count, one ? QStringLiteral("je") : QStringLiteral("jsou"),
                        NamesOf(cheapest, mine));
    }
    text += QStringLiteral(": ") + MoneyText(total);
    // The average is the cheapest total divided by the number of bills, for example 1 200 over 3
    // bills gives 400.
    if (billCount > 1)
        text += QStringLiteral(" (průměrně %1 měsíčně)")
                    .arg(MoneyText(total / static_cast<double>(billCount)));
    if (mine && std::find(cheapest.begin(), cheapest.end(), mine) == cheapest.end())
        text += AgainstMine(total, *mine, billCount);
    return text + QLatin1Char('.');
}

std::size_t MonthsCheapest(const Summary &totals, const BillsPrices &bills, std::size_t position)
{
    // Counts bills in which no ranked tariff is cheaper than the one at `position`, so ties count.
    // Example: prices of 10, 12 and 10 against the best 10, 11 and 9 count 1 month.
    std::size_t months = 0;
    for (std::size_t bill = 0; bill < bills.Count(); ++bill) {
        const double price = bills.Price(bill, position);
        bool cheapest = true;
        for (std::size_t i = 0; i < totals.ranking.count && cheapest; ++i)
            cheapest = !(bills.Price(bill, totals.ranking.order[i]) < price);
        months += cheapest ? 1 : 0;
    }
    return months;
}

QString BillsSummaryText(const Summary &totals, const BillsPrices &bills,
                         std::optional<std::size_t> myPosition, std::optional<TariffKind> kind)
{
    QString text = BillsSummaryText(totals, bills.Count(), myPosition, kind);
    const std::vector<const TariffLine *> cheapest = CheapestLines(totals);
    // The month count is added only for at least two bills and a single cheapest tariff.
    if (bills.Count() < 2 || cheapest.size() != 1)
        return text;
    // Pointer difference into lines gives the display position.
    const auto position = static_cast<std::size_t>(cheapest.front() - totals.lines.data());
    return text + QStringLiteral(" Nejlevnější byl v %1 z %2 měsíců.")
                      .arg(MonthsCheapest(totals, bills, position))
                      .arg(bills.Count());
}

namespace
{

QStringList ToolTipLines(const Calculation &calculation, const Summary &summary,
                         std::size_t position, std::optional<std::size_t> myPosition)
{
    // Lines run: rank, difference to the cheapest, difference to the user's tariff, price
    // breakdown, kind. Empty texts are skipped.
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
    // The same lines as the tooltip, preceded by the words for the line's marks.
    return (MarkWords(summary.lines[position], myPosition == position) +
            ToolTipLines(calculation, summary, position, myPosition))
        .join(QLatin1Char('\n'));
}
