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

QString DecimalSeparatorName()
{
    return DecimalSeparator() == u',' ? QStringLiteral("čárka") : QStringLiteral("tečka");
}

} // namespace

QString TabSeparatedResults(const Summary &summary)
{
    QString text = Header().join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const TariffLine &line : summary.lines)
        text += Row(line).join(QLatin1Char('\t')) + QLatin1Char('\n');
    return text;
}

QChar CsvSeparator()
{
    return CsvSeparatorFor(DecimalSeparator());
}

QByteArray CsvResults(const Calculation &calculation, const Summary &summary, QDate date)
{
    const QChar separator = CsvSeparator();
    const QString end = QStringLiteral("\r\n");
    QString text = CsvLine(Header(), separator) + end;
    for (const TariffLine &line : summary.lines)
        text += CsvLine(Row(line), separator) + end;
    text += end;
    text += CsvLine({QStringLiteral("Využití"), QStringLiteral("Množství")}, separator) + end;
    for (std::size_t i = 0; i < InputFields.size(); ++i)
        text += CsvLine({FieldCaption(i), FloatToStr(calculation.usage.*InputFields[i].target)},
                        separator) +
                end;
    text += CsvLine({QStringLiteral("Datum"), date.toString(Qt::ISODate)}, separator) + end;
    text +=
        CsvLine({QStringLiteral("Desetinný oddělovač"), DecimalSeparatorName()}, separator) + end;
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

QString DefaultCsvName(QDate date)
{
    return QStringLiteral("sazbomer-%1.csv").arg(date.toString(Qt::ISODate));
}
