#include "model/Pricing.h"
#include "ModelTestSupport.h"
#include "model/Calculation.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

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

// The prices alone (front ends that price many usages) are PriceAll's very sums: every usage
// field and rate matters, a price of -0 stays -0, and a price beyond the range of numbers is
// refused with the same message, naming the same tariff.
TEST(PriceAllPrices, AreTheSumsOfPriceAll)
{
    std::vector<UsageRecord> usages(5);
    for (std::size_t f = 0; f < InputFields.size(); ++f) {
        usages[1].*InputFields[f].target = double(f + 1) / 3;     // every field, fractions
        usages[2].*InputFields[f].target = -double(f * f) * 1.07; // negative quantities
        usages[3].*InputFields[f].target = 1e150 * double(f + 1); // huge, still finite
        usages[4].*InputFields[f].target = -0.0;                  // tariffs without a fee cost -0
    }
    RateTable rates = DefaultRateTable();
    rates[RateIndex(9, Vs)] = 1.0 / 7;
    EXPECT_TRUE(std::signbit(PriceAllPrices(usages[4], rates)[8])); // Go Original
    for (const UsageRecord &usage : usages) {
        const auto results = PriceAll(usage, rates);
        const auto prices = PriceAllPrices(usage, rates);
        for (std::size_t i = 0; i < TariffCount; ++i) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(prices[i]),
                      std::bit_cast<std::uint64_t>(results[i].price))
                << results[i].tariff->code;
        }
    }
    UsageRecord huge;
    huge.OskarNight = 1e308;
    huge.SmsCount = 1e308;
    QString fromPriceAll, fromPrices;
    try {
        (void)PriceAll(huge, rates);
    } catch (const Exception &e) {
        fromPriceAll = e.Message();
    }
    try {
        (void)PriceAllPrices(huge, rates);
    } catch (const Exception &e) {
        fromPrices = e.Message();
    }
    EXPECT_FALSE(fromPriceAll.isEmpty());
    EXPECT_EQ(fromPrices, fromPriceAll);
}
