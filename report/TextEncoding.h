#pragma once

#include <QString>
#include <cstddef>
#include <string_view>

// The encodings in which other programs hand us text files, read as bytes: UTF-8, the
// Windows-1250 code page that Czech spreadsheets save by default, and UTF-16 turned into UTF-8
// on the way in. Our own decoders, because they run per line of a stream and must say where a
// text is no valid UTF-8, where the library would only substitute U+FFFD.

// The character of a Windows-1250 byte. The five bytes the code page leaves unassigned (0x81,
// 0x83, 0x88, 0x90, 0x98) give the control character of the same number, as Windows does.
[[nodiscard]] char16_t Windows1250Char(unsigned char byte);
[[nodiscard]] QString FromWindows1250(std::string_view bytes);

[[nodiscard]] bool IsAscii(std::string_view bytes);
// Well-formed UTF-8: no overlong form, no surrogate, nothing beyond U+10FFFF, no cut sequence.
[[nodiscard]] bool IsValidUtf8(std::string_view bytes);

// UTF-16 of either byte order to UTF-8, block by block: a code unit or surrogate pair cut by a
// block's end is finished by the next block. What is no UTF-16 (a lone surrogate, an odd last
// byte) comes out as bytes that are no valid UTF-8, so that whoever checks the UTF-8 finds it.
class Utf16ToUtf8
{
public:
    explicit Utf16ToUtf8(bool bigEndian) : bigEndian_(bigEndian) {}

    // The most bytes Convert writes for `inputBytes` bytes of input.
    [[nodiscard]] static constexpr std::size_t MaxOutput(std::size_t inputBytes)
    {
        return inputBytes / 2 * 3 + 8;
    }

    // Writes the UTF-8 of `bytes` at `out`; returns the end of what was written.
    char *Convert(std::string_view bytes, char *out);
    // At the end of the input: whatever is left over, as invalid UTF-8.
    char *Finish(char *out);

private:
    char *Put(char16_t unit, char *out);

    bool bigEndian_;
    int pendingByte_ = -1;     // the first byte of a code unit cut by a block's end
    char16_t pendingHigh_ = 0; // a high surrogate waiting for its low half
};

enum class ByteEncoding { Utf8, Windows1250 };

// Up to `maxChars` characters of `bytes` as a reader can see them in a message: NUL, tab and the
// other control characters as escapes (\0, \t, \x1B, \x85), a byte that is no UTF-8 as \xHH; a
// longer text is cut with "…". Reads no more of `bytes` than it shows.
[[nodiscard]] QString VisibleText(std::string_view bytes, ByteEncoding encoding, int maxChars);
