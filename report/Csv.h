#pragma once

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// CSV as every export of the program writes it: a field holding the separator, a quote or a
// line break is quoted, with each quote inside doubled; other fields stand as they are.

// The field's text as it stands in a line.
[[nodiscard]] QString CsvField(QStringView text, QChar separator);

// The fields joined by the separator, each as CsvField writes it; no line end.
[[nodiscard]] QString CsvLine(const QStringList &fields, QChar separator);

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
