#include "model/Usage.h"

#include "platform/Conversions.h"

namespace
{

constexpr std::array<std::string_view, 6> LineCaptions = {
    "Eurotel", "Oskar", "T-Mobile", "Telecom", "WAP", "Počet odeslaných SMS"};
constexpr std::array<std::string_view, 3> BandCaptions = {"Špička", "Mimo špičku", "Noční hodiny"};

} // namespace

std::string_view Caption(UsageLine line)
{
    return LineCaptions[static_cast<std::size_t>(line)];
}

std::string_view Caption(Band band)
{
    return BandCaptions[static_cast<std::size_t>(band)];
}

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
