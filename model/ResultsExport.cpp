/*
 * Turns a calculation's 30 results into text for other programs: Row builds each tariff's four
 * fields, TabSeparatedResults joins them with tabs and line feeds unquoted, and CsvResults quotes
 * them through CsvLine and CsvField, puts the inputs first as comment lines and encodes the whole
 * as UTF-8 behind a byte order mark.
 */
#include "model/ResultsExport.h"

#include "platform/Conversions.h"

#include <QStringList>
#include <array>

namespace
{

const QStringList &Header()
{
    static const QStringList header{QStringLiteral("Operátor"), QStringLiteral("Tarif"),
                                    QStringLiteral("Cena (Kč)"), QStringLiteral("Pořadí")};
    return header;
}

QStringList Row(const Calculation &calculation, const Ranking &ranking, std::size_t position)
{
    const TariffResult &result = calculation.results[position];
    return {Utf8(InfoOf(result.tariff->op).name), Utf8(result.tariff->name),
            FloatToStr(result.price), QString::number(ranking.rank[position])};
}

QString CsvField(const QString &text, QChar separator)
{
    // A field is quoted only when it holds the separator, a quote or a line break; inner quotes
    // are doubled, so a"b becomes "a""b".
    if (!text.contains(separator) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CsvLine(const QStringList &fields, QChar separator)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted << CsvField(field, separator);
    return quoted.join(separator) + QStringLiteral("\r\n");
}

} // namespace

QString TabSeparatedResults(const Calculation &calculation, const Ranking &ranking)
{
    QString text = Header().join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (std::size_t position = 0; position < calculation.results.size(); ++position)
        text += Row(calculation, ranking, position).join(QLatin1Char('\t')) + QLatin1Char('\n');
    return text;
}

QChar CsvSeparator()
{
    // Prices are written with the locale's decimal separator, so a comma as the field separator
    // would split each price into two fields.
    return DecimalSeparator() == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
}

QByteArray CsvResults(const Calculation &calculation, const Ranking &ranking)
{
    const QChar separator = CsvSeparator();
    QString text =
        QStringLiteral("# Sazbomer: ceny %1 tarifů v Kč pro toto využití\r\n").arg(TariffCount);
    for (std::size_t i = 0; i < InputFields.size(); ++i)
        text += QStringLiteral("# %1: %2\r\n")
                    .arg(InputFieldName(i), FloatToStr(calculation.usage.*InputFields[i].target));
    text += CsvLine(Header(), separator);
    for (std::size_t position = 0; position < calculation.results.size(); ++position)
        text += CsvLine(Row(calculation, ranking, position), separator);
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

QString DefaultCsvName(QDate date)
{
    // Qt::ISODate gives the date as year-month-day.
    return QStringLiteral("sazbomer-%1.csv").arg(date.toString(Qt::ISODate));
}
