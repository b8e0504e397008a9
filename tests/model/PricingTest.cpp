#include "model/Pricing.h"
#include "ModelTestSupport.h"
#include "model/Calculation.h"
#include "platform/Exception.h"
#include "tests/common/WorkedExample.h"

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
    return FloatToStr(PriceOf(TariffByCode(code), u, rates));
}

// The code of the tariff whose price AllPrices refuses, empty when it refuses none.
std::string_view RefusedTariff(const UsageRecord &u, const RateTable &rates)
{
    try {
        (void)AllPrices(u, rates);
    } catch (const PriceOutOfRange &error) {
        return error.OfTariff().code;
    }
    return {};
}

} // namespace

TEST(PriceOf, WorkedExampleForRelax)
{
    const SeparatorScope comma(QLatin1Char(','));
    UsageRecord u;
    for (std::size_t i = 0; i < InputFieldCount; ++i)
        u.*InputFields[i].target = WorkedExample::Quantities[i];
    EXPECT_EQ(PriceText("Er", u, DefaultRateTable()), QStringLiteral("635,93"));
}

TEST(PriceOf, NoUsageCostsTheFee)
{
    const SeparatorScope comma(QLatin1Char(','));
    const UsageRecord none;
    const RateTable rates = DefaultRateTable();
    for (const Tariff &t : Tariffs())
        EXPECT_EQ(PriceOf(t, none, rates), t.baseFee.value_or(0.0)) << t.code;
    EXPECT_EQ(PriceText("Er", none, rates), QStringLiteral("204,75"));
    EXPECT_EQ(PriceText("Eop", none, rates), QStringLiteral("1002,72"));
    EXPECT_EQ(PriceText("Ego", none, rates), QStringLiteral("0"));
}

TEST(PriceOf, FractionsShowAllTheirDigits)
{
    const SeparatorScope comma(QLatin1Char(','));
    UsageRecord u;
    u.WapMinutes = 0.3;
    EXPECT_EQ(PriceText("Er", u, DefaultRateTable()), QStringLiteral("205,602"));
}

TEST(PriceOf, EachQuantityMeetsItsOwnRate)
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
        EXPECT_EQ(PriceOf(t, u, rates) - t.baseFee.value_or(0.0),
                  rates[RateIndex(t.index, c.column)])
            << c.code << " column " << c.column;
    }
}

TEST(PriceOf, OneOskarPeakMinuteRaisesEveryPriceByVsOrJs)
{
    const RateTable rates = DefaultRateTable();
    UsageRecord u;
    u.OskarPeak = 1;
    for (const Tariff &t : Tariffs()) {
        const RateColumn column = t.op == Operator::Oskar ? Vs : Js;
        EXPECT_NEAR(PriceOf(t, u, rates) - t.baseFee.value_or(0.0),
                    rates[RateIndex(t.index, column)], 1e-9)
            << t.code;
    }
}

TEST(PriceOf, NegativeValuesEnterTheSum)
{
    UsageRecord u;
    u.SmsCount = -100;
    EXPECT_LT(PriceOf(TariffByCode("Ego"), u, DefaultRateTable()), 0);
}

// A price beyond the range of numbers is no price: PriceOf hands it over as it is, the 30
// prices refuse it, naming the tariff.
TEST(AllPrices, OverflowIsReportedNotReturned)
{
    RateTable rates = DefaultRateTable();
    UsageRecord u;
    u.EurotelPeak = std::numeric_limits<double>::max();
    // Extended precision holds the product, but the price cannot be a double.
    EXPECT_FALSE(std::isfinite(PriceOf(TariffByCode("Er"), u, rates)));
    EXPECT_EQ(RefusedTariff(u, rates), "Er");
    u = {};
    u.WapMinutes = 0;
    rates[RateIndex(TariffByCode("Esd").index, W)] = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isnan(PriceOf(TariffByCode("Esd"), u, rates))); // 0 * inf
    EXPECT_EQ(RefusedTariff(u, rates), "Esd");
}

// The prices alone (front ends that price many usages) are AllPricesWithTerms's very sums: every
// usage field and rate matters, a price of -0 stays -0, and a price beyond the range of numbers
// is refused naming the same tariff.
TEST(AllPrices, AreTheSumsOfAllPricesWithTerms)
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
    EXPECT_TRUE(std::signbit(AllPrices(usages[4], rates)[8])); // Go Original
    for (const UsageRecord &usage : usages) {
        const auto results = AllPricesWithTerms(usage, rates);
        const auto prices = AllPrices(usage, rates);
        for (std::size_t i = 0; i < TariffCount; ++i) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(prices[i]),
                      std::bit_cast<std::uint64_t>(results[i].price))
                << results[i].tariff->code;
        }
    }
    UsageRecord huge;
    huge.OskarNight = 1e308;
    huge.SmsCount = 1e308;
    std::string_view withTerms;
    try {
        (void)AllPricesWithTerms(huge, rates);
    } catch (const PriceOutOfRange &e) {
        withTerms = e.OfTariff().code;
    }
    EXPECT_FALSE(withTerms.empty());
    EXPECT_EQ(RefusedTariff(huge, rates), withTerms);
}
