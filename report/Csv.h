#pragma once

#include <QChar>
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
