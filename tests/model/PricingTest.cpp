#include "model/Pricing.h"
#include "ModelTestSupport.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

QString PriceText(std::string_view code, const UsageRecord &u, const RateTable &rates)
{
    return FloatToStr(TariffPrice(TariffByCode(code), u, rates));
}

} // namespace

TEST(TariffPrice, WorkedExampleForRelax)
{
    const SeparatorScope comma(QLatin1Char(','));
    UsageRecord u;
    u.EurotelPeak = 10;
    u.EurotelOffPeak = 20;
    u.EurotelNight = 30;
    u.OskarPeak = 5;
    u.TMobileNight = 7;
    u.TelecomPeak = 1;
    u.WapMinutes = 3;
    u.SmsCount = 25;
    EXPECT_EQ(PriceText("Er", u, DefaultRateTable()), QStringLiteral("635,93"));
}

TEST(TariffPrice, NoUsageCostsTheFee)
{
    const SeparatorScope comma(QLatin1Char(','));
    const UsageRecord none;
    const RateTable rates = DefaultRateTable();
    for (const Tariff &t : Tariffs())
        EXPECT_EQ(TariffPrice(t, none, rates), t.baseFee.value_or(0.0)) << t.code;
    EXPECT_EQ(PriceText("Er", none, rates), QStringLiteral("204,75"));
    EXPECT_EQ(PriceText("Eop", none, rates), QStringLiteral("1002,72"));
    EXPECT_EQ(PriceText("Ego", none, rates), QStringLiteral("0"));
}

TEST(TariffPrice, FractionsShowAllTheirDigits)
{
    const SeparatorScope comma(QLatin1Char(','));
    UsageRecord u;
    u.WapMinutes = 0.3;
    EXPECT_EQ(PriceText("Er", u, DefaultRateTable()), QStringLiteral("205,602"));
}

TEST(TariffPrice, EachQuantityMeetsItsOwnRate)
{
    // Distinct rates per column make any swapped term visible.
    RateTable rates{};
    for (std::size_t i = 0; i < rates.size(); ++i)
        rates[i] = double(1 << (i % RateColumnCount));
    struct Case {
        double UsageRecord::*field;
        std::string_view code;
        RateColumn column;
    };
    const Case cases[] = {
        {&UsageRecord::OskarPeak, "Or", Vs},       {&UsageRecord::OskarPeak, "Er", Js},
        {&UsageRecord::OskarPeak, "P2", Js},       {&UsageRecord::EurotelOffPeak, "Er", Vm},
        {&UsageRecord::EurotelNight, "Ooo", Jn},   {&UsageRecord::TMobileOffPeak, "P8", Vm},
        {&UsageRecord::TMobileNight, "Egq", Jn},   {&UsageRecord::TelecomPeak, "Onz", Ts},
        {&UsageRecord::TelecomOffPeak, "Pte", Tm}, {&UsageRecord::TelecomNight, "Eb6", Tn},
        {&UsageRecord::WapMinutes, "Esd", W},      {&UsageRecord::SmsCount, "Esd", S},
    };
    for (const Case &c : cases) {
        UsageRecord u;
        u.*c.field = 1;
        const Tariff &t = TariffByCode(c.code);
        EXPECT_EQ(TariffPrice(t, u, rates) - t.baseFee.value_or(0.0),
                  rates[RateIndex(t.index, c.column)])
            << c.code << " column " << c.column;
    }
}

TEST(TariffPrice, OneOskarPeakMinuteRaisesEveryPriceByVsOrJs)
{
    const RateTable rates = DefaultRateTable();
    UsageRecord u;
    u.OskarPeak = 1;
    for (const Tariff &t : Tariffs()) {
        const RateColumn column = t.op == Operator::Oskar ? Vs : Js;
        EXPECT_NEAR(TariffPrice(t, u, rates) - t.baseFee.value_or(0.0),
                    rates[RateIndex(t.index, column)], 1e-9)
            << t.code;
    }
}

TEST(TariffPrice, NegativeValuesEnterTheSum)
{
    UsageRecord u;
    u.SmsCount = -100;
    EXPECT_LT(TariffPrice(TariffByCode("Ego"), u, DefaultRateTable()), 0);
}

TEST(TariffPrice, OverflowIsReportedNotReturned)
{
    RateTable rates = DefaultRateTable();
    UsageRecord u;
    u.EurotelPeak = std::numeric_limits<double>::max();
    // Extended precision holds the product, but the price cannot be a double.
    EXPECT_THROW((void)TariffPrice(TariffByCode("Er"), u, rates), Exception);
    u = {};
    u.WapMinutes = 0;
    rates[RateIndex(0, W)] = std::numeric_limits<double>::infinity();
    EXPECT_THROW((void)TariffPrice(TariffByCode("Er"), u, rates), Exception); // 0 * inf
}
