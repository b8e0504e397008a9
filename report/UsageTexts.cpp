/*
 * Turns usage data into texts that people see and type. Profile names come from a fixed table, and
 * a profile's fields become number strings. Typed quantities are parsed with either decimal
 * separator. A usage record becomes a one-line summary of its non-zero fields, each with its
 * caption.
 */
#include "report/UsageTexts.h"

#include "model/Catalogue.h"
#include "platform/Conversions.h"
#include "report/Captions.h"

#include <QStringList>
#include <string_view>

namespace
{

constexpr std::array<std::string_view, ProfileCount> ProfileNames = {
    "Málo", "Středně", "Hodně", "Student", "Rodina", "Zaměstnání"};

} // namespace

QString ProfileName(int index)
{
    // `index` must lie in 0 to ProfileCount − 1, because the array is indexed without a check.
    return Utf8(ProfileNames[static_cast<std::size_t>(index)]);
}

std::array<QString, InputFieldCount> ProfileFieldTexts(const UsageProfile &profile)
{
    std::array<QString, InputFieldCount> texts;
    for (std::size_t i = 0; i < InputFieldCount; ++i)
        texts[i] = QString::number(profile.fieldValues[i]);
    return texts;
}

std::optional<double> ReadQuantityText(QStringView text)
{
    if (text.isEmpty() || text == u"-")
        return 0.0;
    return TryStrToFloatAnySeparator(text);
}

QString UsageText(const UsageRecord &usage)
{
    QStringList parts;
    for (std::size_t i = 0; i < InputFieldCount; ++i) {
        if (const double value = usage.*InputFields[i].target; value != 0)
            parts << FieldCaption(i) + QStringLiteral(": ") + FloatToStr(value);
    }
    return parts.isEmpty() ? QStringLiteral("žádné využití") : parts.join(QStringLiteral("; "));
}
