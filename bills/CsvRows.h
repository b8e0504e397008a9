#pragma once

#include "bills/Fields.h"
#include "bills/LineSource.h"
#include "bills/SheetRows.h"

#include <QChar>
#include <istream>
#include <optional>
#include <string>
#include <vector>

// What the bytes of a CSV file were read as.
enum class BillsEncoding {
    Ascii, // so far nothing but ASCII, which UTF-8 and Windows-1250 read alike
    Utf8,
    Utf16LittleEndian,
    Utf16BigEndian,
    Windows1250,
};

// The rows of a CSV file as spreadsheets write it, one line at a time.
//
// The first line that tab, ';' or ',' splits into at least 14 fields decides the field separator,
// the first of them that does. A line before it (a title, a table turned with its bills in
// columns) is split by the one that splits it into the most fields, or is one field. A field may
// be quoted (bills/Fields.h).
//
// Encodings: UTF-8 (a byte order mark is dropped), UTF-16 of either byte order after its byte
// order mark, and Windows-1250, taken from the first line that is no valid UTF-8 unless an
// earlier line held UTF-8 beyond ASCII; then, or after a UTF-8 byte order mark, such a line is a
// fault. Every cell's text is UTF-8.
class CsvRows final : public SheetRowSource
{
public:
    explicit CsvRows(std::istream &in) : lines_(in) {}

    [[nodiscard]] bool Next(SheetRow &row) override;
    [[nodiscard]] QString SheetName() const override { return {}; }
    [[nodiscard]] bool GivesEveryField() const override { return true; }

    // What was found so far: tab, ';' or ',' (null before the first line that is not empty);
    // the encoding.
    [[nodiscard]] QChar Separator() const { return QChar::fromLatin1(separator_); }
    [[nodiscard]] BillsEncoding Encoding() const { return encoding_; }

private:
    void TakeByteOrderMark();
    [[nodiscard]] std::string_view Decoded(char *line, std::size_t size);
    [[nodiscard]] bool IsEmptyBeforeSeparator(std::string_view line);
    [[nodiscard]] char FindSeparator(std::string_view line);
    [[nodiscard]] FieldSplit SplitCopy(std::string_view line, char separator);
    void CheckUtf8() const;

    LineSource lines_;
    long long line_ = 0;
    bool bomTaken_ = false;
    BillsEncoding encoding_ = BillsEncoding::Ascii;
    bool utf8FromBom_ = false;
    long long firstUtf8Line_ = 0;
    bool lineInvalid_ = false; // the line is no UTF-8 in a file of UTF-8 or UTF-16
    char separator_ = '\0';
    std::vector<SheetCell> cells_;
    std::optional<TextDecoder> windows1250_;
    std::string decoded_; // a line of Windows-1250 as UTF-8
    std::string copy_;    // a line split on trial, before the separator is known
};
