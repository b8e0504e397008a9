#pragma once

#include "model/Calculation.h"
#include "report/Ranking.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// The results of a calculation as text for other programs: one row per tariff in the order of
// the results window with the operator, the tariff, the price and the difference to the
// cheapest as the windows show them (the current decimal separator) and the rank.

// Tab-separated, a header line first: pastes into a spreadsheet as numbers.
[[nodiscard]] QString TabSeparatedResults(const Summary &summary);

// A CSV file that spreadsheets and CSV readers take as a table: UTF-8 with a byte order mark,
// the header line first, the 30 tariffs as its first rows; below the table, after an empty
// line, the 14 inputs, the date and the decimal separator. Every line ends with CRLF.
[[nodiscard]] QByteArray CsvResults(const Calculation &calculation, const Summary &summary,
                                    QDate date);

// "sazbomer-2026-12-17.csv"
[[nodiscard]] QString DefaultCsvName(QDate date);
