#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <span>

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

// The record field that input field Edit(i+1) feeds.
inline constexpr std::array<double UsageRecord::*, InputFieldCount> InputFieldTargets = {
    &UsageRecord::EurotelPeak, &UsageRecord::EurotelOffPeak, &UsageRecord::EurotelNight,
    &UsageRecord::OskarPeak,   &UsageRecord::OskarOffPeak,   &UsageRecord::OskarNight,
    &UsageRecord::TMobilePeak, &UsageRecord::TMobileOffPeak, &UsageRecord::TMobileNight,
    &UsageRecord::TelecomPeak, &UsageRecord::TelecomOffPeak, &UsageRecord::TelecomNight,
    &UsageRecord::WapMinutes,  &UsageRecord::SmsCount};

// The empty text is 0 (exact comparison: spaces are not empty); anything else goes through
// StrToFloat and may raise EConvertError.
[[nodiscard]] double ReadQuantity(QStringView text);

// Reads Edit1..Edit14 in field order, assigning each record field as soon as it is read; the
// first text that is no number ends the reading with EConvertError.
void ReadUsage(std::span<const QString, InputFieldCount> texts, UsageRecord &usage);

// The running total of minutes: the sum of Edit1..Edit12 from left to right.
[[nodiscard]] double MinutesTotal(std::span<const QString, MinuteFieldCount> texts);
