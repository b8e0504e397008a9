#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <span>
#include <string_view>

// What the user tells about their use of the telephone. Declared order: the fixed-line fields
// come before the T-Mobile fields, unlike the input grid.
struct UsageRecord {
    double EurotelPeak = 0, EurotelOffPeak = 0, EurotelNight = 0;
    double OskarPeak = 0, OskarOffPeak = 0, OskarNight = 0;
    double TelecomPeak = 0, TelecomOffPeak = 0, TelecomNight = 0;
    double TMobilePeak = 0, TMobileOffPeak = 0, TMobileNight = 0;
    double WapMinutes = 0;
    double SmsCount = 0;
};

inline constexpr int InputFieldCount = 14;
inline constexpr int MinuteFieldCount = 12; // Edit1..Edit12 make the running total

// The lines of the input grid, top to bottom, and the time bands across it.
enum class UsageLine { Eurotel, Oskar, TMobile, Telecom, Wap, Sms };
enum class Band { Peak, OffPeak, Night };

// What input field Edit(i+1) means: its line, its band (WAP and SMS have none) and the record
// field it feeds.
struct InputField {
    UsageLine line;
    std::optional<Band> band;
    double UsageRecord::*target;
};

inline constexpr std::array<InputField, InputFieldCount> InputFields = {{
    {UsageLine::Eurotel, Band::Peak, &UsageRecord::EurotelPeak},
    {UsageLine::Eurotel, Band::OffPeak, &UsageRecord::EurotelOffPeak},
    {UsageLine::Eurotel, Band::Night, &UsageRecord::EurotelNight},
    {UsageLine::Oskar, Band::Peak, &UsageRecord::OskarPeak},
    {UsageLine::Oskar, Band::OffPeak, &UsageRecord::OskarOffPeak},
    {UsageLine::Oskar, Band::Night, &UsageRecord::OskarNight},
    {UsageLine::TMobile, Band::Peak, &UsageRecord::TMobilePeak},
    {UsageLine::TMobile, Band::OffPeak, &UsageRecord::TMobileOffPeak},
    {UsageLine::TMobile, Band::Night, &UsageRecord::TMobileNight},
    {UsageLine::Telecom, Band::Peak, &UsageRecord::TelecomPeak},
    {UsageLine::Telecom, Band::OffPeak, &UsageRecord::TelecomOffPeak},
    {UsageLine::Telecom, Band::Night, &UsageRecord::TelecomNight},
    {UsageLine::Wap, std::nullopt, &UsageRecord::WapMinutes},
    {UsageLine::Sms, std::nullopt, &UsageRecord::SmsCount},
}};

// The empty text is 0 (exact comparison: spaces are not empty); anything else goes through
// StrToFloat and may raise EConvertError.
[[nodiscard]] double ReadQuantity(QStringView text);

// Reads Edit1..Edit14 in field order, assigning each record field as soon as it is read; the
// first text that is no number ends the reading with EConvertError.
void ReadUsage(std::span<const QString, InputFieldCount> texts, UsageRecord &usage);

// The running total of minutes: the sum of Edit1..Edit12 from left to right.
[[nodiscard]] double MinutesTotal(std::span<const QString, MinuteFieldCount> texts);
