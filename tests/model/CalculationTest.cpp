#include "model/Calculation.h"
#include "ModelTestSupport.h"
#include "model/Profiles.h"
#include "platform/Exception.h"
#include "tests/common/WorkedExample.h"

#include <gtest/gtest.h>

#include <limits>

// The fees as the price list states them, written out here rather than read from the catalogue,
// so a changed fee in the catalogue shows.
TEST(Calculation, NoUsageCostsTheListedFee)
{
    const SeparatorScope comma(QLatin1Char(','));
    const std::array<std::pair<const char *, const char *>, TariffCount> fees = {{
        {"Relax", "204,75"},
        {"Relax Plus", "267,75"},
        {"Optimum", "582,75"},
        {"Optimum Plus", "1002,72"},
        {"Business 200", "1779,75"},
        {"Business 300", "2199,75"},
        {"Business 600", "3144,75"},
        {"SMS/Data", "204,75"},
        {"Go Original", "0"},
        {"Go Quatro", "0"},
        {"Go Fun", "0"},
        {"Řekni mi", "262,5"},
        {"Povídej", "630"},
        {"Nezavěšuj", "1050"},
        {"Odepiš", "10,5"},
        {"Mezi námi", "577,5"},
        {"Na jistotu", "100"},
        {"Na zisk", "250"},
        {"Oskarta", "0"},
        {"20 Start", "157,5"},
        {"20 Start HIT", "157,5"},
        {"80", "472,5"},
        {"80 HIT", "472,5"},
        {"200", "945"},
        {"200 HIT", "945"},
        {"400", "1680"},
        {"400 HIT", "1680"},
        {"Twist Standart", "0"},
        {"Twist Extra", "59"},
        {"Twist SMS", "0"},
    }};
    const Calculation calculation = Calculate(Texts({}), DefaultRateTable());
    for (std::size_t i = 0; i < fees.size(); ++i) {
        const TariffResult &result = calculation.results[i];
        EXPECT_EQ(Utf8(result.tariff->name), QString::fromUtf8(fees[i].first)) << i;
        EXPECT_EQ(FloatToStr(result.price), QString::fromUtf8(fees[i].second)) << fees[i].first;
    }
}

// Inputs whose terms nearly cancel make the order of the sum visible: with the fee added last
// instead of second, Relax would cost -0,786260000000004.
TEST(Calculation, TheFeeIsAddedSecond)
{
    const SeparatorScope comma(QLatin1Char(','));
    const Calculation calculation =
        Calculate(Texts({"-7,61", "0", "-4,86", "0,378", "-1,13", "0,808", "-4,41", "-1,81",
                         "-7,55", "0,242", "-1,62", "-0,52", "", ""}),
                  DefaultRateTable());
    ASSERT_EQ(calculation.results[0].tariff->code, "Er");
    EXPECT_EQ(FloatToStr(calculation.results[0].price), QStringLiteral("-0,786260000000005"));
}

// The terms are the very ones the price was summed from: added in their order in extended
// precision they give the price, and they name the fee and each rate column once.
TEST(Calculation, TermsAddUpToThePrice)
{
    const SeparatorScope comma(QLatin1Char(','));
    const Calculation calculation = Calculate(WorkedExample::Texts, DefaultRateTable());
    EXPECT_EQ(FloatToStr(calculation.results[0].price), QStringLiteral("635,93"));
    for (const TariffResult &result : calculation.results) {
        const auto terms = result.Terms();
        ASSERT_EQ(terms.size(), result.tariff->baseFee ? 12u : 11u) << result.tariff->code;
        long double sum = terms[0].Amount();
        for (const PriceTerm &term : terms.subspan(1))
            sum += term.Amount();
        EXPECT_EQ(static_cast<double>(sum), result.price) << result.tariff->code;
        EXPECT_EQ(terms[0].column, std::optional<RateColumn>(Vs));
    }
    // Relax: Eurotel is its own network; T-Mobile and Oskar together are the other network.
    const auto relax = calculation.results[0].Terms();
    EXPECT_FALSE(relax[1].column.has_value());
    EXPECT_EQ(relax[1].rate, 204.75L);
    EXPECT_EQ(relax[4].column, std::optional<RateColumn>(Js));
    EXPECT_EQ(relax[4].quantity, 5.0L);
    EXPECT_EQ(relax[6].quantity, 7.0L);
    EXPECT_EQ(relax[7].quantity, 1.0L);
}

TEST(Calculation, TheFirstTextThatIsNoNumberStopsTheRun)
{
    const SeparatorScope comma(QLatin1Char(','));
    EXPECT_THROW((void)Calculate(Texts({"1", "1.5"}), DefaultRateTable()), EConvertError);
    EXPECT_THROW((void)Calculate(Texts({" "}), DefaultRateTable()), EConvertError);
}

TEST(Calculation, APriceBeyondTheRangeOfNumbersIsAnError)
{
    RateTable rates = DefaultRateTable();
    rates[0] = std::numeric_limits<double>::max();
    try {
        (void)Calculate(Texts({"1e10"}), rates);
        FAIL() << "no error";
    } catch (const EConvertError &) {
        FAIL() << "reported as a text that is no number";
    } catch (const PriceOutOfRange &error) {
        EXPECT_EQ(error.OfTariff().code, "Er");
    }
}

// The profiles as the program's help describes them, written out here; the first puts 4 into
// the fixed line's off-peak field.
TEST(Profiles, FieldValuesAreTheDescribedOnes)
{
    const std::array<std::array<int, InputFieldCount>, ProfileCount> expected = {{
        {0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 4, 0, 0, 10},
        {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 50},
        {17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 20, 50},
        {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 20},
        {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0, 10},
        {34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 20, 100},
    }};
    for (std::size_t p = 0; p < ProfileCount; ++p)
        EXPECT_EQ(UsageProfiles[p].fieldValues, expected[p]) << "profile " << p;
}

// Every rate field number names one rate, and RateOfField undoes FieldNumber.
TEST(Catalogue, FieldNumberAndRateOfFieldAgree)
{
    for (const Tariff &tariff : Tariffs())
        for (int s = 0; s < RateColumnCount; ++s) {
            const FieldRate field = RateOfField(FieldNumber(tariff, s));
            EXPECT_EQ(field.tariff, &tariff);
            EXPECT_EQ(field.column, ScreenColumns[std::size_t(s)]);
        }
}
