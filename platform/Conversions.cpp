#include "platform/Conversions.h"

#include "platform/Exception.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

// A number read from a text (the number's text is written in NumberText.cpp). Reading runs for
// every one of the 330 rates at each reload, so it works on small stack buffers with
// std::from_chars and never consults a locale object per call.

namespace
{

// The one process-wide setting of these conversions; start-up sets it from the system locale.
// Expected to be a character outside the rest of the number grammar (not a digit, sign, space,
// "E" or "e").
QChar decimalSeparator = QLatin1Char('.');

// Largest and smallest decimal order of magnitude (the exponent of the first significant digit)
// that may still give a finite, non-zero double. Outside them the answer is known without
// converting, which also keeps the exponent handed to from_chars small.
constexpr std::int64_t HighestFiniteMagnitude = 308;
constexpr std::int64_t LowestNonZeroMagnitude = -324;

// Cap for the exponent digits of a text so that reading them cannot overflow; far beyond any
// magnitude a double can take, and beyond any digit count a text can hold in memory.
constexpr std::int64_t ExponentCap = 100'000'000'000'000'000;

constexpr qsizetype StackBufferSize = 128;
// Sign, decimal point, "e", exponent sign and up to four exponent digits around the digits.
constexpr qsizetype BufferOverhead = 8;

[[noreturn]] void ThrowNotAFloat(QStringView text)
{
    throw EConvertError(QLatin1Char('\'') + text.toString() +
                        QStringLiteral("' is not a valid floating point value"));
}

[[nodiscard]] constexpr bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The two kinds of text the grammar reads: a QString's UTF-16 and a file's UTF-8 bytes. At() gives
// a NUL past the end, which no rule accepts; GroupSeparator() the length of a space, a no-break
// space or a narrow no-break space at `i`, 0 for anything else.
struct Utf16Text {
    QStringView text;

    [[nodiscard]] qsizetype Size() const { return text.size(); }
    [[nodiscard]] char16_t At(qsizetype i) const { return i < text.size() ? text[i].unicode() : 0; }
    [[nodiscard]] qsizetype GroupSeparator(qsizetype i) const
    {
        const char16_t c = At(i);
        return c == u' ' || c == u'\u00A0' || c == u'\u202F' ? 1 : 0;
    }
};

struct Utf8Text {
    std::string_view text;

    [[nodiscard]] qsizetype Size() const { return static_cast<qsizetype>(text.size()); }
    [[nodiscard]] char16_t At(qsizetype i) const
    {
        return i < Size() ? static_cast<unsigned char>(text[static_cast<std::size_t>(i)]) : 0;
    }
    [[nodiscard]] qsizetype GroupSeparator(qsizetype i) const
    {
        const std::string_view rest = text.substr(static_cast<std::size_t>(std::min(i, Size())));
        for (const std::string_view space : {" ", "\u00A0", "\u202F"}) {
            if (rest.starts_with(space))
                return static_cast<qsizetype>(space.size());
        }
        return 0;
    }
};

// The parts of a text that matched the number grammar. The mantissa is text[mantissaBegin,
// mantissaEnd): digits with at most one separator (and group separators before it).
struct ScannedNumber {
    bool negative = false;
    qsizetype mantissaBegin = 0;
    qsizetype mantissaEnd = 0;
    qsizetype integerDigits = 0;
    qsizetype fractionDigits = 0;
    std::int64_t exponent = 0;
};

template <typename Text> class Scanner
{
public:
    // `grouped`: the whole part may group its digits by threes ("1 120").
    Scanner(Text text, char16_t separator, bool grouped)
        : text_(text), separator_(separator), grouped_(grouped)
    {
    }

    [[nodiscard]] std::optional<ScannedNumber> Scan()
    {
        ScannedNumber number;
        SkipSpaces();
        if (Peek() == u'+' || Peek() == u'-') {
            number.negative = Peek() == u'-';
            ++pos_;
        }
        number.mantissaBegin = pos_;
        number.integerDigits = SkipDigits();
        if (grouped_ && number.integerDigits > 0 && number.integerDigits <= 3)
            number.integerDigits += SkipGroups();
        if (Peek() == separator_) {
            ++pos_;
            number.fractionDigits = SkipDigits();
        }
        number.mantissaEnd = pos_;
        if (number.integerDigits + number.fractionDigits == 0)
            return std::nullopt;
        if (Peek() == u'e' || Peek() == u'E') {
            ++pos_;
            const std::optional<std::int64_t> exponent = ReadExponent();
            if (!exponent)
                return std::nullopt;
            number.exponent = *exponent;
        }
        SkipSpaces();
        if (pos_ != text_.Size())
            return std::nullopt;
        return number;
    }

private:
    [[nodiscard]] char16_t Peek() const { return text_.At(pos_); }

    void SkipSpaces()
    {
        while (Peek() == u' ')
            ++pos_;
    }

    qsizetype SkipDigits()
    {
        const qsizetype begin = pos_;
        while (IsDigit(Peek()))
            ++pos_;
        return pos_ - begin;
    }

    // " 120 500": each group a separator and three digits, and no fourth.
    qsizetype SkipGroups()
    {
        qsizetype digits = 0;
        while (const qsizetype length = text_.GroupSeparator(pos_)) {
            const qsizetype group = pos_ + length;
            if (!IsDigit(text_.At(group)) || !IsDigit(text_.At(group + 1)) ||
                !IsDigit(text_.At(group + 2)) || IsDigit(text_.At(group + 3)))
                break;
            pos_ = group + 3;
            digits += 3;
        }
        return digits;
    }

    [[nodiscard]] std::optional<std::int64_t> ReadExponent()
    {
        bool negative = false;
        if (Peek() == u'+' || Peek() == u'-') {
            negative = Peek() == u'-';
            ++pos_;
        }
        if (!IsDigit(Peek()))
            return std::nullopt;
        std::int64_t value = 0;
        while (IsDigit(Peek())) {
            value = std::min(value * 10 + (Peek() - u'0'), ExponentCap);
            ++pos_;
        }
        return negative ? -value : value;
    }

    Text text_;
    char16_t separator_;
    bool grouped_;
    qsizetype pos_ = 0;
};

// Writes the significant digits of the mantissa, from the first non-zero one on, as "d.ddd" into
// `out`; returns the end of what was written, or nullptr when all digits are zero. `magnitude`
// receives the position of the first non-zero digit relative to the separator (0 for units).
template <typename Text>
char *WriteSignificantDigits(Text text, const ScannedNumber &number, char *out,
                             std::int64_t &magnitude)
{
    qsizetype digitIndex = 0;
    bool started = false;
    for (qsizetype i = number.mantissaBegin; i < number.mantissaEnd; ++i) {
        const char16_t c = text.At(i);
        if (!IsDigit(c))
            continue; // the separator, a group separator
        if (!started && c != u'0') {
            started = true;
            magnitude = static_cast<std::int64_t>(number.integerDigits - digitIndex - 1);
            *out++ = static_cast<char>(c);
            *out++ = '.';
        } else if (started) {
            *out++ = static_cast<char>(c);
        }
        ++digitIndex;
    }
    return started ? out : nullptr;
}

[[nodiscard]] double SignedZero(bool negative)
{
    return negative ? -0.0 : 0.0;
}

// The value of a text that matched the grammar; no value beyond the range of a double.
template <typename Text> std::optional<double> ValueOf(Text text, const ScannedNumber &number)
{
    // from_chars gets the number normalised to "-d.ddde<magnitude>", with '.' as the point and
    // without the leading '+' it would refuse. Only very long texts need the heap.
    const qsizetype needed = text.Size() + BufferOverhead;
    std::array<char, StackBufferSize> stackBuffer{};
    std::unique_ptr<char[]> heapBuffer;
    char *const buffer = needed <= StackBufferSize
                             ? stackBuffer.data()
                             : (heapBuffer = std::make_unique<char[]>(needed)).get();

    char *out = buffer;
    if (number.negative)
        *out++ = '-';
    std::int64_t magnitude = 0;
    out = WriteSignificantDigits(text, number, out, magnitude);
    if (out == nullptr)
        return SignedZero(number.negative);
    magnitude += number.exponent;
    if (magnitude > HighestFiniteMagnitude)
        return std::nullopt;
    if (magnitude < LowestNonZeroMagnitude)
        return SignedZero(number.negative);

    *out++ = 'e';
    out = std::to_chars(out, buffer + needed, magnitude).ptr;

    double value = 0.0;
    const auto [end, error] = std::from_chars(buffer, out, value);
    if (error == std::errc::result_out_of_range) {
        // Both overflow and underflow land here; the magnitude tells them apart.
        if (magnitude > 0)
            return std::nullopt;
        return SignedZero(number.negative);
    }
    if (error != std::errc{} || end != out)
        return std::nullopt;
    return value;
}

// Up to 15 digits and nothing else: most quantities. Such a number is a double exactly, so it
// needs neither the scanner nor from_chars.
std::optional<double> PlainWholeNumber(QStringView text)
{
    constexpr qsizetype MostDigits = 15;
    if (text.isEmpty() || text.size() > MostDigits)
        return std::nullopt;
    std::int64_t value = 0;
    for (const QChar c : text) {
        if (!IsDigit(c.unicode()))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return static_cast<double>(value);
}

} // namespace

void SetDecimalSeparator(QChar separator)
{
    decimalSeparator = separator;
}

QChar DecimalSeparator()
{
    return decimalSeparator;
}

std::optional<double> TryStrToFloat(QStringView text, QChar separator)
{
    if (const std::optional<double> whole = PlainWholeNumber(text))
        return whole;
    const Utf16Text utf16{text};
    const std::optional<ScannedNumber> number = Scanner(utf16, separator.unicode(), false).Scan();
    if (!number)
        return std::nullopt;
    return ValueOf(utf16, *number);
}

std::optional<double> TryStrToFloat(QStringView text)
{
    return TryStrToFloat(text, decimalSeparator);
}

std::optional<double> TryStrToFloatAnySeparator(QStringView text)
{
    for (const QChar separator : {decimalSeparator, QChar(u','), QChar(u'.')}) {
        if (const std::optional<double> value = TryStrToFloat(text, separator))
            return value;
    }
    return std::nullopt;
}

namespace
{

// Everything but the plain numbers: the grammar with the mark the text holds.
[[gnu::noinline]] FileNumber ReadOtherFileNumber(std::string_view utf8)
{
    const bool point = utf8.find('.') != std::string_view::npos;
    const bool comma = utf8.find(',') != std::string_view::npos;
    if (point && comma)
        return {};
    const char mark = point ? '.' : comma ? ',' : '\0';
    const Utf8Text text{utf8};
    const std::optional<ScannedNumber> number =
        Scanner(text, static_cast<char16_t>(mark != '\0' ? mark : '.'), true).Scan();
    if (!number)
        return {};
    const std::optional<double> value = ValueOf(text, *number);
    if (!value)
        return {FileNumber::Form::OutOfRange};
    const std::int64_t decimals =
        std::clamp<std::int64_t>(number->fractionDigits - number->exponent, 0, 400);
    return {FileNumber::Form::Number, *value, mark, static_cast<int>(decimals)};
}

} // namespace

// Most quantities of a file are [-]digits[mark digits]. With at most 15 digits in all, the digits
// are a double exactly and so is the power of ten, and one division rounds the quotient
// correctly: the value the scanner and from_chars give, at a fraction of the cost.
FileNumber ReadFileNumber(std::string_view utf8)
{
    static constexpr std::array<double, 16> PowersOfTen = {
        1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr std::ptrdiff_t ExactDigits = 15;
    const char *p = utf8.data();
    const char *const end = p + utf8.size();
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    std::uint64_t digits = 0; // wraps beyond 19 digits, unused then
    const char *const whole = p;
    while (p < end && IsDigit(static_cast<unsigned char>(*p)))
        digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
    const std::ptrdiff_t wholeDigits = p - whole;
    char mark = '\0';
    std::ptrdiff_t fractionDigits = 0;
    if (p < end && (*p == '.' || *p == ',')) {
        mark = *p++;
        const char *const fraction = p;
        while (p < end && IsDigit(static_cast<unsigned char>(*p)))
            digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
        fractionDigits = p - fraction;
    }
    if (p != end || wholeDigits + fractionDigits == 0 || wholeDigits + fractionDigits > ExactDigits)
        return ReadOtherFileNumber(utf8);
    const double value =
        static_cast<double>(digits) / PowersOfTen[static_cast<std::size_t>(fractionDigits)];
    return {FileNumber::Form::Number, negative ? -value : value, mark,
            static_cast<int>(fractionDigits)};
}

double StrToFloat(QStringView text)
{
    const std::optional<double> value = TryStrToFloat(text);
    if (!value)
        ThrowNotAFloat(text);
    return *value;
}
