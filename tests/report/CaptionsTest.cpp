// The names of the usage fields and rate columns in every text that leaves the program.

#include "report/Captions.h"

#include <gtest/gtest.h>

TEST(Captions, FieldsReadAsOneStyle)
{
    // The fourteen captions run three time bands for each of the four operators in turn, then WAP,
    // then the SMS count, so position i is the caption FieldCaption(i) must return.
    const char *const expected[] = {"Eurotel, špička",
                                    "Eurotel, mimo špičku",
                                    "Eurotel, noční hodiny",
                                    "Oskar, špička",
                                    "Oskar, mimo špičku",
                                    "Oskar, noční hodiny",
                                    "T-Mobile, špička",
                                    "T-Mobile, mimo špičku",
                                    "T-Mobile, noční hodiny",
                                    "Telecom, špička",
                                    "Telecom, mimo špičku",
                                    "Telecom, noční hodiny",
                                    "WAP",
                                    "Počet odeslaných SMS"};
    // std::size gives 14 here; streaming i into the failure message names the index whose caption
    // differs.
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(FieldCaption(i), QString::fromUtf8(expected[i])) << i;
}

TEST(Captions, RateColumns)
{
    EXPECT_EQ(ColumnCaption(Js), QStringLiteral("Jiná síť, špička"));
    EXPECT_EQ(ColumnCaption(Tn), QStringLiteral("Pevná síť, noc"));
    EXPECT_EQ(ColumnCaption(W), QStringLiteral("WAP"));
    EXPECT_EQ(ColumnCaption(S), QStringLiteral("SMS"));
    // In a sentence the caption starts with a small letter ("Jiná" becomes "jiná"), yet "WAP"
    // keeps its capitals, as the next check requires.
    EXPECT_EQ(ColumnCaptionInSentence(Js), QStringLiteral("jiná síť, špička"));
    EXPECT_EQ(ColumnCaptionInSentence(W), QStringLiteral("WAP"));
}
