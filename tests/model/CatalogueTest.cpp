/*
 * Pins the catalogue's fixed tables to values written out by hand: entries of the built-in rate
 * table, which operator owns which tariff rows, the rate keys, how the 1-based screen field
 * numbers map onto rate indices, the display order, the tariffs without a fee, the profile minute
 * totals and which tariffs are prepaid. Each test reads one mapping through the catalogue's
 * accessors and compares it with the written-out values.
 */
#include "model/Catalogue.h"
#include "model/Profiles.h"

#include <gtest/gtest.h>

#include <set>

TEST(Catalogue, DefaultTableHoldsTheEdgeValues)
{
    const RateTable rates = DefaultRateTable();
    // Each tariff owns eleven consecutive slots, so tariff 11 starts at 121 and tariff 29 ends at
    // 329; inside a tariff the SMS slot (9) comes before the WAP slot (10).
    EXPECT_EQ(rates[0], 10.4);   // Relax, own network, peak
    EXPECT_EQ(rates[9], 2.63);   // Relax, SMS
    EXPECT_EQ(rates[10], 2.84);  // Relax, WAP
    EXPECT_EQ(rates[121], 4.2);  // 20 Start, own network, peak
    EXPECT_EQ(rates[329], 2.63); // Oskarta, WAP: not the 2.1 of the other Oskar tariffs
    EXPECT_EQ(rates[328], 2.1);  // Oskarta, SMS
}

TEST(Catalogue, OperatorsOwnTheirRowsInDataOrder)
{
    struct Range {
        Operator op;
        int first, last;
        std::string_view section;
    };
    // The three ranges, 11 + 11 + 8 rows, cover indices 0 to 29 with no gap, so every tariff's
    // operator is checked.
    for (const Range r :
         {Range{Operator::Eurotel, 0, 10, "EUROTEL"}, Range{Operator::TMobile, 11, 21, "T_MOBILE"},
          Range{Operator::Oskar, 22, 29, "OSKAR"}}) {
        for (int i = r.first; i <= r.last; ++i)
            EXPECT_EQ(Tariffs()[i].op, r.op) << i;
        EXPECT_EQ(InfoOf(r.op).section, r.section);
    }
}

TEST(Catalogue, RateKeys)
{
    EXPECT_EQ(RateKey(Tariffs()[0], Vs), "Er__Vs");
    EXPECT_EQ(RateKey(Tariffs()[16], Tn), "P200h__Tn");
    EXPECT_EQ(InfoOf(Tariffs()[16].op).section, "T_MOBILE");
    EXPECT_EQ(RateKey(Tariffs()[22], Js), "Or__Js");
    EXPECT_EQ(InfoOf(Tariffs()[22].op).section, "OSKAR");
    EXPECT_EQ(RateKey(Tariffs()[29], W), "Ooo__W");

    std::set<std::string> keys;
    for (const Tariff &t : Tariffs())
        for (int c = 0; c < RateColumnCount; ++c)
            keys.insert(RateKey(t, RateColumn(c)));
    // There is one key per tariff and column, and a set size equal to RateCount shows that no two
    // pairs share a key.
    EXPECT_EQ(keys.size(), std::size_t(RateCount));
}

TEST(Catalogue, FieldNumbersFollowDataOrderWithWapBeforeSms)
{
    struct Case {
        int field;
        std::string_view code;
        RateColumn column;
        int rateIndex;
    };
    // Field numbers run through each tariff's eleven fields with WAP shown before SMS, so field
    // 330 maps to rate 328 and field 329 to rate 329.
    for (const Case c :
         {Case{1, "Er", Vs, 0}, Case{10, "Er", W, 10}, Case{11, "Er", S, 9},
          Case{12, "Erp", Vs, 11}, Case{122, "P2", Vs, 121}, Case{243, "Or", Vs, 242},
          Case{329, "Ooo", W, 329}, Case{330, "Ooo", S, 328}}) {
        const FieldRate f = RateOfField(c.field);
        EXPECT_EQ(f.tariff->code, c.code) << c.field;
        EXPECT_EQ(f.column, c.column) << c.field;
        EXPECT_EQ(f.rateIndex(), c.rateIndex) << c.field;
    }
    std::set<int> shown;
    for (int k = 1; k <= RateCount; ++k)
        shown.insert(RateOfField(k).rateIndex());
    // 330 field numbers landing on 330 distinct rate indices makes RateOfField one-to-one onto the
    // whole table.
    EXPECT_EQ(shown.size(), std::size_t(RateCount));
}

TEST(Catalogue, DisplayOrderIsEurotelOskarTMobile)
{
    const auto &order = TariffsInDisplayOrder();
    // Display order keeps data rows 0–10 in place, then puts data rows 22–29 at positions 11–18
    // and rows 11–21 at 19–29.
    EXPECT_EQ(order[0]->code, "Er");
    EXPECT_EQ(order[10]->code, "Egf");
    EXPECT_EQ(order[11]->code, "Or");
    EXPECT_EQ(order[18]->code, "Ooo");
    EXPECT_EQ(order[19]->code, "P2");
    EXPECT_EQ(order[29]->code, "Ptsm");
    EXPECT_EQ(Utf8(order[11]->name), QStringLiteral("Řekni mi"));
}

TEST(Catalogue, SixTariffsHaveNoFee)
{
    int without = 0;
    for (const Tariff &t : Tariffs())
        without += t.baseFee ? 0 : 1;
    EXPECT_EQ(without, 6);
    EXPECT_EQ(*Tariffs()[3].baseFee, 1002.72);
}

TEST(Profiles, MinuteSumsMatchTheRunningTotals)
{
    const std::array<int, ProfileCount> totals = {10, 48, 204, 24, 84, 408};
    for (int p = 0; p < ProfileCount; ++p) {
        int sum = 0;
        // Only the minute fields count, not WAP or SMS: profile 2 gives 17 × 12 = 204, whereas
        // adding its WAP field of 20 would give 224.
        for (int f = 0; f < MinuteFieldCount; ++f)
            sum += UsageProfiles[p].fieldValues[f];
        EXPECT_EQ(sum, totals[p]) << "profile " << p;
    }
    EXPECT_EQ(UsageProfiles[0].fieldValues[10], 4); // the least: fixed line, off-peak
}

TEST(Catalogue, SevenTariffsArePrepaidCardsTheRestContracts)
{
    const std::set<std::string_view> prepaid = {"Go Original",    "Go Quatro",   "Go Fun",
                                                "Twist Standart", "Twist Extra", "Twist SMS",
                                                "Oskarta"};
    int prepaidCount = 0;
    for (const Tariff &tariff : Tariffs()) {
        const bool isPrepaid = tariff.kind == TariffKind::Prepaid;
        EXPECT_EQ(isPrepaid, prepaid.contains(tariff.name)) << tariff.name;
        prepaidCount += isPrepaid ? 1 : 0;
    }
    EXPECT_EQ(prepaidCount, 7);
}
