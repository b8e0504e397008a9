#pragma once

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// CSV and tab-separated text as every export of the program writes them. What a cell holds can
// neither run nor break the table when another program opens it:
// - a control character (U+0000 to U+001F) other than tab is written as its picture, the
//   character U+2400 above it ("␛" for ESC, "␊" for a line feed, "␀" for NUL); in tab-separated
//   text a tab too ("␉");
// - a text that starts with "=", "+", "-", "@", a tab or a CR gets an apostrophe before it, so
//   that a spreadsheet shows it as text and never takes it for a formula; a number as the
//   program writes numbers (an optional minus, digits, one decimal point or comma, an exponent)
//   is a number and stands as it is;
// - in CSV, a field holding the separator or a quote is quoted, with each quote inside doubled.

// The cell's text with the control characters shown and the apostrophe where it is needed.
[[nodiscard]] QString CellText(QStringView text, QChar separator);

// The field's text as it stands in a CSV line.
[[nodiscard]] QString CsvField(QStringView text, QChar separator);

// The fields joined by the separator, each as CsvField writes it; no line end.
[[nodiscard]] QString CsvLine(const QStringList &fields, QChar separator);

// The cells as one line of tab-separated text (as the clipboard holds a table); no line end.
[[nodiscard]] QString TabSeparatedLine(const QStringList &cells);

// The field separator of a CSV file with numbers in the given decimal separator: ';' where it
// is a comma, ',' elsewhere.
[[nodiscard]] QChar CsvSeparatorFor(QChar decimalSeparator);

// ... in the current decimal separator: the separator of the windows' exports.
[[nodiscard]] QChar CsvSeparator();

// A CSV file exported from a window, as spreadsheets and CSV readers take it: UTF-8 with a byte
// order mark, the table first (its header the first line), then after an empty line the lines
// about it and the date and decimal separator of the export; fields separated by
// CsvSeparator(), every line ended by CRLF.
[[nodiscard]] QByteArray CsvExport(const QList<QStringList> &table, const QList<QStringList> &about,
                                   QDate date);
