/*
 * Turns cell texts into spreadsheet-safe CSV and tab-separated text, and assembles whole CSV
 * exports. CellText does the shared work: it replaces control characters with their pictures and
 * puts an apostrophe before formula-like text that does not read as a number. CsvField adds
 * quoting on top of CellText, and CsvLine and TabSeparatedLine join the cells. CsvExport takes the
 * field separator from the current decimal separator. It writes the table, an empty line, the
 * lines about the table, the date and the separator's name, and puts the byte order mark first.
 */
#include "report/Csv.h"

#include "platform/Conversions.h"

namespace
{

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// "-12,5", "1.5E-7": a number as FloatToStr and the command line write it.
bool IsNumberText(QStringView text)
{
    // A leading minus is skipped first. Trace for "-12,5": at=1, the digits "12" take it to 3, the
    // comma to 4, and "5" to 5, which equals the size, so the text is a number. "1." fails because
    // a point must be followed by digits.
    qsizetype at = text.startsWith(u'-') ? 1 : 0;
    // Moves the shared `at` past a run of digits and reports whether it passed at least one.
    const auto digits = [&] {
        const qsizetype start = at;
        while (at < text.size() && IsDigit(text[at]))
            ++at;
        return at > start;
    };
    if (!digits())
        return false;
    if (at < text.size() && (text[at] == u'.' || text[at] == u',')) {
        ++at;
        if (!digits())
            return false;
    }
    if (at < text.size() && (text[at] == u'E' || text[at] == u'e')) {
        ++at;
        if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
            ++at;
        if (!digits())
            return false;
    }
    return at == text.size();
}

// What a spreadsheet takes for the start of a formula (OWASP's list for CSV injection; a CR
// is shown as its picture before this is asked).
bool StartsLikeFormula(QStringView text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t';
}

} // namespace

QString CellText(QStringView text, QChar separator)
{
    QString cell;
    cell.reserve(text.size() + 1);
    for (const QChar c : text) {
        // In CSV a tab stays, since quoting protects it. As the separator of tab-separated text it
        // would split the cell, so it becomes "␉" there. ESC (0x1B) becomes U+241B.
        const bool control = c.unicode() < 0x20 && (c != u'\t' || separator == u'\t');
        cell += control ? QChar(char16_t(0x2400 + c.unicode())) : c;
    }
    // This runs after the pictures are made, so a leading CR is already "␍" and passes. "=1+1" and
    // "-abc" get the apostrophe, while "-12,5" stays a number.
    if (StartsLikeFormula(cell) && !IsNumberText(cell))
        cell.prepend(QLatin1Char('\''));
    return cell;
}

QString CsvField(QStringView text, QChar separator)
{
    QString field = CellText(text, separator);
    // Line breaks are already pictures at this point, so only the separator or a quote calls for
    // quoting.
    if (!field.contains(separator) && !field.contains(QLatin1Char('"')))
        return field;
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

QString TabSeparatedLine(const QStringList &cells)
{
    QString line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += QLatin1Char('\t');
        line += CellText(cells[i], QLatin1Char('\t'));
    }
    return line;
}

QChar CsvSeparatorFor(QChar decimalSeparator)
{
    // With a decimal comma, "12,5" would otherwise split into two fields.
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
    // The empty line keeps the table apart from the lines about it.
    text += end;
    const QString separatorName =
        DecimalSeparator() == u',' ? QStringLiteral("čárka") : QStringLiteral("tečka");
    for (const QStringList &line :
         about + QList<QStringList>{{QStringLiteral("Datum"), date.toString(Qt::ISODate)},
                                    {QStringLiteral("Desetinný oddělovač"), separatorName}})
        text += CsvLine(line, separator) + end;
    // The byte order mark the header describes comes before the UTF-8 text.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}
