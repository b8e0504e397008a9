#pragma once

#include "model/Calculation.h"
#include "report/Ranking.h"
#include "ui/SaveDialog.h"

class QWidget;

// "Kopírovat": the results as tab-separated text on the clipboard.
void CopyResults(const Summary &summary);

// "Uložit jako CSV…": asks for a file (suggested: sazbomer-<today>.csv in the documents folder)
// and writes the results to it whole. Cancelling writes nothing; a failed write raises
// Exception naming the file and the reason, and leaves no partial file.
void SaveResultsAsCsv(QWidget *owner, const SaveDialog &dialog, const Calculation &calculation,
                      const Summary &summary);
