/*
 * Converts Windows-1250 or UTF-16 bytes to UTF-8 through one iconv handle, opened with the decoder
 * and closed with it. Convert adds each block to the bytes the last block left and converts what
 * it can. Finish is called once after the last block and turns any remainder into marked bytes.
 * Bytes iconv rejects are written by PutUnreadable and passed over one code unit at a time, so
 * conversion goes on after them.
 */
#include "bills/TextDecoder.h"

#include "bills/SheetRows.h"

#include <cerrno>
#include <iconv.h>

namespace
{

const char *Name(TextDecoder::From from)
{
    switch (from) {
    case TextDecoder::From::Windows1250:
        return "WINDOWS-1250";
    case TextDecoder::From::Utf16LittleEndian:
        return "UTF-16LE";
    case TextDecoder::From::Utf16BigEndian:
        return "UTF-16BE";
    }
    return "";
}

iconv_t Converter(void *converter)
{
    return static_cast<iconv_t>(converter);
}

} // namespace

TextDecoder::TextDecoder(From from) : from_(from), converter_(iconv_open("UTF-8", Name(from)))
{
    // iconv_open returns (iconv_t)-1 when it cannot convert between the two encodings.
    if (converter_ == reinterpret_cast<void *>(-1))
        throw SheetFault{0, 0,
                         QStringLiteral("kódování %1 nejde číst: knihovna C je nezná")
                             .arg(QLatin1String(Name(from)))};
}

TextDecoder::~TextDecoder()
{
    iconv_close(Converter(converter_));
}

char *TextDecoder::Convert(std::string_view bytes, char *out)
{
    // The code unit a rejected sequence is skipped by: one byte in Windows-1250, two bytes in
    // UTF-16.
    const std::size_t unit = from_ == From::Windows1250 ? 1 : 2;
    pending_.append(bytes);
    char *in = pending_.data();
    std::size_t inLeft = pending_.size();
    std::size_t outLeft = MaxOutput(inLeft);
    while (inLeft > 0) {
        if (iconv(Converter(converter_), &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno != EILSEQ || inLeft < unit)
            break; // EINVAL: a character cut by the block's end waits for the next block
        char *const before = out;
        out = PutUnreadable(in, out);
        outLeft -= static_cast<std::size_t>(out - before);
        in += unit;
        inLeft -= unit;
    }
    // Only the bytes iconv left unread stay in pending_, moved to its front, for the next call or
    // for Finish.
    pending_.erase(0, pending_.size() - inLeft);
    return out;
}

char *TextDecoder::Finish(char *out)
{
    std::size_t at = 0;
    // Each whole pair left over is written as one UTF-16 unit.
    for (; at + 2 <= pending_.size(); at += 2)
        out = PutUnreadable(pending_.data() + at, out); // a high surrogate without its low half
    if (at < pending_.size())
        *out++ = static_cast<char>(0xFF); // never part of UTF-8
    pending_.clear();
    return out;
}

char *TextDecoder::PutUnreadable(const char *unit, char *out) const
{
    const auto byte = [unit](int i) {
        return static_cast<unsigned>(static_cast<unsigned char>(unit[i]));
    };
    if (from_ == From::Windows1250) {
        *out++ = static_cast<char>(0xC2); // U+0080..U+009F
        *out++ = static_cast<char>(byte(0));
        return out;
    }
    // A lone surrogate 0xD800 gives 0xED 0xA0 0x80: its value spread over the three-byte UTF-8
    // pattern, which UTF-8 forbids for surrogates.
    const unsigned code =
        from_ == From::Utf16BigEndian ? byte(0) << 8 | byte(1) : byte(1) << 8 | byte(0);
    *out++ = static_cast<char>(0xE0 | code >> 12);
    *out++ = static_cast<char>(0x80 | (code >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
    return out;
}
