#pragma once

#include "platform/Exception.h"

#include <QString>

// At most this many characters of a file's text are quoted in a message about it.
inline constexpr int QuotedChars = 40;

// A fault of a bills file: where (the file, the line, the field by its number, 0 for the whole
// line) and what. Message() is the whole text, e.g.
//   "vyuctovani.csv:5: sloupec 4 (Oskar, špička): „1.5x“ není číslo"
//   "vyuctovani.csv:7: řádek má 16 polí, čekáno 14 nebo 15"
class BillsError : public Exception
{
public:
    BillsError(QString message, long long line, int field)
        : Exception(std::move(message)), line_(line), field_(field)
    {
    }

    [[nodiscard]] long long Line() const { return line_; }
    [[nodiscard]] int Field() const { return field_; }

private:
    long long line_;
    int field_;
};
