#pragma once

#include "bills/SheetRows.h"

#include <cstddef>
#include <string_view>
#include <vector>

// The one field grammar of a CSV line: fields split at a separator; a field that starts with '"'
// is quoted, runs to the next '"' that is not doubled ("" stands for a quote) and must be
// followed by the separator or the line's end. The quotes are taken off in place.

// What was wrong with a line, the first fault in it; the split goes on after it, so that the
// count of fields stays known.
struct FieldFault {
    enum class Kind { None, Unclosed, TextAfterQuote } kind = Kind::None;
    int column = 0;        // 1-based
    std::string_view rest; // TextAfterQuote: what follows the closing quote
};

struct FieldSplit {
    int count = 0;
    bool allBlank = true;  // every field empty or blanks (spaces, tabs)
    bool lastBlank = true; // the last field
    FieldFault fault;
};

// Splits `line` at `separator` into the texts of `cells` (views into the line, which is changed);
// the cells' other members are left as they are.
FieldSplit SplitFields(char *line, std::size_t size, char separator, std::vector<SheetCell> &cells);

[[nodiscard]] constexpr bool IsBlankByte(char c)
{
    return c == ' ' || c == '\t';
}

[[nodiscard]] std::string_view Trimmed(std::string_view text);
[[nodiscard]] bool IsBlank(std::string_view text);
