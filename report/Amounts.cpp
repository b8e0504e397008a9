#include "report/Amounts.h"

#include "platform/Conversions.h"
#include "report/Ranking.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

QString CurrencyName()
{
    return QStringLiteral("Kč");
}

QString WithCurrency(const QString &amount)
{
    return amount + QChar(0xA0) + CurrencyName();
}

QString AmountText(double value)
{
    return WithCurrency(FloatToStr(value));
}

QString GroupedNumber(double value)
{
    QString text = FloatToStr(value);
    const qsizetype digitsStart = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype wholeEnd = text.indexOf(DecimalSeparator());
    if (wholeEnd < 0)
        wholeEnd = text.size();
    if (text.contains(QLatin1Char('E')))
        return text;
    for (qsizetype at = wholeEnd - 3; at > digitsStart; at -= 3)
        text.insert(at, QChar(0xA0));
    return text;
}

namespace
{

// The digits of |value| rounded to haléře, the last two the haléře ("1023083" for 10230.825);
// none for a value the 15 digits show only with an exponent, or no number at all.
std::optional<std::string> HalereDigits(double value)
{
    // The 15 significant digits the windows show, rounded in decimal: the binary nearest to
    // 10230.825 lies below it, and rounding it would give ",82" where a reader expects ",83".
    // to_chars, not printf: printf writes the decimal mark of the C library's locale, a comma
    // under cs_CZ, where the program sets the locale of its messages.
    std::array<char, 64> digits{};
    const char *const end = std::to_chars(digits.data(), digits.data() + digits.size(),
                                          std::fabs(value), std::chars_format::general, 15)
                                .ptr;
    const std::string_view text(digits.data(), static_cast<std::size_t>(end - digits.data()));
    if (!std::isfinite(value) || text.find('e') != std::string_view::npos)
        return std::nullopt;
    const std::size_t point = std::min(text.find('.'), text.size());
    std::string whole(text.substr(0, point));
    std::string fraction(point < text.size() ? text.substr(point + 1) : std::string_view());
    const bool up = fraction.size() > 2 && fraction[2] >= '5';
    fraction.resize(2, '0');
    std::string cents = whole + fraction;
    if (up) {
        std::size_t at = cents.size();
        while (at > 0 && cents[at - 1] == '9')
            cents[--at] = '0';
        if (at == 0)
            cents.insert(cents.begin(), '1');
        else
            ++cents[at - 1];
    }
    return cents;
}

} // namespace

double ToHalere(double value)
{
    const auto cents = HalereDigits(value);
    if (!cents)
        return std::fabs(value) < 0.005 ? 0.0 : value;
    const std::string text =
        cents->substr(0, cents->size() - 2) + '.' + cents->substr(cents->size() - 2);
    double rounded = 0;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return value < 0 ? -rounded : rounded;
}

double ShownDifference(double amount, double other)
{
    return Difference(ToHalere(amount), ToHalere(other));
}

QString MoneyNumber(double value, QChar decimal)
{
    const auto cents = HalereDigits(value);
    if (!cents) {
        if (std::fabs(value) < 0.005) // too small for a haléř: no sign either
            return QStringLiteral("0") + decimal + QStringLiteral("00");
        return GroupedNumber(value);
    }
    const bool zero = cents->find_first_not_of('0') == std::string::npos;
    QString result = QString::fromLatin1(cents->data(), static_cast<qsizetype>(cents->size() - 2));
    for (qsizetype at = result.size() - 3; at > 0; at -= 3)
        result.insert(at, QChar(0xA0));
    result += decimal + QString::fromLatin1(cents->data() + cents->size() - 2, 2);
    return value < 0 && !zero ? QChar(0x2212) + result : result;
}

QString MoneyNumber(double value)
{
    return MoneyNumber(value, DecimalSeparator());
}

QString MoneyText(double value)
{
    return WithCurrency(MoneyNumber(value));
}
