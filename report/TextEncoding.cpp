#include "report/TextEncoding.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace
{

// Windows-1250 from 0x80 on; below it the code page is ASCII.
constexpr std::array<char16_t, 128> Windows1250High = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, //
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, //
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, //
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, //
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, //
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, //
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, //
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, //
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, //
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, //
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, //
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, //
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, //
};

// One step of reading UTF-8: a character and its length in bytes, or, for a byte that starts no
// well-formed sequence, that byte alone and no character.
struct Utf8Step {
    char32_t character;
    int length;
    bool valid;
};

[[nodiscard]] constexpr bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

[[nodiscard]] Utf8Step ReadUtf8(const unsigned char *p, const unsigned char *end)
{
    const unsigned char lead = p[0];
    const Utf8Step invalid{lead, 1, false};
    if (lead < 0x80)
        return {lead, 1, true};
    int length = 0;
    char32_t character = 0;
    // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        character = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        character = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        character = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return invalid;
    }
    if (end - p < length || p[1] < low || p[1] > high)
        return invalid;
    for (int i = 1; i < length; ++i) {
        if (!IsContinuation(p[i]))
            return invalid;
        character = (character << 6) | (p[i] & 0x3F);
    }
    return {character, length, true};
}

[[nodiscard]] const unsigned char *Bytes(std::string_view text)
{
    return reinterpret_cast<const unsigned char *>(text.data());
}

// "\0", "\t", "\x1B": a control character in a message.
void AppendEscape(QString &out, char32_t character)
{
    switch (character) {
    case 0:
        out += QLatin1String("\\0");
        return;
    case u'\t':
        out += QLatin1String("\\t");
        return;
    case u'\n':
        out += QLatin1String("\\n");
        return;
    case u'\r':
        out += QLatin1String("\\r");
        return;
    default:
        out +=
            QLatin1String("\\x") +
            QString::number(static_cast<unsigned>(character), 16).toUpper().rightJustified(2, u'0');
    }
}

[[nodiscard]] constexpr bool IsControl(char32_t character)
{
    return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

void AppendVisible(QString &out, char32_t character)
{
    if (IsControl(character))
        AppendEscape(out, character);
    else
        out += QString::fromUcs4(&character, 1);
}

} // namespace

char16_t Windows1250Char(unsigned char byte)
{
    return byte < 0x80 ? char16_t(byte) : Windows1250High[byte - 0x80];
}

QString FromWindows1250(std::string_view bytes)
{
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char byte : bytes)
        *out++ = Windows1250Char(static_cast<unsigned char>(byte));
    return text;
}

bool IsAscii(std::string_view bytes)
{
    constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    std::uint64_t any = 0;
    for (; end - p >= 8; p += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, sizeof word);
        any |= word;
    }
    for (; p < end; ++p)
        any |= static_cast<unsigned char>(*p);
    return (any & HighBits) == 0;
}

bool IsValidUtf8(std::string_view bytes)
{
    const unsigned char *p = Bytes(bytes);
    const unsigned char *const end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const Utf8Step step = ReadUtf8(p, end);
        if (!step.valid)
            return false;
        p += step.length;
    }
    return true;
}

namespace
{

char *PutThreeBytes(char16_t unit, char *out)
{
    *out++ = static_cast<char>(0xE0 | (unit >> 12));
    *out++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (unit & 0x3F));
    return out;
}

} // namespace

char *Utf16ToUtf8::Put(char16_t unit, char *out)
{
    const auto byte = [&out](unsigned value) { *out++ = static_cast<char>(value); };
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (pendingHigh_ != 0) {
        const char16_t first = pendingHigh_;
        pendingHigh_ = 0;
        if (low) {
            const char32_t character =
                0x10000 + ((char32_t(first) - 0xD800) << 10) + (unit - 0xDC00);
            byte(0xF0 | (character >> 18));
            byte(0x80 | ((character >> 12) & 0x3F));
            byte(0x80 | ((character >> 6) & 0x3F));
            byte(0x80 | (character & 0x3F));
            return out;
        }
        out = PutThreeBytes(first, out); // a lone high surrogate: bytes UTF-8 does not allow
    }
    if (high) {
        pendingHigh_ = unit;
    } else if (unit < 0x80) {
        byte(unit);
    } else if (unit < 0x800) {
        byte(0xC0 | (unit >> 6));
        byte(0x80 | (unit & 0x3F));
    } else {
        out = PutThreeBytes(unit, out); // a lone low surrogate too comes out as no valid UTF-8
    }
    return out;
}

char *Utf16ToUtf8::Convert(std::string_view bytes, char *out)
{
    const unsigned char *p = Bytes(bytes);
    const unsigned char *const end = p + bytes.size();
    const auto unit = [this](unsigned first, unsigned second) {
        return static_cast<char16_t>(bigEndian_ ? (first << 8) | second : (second << 8) | first);
    };
    if (pendingByte_ >= 0 && p < end) {
        out = Put(unit(static_cast<unsigned>(pendingByte_), *p++), out);
        pendingByte_ = -1;
    }
    for (; end - p >= 2; p += 2)
        out = Put(unit(p[0], p[1]), out);
    if (p < end)
        pendingByte_ = *p;
    return out;
}

char *Utf16ToUtf8::Finish(char *out)
{
    if (pendingHigh_ != 0) {
        out = PutThreeBytes(pendingHigh_, out);
        pendingHigh_ = 0;
    }
    if (pendingByte_ >= 0) {
        *out++ = static_cast<char>(0xFF); // never part of UTF-8
        pendingByte_ = -1;
    }
    return out;
}

QString VisibleText(std::string_view bytes, ByteEncoding encoding, int maxChars)
{
    QString out;
    const unsigned char *p = Bytes(bytes);
    const unsigned char *const end = p + bytes.size();
    for (int shown = 0; p < end; ++shown) {
        if (shown == maxChars) {
            out += QChar(u'…');
            break;
        }
        if (encoding == ByteEncoding::Windows1250) {
            AppendVisible(out, Windows1250Char(*p++));
            continue;
        }
        const Utf8Step step = ReadUtf8(p, end);
        if (step.valid)
            AppendVisible(out, step.character);
        else
            AppendEscape(out, step.character);
        p += step.length;
    }
    return out;
}
