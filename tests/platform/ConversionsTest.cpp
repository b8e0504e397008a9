/*
 * Checks the text-to-double and double-to-text conversions against the C library, once with a
 * comma and once with a point as decimal separator. StrToFloat must read a strict grammar and
 * refuse everything else with EConvertError; FloatToStr must write 15 significant digits in
 * printf's general layout with small changes; FormatFloat must give the same digits with a point
 * whatever the separator. The separator is process-wide state: the parameterised fixture sets it
 * in SetUp and puts the point back in TearDown, and the other tests set and reset it by hand.
 */
#include "platform/Conversions.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

// Lets failures show the texts.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace
{

constexpr double Max = std::numeric_limits<double>::max();
constexpr double DenormMin = std::numeric_limits<double>::denorm_min();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Cases are written as on a Czech system; under the point the comma and the point swap places,
// so "1.5" is always the other mark.
QString Localised(const QString &czech, QChar separator)
{
    QString text = czech;
    // Under a comma nothing changes; under a point each ',' becomes '.' and each '.' becomes ',',
    // so a case refused for its wrong mark stays wrong.
    if (separator == QLatin1Char('.')) {
        for (QChar &c : text) {
            if (c == QLatin1Char(','))
                c = QLatin1Char('.');
            else if (c == QLatin1Char('.'))
                c = QLatin1Char(',');
        }
    }
    return text;
}

// Reference result of the C library ("C" locale): x rounded to 15 significant digits.
double RoundedTo15Digits(double x)
{
    char text[64];
    // %.14e writes one digit before the point and fourteen after, 15 significant digits in all;
    // 0.1 + 0.2 gives "3.00000000000000e-01", which reads back as 0.3. Near the largest double the
    // rounded text can exceed it and read as infinity.
    std::snprintf(text, sizeof text, "%.14e", x);
    return std::strtod(text, nullptr);
}

// Reference layout built from printf's "%.15G", which drops trailing zeros the same way but goes
// scientific already below 0.0001 and writes exponents as "E+07".
QString ReferenceText(double x, QChar separator)
{
    char text[64];
    // %.15G turns scientific once the exponent is below -4 or at least 15, with a sign and at
    // least two exponent digits, e.g. "1E-05" or "1E+15".
    std::snprintf(text, sizeof text, "%.15G", x);
    std::string s = text;
    const auto e = s.find('E');
    if (e != std::string::npos) {
        const int exponent = std::atoi(s.c_str() + e + 1);
        std::string mantissa = s.substr(0, e);
        // FloatToStr stays fixed one step further down: "1.23456789012346E-05" loses its point and
        // becomes "0.0000123456789012346", and "1E-05" becomes "0.00001".
        if (exponent == -5) {
            const bool negative = mantissa[0] == '-';
            if (negative)
                mantissa.erase(0, 1);
            // A one-digit mantissa such as "1" has no point to remove.
            if (mantissa.size() > 1)
                mantissa.erase(1, 1); // the point
            s = (negative ? "-0.0000" : "0.0000") + mantissa;
        } else {
            // Other exponents lose '+' and leading zeros: "1E+15" becomes "1E15", "1.5E-07"
            // becomes "1.5E-7".
            s = mantissa + "E" + std::to_string(exponent);
        }
    }
    QString result = QString::fromLatin1(s);
    result.replace(QLatin1Char('.'), separator);
    return result;
}

// A deterministic stream of 64-bit values (splitmix64).
class BitStream
{
public:
    // Each call advances the state by a fixed step and mixes it into the output; the same start
    // state gives the same sequence on every run, so a failing value comes back when the test is
    // rerun.
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_ = 20240611;
};

class ConversionsTest : public testing::TestWithParam<char16_t>
{
protected:
    // Set before each body so StrToFloat and FloatToStr both see the parameter, and reset
    // afterwards so the next test finds the point again.
    void SetUp() override { SetDecimalSeparator(Separator()); }
    void TearDown() override { SetDecimalSeparator(QLatin1Char('.')); }

    [[nodiscard]] QChar Separator() const { return QChar(GetParam()); }
    [[nodiscard]] QString Local(const QString &czech) const
    {
        return Localised(czech, Separator());
    }

    static void ExpectNotAFloat(const QString &text)
    {
        SCOPED_TRACE(text.toStdString());
        try {
            (void)StrToFloat(text);
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError &error) {
            // The message quotes the whole text, unchanged, between apostrophes.
            EXPECT_EQ(error.Message(), QLatin1Char('\'') + text +
                                           QStringLiteral("' is not a valid floating point value"));
        }
    }

    // StrToFloat(FloatToStr(x)) is x rounded to 15 digits, and the layout is printf's.
    void ExpectRoundTrip(double x) const
    {
        const QString text = FloatToStr(x);
        SCOPED_TRACE(std::to_string(x) + " -> " + text.toStdString());
        const double expected = RoundedTo15Digits(x);
        // Where 15-digit rounding overflows, e.g. the largest double rounding to
        // 1.79769313486232e308, strtod gives infinity; FloatToStr keeps the cut digits instead, so
        // only the value is checked here, not the layout.
        if (std::isinf(expected)) {
            // Next to the largest double the rounding is cut so the text stays readable.
            EXPECT_EQ(StrToFloat(text), std::copysign(1.79769313486231e308, x));
            return;
        }
        EXPECT_EQ(StrToFloat(text), expected);
        EXPECT_EQ(text, ReferenceText(x, Separator()));
    }
};

// Every TEST_P runs twice, with ',' and '.', under names ending in Comma and Point.
INSTANTIATE_TEST_SUITE_P(BothSeparators, ConversionsTest, testing::Values(u',', u'.'),
                         [](const testing::TestParamInfo<char16_t> &info) {
                             return info.param == u',' ? "Comma" : "Point";
                         });

TEST_P(ConversionsTest, StrToFloatReadsTheGrammar)
{
    const struct {
        const char16_t *text;
        double value;
    } cases[] = {
        {u"5", 5},
        {u"  5  ", 5},
        {u"+5", 5},
        {u"-5", -5},
        {u"007", 7},
        {u"5,", 5},
        {u",5", 0.5},
        {u"-,5", -0.5},
        {u"+5,e1", 50},
        {u"10,4", 10.4},
        {u"0,1", 0.1},
        {u"0,30000000000000004", 0.1 + 0.2},
        {u"1e3", 1000},
        {u"1E3", 1000},
        {u"1e+3", 1000},
        {u"1e-3", 0.001},
        {u"1e010", 1e10},
        {u"1,5E-7", 1.5e-7},
        {u"  -1,25e+2 ", -125},
        {u"0", 0},
        {u"000,000e5", 0},
        {u"0e99999999999999999999", 0},
        {u"1,7976931348623157E308", Max},
        {u"1,7976931348623158E308", Max}, // just below the half-way point to 2^1024
        {u"0,000001e314", 1e308},         // a large exponent that a leading zero brings back
        {u"100000e-330", 0},              // underflow
        {u"1e-99999999999999999999", 0},  // underflow with an exponent of many digits
        {u"4,9406564584124654E-324", DenormMin},
        {u"2,5E-324", DenormMin}, // above half the smallest denormal
        {u"2,4E-324", 0},         // below it
        {u"2,2250738585072014E-308", std::numeric_limits<double>::min()},
        {u"9007199254740993", 9007199254740992}, // a tie goes to the even neighbour
        {u"123456789012345678", 123456789012345678.0},
    };
    // Each case is written with the comma and swapped by Local when the parameter is the point.
    for (const auto &c : cases) {
        const QString text = Local(QString::fromUtf16(c.text));
        SCOPED_TRACE(text.toStdString());
        const double value = StrToFloat(text);
        EXPECT_EQ(value, c.value);
        // Comparing signbit as well tells +0 from -0, which == does not: "000,000e5" and the
        // underflows must give +0.
        EXPECT_EQ(std::signbit(value), std::signbit(c.value));
    }
}

TEST_P(ConversionsTest, StrToFloatKeepsTheSignOfZero)
{
    EXPECT_TRUE(std::signbit(StrToFloat(u"-0")));
    // An underflow keeps the sign of the text, so -1e-400 reads as -0.
    EXPECT_TRUE(std::signbit(StrToFloat(u"-1e-400")));
    EXPECT_FALSE(std::signbit(StrToFloat(u"+0")));
}

TEST_P(ConversionsTest, StrToFloatRefusesEverythingElse)
{
    // Only the space counts as a blank around a number, so tab, new line, no-break and thin space
    // are refused; an exponent needs digits; names of non-finite values, hex forms, out-of-range
    // values and non-ASCII digits are refused too.
    const char16_t *const cases[] = {
        u"",
        u"   ",
        u",",
        u" , ",
        u"+",
        u"-",
        u"+-5",
        u"--5",
        u"- 5",
        u"5-",
        u"5 5",
        u"1.5",   // the other mark
        u"1,5.0", // both marks
        u"1,2,3",
        u"1 000",
        u"1.000,5",
        u"\t5",
        u"5\t",
        u"\n5",
        u"5\u00A0",
        u"E5",
        u"e",
        u",E5",
        u"5E",
        u"5e+",
        u"5e-",
        u"1ee5",
        u"1e+-5",
        u"1e1,5",
        u"1e 5",
        u"1d5",
        u"inf",
        u"-INF",
        u"Infinity",
        u"nan",
        u"NaN",
        u"0x10",
        u"0x1p3",
        u"9e999",
        u"-9e999",
        u"1e309",
        u"1,797693134862315808E308", // just above the half-way point to 2^1024
        u"1e99999999999999999999",
        u"\u0665",  // an Arabic-Indic digit five
        u"\uFF15",  // a full-width digit five
        u"5\u00B2", // superscript two
        u"\u22125", // the minus sign
        u"5\u2009", // a thin space
    };
    for (const char16_t *c : cases)
        ExpectNotAFloat(Local(QString::fromUtf16(c)));
    // A NUL is added apart because fromUtf16 on a literal would stop at it; a NUL at either end
    // must not be taken for the end of the text.
    ExpectNotAFloat(QStringLiteral("5") + QChar(u'\0'));
    ExpectNotAFloat(QChar(u'\0') + QStringLiteral("5"));
}

TEST_P(ConversionsTest, StrToFloatReadsLongTexts)
{
    const QString zeros(3000, QLatin1Char('0'));
    const QString sep(Separator());
    const QString tie = QStringLiteral("9007199254740993");
    // 3000 zeros after the separator and then a 1 give 1e-3001, and the exponent 3001 brings it
    // back to exactly 1.
    EXPECT_EQ(StrToFloat(sep + zeros + QStringLiteral("1e3001")), 1);
    // 10^3000 times 10^-3000: digits that would overflow a double on their own must be weighed
    // together with the exponent.
    EXPECT_EQ(StrToFloat(QStringLiteral("1") + zeros + sep + zeros + QStringLiteral("e-3000")), 1);
    EXPECT_EQ(StrToFloat(QStringLiteral("-") + zeros + QStringLiteral("25") + sep + u'5'), -25.5);
    EXPECT_EQ(StrToFloat(QString(5000, QLatin1Char('0'))), 0);
    // Digits far behind decide the rounding of a tie.
    EXPECT_EQ(StrToFloat(tie + sep + zeros + u'1'), 9007199254740994);
    EXPECT_EQ(StrToFloat(tie + sep + zeros), 9007199254740992);
    const QString thirds = QString(300, QLatin1Char('3')) + QStringLiteral("e-300");
    // 300 threes scaled by 1e-300 read as the double nearest a third, blanks on both sides
    // trimmed.
    EXPECT_EQ(StrToFloat(QStringLiteral("  ") + thirds + QStringLiteral("  ")), 1.0 / 3);
    // 5000 nines are far above the largest double and refused; so is an otherwise valid long text
    // with a letter at its end.
    ExpectNotAFloat(QString(5000, QLatin1Char('9')));
    ExpectNotAFloat(sep + zeros + QStringLiteral("1e3001x"));
}

TEST_P(ConversionsTest, FloatToStrLaysOutGeneralFormat)
{
    // Fixed notation covers decimal exponents from -5 to 14 and scientific the rest, with 15
    // significant digits, trailing zeros dropped and -0 written without its sign.
    const struct {
        double value;
        const char16_t *text;
    } cases[] = {
        {0, u"0"},
        {-0.0, u"0"},
        {10.4, u"10,4"},
        {-10.4, u"-10,4"},
        {1002.72, u"1002,72"},
        {0.1 + 0.2, u"0,3"},
        {2.5, u"2,5"},
        {100, u"100"},
        {1.0 / 3, u"0,333333333333333"},
        {2.0 / 3, u"0,666666666666667"},
        {123456.789, u"123456,789"},
        {12345678901234.5, u"12345678901234,5"},
        {1e14, u"100000000000000"},
        {999999999999999.0, u"999999999999999"},
        {999999999999999.9, u"1E15"}, // 16 digits before the separator once rounded
        {1e15, u"1E15"},
        {-1e15, u"-1E15"},
        {1234567890123456.0, u"1,23456789012346E15"},
        {123456789012345678.0, u"1,23456789012346E17"},
        {1e100, u"1E100"},
        {0.00012345, u"0,00012345"},
        {0.00001, u"0,00001"},
        {0.0000099999999999999999, u"0,00001"}, // reaches 0.00001 once rounded
        {1.23456789012345678e-5, u"0,0000123456789012346"},
        {-1.23456789012345678e-5, u"-0,0000123456789012346"},
        {0.000009, u"9E-6"},
        {0.000001, u"1E-6"},
        {1.5e-7, u"1,5E-7"},
        {-1.5e-7, u"-1,5E-7"},
        {DenormMin, u"4,94065645841247E-324"},
        {-DenormMin, u"-4,94065645841247E-324"},
        {std::numeric_limits<double>::min(), u"2,2250738585072E-308"},
        // Rounding up would leave the range of a double, so these are cut.
        {Max, u"1,79769313486231E308"},
        {-Max, u"-1,79769313486231E308"},
        {1.797693134862315e308, u"1,79769313486231E308"},
        {1.797693134862314e308, u"1,79769313486231E308"},
        {1.797693134862304e308, u"1,7976931348623E308"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FloatToStr(c.value), Local(QString::fromUtf16(c.text)));
    }
}

// Such values never come from StrToFloat; they are written, and are no number when read back.
TEST_P(ConversionsTest, FloatToStrNamesNonFiniteValues)
{
    // Infinity and NaN are written in capitals, and reading such a text back is refused.
    EXPECT_EQ(FloatToStr(Inf), u"INF");
    EXPECT_EQ(FloatToStr(-Inf), u"-INF");
    EXPECT_EQ(FloatToStr(std::nan("")), u"NAN");
    ExpectNotAFloat(FloatToStr(Inf));
    ExpectNotAFloat(FloatToStr(std::nan("")));
}

TEST_P(ConversionsTest, RoundTripOfEdgeValues)
{
    // Denormals, the ends of the range, and values whose 15-digit rounding changes the number of
    // digits before the separator, e.g. 999999999999999.9 becoming 1E15.
    std::vector<double> values = {DenormMin,
                                  2 * DenormMin,
                                  std::nextafter(std::numeric_limits<double>::min(), 0.0),
                                  std::numeric_limits<double>::min(),
                                  Max,
                                  std::nextafter(Max, 0.0),
                                  1.797693134862315e308,
                                  999999999999999.9,
                                  999999999999999.4,
                                  0.0000099999999999999999,
                                  0.1 + 0.2};
    // For each power of ten from 1e-12 to 1e20: the power, its two neighbouring doubles and two
    // values just under the next power, where rounding to 15 digits may carry into it; this
    // crosses both switches between fixed and scientific notation.
    for (int exponent = -12; exponent <= 20; ++exponent) {
        const double power = std::pow(10.0, exponent);
        values.insert(values.end(), {power, std::nextafter(power, 0.0), std::nextafter(power, Inf),
                                     9.999999999999995 * power, 9.99999999999999 * power});
    }
    for (const double x : values) {
        ExpectRoundTrip(x);
        ExpectRoundTrip(-x);
    }
}

TEST_P(ConversionsTest, RoundTripOfRandomBitPatterns)
{
    BitStream bits;
    for (int i = 0; i < 100000; ++i) {
        // Any 64-bit pattern is a double, so this reaches every exponent, denormals included;
        // infinity and NaN patterns are skipped.
        const double x = std::bit_cast<double>(bits.Next());
        if (std::isfinite(x))
            ExpectRoundTrip(x);
    }
}

// Values of human size: up to 17 digits with the point anywhere, where fixed notation lives.
TEST_P(ConversionsTest, RoundTripOfDecimalValues)
{
    BitStream bits;
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t r = bits.Next();
        // The remainder keeps up to 17 decimal digits, and the right shift by 0 to 56 bits makes
        // shorter mantissas common as well.
        const auto mantissa = static_cast<double>(r % 100'000'000'000'000'000ULL >> (r % 57));
        // The top 7 bits give 0 to 127; modulo 36 less 24 gives a decimal exponent from -24 to 11.
        const int exponent = static_cast<int>((r >> 57) % 36) - 24;
        ExpectRoundTrip(mantissa * std::pow(10.0, exponent));
    }
}

// FormatFloat carries FloatToStr's digits with a point: the number every file for other
// programs holds, whatever the user's separator.
TEST(FormatFloatTest, TheShownDigitsWithAPoint)
{
    const struct {
        double value;
        const char *expected;
    } cases[] = {{192.39999999999998, "192.4"},
                 {439.15000000000003, "439.15"},
                 {226.62999999999994, "226.63"},
                 {0.1 + 0.2, "0.3"},
                 {-0.30000000000000004, "-0.3"},
                 {1e20, "1E20"},
                 {1.5e-7, "1.5E-7"},
                 {123456789012345.0, "123456789012345"},
                 {1234567890123456.0, "1.23456789012346E15"},
                 {0.00001, "0.00001"},
                 {-0.0, "0"},
                 {4.9406564584124654e-324, "4.94065645841247E-324"}};
    // With a comma set, FormatFloat must still write a point while FloatToStr uses the comma; the
    // point is restored at the end.
    SetDecimalSeparator(QLatin1Char(','));
    for (const auto &c : cases) {
        FloatBuffer buffer;
        EXPECT_EQ(FormatFloat(c.value, buffer), c.expected) << c.expected;
        EXPECT_EQ(FloatToStr(c.value), QString::fromLatin1(c.expected).replace('.', ','));
        // FormatFloatLength gives the length without writing, and must agree for NAN (3) and -INF
        // (4) too.
        EXPECT_EQ(FormatFloatLength(c.value), std::strlen(c.expected)) << c.expected;
    }
    EXPECT_EQ(FormatFloatLength(std::numeric_limits<double>::quiet_NaN()), 3U);
    EXPECT_EQ(FormatFloatLength(-std::numeric_limits<double>::infinity()), 4U);
    SetDecimalSeparator(QLatin1Char('.'));
}

// A decimal text as its significant digits and the decimal exponent of the first one:
// "-0.0125" and "-1.25E-2" both give "-125e-2".
std::string Canonical(const std::string &text)
{
    std::string digits;
    long exponent = 0;
    long pointAt = -1;
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    i += negative;
    // Digits are collected up to the exponent mark, remembering how many came before the point.
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.')
            pointAt = long(digits.size());
        else
            digits += text[i];
    }
    if (i < text.size())
        exponent = std::strtol(text.c_str() + i + 1, nullptr, 10);
    if (pointAt < 0)
        pointAt = long(digits.size());
    const auto first = digits.find_first_not_of('0');
    // An all-zero text, whatever its sign or exponent, is "0", so -0 and 0 compare equal.
    if (first == std::string::npos)
        return "0";
    // For "-0.0125" the digits are "00125", the point follows one digit and the first nonzero
    // digit is at index 2, so the exponent is 0 + 1 - 2 - 1 = -2.
    exponent += pointAt - long(first) - 1;
    digits = digits.substr(first);
    // Trailing zeros go, so "1.5" and "1.50000" compare equal.
    digits.erase(digits.find_last_not_of('0') + 1);
    return (negative ? "-" : "") + digits + "e" + std::to_string(exponent);
}

// Against the C library's own 15-digit rounding (%.15g), for every kind of double.
TEST(FormatFloatTest, ReadsAsTheFifteenDigitRounding)
{
    BitStream bits;
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t r = bits.Next();
        // Even steps take raw bit patterns; odd steps take decimal mantissas divided by 10^0 to
        // 10^19.
        const double x = i % 2 == 0
                             ? std::bit_cast<double>(r)
                             : static_cast<double>(r % 100'000'000'000'000'000ULL >> (r % 57)) /
                                   std::pow(10.0, double((r >> 57) % 20));
        // Values above 1e308 are left out, where FloatToStr cuts and printf rounds up, as the edge
        // value tests show.
        if (!std::isfinite(x) || std::abs(x) > 1e308)
            continue;
        std::array<char, 40> expected{};
        std::snprintf(expected.data(), expected.size(), "%.15g", x);
        FloatBuffer buffer;
        const std::string written(FormatFloat(x, buffer));
        // ASSERT stops at the first mismatch instead of reporting thousands.
        ASSERT_EQ(Canonical(written), Canonical(expected.data()))
            << written << " vs " << expected.data();
        ASSERT_EQ(FormatFloatLength(x), written.size()) << written;
    }
}

TEST(ConversionsSeparatorTest, SwitchesBothDirections)
{
    // Each direction also checks that the other mark is refused; the test ends with the point set.
    SetDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(DecimalSeparator(), QLatin1Char(','));
    EXPECT_EQ(FloatToStr(2.5), u"2,5");
    EXPECT_EQ(StrToFloat(u"2,5"), 2.5);
    EXPECT_THROW((void)StrToFloat(u"2.5"), EConvertError);

    SetDecimalSeparator(QLatin1Char('.'));
    EXPECT_EQ(DecimalSeparator(), QLatin1Char('.'));
    EXPECT_EQ(FloatToStr(2.5), u"2.5");
    EXPECT_EQ(StrToFloat(u"2.5"), 2.5);
    EXPECT_THROW((void)StrToFloat(u"2,5"), EConvertError);
}

} // namespace
