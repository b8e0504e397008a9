/*
 * Checks how typed usage texts become numbers under a comma separator: ReadQuantity reads one
 * text, ReadUsage fills a UsageRecord from fourteen texts in field order, and MinutesTotal sums
 * the minute texts. Each test sets a comma for its body, so "1,5" reads and "1.5" is refused.
 */
#include "model/Usage.h"
#include "ModelTestSupport.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

TEST(ReadQuantity, EmptyIsZeroButSpacesAreNoNumber)
{
    const SeparatorScope comma(QLatin1Char(','));
    // Only the text with no characters at all counts as zero; a lone space goes on to the number
    // reader and is refused, as the space case below shows.
    EXPECT_EQ(ReadQuantity(u""), 0.0);
    EXPECT_EQ(ReadQuantity(u"1,5"), 1.5);
    EXPECT_EQ(ReadQuantity(u" 7 "), 7.0);
    EXPECT_EQ(ReadQuantity(u"-3"), -3.0);
    EXPECT_EQ(ReadQuantity(u"+2"), 2.0);
    EXPECT_EQ(ReadQuantity(u"1e3"), 1000.0);
    EXPECT_THROW((void)ReadQuantity(u" "), EConvertError);
    EXPECT_THROW((void)ReadQuantity(u"1.5"), EConvertError);
    // A value beyond the range of a double is refused rather than read as infinity.
    EXPECT_THROW((void)ReadQuantity(u"9e999"), EConvertError);
}

TEST(ReadUsage, FieldsFeedTheirQuantitiesTelecomBeforeTMobile)
{
    const SeparatorScope comma(QLatin1Char(','));
    UsageRecord u;
    // Each text is its own position, so every expectation below shows which field the text at that
    // position fills.
    ReadUsage(Texts({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"}),
              u);
    EXPECT_EQ(u.EurotelPeak, 1);
    EXPECT_EQ(u.OskarNight, 6);
    EXPECT_EQ(u.TMobilePeak, 7); // Edit7..Edit9 feed T-Mobile
    EXPECT_EQ(u.TMobileNight, 9);
    EXPECT_EQ(u.TelecomPeak, 10); // Edit10..Edit12 feed the fixed line
    EXPECT_EQ(u.TelecomNight, 12);
    EXPECT_EQ(u.WapMinutes, 13);
    EXPECT_EQ(u.SmsCount, 14);
}

TEST(ReadUsage, StopsAtTheFirstBadTextInFieldOrder)
{
    const SeparatorScope comma(QLatin1Char(','));
    UsageRecord u;
    // The -1 marks show which fields the failed call left untouched.
    u.TMobilePeak = u.TMobileOffPeak = u.TelecomPeak = u.SmsCount = -1;
    EXPECT_THROW(ReadUsage(Texts({"", "", "", "", "", "", "7", "x", "", "10", "", "", "", "y"}), u),
                 EConvertError);
    EXPECT_EQ(u.EurotelPeak, 0);
    EXPECT_EQ(u.TMobilePeak, 7);     // Edit7, read before the bad Edit8
    EXPECT_EQ(u.TMobileOffPeak, -1); // the bad field itself is not assigned
    EXPECT_EQ(u.TelecomPeak, -1);    // Edit10 comes after and is not read
    EXPECT_EQ(u.SmsCount, -1);
}

TEST(MinutesTotal, SumsTheTwelveMinuteFields)
{
    const SeparatorScope comma(QLatin1Char(','));
    std::array<QString, MinuteFieldCount> texts;
    texts[0] = QStringLiteral("12");
    texts[1] = QStringLiteral("1,5");
    // The ten texts left empty count as zero, so 12 + 1,5 gives 13,5, written back with the comma.
    EXPECT_EQ(FloatToStr(MinutesTotal(texts)), QStringLiteral("13,5"));
    texts[4] = QStringLiteral("a");
    try {
        (void)MinutesTotal(texts);
        FAIL() << "a letter must raise";
    } catch (const EConvertError &e) {
        // The message quotes the offending text as it was typed.
        EXPECT_EQ(e.Message(), QStringLiteral("'a' is not a valid floating point value"));
    }
}
