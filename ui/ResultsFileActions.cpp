/*
 * Copies the summary to the clipboard as tab-separated text, or saves it as CSV to a path that
 * AskSavePath gets through the dialog.
 */
#include "ui/ResultsFileActions.h"

#include "report/ResultsExport.h"
#include "ui/WholeFile.h"

#include <QClipboard>
#include <QDate>
#include <QGuiApplication>

void CopyResults(const Summary &summary)
{
    QGuiApplication::clipboard()->setText(TabSeparatedResults(summary));
}

void SaveResultsAsCsv(QWidget *owner, const SaveDialog &dialog, const Calculation &calculation,
                      const Summary &summary)
{
    // Read once, so the suggested file name and the CSV's contents carry the same date even across
    // midnight.
    const QDate today = QDate::currentDate();
    const QString path = AskSavePath(
        owner, dialog, QStringLiteral("Uložit jako CSV"), DefaultCsvName(today),
        QStringLiteral("Soubory CSV (*.csv);;Všechny soubory (*)"), QStringLiteral("csv"));
    if (!path.isEmpty())
        WriteWholeFile(path, CsvResults(calculation, summary, today));
}
