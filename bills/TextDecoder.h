#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Bytes of an encoding other than UTF-8 turned into UTF-8 by the C library's iconv, block by
// block: a character cut by a block's end is finished by the next block. What the encoding
// cannot read comes out as bytes that are no UTF-8 where the text shows them best: a byte
// Windows-1250 leaves unassigned as the control character of its number (as Windows reads it),
// a lone UTF-16 surrogate as its three bytes, an odd last byte as 0xFF; so whoever checks the
// UTF-8 finds what was wrong and can show it.
class TextDecoder
{
public:
    enum class From { Windows1250, Utf16LittleEndian, Utf16BigEndian };

    // Raises SheetFault when the C library cannot convert from the encoding.
    explicit TextDecoder(From from);
    ~TextDecoder();
    TextDecoder(const TextDecoder &) = delete;
    TextDecoder &operator=(const TextDecoder &) = delete;

    // The most bytes Convert and Finish write for `inputBytes` bytes of input.
    [[nodiscard]] static constexpr std::size_t MaxOutput(std::size_t inputBytes)
    {
        return inputBytes * 3 + 8;
    }

    // Writes the UTF-8 of `bytes` (and of what the last block left) at `out`; returns the end
    // of what was written.
    char *Convert(std::string_view bytes, char *out);
    // At the end of the input: whatever is left over.
    char *Finish(char *out);

private:
    char *PutUnreadable(const char *unit, char *out) const;

    From from_;
    void *converter_;
    std::string pending_; // the bytes not converted yet
};
