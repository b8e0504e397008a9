#include "report/ResultTexts.h"

#include "platform/Conversions.h"
#include "report/Captions.h"

namespace
{

QString Quoted(const QString &text)
{
    return QStringLiteral("„%1“").arg(text);
}

} // namespace

QString AmountText(double value)
{
    return FloatToStr(value) + QStringLiteral("\u00A0Kč");
}

QString RankText(int rank)
{
    return QStringLiteral("%1. nejlevnější z %2").arg(rank).arg(TariffCount);
}

QString DifferenceText(const Summary &summary, std::size_t position)
{
    const TariffLine &line = summary.lines[position];
    if (summary.ranking.allEqual || line.rank == 1)
        return {};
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

QString ResultToolTip(const Calculation &calculation, const Summary &summary, std::size_t position)
{
    QStringList lines{RankText(summary.lines[position].rank)};
    if (const QString difference = DifferenceText(summary, position); !difference.isEmpty())
        lines << difference;
    lines << BreakdownLines(calculation.results[position]);
    return lines.join(QLatin1Char('\n'));
}
