#include "bills/BillsReader.h"

#include "platform/Conversions.h"
#include "report/Captions.h"
#include "report/TextEncoding.h"

#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// A million bills should cost little more than reading the file: lines come from large blocks,
// fields are byte ranges of the line, plain numbers are read here (digits and one division), the
// rest by TryStrToFloat, and only labels and messages become QStrings.

namespace
{

constexpr std::size_t LineLimit = 64 * 1024;
constexpr std::size_t BlockSize = 64 * 1024;
constexpr std::size_t npos = std::string_view::npos;
constexpr int QuotedChars = 40;
// A label, the 14 quantities, a trailing separator, and one more to tell a longer row.
constexpr int KeptFields = InputFieldCount + 3;
constexpr int LabelledFieldCount = InputFieldCount + 1;

constexpr std::array<char, 3> Separators = {'\t', ';', ','};

enum class Bom { None, Utf8, Utf16LittleEndian, Utf16BigEndian };

// The input as lines of bytes, read a block at a time; UTF-16 becomes UTF-8 on the way in. Holds
// at most one line at its limit and one block, whatever the input.
class LineSource
{
public:
    enum class Status { Line, End, TooLong, ReadFailed };

    explicit LineSource(std::istream &in)
        : in_(in), buffer_(std::make_unique_for_overwrite<char[]>(InitialCapacity))
    {
    }

    // The next line without its end, writable until the next call. Its number (1-based) is
    // Number(), also for a line too long or one that could not be read.
    Status Next(char *&line, std::size_t &size);
    [[nodiscard]] long long Number() const { return number_; }
    [[nodiscard]] Bom ByteOrderMark() const { return bom_; }

private:
    // At most a line at its limit, its CR, and a block grown by half as UTF-8; at first a block
    // and what short lines leave of the block before.
    static constexpr std::size_t Capacity = LineLimit + 2 + Utf16ToUtf8::MaxOutput(BlockSize);
    static constexpr std::size_t InitialCapacity = Utf16ToUtf8::MaxOutput(BlockSize) + 4096;

    void ReadFirstBlock();
    void Fill();
    void Compact();
    void MakeRoom(std::size_t room);
    std::size_t Read(char *to, std::size_t count);
    std::size_t FindLf();

    std::istream &in_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = InitialCapacity;
    std::unique_ptr<char[]> raw_; // a block of UTF-16 before its conversion
    std::optional<Utf16ToUtf8> utf16_;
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

std::size_t LineSource::Read(char *to, std::size_t count)
{
    in_.read(to, static_cast<std::streamsize>(count));
    const auto got = static_cast<std::size_t>(in_.gcount());
    if (got < count) {
        ended_ = true;
        failed_ = in_.bad();
    }
    return got;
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
        begin_ = 3;
    } else if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) {
        const bool bigEndian = head[0] == '\xFE';
        bom_ = bigEndian ? Bom::Utf16BigEndian : Bom::Utf16LittleEndian;
        utf16_.emplace(bigEndian);
        raw_ = std::make_unique_for_overwrite<char[]>(BlockSize);
        std::memcpy(raw_.get(), data + 2, got - 2);
        char *out = utf16_->Convert({raw_.get(), got - 2}, data);
        if (ended_)
            out = utf16_->Finish(out);
        end_ = static_cast<std::size_t>(out - data);
    }
}

void LineSource::Compact()
{
    if (begin_ == 0)
        return;
    const std::size_t shift = begin_;
    std::memmove(buffer_.get(), buffer_.get() + shift, end_ - shift);
    begin_ = 0;
    end_ -= shift;
    scanned_ = scanned_ > shift ? scanned_ - shift : 0;
    lf_ = lf_ != npos && lf_ >= shift ? lf_ - shift : npos;
}

void LineSource::MakeRoom(std::size_t room)
{
    if (capacity_ - end_ >= room)
        return;
    auto larger = std::make_unique_for_overwrite<char[]>(Capacity);
    std::memcpy(larger.get(), buffer_.get(), end_);
    buffer_ = std::move(larger);
    capacity_ = Capacity;
}

void LineSource::Fill()
{
    Compact();
    MakeRoom(utf16_ ? Utf16ToUtf8::MaxOutput(BlockSize) : BlockSize);
    char *const data = buffer_.get();
    if (utf16_) {
        const std::size_t got = Read(raw_.get(), BlockSize);
        char *out = utf16_->Convert({raw_.get(), got}, data + end_);
        if (ended_)
            out = utf16_->Finish(out);
        end_ = static_cast<std::size_t>(out - data);
    } else {
        end_ += Read(data + end_, BlockSize);
    }
}

std::size_t LineSource::FindLf()
{
    if (lf_ != npos && lf_ >= begin_)
        return lf_;
    const std::size_t from = std::max(begin_, scanned_);
    const void *const hit = std::memchr(buffer_.get() + from, '\n', end_ - from);
    if (hit != nullptr) {
        lf_ = static_cast<std::size_t>(static_cast<const char *>(hit) - buffer_.get());
    } else {
        lf_ = npos;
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
            if (cr != nullptr && begin_ < end_ && data[begin_] == '\n')
                ++begin_;
            ++number_;
            return Status::Line;
        }
        if (ended_) {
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

// A field of the current line: its text, quotes taken off.
struct FieldText {
    char *data = nullptr;
    std::size_t size = 0;

    [[nodiscard]] std::string_view View() const { return {data, size}; }
};

[[nodiscard]] constexpr bool IsBlankByte(char c)
{
    return c == ' ' || c == '\t';
}

[[nodiscard]] constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

[[nodiscard]] std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlankByte(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankByte(text.back()))
        text.remove_suffix(1);
    return text;
}

[[nodiscard]] bool IsBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), IsBlankByte);
}

// How a quantity field reads.
struct Quantity {
    enum Kind { Empty, Number, NotNumber, OutOfRange } kind = Empty;
    double value = 0.0;
    char mark = 0; // the decimal mark the number was written with, 0 for none
};

// The number grammar of the number fields (spaces, sign, digits with at most one `mark`,
// exponent), without the range: tells a number too large from a text that is no number.
[[nodiscard]] bool HasNumberForm(std::string_view text, char mark)
{
    std::size_t i = 0;
    const auto peek = [&] { return i < text.size() ? text[i] : '\0'; };
    const auto digits = [&] {
        const std::size_t from = i;
        while (IsDigit(peek()))
            ++i;
        return i - from;
    };
    while (peek() == ' ')
        ++i;
    if (peek() == '+' || peek() == '-')
        ++i;
    std::size_t count = digits();
    if (peek() == mark) {
        ++i;
        count += digits();
    }
    if (count == 0)
        return false;
    if (peek() == 'e' || peek() == 'E') {
        ++i;
        if (peek() == '+' || peek() == '-')
            ++i;
        if (digits() == 0)
            return false;
    }
    while (peek() == ' ')
        ++i;
    return i == text.size();
}

// Everything but the plain numbers: TryStrToFloat with the mark the text holds.
[[nodiscard, gnu::noinline]] Quantity ReadOtherQuantity(std::string_view text)
{
    const std::string_view trimmed = Trimmed(text);
    if (trimmed.empty() || trimmed == "-")
        return {};
    if (!IsAscii(text)) // the grammar is ASCII
        return {Quantity::NotNumber};
    const bool point = text.find('.') != npos;
    const bool comma = text.find(',') != npos;
    if (point && comma)
        return {Quantity::NotNumber};
    const char mark = point ? '.' : comma ? ',' : '\0';
    QVarLengthArray<char16_t, 128> wide(static_cast<qsizetype>(text.size()));
    std::copy(text.begin(), text.end(), wide.begin());
    const std::optional<double> value =
        TryStrToFloat(QStringView(wide.data(), wide.size()), QChar(mark != '\0' ? mark : '.'));
    if (value)
        return {Quantity::Number, *value, mark};
    return {HasNumberForm(text, mark != '\0' ? mark : '.') ? Quantity::OutOfRange
                                                           : Quantity::NotNumber};
}

// A plain number of more than 15 digits: from_chars, which rounds correctly as TryStrToFloat does.
[[nodiscard, gnu::noinline]] Quantity ReadLongPlainNumber(std::string_view text, std::size_t markAt,
                                                          char mark)
{
    constexpr std::size_t PlainLength = 64;
    if (text.size() > PlainLength)
        return ReadOtherQuantity(text);
    std::array<char, PlainLength> buffer{};
    std::memcpy(buffer.data(), text.data(), text.size());
    if (markAt != npos)
        buffer[markAt] = '.';
    double value = 0.0;
    const char *const last = buffer.data() + text.size();
    const auto [stop, error] = std::from_chars(buffer.data(), last, value);
    if (error != std::errc{} || stop != last)
        return ReadOtherQuantity(text);
    return {Quantity::Number, value, mark};
}

// Most quantities: [-]digits[mark digits]. With at most 15 digits in all, the digits are a double
// exactly and so is the power of ten, and one division rounds the quotient correctly: the value
// TryStrToFloat gives.
[[nodiscard]] Quantity ReadQuantity(std::string_view text)
{
    static constexpr std::array<double, 16> PowersOfTen = {
        1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr std::ptrdiff_t ExactDigits = 15;
    if (text.empty())
        return {};
    const char *p = text.data();
    const char *const end = p + text.size();
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::uint64_t digits = 0; // wraps beyond 19 digits, unused then
    const char *const whole = p;
    while (p < end && IsDigit(*p))
        digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
    const std::ptrdiff_t wholeDigits = p - whole;
    char mark = '\0';
    const char *markAt = nullptr;
    std::ptrdiff_t fractionDigits = 0;
    if (p < end && (*p == '.' || *p == ',')) {
        mark = *p;
        markAt = p++;
        const char *const fraction = p;
        while (p < end && IsDigit(*p))
            digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
        fractionDigits = p - fraction;
    }
    if (p != end || wholeDigits + fractionDigits == 0)
        return ReadOtherQuantity(text);
    if (wholeDigits + fractionDigits <= ExactDigits) {
        const double value =
            static_cast<double>(digits) / PowersOfTen[static_cast<std::size_t>(fractionDigits)];
        return {Quantity::Number, negative ? -value : value, mark};
    }
    return ReadLongPlainNumber(text, markAt == nullptr ? npos : markAt - text.data(), mark);
}

// What splitting a line at a separator gives, quotes respected: for finding the separator and
// the empty rows before it is known. Reads the line without changing it.
struct LineShape {
    int fields = 0;
    bool allBlank = true;
    bool lastBlank = false;
    bool quoteFault = false;

    [[nodiscard]] bool FitsBills() const
    {
        return fields == InputFieldCount || fields == LabelledFieldCount ||
               (fields == LabelledFieldCount + 1 && lastBlank);
    }
};

[[nodiscard]] LineShape ShapeOf(std::string_view line, char separator)
{
    LineShape shape;
    std::size_t p = 0;
    while (true) {
        bool blank = true;
        if (p < line.size() && line[p] == '"') {
            std::size_t r = p + 1;
            while (true) {
                const std::size_t quote = line.find('"', r);
                if (quote == npos) {
                    shape.quoteFault = true;
                    r = line.size();
                    blank = false;
                    break;
                }
                blank = blank && IsBlank(line.substr(r, quote - r));
                r = quote + 1;
                if (r < line.size() && line[r] == '"') {
                    blank = false;
                    ++r;
                    continue;
                }
                break;
            }
            std::size_t next = line.find(separator, r);
            if (next == npos)
                next = line.size();
            if (next != r) {
                shape.quoteFault = true;
                blank = false;
            }
            p = next;
        } else {
            std::size_t next = line.find(separator, p);
            if (next == npos)
                next = line.size();
            blank = IsBlank(line.substr(p, next - p));
            p = next;
        }
        ++shape.fields;
        shape.allBlank = shape.allBlank && blank;
        shape.lastBlank = blank;
        if (p >= line.size())
            return shape;
        ++p;
    }
}

// "Celkem", "součet", "TOTAL:" ...: a row that sums the bills above it.
[[nodiscard]] bool IsSumWord(QString text)
{
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    QString folded;
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded += c;
    }
    folded = folded.trimmed().toCaseFolded();
    return folded == QLatin1String("celkem") || folded == QLatin1String("soucet") ||
           folded == QLatin1String("total");
}

// "1 pole", "3 pole", "16 polí".
[[nodiscard]] QString FieldCountText(long long count)
{
    return QStringLiteral("%1 %2").arg(count).arg(
        count >= 1 && count <= 4 ? QStringLiteral("pole") : QStringLiteral("polí"));
}

// Line numbers for a note: runs of neighbours as ranges, the first few listed, the rest counted.
class LineList
{
public:
    void Add(long long line)
    {
        ++count_;
        if (!ranges_.empty() && unlisted_ == 0 && ranges_.back().second + 1 == line)
            ranges_.back().second = line;
        else if (ranges_.size() < MaxRanges)
            ranges_.push_back({line, line});
        else
            ++unlisted_;
    }

    [[nodiscard]] long long Count() const { return count_; }
    [[nodiscard]] long long First() const { return ranges_.front().first; }

    // "14–16, 20, 31 a dalších 12"
    [[nodiscard]] QString Text() const
    {
        QStringList parts;
        for (const auto &[first, last] : ranges_)
            parts << (first == last ? QString::number(first)
                                    : QStringLiteral("%1–%2").arg(first).arg(last));
        QString text = parts.join(QStringLiteral(", "));
        if (unlisted_ > 0)
            text +=
                (unlisted_ <= 4 ? QStringLiteral(" a další %1") : QStringLiteral(" a dalších %1"))
                    .arg(unlisted_);
        return text;
    }

private:
    static constexpr std::size_t MaxRanges = 10;
    std::vector<std::pair<long long, long long>> ranges_;
    long long count_ = 0;
    long long unlisted_ = 0;
};

} // namespace

class BillsReader::Parser
{
public:
    Parser(std::istream &in, QString name) : lines_(in), name_(std::move(name)) {}

    bool Next(Bill &bill)
    {
        if (failure_)
            throw *failure_;
        try {
            return ReadBill(bill);
        } catch (const BillsError &error) {
            failure_ = error;
            throw;
        }
    }

    [[nodiscard]] bool HasLabels() const { return layout_ == Layout::Labels; }
    [[nodiscard]] bool HasHeader() const { return hasHeader_; }
    [[nodiscard]] QChar Separator() const { return QChar::fromLatin1(separator_); }
    [[nodiscard]] QChar DecimalMark() const { return QChar::fromLatin1(mark_); }
    [[nodiscard]] BillsEncoding Encoding() const { return encoding_; }
    [[nodiscard]] QStringList Notes() const;

private:
    enum class Layout { Unknown, Labels, NoLabels };

    bool ReadBill(Bill &bill);
    void TakeByteOrderMark();
    [[nodiscard]] bool IsEmptyBeforeLayout(std::string_view line) const;
    [[nodiscard]] char FindSeparator(std::string_view line) const;
    void Split(char *line, std::size_t size);
    char *Unquote(char *p, char *end, int column, char *&textEnd) const;
    void TakeEncoding(bool validUtf8);
    [[nodiscard]] bool LastFieldBlank() const;
    [[nodiscard]] bool IsSum();
    [[nodiscard]] bool IsHeader() const;
    [[nodiscard]] Layout LayoutOfHeader() const;
    [[nodiscard]] Layout LayoutOfFirstBill() const;
    void CheckFieldCount() const;
    void ReadUsage(Bill &bill);
    [[nodiscard]] double QuantityOf(int fieldIndex);

    [[nodiscard]] QString Decoded(std::string_view bytes) const;
    [[nodiscard]] QString Visible(std::string_view bytes) const;
    [[nodiscard]] QString ColumnName(int column) const;
    [[nodiscard]] QString Where(long long line) const;
    [[nodiscard]] BillsError LineFault(const QString &what) const;
    [[nodiscard]] BillsError FieldFault(int column, const QString &what) const;
    [[nodiscard]] BillsError CountFault() const;

    LineSource lines_;
    QString name_;
    long long lineNumber_ = 0;
    bool bomTaken_ = false;
    BillsEncoding encoding_ = BillsEncoding::Ascii;
    bool utf8FromBom_ = false;
    long long firstUtf8Line_ = 0;
    char separator_ = '\0';
    Layout layout_ = Layout::Unknown;
    bool headerChecked_ = false;
    bool hasHeader_ = false;
    char mark_ = '\0';
    long long markLine_ = 0;
    int markColumn_ = 0;
    std::array<FieldText, KeptFields> fields_{};
    int fieldCount_ = 0;
    bool allBlank_ = true; // every field of the line, kept or not
    LineList emptyRows_;
    LineList sumRows_;
    QString firstSumLabel_;
    std::optional<BillsError> failure_;
};

bool BillsReader::Parser::ReadBill(Bill &bill)
{
    while (true) {
        char *line = nullptr;
        std::size_t size = 0;
        const LineSource::Status status = lines_.Next(line, size);
        if (!bomTaken_)
            TakeByteOrderMark();
        lineNumber_ = lines_.Number();
        switch (status) {
        case LineSource::Status::End:
            return false;
        case LineSource::Status::TooLong:
            throw LineFault(QStringLiteral("řádek je delší než 64 KB"));
        case LineSource::Status::ReadFailed:
            throw LineFault(QStringLiteral("čtení selhalo"));
        case LineSource::Status::Line:
            break;
        }
        const std::string_view bytes(line, size);
        const bool ascii = IsAscii(bytes);
        const bool validUtf8 = ascii || IsValidUtf8(bytes);
        if (separator_ == '\0') {
            if (IsEmptyBeforeLayout(bytes)) {
                emptyRows_.Add(lineNumber_);
                continue;
            }
            separator_ = FindSeparator(bytes);
        }
        Split(line, size);
        if (!ascii)
            TakeEncoding(validUtf8);
        if (allBlank_) {
            emptyRows_.Add(lineNumber_);
            continue;
        }
        if (IsSum())
            continue;
        if (!headerChecked_) {
            headerChecked_ = true;
            if (IsHeader()) {
                hasHeader_ = true;
                layout_ = LayoutOfHeader();
                continue;
            }
        }
        if (layout_ == Layout::Unknown)
            layout_ = LayoutOfFirstBill();
        CheckFieldCount();
        ReadUsage(bill);
        return true;
    }
}

void BillsReader::Parser::TakeByteOrderMark()
{
    bomTaken_ = true;
    switch (lines_.ByteOrderMark()) {
    case Bom::None:
        break;
    case Bom::Utf8:
        encoding_ = BillsEncoding::Utf8;
        utf8FromBom_ = true;
        break;
    case Bom::Utf16LittleEndian:
        encoding_ = BillsEncoding::Utf16LittleEndian;
        break;
    case Bom::Utf16BigEndian:
        encoding_ = BillsEncoding::Utf16BigEndian;
        break;
    }
}

// Before the separator is known, a row is empty when some separator splits it into blank fields.
bool BillsReader::Parser::IsEmptyBeforeLayout(std::string_view line) const
{
    return std::any_of(Separators.begin(), Separators.end(),
                       [line](char separator) { return ShapeOf(line, separator).allBlank; });
}

char BillsReader::Parser::FindSeparator(std::string_view line) const
{
    static const std::array<QString, 3> names = {
        QStringLiteral("tabulátorem"), QStringLiteral("středníkem"), QStringLiteral("čárkou")};
    std::size_t most = 0;
    LineShape mostShape;
    for (std::size_t i = 0; i < Separators.size(); ++i) {
        const LineShape shape = ShapeOf(line, Separators[i]);
        if (shape.FitsBills())
            return Separators[i];
        if (shape.fields > mostShape.fields) {
            most = i;
            mostShape = shape;
        }
    }
    const QString cannot = QStringLiteral("řádek nejde rozdělit na %1 nebo %2 polí")
                               .arg(InputFieldCount)
                               .arg(LabelledFieldCount);
    if (mostShape.fields <= 1)
        throw LineFault(cannot + QStringLiteral(": není v něm tabulátor, středník ani čárka"));
    throw LineFault(
        cannot + QStringLiteral(" tabulátorem, středníkem ani čárkou: %1 na %2%3")
                     .arg(names[most], FieldCountText(mostShape.fields),
                          mostShape.quoteFault ? QStringLiteral(", uvozovky nesedí") : QString()));
}

// Splits the line at the separator into fields_, taking the quotes off quoted fields in place.
void BillsReader::Parser::Split(char *line, std::size_t size)
{
    const char separator = separator_;
    char *p = line;
    char *const end = line + size;
    int count = 0;
    bool allBlank = true;
    while (true) {
        FieldText field{p, 0};
        if (p < end && *p == '"') {
            char *textEnd = nullptr;
            p = Unquote(p, end, count + 1, textEnd);
            field.size = static_cast<std::size_t>(textEnd - field.data);
        } else {
            char *next = p;
            while (next < end && *next != separator)
                ++next;
            field.size = static_cast<std::size_t>(next - p);
            p = next;
        }
        if (count < KeptFields)
            fields_[static_cast<std::size_t>(count)] = field;
        allBlank = allBlank && IsBlank(field.View());
        ++count;
        if (p == end)
            break;
        ++p; // the separator
    }
    fieldCount_ = count;
    allBlank_ = allBlank;
}

// The quoted field at `p` (its '"') with the quotes taken off in place: its text ends at
// `textEnd`; returns where the line goes on, at the separator or the line's end.
char *BillsReader::Parser::Unquote(char *p, char *end, int column, char *&textEnd) const
{
    char *write = p;
    char *read = p + 1;
    while (true) {
        auto *const quote = static_cast<char *>(std::memchr(read, '"', end - read));
        if (quote == nullptr)
            throw FieldFault(column, QStringLiteral("uvozovky na začátku pole nejsou uzavřeny"));
        std::memmove(write, read, quote - read);
        write += quote - read;
        read = quote + 1;
        if (read == end || *read != '"')
            break;
        *write++ = '"'; // "" inside the quotes
        ++read;
    }
    if (read < end && *read != separator_) {
        const auto *const next =
            static_cast<const char *>(std::memchr(read, separator_, end - read));
        const std::string_view rest(read, (next != nullptr ? next : end) - read);
        throw FieldFault(column, QStringLiteral("za uzavíracími uvozovkami následuje „%1“, ne "
                                                "oddělovač")
                                     .arg(Visible(rest)));
    }
    textEnd = write;
    return read;
}

// A line beyond ASCII: UTF-8, or Windows-1250 when it is no UTF-8 and no line before it was.
void BillsReader::Parser::TakeEncoding(bool validUtf8)
{
    if (encoding_ == BillsEncoding::Windows1250)
        return;
    if (encoding_ == BillsEncoding::Ascii) {
        encoding_ = validUtf8 ? BillsEncoding::Utf8 : BillsEncoding::Windows1250;
        if (validUtf8)
            firstUtf8Line_ = lineNumber_;
        return;
    }
    if (validUtf8)
        return;
    QString what;
    if (encoding_ != BillsEncoding::Utf8)
        what = QStringLiteral("není platné UTF-16");
    else if (utf8FromBom_)
        what = QStringLiteral("není platné UTF-8, ač soubor začíná značkou UTF-8 (BOM)");
    else
        what = QStringLiteral("není platné UTF-8, ač řádek %1 v UTF-8 je").arg(firstUtf8Line_);
    const int kept = std::min(fieldCount_, KeptFields);
    for (int i = 0; i < kept; ++i) {
        const std::string_view text = fields_[static_cast<std::size_t>(i)].View();
        if (!IsValidUtf8(text))
            throw FieldFault(i + 1, QStringLiteral("„%1“ %2").arg(Visible(text), what));
    }
    throw LineFault(QStringLiteral("řádek %1").arg(what));
}

bool BillsReader::Parser::LastFieldBlank() const
{
    return fieldCount_ <= KeptFields &&
           IsBlank(fields_[static_cast<std::size_t>(fieldCount_ - 1)].View());
}

bool BillsReader::Parser::IsSum()
{
    // "Total" to "Součet:" with its accent decomposed
    constexpr std::size_t Shortest = 5;
    constexpr std::size_t Longest = 10;
    const std::string_view first = Trimmed(fields_[0].View());
    if (first.size() < Shortest || first.size() > Longest ||
        std::string_view("CcSsTt").find(first.front()) == npos || !IsSumWord(Decoded(first)))
        return false;
    if (sumRows_.Count() == 0)
        firstSumLabel_ = Visible(first);
    sumRows_.Add(lineNumber_);
    return true;
}

// The first row names the columns when none of its quantity fields is a number and not all of
// them are empty. Of 15 fields with an empty last one, the first 14 are taken, and a name must
// stand beyond the first field, which may be a label column's caption.
bool BillsReader::Parser::IsHeader() const
{
    int first = 0;
    int nameFrom = 0;
    if (fieldCount_ == InputFieldCount) {
        first = 0;
    } else if (fieldCount_ == LabelledFieldCount && !LastFieldBlank()) {
        first = 1;
        nameFrom = 1;
    } else if (fieldCount_ == LabelledFieldCount + 1 && LastFieldBlank()) {
        first = 1;
        nameFrom = 1;
    } else if (fieldCount_ == LabelledFieldCount) {
        first = 0;
        nameFrom = 1;
    } else {
        return false;
    }
    bool named = false;
    for (int i = first; i < first + InputFieldCount; ++i) {
        const Quantity::Kind kind = ReadQuantity(fields_[static_cast<std::size_t>(i)].View()).kind;
        if (kind == Quantity::Number || kind == Quantity::OutOfRange)
            return false;
        named = named || (kind == Quantity::NotNumber && i >= nameFrom);
    }
    return named;
}

// A header of 15 fields with an empty last one may be a label column's caption with an empty
// caption of the SMS count, or 14 captions and a trailing separator: the first bill tells.
BillsReader::Parser::Layout BillsReader::Parser::LayoutOfHeader() const
{
    if (fieldCount_ == InputFieldCount)
        return Layout::NoLabels;
    if (fieldCount_ == LabelledFieldCount && LastFieldBlank())
        return Layout::Unknown;
    return Layout::Labels;
}

BillsReader::Parser::Layout BillsReader::Parser::LayoutOfFirstBill() const
{
    if (fieldCount_ == InputFieldCount)
        return Layout::NoLabels;
    if (fieldCount_ == LabelledFieldCount && !LastFieldBlank())
        return Layout::Labels;
    if (fieldCount_ == LabelledFieldCount + 1 && LastFieldBlank())
        return Layout::Labels;
    if (fieldCount_ ==
        LabelledFieldCount) // a label and an empty SMS count, or a trailing separator
        return ReadQuantity(fields_[0].View()).kind == Quantity::NotNumber ? Layout::Labels
                                                                           : Layout::NoLabels;
    throw CountFault();
}

void BillsReader::Parser::CheckFieldCount() const
{
    const int expected = layout_ == Layout::Labels ? LabelledFieldCount : InputFieldCount;
    if (fieldCount_ == expected || (fieldCount_ == expected + 1 && LastFieldBlank()))
        return;
    throw CountFault();
}

BillsError BillsReader::Parser::CountFault() const
{
    const QString has = QStringLiteral("řádek má %1").arg(FieldCountText(fieldCount_));
    if (layout_ == Layout::Unknown)
        return LineFault(has + QStringLiteral(", čekáno %1 nebo %2 (s popiskem %2 nebo %3)")
                                   .arg(InputFieldCount)
                                   .arg(LabelledFieldCount)
                                   .arg(LabelledFieldCount + 1));
    const int expected = layout_ == Layout::Labels ? LabelledFieldCount : InputFieldCount;
    if (fieldCount_ == expected + 1)
        return LineFault(has + QStringLiteral(", čekáno %1, nebo %2 s prázdným posledním")
                                   .arg(expected)
                                   .arg(expected + 1));
    return LineFault(has + QStringLiteral(", čekáno %1 nebo %2").arg(expected).arg(expected + 1));
}

void BillsReader::Parser::ReadUsage(Bill &bill)
{
    const int first = layout_ == Layout::Labels ? 1 : 0;
    UsageRecord usage;
    for (int i = 0; i < InputFieldCount; ++i)
        usage.*InputFields[static_cast<std::size_t>(i)].target = QuantityOf(first + i);
    bill.label = first == 1 ? Decoded(Trimmed(fields_[0].View())) : QString();
    bill.usage = usage;
    bill.line = lineNumber_;
}

double BillsReader::Parser::QuantityOf(int fieldIndex)
{
    const std::string_view text = fields_[static_cast<std::size_t>(fieldIndex)].View();
    const Quantity quantity = ReadQuantity(text);
    const int column = fieldIndex + 1;
    switch (quantity.kind) {
    case Quantity::Empty:
        return 0.0;
    case Quantity::NotNumber:
        throw FieldFault(column, QStringLiteral("„%1“ není číslo").arg(Visible(text)));
    case Quantity::OutOfRange:
        throw FieldFault(column, QStringLiteral("„%1“ je mimo rozsah čísel").arg(Visible(text)));
    case Quantity::Number:
        break;
    }
    if (quantity.mark == '\0')
        return quantity.value;
    if (mark_ == '\0') {
        mark_ = quantity.mark;
        markLine_ = lineNumber_;
        markColumn_ = column;
    } else if (quantity.mark != mark_) {
        const auto markName = [](char mark) {
            return mark == '.' ? QStringLiteral("tečku") : QStringLiteral("čárku");
        };
        throw FieldFault(column,
                         QStringLiteral("„%1“ má desetinnou %2, ale čísla před ním desetinnou %3 "
                                        "(poprvé na řádku %4, ve sloupci %5): nejde poznat, zda "
                                        "jde o desetiny, nebo o tisíce")
                             .arg(Visible(text), markName(quantity.mark), markName(mark_))
                             .arg(markLine_)
                             .arg(markColumn_));
    }
    return quantity.value;
}

QString BillsReader::Parser::Decoded(std::string_view bytes) const
{
    if (encoding_ == BillsEncoding::Windows1250)
        return FromWindows1250(bytes);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString BillsReader::Parser::Visible(std::string_view bytes) const
{
    return VisibleText(bytes,
                       encoding_ == BillsEncoding::Windows1250 ? ByteEncoding::Windows1250
                                                               : ByteEncoding::Utf8,
                       QuotedChars);
}

// "sloupec 4 (Oskar, špička)"; without the caption while the layout is not known.
QString BillsReader::Parser::ColumnName(int column) const
{
    QString caption;
    if (layout_ == Layout::Labels && column == 1)
        caption = QStringLiteral("popisek");
    const int quantity = column - (layout_ == Layout::Labels ? 2 : 1);
    if (layout_ != Layout::Unknown && quantity >= 0 && quantity < InputFieldCount)
        caption = FieldCaption(static_cast<std::size_t>(quantity));
    return caption.isEmpty() ? QStringLiteral("sloupec %1").arg(column)
                             : QStringLiteral("sloupec %1 (%2)").arg(column).arg(caption);
}

QString BillsReader::Parser::Where(long long line) const
{
    return QStringLiteral("%1:%2").arg(name_).arg(line);
}

BillsError BillsReader::Parser::LineFault(const QString &what) const
{
    return {Where(lineNumber_) + QStringLiteral(": ") + what, lineNumber_, 0};
}

BillsError BillsReader::Parser::FieldFault(int column, const QString &what) const
{
    return {Where(lineNumber_) + QStringLiteral(": ") + ColumnName(column) + QStringLiteral(": ") +
                what,
            lineNumber_, column};
}

QStringList BillsReader::Parser::Notes() const
{
    QStringList notes;
    if (emptyRows_.Count() == 1)
        notes << Where(emptyRows_.First()) + QStringLiteral(": prázdný řádek přeskočen");
    else if (emptyRows_.Count() > 1)
        notes << QStringLiteral("%1: prázdné řádky %2 přeskočeny").arg(name_, emptyRows_.Text());
    if (sumRows_.Count() == 1)
        notes << Where(sumRows_.First()) +
                     QStringLiteral(": řádek „%1“ je součet, přeskočen").arg(firstSumLabel_);
    else if (sumRows_.Count() > 1)
        notes << QStringLiteral("%1: řádky %2 jsou součty, přeskočeny").arg(name_, sumRows_.Text());
    return notes;
}

BillsReader::BillsReader(std::istream &in, QString name)
    : parser_(std::make_unique<Parser>(in, std::move(name)))
{
}

BillsReader::~BillsReader() = default;

bool BillsReader::Next(Bill &bill)
{
    return parser_->Next(bill);
}

bool BillsReader::HasLabels() const
{
    return parser_->HasLabels();
}

bool BillsReader::HasHeader() const
{
    return parser_->HasHeader();
}

QChar BillsReader::Separator() const
{
    return parser_->Separator();
}

QChar BillsReader::DecimalMark() const
{
    return parser_->DecimalMark();
}

BillsEncoding BillsReader::Encoding() const
{
    return parser_->Encoding();
}

QStringList BillsReader::Notes() const
{
    return parser_->Notes();
}
