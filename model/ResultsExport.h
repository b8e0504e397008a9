#pragma once

#include "model/Calculation.h"
#include "model/Ranking.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// The results of a calculation as text for other programs: one row per tariff in the order of
// the results window, with the operator, the tariff, the price in the current number format and
// the rank.

// Tab-separated, a header line first: pastes into a spreadsheet as numbers.
[[nodiscard]] QString TabSeparatedResults(const Calculation &calculation, const Ranking &ranking);

// The field separator of a CSV file: ';' where the decimal separator is a comma, ',' elsewhere.
[[nodiscard]] QChar CsvSeparator();

// A CSV file: UTF-8 with a byte order mark, the 14 inputs as comment lines ("# ..."), then the
// header line and the rows, each line ended by CRLF.
[[nodiscard]] QByteArray CsvResults(const Calculation &calculation, const Ranking &ranking);

// "sazbomer-2026-12-17.csv"
[[nodiscard]] QString DefaultCsvName(QDate date);
