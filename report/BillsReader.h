#pragma once

#include "model/Usage.h"

#include <QString>
#include <QStringView>
#include <array>
#include <istream>
#include <string>
#include <vector>

#include "platform/Exception.h"

#include <QStringList>

// One bill of a bills file: its label (empty when the file has no label column) and usage.
struct Bill {
    QString label;
    UsageRecord usage;
    long long line = 0;
};

// A fault of a bills file: "vyuctovani.csv:5: sloupec 4 (Oskar, špička): „1.5x“ není číslo".
class BillsError : public Exception
{
public:
    BillsError(const QString &name, long long line, int field, const QString &what);
    [[nodiscard]] long long Line() const { return line_; }
    [[nodiscard]] int Field() const { return field_; }

private:
    long long line_;
    int field_;
};

// Reads a bills file row by row, holding one line at a time. The first non-blank line decides
// the layout: the separator (tab, ';' or ',': the first that splits it into 14 or 15 fields),
// a label column when there are 15 fields, and a header when no quantity field of it is a
// number. Fields may be quoted ("1,5"). Faults raise CliFailure with "name:line:column: ...".
class BillsReader
{
public:
    BillsReader(std::istream &in, QString name);

    // The next bill; false at the end of the input.
    [[nodiscard]] bool Next(Bill &row);
    [[nodiscard]] QStringList Notes() const { return {}; }

    [[nodiscard]] bool HasLabels() const { return fieldCount_ == InputFieldCount + 1; }

private:
    struct Field {
        QStringView text;
        qsizetype column; // 1-based position of the field's first character in the line
    };

    [[nodiscard]] bool ReadLine();
    void Split(QChar separator);
    void DetectLayout();
    [[nodiscard]] bool IsHeader() const;

    std::istream &in_;
    QString name_;
    std::string raw_;
    QString line_;
    long long lineNumber_ = 0;
    std::vector<Field> fields_;
    std::vector<QString> unquoted_; // texts of quoted fields with "" inside
    QChar separator_;
    int fieldCount_ = 0; // 0 until the layout is known
};
