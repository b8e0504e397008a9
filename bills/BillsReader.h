#pragma once

#include "bills/BillsError.h"
#include "model/Usage.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <istream>
#include <memory>

// One bill of a bills file.
struct Bill {
    QString label;      // empty when the file has no label column
    UsageRecord usage;  // the 14 quantities
    long long line = 0; // 1-based line number in the file
};

// What the bytes of a bills file were read as.
enum class BillsEncoding {
    Ascii, // so far nothing but ASCII, which UTF-8 and Windows-1250 read alike
    Utf8,
    Utf16LittleEndian,
    Utf16BigEndian,
    Windows1250,
};

// Reads a bills file as spreadsheets write it, one bill at a time, holding one line at a time
// (a line longer than 64 KB is a fault).
//
// A row: an optional label, then the 14 quantities in the main window's field order. A field may
// be quoted ("1,5", "" for a quote inside). A quantity is empty (nothing, blanks or "-", read as
// 0) or a number with a decimal comma or point, spaces, sign and exponent allowed, read exactly
// as the number fields read it. The decimal mark is the file's: the first number with a mark
// fixes it, and a later number with the other one is a fault, never a guess ("1.500" among
// decimal commas may mean fifteen hundred).
//
// The first row decides the field separator: tab, ';' or ',', the first that splits it into 14
// or 15 fields (16 with an empty last one). It is a header when none of its quantity fields is a
// number and not all are empty (so a first bill written all as "-" stays a bill).
//
// A label column: a row of 15 fields has one; a row of 16 fields whose last is empty is a label,
// 14 quantities and a trailing separator. A row of 15 fields whose last is empty is either a
// label with an empty SMS count or 14 quantities and a trailing separator: the header tells when
// it has 14 or 15 fields, 15 with a non-empty last; otherwise the first such row does, by its
// first field: a text that is no number and not empty is a label. Once decided, every row has
// that many fields, one more when the extra last one is empty (a trailing separator).
//
// Skipped with a note: rows whose every field is empty or blank, and rows whose first field is
// "Celkem", "Součet" or "Total" (any case, accents and a trailing colon ignored): sums, not bills.
//
// Encodings: UTF-8 (a byte order mark is dropped), UTF-16 of either byte order after its byte
// order mark, and Windows-1250, taken from the first line that is no valid UTF-8 unless an
// earlier line held UTF-8 beyond ASCII; then, or after a UTF-8 byte order mark, such a line is a
// fault. Line ends: LF, CR LF or CR.
//
// Faults raise BillsError; after one the reader is spent and raises it again.
class BillsReader
{
public:
    // `name`: the file as messages call it ("vyuctovani.csv", "<stdin>").
    BillsReader(std::istream &in, QString name);
    ~BillsReader();
    BillsReader(const BillsReader &) = delete;
    BillsReader &operator=(const BillsReader &) = delete;

    // The next bill; false at the end. A fault raises BillsError.
    [[nodiscard]] bool Next(Bill &bill);

    [[nodiscard]] bool HasLabels() const;
    [[nodiscard]] bool HasHeader() const;
    // What was found so far: tab, ';' or ','; the decimal mark ('.' or ','; null until a number
    // with one); the encoding.
    [[nodiscard]] QChar Separator() const;
    [[nodiscard]] QChar DecimalMark() const;
    [[nodiscard]] BillsEncoding Encoding() const;

    // What was skipped so far, in Czech, one note per kind, naming the lines, e.g.
    // "vyuctovani.csv: prázdné řádky 14–16 přeskočeny",
    // "vyuctovani.csv:17: řádek „Celkem“ je součet, přeskočen".
    [[nodiscard]] QStringList Notes() const;

private:
    class Parser;
    std::unique_ptr<Parser> parser_;
};
