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

// Both conversions run for every one of the 330 rates at each reload, so they work on small stack
// buffers with std::from_chars / std::to_chars and never consult a locale object per call.

namespace
{

// The one process-wide setting of these conversions; start-up sets it from the system locale.
// Expected to be a character outside the rest of the number grammar (not a digit, sign, space,
// "E" or "e").
QChar decimalSeparator = QLatin1Char('.');

constexpr int SignificantDigits = 15;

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

// The few doubles next to the largest one round up to 1.79769313486232E308, which lies beyond the
// range of a double and would not read back. They are cut to 1.79769313486231E308 instead, so
// that every text written here can be read again (a rate shown in the settings window is saved
// from its text).
void KeepWithinRange(std::array<char, SignificantDigits> &digits, int exponent)
{
    constexpr std::string_view LargestDigits = "179769313486231";
    const std::string_view rounded(digits.data(), digits.size());
    if (exponent == std::numeric_limits<double>::max_exponent10 && rounded > LargestDigits)
        std::copy(LargestDigits.begin(), LargestDigits.end(), digits.begin());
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

// Infinities and NaN never come from StrToFloat and the prices of finite rates and usage stay
// finite, so they should not reach this function; should one do so, it gives "INF", "-INF" or
// "NAN". StrToFloat refuses those texts, so such a value is never read back as a number.
namespace
{

// Prices and rates are decimals of a few places: such a value is written from the whole number
// of its smallest unit, without the general conversion. A decimal D with at most 15 significant
// digits that lies within a unit of the last place of a double (relative 2^-52) of the value is
// its 15-digit rounding, because half a step of the 15th digit is at least 5e-16 of the value.
struct ShortDecimal {
    std::uint64_t units = 0; // the magnitude in units of the last place, no trailing zero
    int places = 0;          // of the fraction
};

// No value when the value is no such decimal (or would be written in E notation).
std::optional<ShortDecimal> AsShortDecimal(double value)
{
    constexpr int MostPlaces = 6;
    constexpr double Limit = 1e15; // 15 digits
    // Scaling by a power of ten adds at most half a unit of the last place; with the tolerance
    // that stays below 1.5 units (3.4e-16 of the value), still closer than half a step.
    constexpr double Tolerance = 0x1p-52;
    const double magnitude = std::abs(value);
    if (magnitude < 1e-5 || magnitude >= Limit)
        return std::nullopt;
    double scale = 1;
    for (int places = 0; places <= MostPlaces; ++places, scale *= 10) {
        const double scaled = magnitude * scale;
        if (scaled >= Limit)
            return std::nullopt;
        auto units = static_cast<std::uint64_t>(scaled + 0.5);
        const auto whole = static_cast<double>(units);
        if (whole >= Limit)
            return std::nullopt;
        if (units == 0 || std::abs(scaled - whole) > whole * Tolerance)
            continue;
        while (places > 0 && units % 10 == 0) { // a trailing zero of the fraction
            units /= 10;
            --places;
        }
        return ShortDecimal{units, places};
    }
    return std::nullopt;
}

int DigitCount(std::uint64_t units)
{
    int count = 1;
    for (; units >= 10; units /= 10)
        ++count;
    return count;
}

// "0.00" before the digits when they are fewer than the places.
std::size_t ShortDecimalLength(double value, ShortDecimal decimal)
{
    const int count = DigitCount(decimal.units);
    const int length =
        count <= decimal.places ? 2 + decimal.places : count + (decimal.places > 0 ? 1 : 0);
    return static_cast<std::size_t>(length + (value < 0 ? 1 : 0));
}

// Returns nullptr when the value is no short decimal.
char *WriteShortDecimal(double value, char *out)
{
    const std::optional<ShortDecimal> decimal = AsShortDecimal(value);
    if (!decimal)
        return nullptr;
    const int places = decimal->places;
    std::array<char, 24> digits{};
    const char *const begin = digits.data();
    const char *const end = std::to_chars(digits.begin(), digits.end(), decimal->units).ptr;
    const auto count = static_cast<int>(end - begin);
    if (value < 0)
        *out++ = '-';
    if (count <= places) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, places - count, '0');
        return std::copy(begin, end, out);
    }
    out = std::copy(begin, end - places, out);
    if (places > 0) {
        *out++ = '.';
        out = std::copy(end - places, end, out);
    }
    return out;
}

} // namespace

std::string_view FormatFloat(double value, FloatBuffer &buffer)
{
    using namespace std::string_view_literals;
    if (std::isnan(value))
        return "NAN"sv;
    if (std::isinf(value))
        return value > 0 ? "INF"sv : "-INF"sv;
    if (value == 0.0)
        return "0"sv; // negative zero included
    if (const char *const end = WriteShortDecimal(value, buffer.data()))
        return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};

    // Rounded to 15 significant digits as "-d.dddddddddddddde+ddd". When the shortest text that
    // reads back as the value has at most 15 digits, those are the 15-digit rounding as well
    // (half a unit of a double is far below half a unit of the 15th digit), and the shortest
    // conversion is the faster one.
    std::array<char, 32> rounded{};
    const char *roundedEnd =
        std::to_chars(rounded.begin(), rounded.end(), value, std::chars_format::scientific).ptr;
    const auto mantissaLength =
        std::find<const char *>(rounded.data(), roundedEnd, 'e') - rounded.data();
    // Subnormal values have fewer digits of their own: their shortest text may differ.
    if (mantissaLength - (value < 0) - 1 > SignificantDigits || // sign and point aside
        std::abs(value) < std::numeric_limits<double>::min())
        roundedEnd = std::to_chars(rounded.begin(), rounded.end(), value,
                                   std::chars_format::scientific, SignificantDigits - 1)
                         .ptr;
    const char *p = rounded.data();
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::array<char, SignificantDigits> digits{};
    int digitCount = 0;
    for (; *p != 'e'; ++p) {
        if (*p != '.')
            digits[digitCount++] = *p;
    }
    ++p; // 'e'
    if (*p == '+')
        ++p; // from_chars reads '-' but not '+'
    int exponent = 0;
    std::from_chars(p, roundedEnd, exponent);
    KeepWithinRange(digits, exponent);
    while (digitCount > 1 && digits[digitCount - 1] == '0')
        --digitCount;

    // The longest results, "-0.0000" followed by 15 digits or "-d.ddddddddddddddE-324", fit.
    char *out = buffer.data();
    const auto put = [&](char c) { *out++ = c; };
    if (negative)
        put('-');

    // Fixed notation for at most 15 digits before the point and at least 0.00001.
    const bool fixed = exponent >= -5 && exponent < SignificantDigits;
    if (fixed && exponent >= 0) {
        for (int i = 0; i <= exponent; ++i)
            put(i < digitCount ? digits[i] : '0');
        if (digitCount > exponent + 1) {
            put('.');
            for (int i = exponent + 1; i < digitCount; ++i)
                put(digits[i]);
        }
    } else if (fixed) {
        put('0');
        put('.');
        for (int i = -1; i > exponent; --i)
            put('0');
        for (int i = 0; i < digitCount; ++i)
            put(digits[i]);
    } else {
        put(digits[0]);
        if (digitCount > 1) {
            put('.');
            for (int i = 1; i < digitCount; ++i)
                put(digits[i]);
        }
        put('E');
        out = std::to_chars(out, buffer.data() + buffer.size(), exponent).ptr;
    }
    return {buffer.data(), static_cast<std::size_t>(out - buffer.data())};
}

std::size_t FormatFloatLength(double value)
{
    if (std::isfinite(value) && value != 0.0) { // as FormatFloat tries it
        if (const std::optional<ShortDecimal> decimal = AsShortDecimal(value))
            return ShortDecimalLength(value, *decimal);
    }
    FloatBuffer buffer;
    return FormatFloat(value, buffer).size();
}

QString FloatToStr(double value)
{
    FloatBuffer buffer;
    const std::string_view text = FormatFloat(value, buffer);
    std::array<char16_t, std::tuple_size_v<FloatBuffer>> wide{};
    const char16_t separator = decimalSeparator.unicode();
    for (std::size_t i = 0; i < text.size(); ++i)
        wide[i] = text[i] == '.' ? separator : char16_t(text[i]);
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(text.size()));
}
