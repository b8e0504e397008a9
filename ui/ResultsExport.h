#pragma once

#include "model/Calculation.h"
#include "model/Ranking.h"
#include "ui/SaveDialog.h"

class QWidget;

// "Kopírovat": the results as tab-separated text on the clipboard.
void CopyResults(const Calculation &calculation, const Ranking &ranking);

// "Uložit jako CSV…": asks for a file (suggested: sazbomer-<today>.csv in the documents folder)
// and writes the results to it whole. Cancelling writes nothing; a failed write raises
// Exception naming the file and the reason, and leaves no partial file.
void SaveResultsAsCsv(QWidget *owner, const SaveDialog &dialog, const Calculation &calculation,
                      const Ranking &ranking);
