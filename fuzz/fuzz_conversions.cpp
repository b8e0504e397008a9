// StrToFloat and FloatToStr against independent oracles: a separate reading of the number grammar
// with glibc's correctly rounded strtod for values, and printf's rounding for the 15-digit text.
// Input: one mode byte (bit 0: decimal comma, bits 1..: text as UTF-8, text as UTF-16, doubles).

#include "FuzzSupport.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace
{

// The grammar written as a state machine over the text, yielding the number in C notation
// ("-12.5e3") for strtod, or nothing when the text is no number.
std::optional<std::string> CNotation(QStringView text, char16_t separator)
{
    // The states track how far the text has gone: Lead skips leading spaces, Sign follows a sign,
    // Integer follows digits, Fraction follows the separator, ExpMark follows an 'e' or 'E',
    // ExpSign follows the exponent's sign, ExpDigits follows its digits, and Trail allows only
    // spaces after the number.
    enum class At { Lead, Sign, Integer, Fraction, ExpMark, ExpSign, ExpDigits, Trail };
    At at = At::Lead;
    std::string out;
    bool digitSeen = false;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        const bool digit = c >= u'0' && c <= u'9';
        const bool sign = c == u'+' || c == u'-';
        switch (at) {
        case At::Lead:
        case At::Sign:
            // Spaces are skipped only before the sign. For " - 5" the space after '-' falls
            // through to the Fraction case while no digit has been seen, so the text is refused.
            if (c == u' ' && at == At::Lead)
                continue;
            if (sign && at == At::Lead) {
                out += static_cast<char>(c);
                at = At::Sign;
                continue;
            }
            [[fallthrough]];
        case At::Integer:
            if (digit) {
                out += static_cast<char>(c);
                digitSeen = true;
                at = At::Integer;
                continue;
            }
            // The separator is accepted in Lead, Sign or Integer, so both ".5" and "5." reach
            // Fraction. The C text always gets '.', whichever separator the input uses. A second
            // separator arrives in the Fraction case, where it matches nothing and is refused.
            if (c == separator) {
                out += '.';
                at = At::Fraction;
                continue;
            }
            [[fallthrough]];
        case At::Fraction:
            if (digit && at == At::Fraction) {
                out += static_cast<char>(c);
                digitSeen = true;
                continue;
            }
            // An exponent mark or a space needs a digit before it. For ".e5" the 'e' comes with no
            // digit seen, so the text is refused.
            if (!digitSeen)
                return std::nullopt;
            if (c == u'e' || c == u'E') {
                out += 'e';
                at = At::ExpMark;
                continue;
            }
            // A space after the number moves to Trail, where only spaces may follow, so "1 2" is
            // refused.
            if (c == u' ') {
                at = At::Trail;
                continue;
            }
            return std::nullopt;
        case At::ExpMark:
            // A sign is taken only directly after the mark. A second sign reaches the ExpSign
            // case, where it is neither a digit nor a space.
            if (sign) {
                out += static_cast<char>(c);
                at = At::ExpSign;
                continue;
            }
            [[fallthrough]];
        case At::ExpSign:
        case At::ExpDigits:
            if (digit) {
                out += static_cast<char>(c);
                at = At::ExpDigits;
                continue;
            }
            // A space ends the exponent only after at least one of its digits, so "1e " is
            // refused.
            if (c == u' ' && at == At::ExpDigits) {
                at = At::Trail;
                continue;
            }
            return std::nullopt;
        case At::Trail:
            if (c == u' ')
                continue;
            return std::nullopt;
        }
    }
    // "5." ends in Fraction and is accepted, while "1e" ends in ExpMark and is refused. A lone "."
    // also ends in Fraction but has no digit, and the empty text stays in Lead.
    const bool complete =
        at == At::Integer || at == At::Fraction || at == At::ExpDigits || at == At::Trail;
    if (!complete || !digitSeen)
        return std::nullopt;
    return out;
}

// x rounded to 15 significant digits, as FloatToStr must print it and StrToFloat read it back.
struct Rounded15 {
    std::string digits; // without trailing zeros, at least one digit
    int exponent;       // of the first digit
    bool negative;
    double value;
};

Rounded15 Round15(double x)
{
    char buffer[64];
    // "%.14e" prints one digit before the point and 14 after, which is 15 significant digits
    // rounded by printf.
    std::snprintf(buffer, sizeof buffer, "%.14e", x);
    Rounded15 r{{}, 0, buffer[0] == '-', 0.0};
    const char *p = buffer + (r.negative ? 1 : 0);
    for (; *p != 'e'; ++p)
        if (*p != '.')
            r.digits += *p;
    // For 2.5 the buffer is "2.50000000000000e+00", which gives digits "250000000000000" and
    // exponent 0.
    r.exponent = std::atoi(p + 1);
    // Beyond the largest double once rounded: the text is cut back so that it reads again.
    if (r.exponent == 308 && r.digits > "179769313486231")
        r.digits = "179769313486231";
    // Trailing zeros are dropped but one digit is kept, so 2.5 keeps "25" and 0-valued digits keep
    // "0".
    while (r.digits.size() > 1 && r.digits.back() == '0')
        r.digits.pop_back();
    // The digits are rebuilt as "d.ddde±x" so that strtod gives the double that the rounded text
    // stands for.
    const std::string c = (r.negative ? "-" : "") + r.digits.substr(0, 1) + "." +
                          r.digits.substr(1) + "e" + std::to_string(r.exponent);
    r.value = std::strtod(c.c_str(), nullptr);
    return r;
}

QString ExpectedText(double x, char16_t separator)
{
    // Negative zero also compares equal to 0.0 and prints as "0".
    if (x == 0.0)
        return QStringLiteral("0");
    const Rounded15 r = Round15(x);
    const int n = static_cast<int>(r.digits.size());
    std::string s = r.negative ? "-" : "";
    // Exponents of 15 or more, or below -5, use the E form: 1e15 gives "1E15" and 1.5e-6 gives
    // "1.5E-6".
    if (r.exponent >= 15 || r.exponent < -5) {
        s += r.digits.substr(0, 1);
        if (n > 1)
            s += "." + r.digits.substr(1);
        s += "E" + std::to_string(r.exponent);
    } else if (r.exponent >= 0) {
        // For 1234.5 the digits are "12345" with exponent 3, so the whole part is "1234" and ".5"
        // follows. For 1e14 the single digit "1" is padded with zeros to 15 places.
        std::string whole = r.digits.substr(0, std::min(n, r.exponent + 1));
        whole.resize(static_cast<std::size_t>(r.exponent + 1), '0');
        s += whole;
        if (n > r.exponent + 1)
            s += "." + r.digits.substr(static_cast<std::size_t>(r.exponent + 1));
    } else {
        // For 0.00125 the exponent is -3, so two zeros come between "0." and "125".
        s += "0." + std::string(static_cast<std::size_t>(-r.exponent - 1), '0') + r.digits;
    }
    QString text = QString::fromLatin1(s);
    // The separator is put in only after the text is built; the E form contains a '.' only between
    // its digits.
    text.replace(QLatin1Char('.'), QChar(separator));
    return text;
}

void CheckFormatting(double x, char16_t separator)
{
    // A non-finite value has no expected text, only the rule that StrToFloat refuses whatever
    // FloatToStr makes of it.
    if (!std::isfinite(x)) {
        const QString text = FloatToStr(x);
        try {
            (void)StrToFloat(text);
            Fail("a non-finite value's text is no number", text);
        } catch (const EConvertError &) {
        }
        return;
    }
    const QString text = FloatToStr(x);
    const QString expected = ExpectedText(x, separator);
    Check(text == expected, "FloatToStr gives 15 significant digits in general format", [&] {
        return QStringLiteral("x=%1 got %2 expected %3").arg(x, 0, 'g', 17).arg(text, expected);
    });
    double back = 0;
    try {
        back = StrToFloat(text);
    } catch (const EConvertError &) {
        Fail("FloatToStr's text reads back", text);
    }
    // Reading the text back must give the 15-digit rounding of x, not x itself. The check uses ==,
    // so 0 and -0 count as the same.
    const double want = x == 0.0 ? 0.0 : Round15(x).value;
    Check(back == want, "StrToFloat(FloatToStr(x)) is x rounded to 15 digits", [&] {
        return QStringLiteral("x=%1 text=%2 back=%3")
            .arg(x, 0, 'g', 17)
            .arg(text)
            .arg(back, 0, 'g', 17);
    });
}

void CheckParsing(const QString &text, char16_t separator)
{
    const std::optional<std::string> c = CNotation(text, separator);
    std::optional<double> expected;
    if (c) {
        // strtod sets errno only on a range error, so it is cleared first. Overflow to infinity
        // leaves no expected value, so StrToFloat must refuse that text. Underflow still counts as
        // a number.
        errno = 0;
        const double value = std::strtod(c->c_str(), nullptr);
        if (!(errno == ERANGE && std::isinf(value)))
            expected = value;
    }
    std::optional<double> got;
    try {
        got = StrToFloat(text);
    } catch (const EConvertError &error) {
        // A refusal must quote the text exactly as it was given.
        const QString message =
            QLatin1Char('\'') + text + QStringLiteral("' is not a valid floating point value");
        Check(error.Message() == message, "EConvertError names the text", error.Message());
    }
    // The check runs both ways: StrToFloat must not accept a text the grammar refuses, and must
    // not refuse one it accepts.
    Check(got.has_value() == expected.has_value(), "StrToFloat accepts exactly the grammar",
          [&] { return text + (got ? QStringLiteral(" accepted") : QStringLiteral(" refused")); });
    if (!got)
        return;
    Check(*got == *expected, "StrToFloat gives the nearest double", [&] {
        return QStringLiteral("%1 -> %2, strtod %3")
            .arg(text)
            .arg(*got, 0, 'g', 17)
            .arg(*expected, 0, 'g', 17);
    });
    Check(std::isfinite(*got), "StrToFloat never gives infinity", text);
    // Each accepted value also goes through the formatting round trip.
    CheckFormatting(*got, separator);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t mode = input.Byte();
    // The same separator is set for the code under test and passed to the oracles.
    const char16_t separator = (mode & 1) ? u',' : u'.';
    SetDecimalSeparator(QChar(separator));
    // Mode 5 gives (5 >> 1) % 3 = 2, which checks doubles with a decimal comma.
    switch ((mode >> 1) % 3) {
    case 0:
        CheckParsing(FuzzInput::Utf8(input.Rest()), separator);
        break;
    case 1:
        CheckParsing(FuzzInput::Utf16(input.Rest()), separator);
        break;
    default:
        while (!input.Empty()) {
            double x = 0;
            // The last piece may be shorter than 8 bytes. The bytes of x it does not cover stay
            // zero.
            const std::string_view bytes = input.Bytes(sizeof x);
            std::memcpy(&x, bytes.data(), bytes.size());
            CheckFormatting(x, separator);
        }
        break;
    }
    return 0;
}
