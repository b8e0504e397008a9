#pragma once

#include "bills/TextDecoder.h"

#include <cstddef>
#include <istream>
#include <memory>
#include <optional>

// The input as lines of bytes, read a block at a time; UTF-16 (after its byte order mark) becomes
// UTF-8 on the way in, a UTF-8 byte order mark is dropped. Line ends: LF, CR LF or CR. Holds at
// most one line at its limit and one block, whatever the input.
class LineSource
{
public:
    static constexpr std::size_t LineLimit = 64 * 1024;
    enum class Status { Line, End, TooLong, ReadFailed };
    enum class Bom { None, Utf8, Utf16LittleEndian, Utf16BigEndian };

    explicit LineSource(std::istream &in);

    // The next line without its end, writable until the next call. Its number (1-based) is
    // Number(), also for a line too long or one that could not be read.
    Status Next(char *&line, std::size_t &size);
    [[nodiscard]] long long Number() const { return number_; }
    // Known after the first call of Next.
    [[nodiscard]] Bom ByteOrderMark() const { return bom_; }

private:
    static constexpr std::size_t BlockSize = 64 * 1024;
    // At most a line at its limit, its CR, and a block grown to UTF-8; at first a block and what
    // short lines leave of the block before.
    static constexpr std::size_t Capacity = LineLimit + 2 + TextDecoder::MaxOutput(BlockSize);
    static constexpr std::size_t InitialCapacity = TextDecoder::MaxOutput(BlockSize) + 4096;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    void ReadFirstBlock();
    void Fill();
    void Compact();
    void MakeRoom(std::size_t room);
    std::size_t Read(char *to, std::size_t count);
    std::size_t FindLf();
    void Decode(std::size_t rawSize);

    std::istream &in_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = InitialCapacity;
    std::unique_ptr<char[]> raw_; // a block of UTF-16 before its conversion
    std::optional<TextDecoder> utf16_;
    std::size_t begin_ = 0; // the unread bytes: [begin_, end_)
    std::size_t end_ = 0;
    std::size_t lf_ = npos;   // the next LF at or after begin_, when known
    std::size_t scanned_ = 0; // no LF in [begin_, scanned_)
    bool started_ = false;
    bool ended_ = false;
    bool failed_ = false;
    Bom bom_ = Bom::None;
    long long number_ = 0;
};
