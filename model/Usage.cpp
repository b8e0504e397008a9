/*
 * Reads the input fields' texts as numbers, an empty text as 0, and sums the twelve minute fields.
 */
#include "model/Usage.h"

#include "platform/Conversions.h"

double ReadQuantity(QStringView text)
{
    if (text.isEmpty())
        return 0;
    return StrToFloat(text);
}

void ReadUsage(std::span<const QString, InputFieldCount> texts, UsageRecord &usage)
{
    for (std::size_t i = 0; i < texts.size(); ++i)
        usage.*InputFields[i].target = ReadQuantity(texts[i]);
}

double MinutesTotal(std::span<const QString, MinuteFieldCount> texts)
{
    double total = 0;
    for (const QString &text : texts)
        total += ReadQuantity(text);
    return total;
}
