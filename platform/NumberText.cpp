#include "platform/Conversions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

// A number's text: FloatToStr for the windows, FormatFloat for files. Written into a small stack
// buffer with std::to_chars; the decimal separator is the one setting of the conversions.

namespace
{

constexpr int SignificantDigits = 15;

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

} // namespace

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
    const char16_t separator = DecimalSeparator().unicode();
    for (std::size_t i = 0; i < text.size(); ++i)
        wide[i] = text[i] == '.' ? separator : char16_t(text[i]);
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(text.size()));
}
