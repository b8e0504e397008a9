// ReadUsage and the running total on 14 arbitrary texts. Input: one byte choosing the decimal
// separator, then the texts as UTF-8 separated by 0xFF bytes (which UTF-8 never holds).
// Oracle: the texts read one by one with ReadQuantity, in field order, stopping at the first
// failure.

#include "FuzzSupport.h"
#include "model/Usage.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"

#include <array>
#include <cmath>
#include <optional>

namespace
{

// Every field is preset to this value, so a field that ReadUsage never wrote can be told from one
// it wrote.
constexpr double Untouched = -123456.75;

// Texts missing from the input stay empty. Bytes after the 0xFF that ends the last text are
// ignored.
std::array<QString, InputFieldCount> SplitTexts(std::string_view rest)
{
    std::array<QString, InputFieldCount> texts;
    for (QString &text : texts) {
        const std::size_t end = rest.find('\xff');
        text = FuzzInput::Utf8(rest.substr(0, end));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return texts;
}

std::optional<double> Quantity(const QString &text)
{
    // An empty text reads as 0; any other text goes through StrToFloat, and a refusal gives no
    // value.
    if (text.isEmpty())
        return 0.0;
    try {
        return StrToFloat(text);
    } catch (const EConvertError &) {
        return std::nullopt;
    }
}

void CheckReadUsage(const std::array<QString, InputFieldCount> &texts)
{
    UsageRecord usage;
    for (const InputField &input : InputFields)
        usage.*input.target = Untouched;

    bool refused = false;
    try {
        ReadUsage(texts, usage);
    } catch (const EConvertError &) {
        refused = true;
    }

    // Fields before the first bad text must match the oracle. The bad field and every field after
    // it must keep the preset value.
    bool stopped = false;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const double got = usage.*InputFields[i].target;
        const auto where = [&] { return QStringLiteral("Edit%1 = '%2'").arg(i + 1).arg(texts[i]); };
        if (stopped) {
            Check(got == Untouched, "texts after the failing one are not read", where);
            continue;
        }
        const std::optional<double> expected = Quantity(texts[i]);
        if (!expected) {
            stopped = true;
            Check(got == Untouched, "the failing text assigns nothing", where);
            continue;
        }
        // Each value read must also be finite.
        Check(got == *expected && std::isfinite(got), "each field gets ReadQuantity of its text",
              where);
    }
    // ReadUsage must throw when, and only when, the oracle stopped at a bad text.
    Check(refused == stopped, "ReadUsage fails exactly when a text is no number");
}

void CheckMinutesTotal(const std::array<QString, InputFieldCount> &texts)
{
    // The sum runs left to right over the minute fields. The first bad text turns it into no
    // value, and the loop stops there.
    std::optional<double> expected = 0.0;
    for (int i = 0; i < MinuteFieldCount && expected; ++i) {
        const std::optional<double> q = Quantity(texts[static_cast<std::size_t>(i)]);
        expected = q ? std::optional<double>(*expected + *q) : std::nullopt;
    }
    std::optional<double> got;
    try {
        got = MinutesTotal(
            std::span<const QString, MinuteFieldCount>(texts.data(), MinuteFieldCount));
    } catch (const EConvertError &) {
    }
    // MinutesTotal must fail exactly when one of the minute texts is no number.
    Check(got.has_value() == expected.has_value(), "the total fails exactly on a bad minute text");
    // Summed in at least double precision from left to right: a wider sum may differ.
    if (got && std::isfinite(*expected))
        Check(std::isfinite(*got) || std::fabs(*expected) > 1e300, "the total stays finite");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    // Only bit 0 of the first byte is used: 1 selects a decimal comma and 0 a point.
    SetDecimalSeparator((input.Byte() & 1) ? QLatin1Char(',') : QLatin1Char('.'));
    const std::array<QString, InputFieldCount> texts = SplitTexts(input.Rest());
    CheckReadUsage(texts);
    CheckMinutesTotal(texts);
    return 0;
}
