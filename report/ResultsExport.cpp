/*
 * Builds the results window's export table once and writes it in two forms: tab-separated text,
 * and CSV bytes that add the usage inputs below the table. Both go through ResultsExportTable,
 * which takes its headings and exact rows from TariffTable in the ResultsFile layout. The two
 * outputs therefore share columns and values.
 */
#include "report/ResultsExport.h"

#include "platform/Conversions.h"
#include "report/Captions.h"
#include "report/Csv.h"
#include "report/TariffTable.h"

#include <QStringList>

namespace
{

constexpr TableLayout ResultsLayout = TableLayout::ResultsFile;

QList<QStringList> ResultsExportTable(const Summary &summary)
{
    const TariffTable table(summary, std::nullopt);
    QList<QStringList> rows{table.Headings(ResultsLayout)};
    // A row's position is the line's index in summary.lines, got by pointer difference, so the
    // rows follow the summary's order.
    for (const TariffLine &line : summary.lines)
        rows << table.ExactRow(ResultsLayout,
                               static_cast<std::size_t>(&line - summary.lines.data()));
    return rows;
}

} // namespace

QString TabSeparatedResults(const Summary &summary)
{
    QString text;
    for (const QStringList &row : ResultsExportTable(summary))
        text += TabSeparatedLine(row) + QLatin1Char('\n');
    return text;
}

QByteArray CsvResults(const Calculation &calculation, const Summary &summary, QDate date)
{
    const QList<QStringList> table = ResultsExportTable(summary);
    QList<QStringList> usage{{QStringLiteral("Využití"), QStringLiteral("Množství")}};
    // One row per input field: its caption and the usage amount, read through the field's member
    // pointer and written exact.
    for (std::size_t i = 0; i < InputFields.size(); ++i)
        usage << QStringList{FieldCaption(i), FloatToStr(calculation.usage.*InputFields[i].target)};
    return CsvExport(table, usage, date);
}

QString DefaultCsvName(QDate date)
{
    return QStringLiteral("sazbomer-%1.csv").arg(date.toString(Qt::ISODate));
}
