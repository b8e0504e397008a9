/*
 * Splits an input stream into lines kept in one buffer. Next looks in the unread bytes [begin_,
 * end_) for an LF and for a CR before it, and returns a pointer into the buffer. When no usable
 * line end is there, it calls Fill. ReadFirstBlock runs on the first Next and checks for a byte
 * order mark; after a UTF-16 mark, every block is read into raw_ and decoded, so the buffer only
 * ever holds UTF-8. lf_ and scanned_ remember the LF search across refills, so the bytes of a long
 * line are not searched twice.
 */
#include "bills/LineSource.h"

#include <algorithm>
#include <cstring>
#include <string_view>

LineSource::LineSource(std::istream &in)
    : in_(in), buffer_(std::make_unique_for_overwrite<char[]>(InitialCapacity))
{
}

std::size_t LineSource::Read(char *to, std::size_t count)
{
    // A short read is the end of the input; bad() tells a read error apart from a plain end of
    // stream. Next stops calling Fill once ended_ is set, so there is no read after the end.
    in_.read(to, static_cast<std::streamsize>(count));
    const auto got = static_cast<std::size_t>(in_.gcount());
    if (got < count) {
        ended_ = true;
        failed_ = in_.bad();
    }
    return got;
}

// The raw block of UTF-16 in raw_ as UTF-8 after the unread bytes.
void LineSource::Decode(std::size_t rawSize)
{
    char *const data = buffer_.get();
    // The raw block is kept apart from the buffer because its UTF-8 may be longer than its UTF-16.
    // The output goes after the unread bytes, at end_.
    char *out = utf16_->Convert({raw_.get(), rawSize}, data + end_);
    if (ended_)
        out = utf16_->Finish(out);
    end_ = static_cast<std::size_t>(out - data);
}

void LineSource::ReadFirstBlock()
{
    started_ = true;
    char *const data = buffer_.get();
    const std::size_t got = Read(data, BlockSize);
    const std::string_view head(data, got);
    end_ = got;
    if (head.starts_with("\xEF\xBB\xBF")) {
        bom_ = Bom::Utf8;
        // The mark is skipped by starting the unread bytes after its three bytes.
        begin_ = 3;
    } else if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) {
        // Only a big-endian mark starts with 0xFE; 0xFF 0xFE means little-endian.
        const bool bigEndian = head[0] == '\xFE';
        bom_ = bigEndian ? Bom::Utf16BigEndian : Bom::Utf16LittleEndian;
        utf16_.emplace(bigEndian ? TextDecoder::From::Utf16BigEndian
                                 : TextDecoder::From::Utf16LittleEndian);
        raw_ = std::make_unique_for_overwrite<char[]>(BlockSize);
        std::memcpy(raw_.get(), data + 2, got - 2);
        // The decoded text replaces the block from offset 0, since end_ is reset first.
        // InitialCapacity leaves room for a whole block grown to UTF-8.
        end_ = 0;
        Decode(got - 2);
    }
}

void LineSource::Compact()
{
    if (begin_ == 0)
        return;
    const std::size_t shift = begin_;
    // Moves the unread bytes to the front, so that Fill appends to one free run at the end.
    std::memmove(buffer_.get(), buffer_.get() + shift, end_ - shift);
    begin_ = 0;
    end_ -= shift;
    // The two marks shift with the bytes. For example, begin_ 100, end_ 150 and scanned_ 150
    // become 0, 50 and 50. An LF before the shift was already consumed, so lf_ is forgotten.
    scanned_ = scanned_ > shift ? scanned_ - shift : 0;
    lf_ = lf_ != npos && lf_ >= shift ? lf_ - shift : npos;
}

void LineSource::MakeRoom(std::size_t room)
{
    if (capacity_ - end_ >= room)
        return;
    // The buffer grows once, straight to Capacity. Next refills only while the unread line is
    // within LineLimit, so after Compact at most LineLimit bytes and a CR are left, and a decoded
    // block still fits on top of them.
    auto larger = std::make_unique_for_overwrite<char[]>(Capacity);
    std::memcpy(larger.get(), buffer_.get(), end_);
    buffer_ = std::move(larger);
    capacity_ = Capacity;
}

void LineSource::Fill()
{
    Compact();
    // A UTF-16 block needs room for its largest UTF-8 form; a UTF-8 block needs only its own size.
    MakeRoom(utf16_ ? TextDecoder::MaxOutput(BlockSize) : BlockSize);
    if (utf16_)
        Decode(Read(raw_.get(), BlockSize));
    else
        end_ += Read(buffer_.get() + end_, BlockSize);
}

std::size_t LineSource::FindLf()
{
    // The cached LF is still the next one as long as no line has consumed it.
    if (lf_ != npos && lf_ >= begin_)
        return lf_;
    const std::size_t from = std::max(begin_, scanned_);
    const void *const hit = std::memchr(buffer_.get() + from, '\n', end_ - from);
    if (hit != nullptr) {
        lf_ = static_cast<std::size_t>(static_cast<const char *>(hit) - buffer_.get());
    } else {
        lf_ = npos;
        // Nothing found up to end_, so the search after the next Fill starts at the new bytes.
        scanned_ = end_;
    }
    return lf_;
}

LineSource::Status LineSource::Next(char *&line, std::size_t &size)
{
    if (!started_)
        ReadFirstBlock();
    while (true) {
        char *const data = buffer_.get();
        const std::size_t lf = FindLf();
        const std::size_t searchEnd = lf == npos ? end_ : lf;
        const auto *const cr =
            static_cast<const char *>(std::memchr(data + begin_, '\r', searchEnd - begin_));
        const std::size_t lineEnd = cr != nullptr ? static_cast<std::size_t>(cr - data) : lf;
        // With no line end in sight, the length counts up to end_. A line still without its end is
        // reported as TooLong as soon as it passes LineLimit, without reading further.
        const std::size_t length = (lineEnd == npos ? end_ : lineEnd) - begin_;
        if (length > LineLimit) {
            ++number_;
            return Status::TooLong;
        }
        // A CR at the end of what was read may have its LF in the next block.
        if (lineEnd != npos && (cr == nullptr || lineEnd + 1 < end_ || ended_)) {
            line = data + begin_;
            size = length;
            begin_ = lineEnd + 1;
            // For "a\r\nb", the CR at 1 sets begin_ to 2; the LF there moves it to 3.
            if (cr != nullptr && begin_ < end_ && data[begin_] == '\n')
                ++begin_;
            ++number_;
            return Status::Line;
        }
        if (ended_) {
            // On a read error, ReadFailed is returned in place of a last line that has no line
            // end.
            if (failed_) {
                ++number_;
                return Status::ReadFailed;
            }
            if (begin_ == end_)
                return Status::End;
            line = data + begin_; // the last line, without a line end
            size = length;
            begin_ = end_;
            ++number_;
            return Status::Line;
        }
        Fill();
    }
}
