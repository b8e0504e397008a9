#include "report/ResultsExport.h"

#include "platform/Conversions.h"
#include "report/Captions.h"
#include "report/Csv.h"

#include <QStringList>

namespace
{

const QStringList &Header()
{
    static const QStringList header{QStringLiteral("Operátor"), QStringLiteral("Tarif"),
                                    QStringLiteral("Cena (Kč)"), QStringLiteral("Rozdíl (Kč)"),
                                    QStringLiteral("Pořadí")};
    return header;
}

QStringList Row(const TariffLine &line)
{
    return {Utf8(InfoOf(line.tariff->op).name), Utf8(line.tariff->name), FloatToStr(line.price),
            FloatToStr(line.difference), QString::number(line.rank)};
}

} // namespace

QString TabSeparatedResults(const Summary &summary)
{
    QString text = TabSeparatedLine(Header()) + QLatin1Char('\n');
    for (const TariffLine &line : summary.lines)
        text += TabSeparatedLine(Row(line)) + QLatin1Char('\n');
    return text;
}

QByteArray CsvResults(const Calculation &calculation, const Summary &summary, QDate date)
{
    QList<QStringList> table{Header()};
    for (const TariffLine &line : summary.lines)
        table << Row(line);
    QList<QStringList> usage{{QStringLiteral("Využití"), QStringLiteral("Množství")}};
    for (std::size_t i = 0; i < InputFields.size(); ++i)
        usage << QStringList{FieldCaption(i), FloatToStr(calculation.usage.*InputFields[i].target)};
    return CsvExport(table, usage, date);
}

QString DefaultCsvName(QDate date)
{
    return QStringLiteral("sazbomer-%1.csv").arg(date.toString(Qt::ISODate));
}
