/*
 * Puts the results on the clipboard as tab-separated text, or writes them as CSV to a file the
 * given dialog picks, suggesting a dated name in the documents folder.
 */
#include "ui/ResultsExport.h"

#include "model/ResultsExport.h"
#include "ui/WholeFile.h"

#include <QClipboard>
#include <QDate>
#include <QGuiApplication>

void CopyResults(const Calculation &calculation, const Ranking &ranking)
{
    QGuiApplication::clipboard()->setText(TabSeparatedResults(calculation, ranking));
}

void SaveResultsAsCsv(QWidget *owner, const SaveDialog &dialog, const Calculation &calculation,
                      const Ranking &ranking)
{
    const QString chosen = dialog(owner, QStringLiteral("Uložit jako CSV"),
                                  InDocuments(DefaultCsvName(QDate::currentDate())),
                                  QStringLiteral("Soubory CSV (*.csv);;Všechny soubory (*)"));
    // An empty path is a cancelled dialog, so nothing is written.
    if (chosen.isEmpty())
        return;
    WriteWholeFile(WithDefaultSuffix(chosen, QStringLiteral("csv")),
                   CsvResults(calculation, ranking));
}
