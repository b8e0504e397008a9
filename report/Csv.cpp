#include "report/Csv.h"

#include "platform/Conversions.h"

#include <algorithm>

QString CsvField(QStringView text, QChar separator)
{
    const bool quoted = std::any_of(text.begin(), text.end(), [&](QChar c) {
        return c == separator || c == u'"' || c == u'\n' || c == u'\r';
    });
    if (!quoted)
        return text.toString();
    QString field = text.toString();
    field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

QString CsvLine(const QStringList &fields, QChar separator)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += separator;
        line += CsvField(fields[i], separator);
    }
    return line;
}

QChar CsvSeparatorFor(QChar decimalSeparator)
{
    return decimalSeparator == u',' ? QLatin1Char(';') : QLatin1Char(',');
}

QChar CsvSeparator()
{
    return CsvSeparatorFor(DecimalSeparator());
}

QByteArray CsvExport(const QList<QStringList> &table, const QList<QStringList> &about, QDate date)
{
    const QChar separator = CsvSeparator();
    const QString end = QStringLiteral("\r\n");
    QString text;
    for (const QStringList &line : table)
        text += CsvLine(line, separator) + end;
    text += end;
    const QString separatorName =
        DecimalSeparator() == u',' ? QStringLiteral("čárka") : QStringLiteral("tečka");
    for (const QStringList &line :
         about + QList<QStringList>{{QStringLiteral("Datum"), date.toString(Qt::ISODate)},
                                    {QStringLiteral("Desetinný oddělovač"), separatorName}})
        text += CsvLine(line, separator) + end;
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}
