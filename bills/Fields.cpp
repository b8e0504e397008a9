/*
 * Splits a CSV line into field views in place: SplitFields walks the separators and hands each
 * field that opens with a quote to Unquote, which shifts the quoted text left over its quotes so
 * the field's text starts where the opening quote stood. Only a line's first fault is recorded,
 * and splitting goes on past it so the count of fields stays right.
 */
#include "bills/Fields.h"

#include <algorithm>
#include <cstring>

namespace
{

// The quoted field at `p` (its '"'): its text ends at `textEnd`; returns where the line goes on,
// at the separator or the line's end.
char *Unquote(char *p, char *end, char separator, char *&textEnd, FieldFault &fault, int column)
{
    // Each chunk between quotes moves left by one more byte per quote removed. Example: "a""b";x
    // leaves a"b at p and returns at the ';'.
    char *write = p;
    char *read = p + 1;
    while (true) {
        auto *const quote = static_cast<char *>(std::memchr(read, '"', end - read));
        if (quote == nullptr) {
            std::memmove(write, read, end - read);
            textEnd = write + (end - read);
            if (fault.kind == FieldFault::Kind::None)
                fault = {FieldFault::Kind::Unclosed, column, {}};
            return end;
        }
        std::memmove(write, read, quote - read);
        write += quote - read;
        read = quote + 1;
        if (read == end || *read != '"')
            break;
        *write++ = '"'; // "" inside the quotes
        ++read;
    }
    textEnd = write;
    // Text after the closing quote, up to the next separator, is left out of the field and kept as
    // the fault's rest: "ab"cd;x gives ab with rest cd.
    if (read == end || *read == separator)
        return read;
    auto *next = static_cast<char *>(std::memchr(read, separator, end - read));
    if (next == nullptr)
        next = end;
    if (fault.kind == FieldFault::Kind::None)
        fault = {FieldFault::Kind::TextAfterQuote, column, std::string_view(read, next - read)};
    return next;
}

} // namespace

FieldSplit SplitFields(char *line, std::size_t size, char separator, std::vector<SheetCell> &cells)
{
    FieldSplit split;
    char *p = line;
    char *const end = line + size;
    while (true) {
        char *const begin = p;
        std::size_t length = 0;
        // Only a quote as the very first byte opens a quoted field; a blank before the quote
        // leaves the field unquoted.
        if (p < end && *p == '"') {
            char *textEnd = nullptr;
            p = Unquote(p, end, separator, textEnd, split.fault, split.count + 1);
            length = static_cast<std::size_t>(textEnd - begin);
        } else {
            while (p < end && *p != separator)
                ++p;
            length = static_cast<std::size_t>(p - begin);
        }
        const std::string_view field(begin, length);
        if (static_cast<std::size_t>(split.count) < cells.size())
            cells[static_cast<std::size_t>(split.count)].text = field;
        else
            cells.emplace_back().text = field;
        split.lastBlank = IsBlank(field);
        split.allBlank = split.allBlank && split.lastBlank;
        ++split.count;
        // A separator at the end still yields a field: "a;" splits into two, the second empty, and
        // an empty line into one.
        if (p == end) {
            // Entries past the count, left over from an earlier longer line, are dropped.
            cells.resize(static_cast<std::size_t>(split.count));
            return split;
        }
        ++p; // the separator
    }
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlankByte(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankByte(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), IsBlankByte);
}
