// The small texts every front end shares: quoting in messages, CSV fields, the usage in words,
// and the checks of a summary.

#include "platform/Exception.h"
#include "report/Csv.h"
#include "report/Quoting.h"
#include "report/Ranking.h"
#include "report/UsageTexts.h"

#include <gtest/gtest.h>
#include <limits>

TEST(Quoted, ShowsAtMostFortyCharactersAndEveryControlCharacter)
{
    const struct {
        QString text, expected;
    } cases[] = {
        {QStringLiteral("1.5x"), QStringLiteral("„1.5x“")},
        {QString(), QStringLiteral("„“")},
        {QString(100'000, QLatin1Char('x')), "„" + QString(40, QLatin1Char('x')) + "…“"},
        {QString(40, QLatin1Char('y')), "„" + QString(40, QLatin1Char('y')) + "“"},
        {QString::fromUtf16(u"1\u0000x", 3), QStringLiteral("„1\\0x“")},
        {QString::fromUtf16(u"a\tb\r\n\u007f"), QStringLiteral("„a\\tb\\r\\n\\x7F“")},
        // A character outside the first plane counts as one, and is never cut in half.
        {QString(39, QLatin1Char('z')) + QString::fromUtf16(u"\U0001F600!"),
         "„" + QString(39, QLatin1Char('z')) + QString::fromUtf16(u"\U0001F600…“")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Quoted(c.text), c.expected) << c.expected.toStdString();
}

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe)
{
    const struct {
        QString text;
        QChar separator;
        QString expected;
    } cases[] = {
        {QStringLiteral("Relax"), ',', QStringLiteral("Relax")},
        {QStringLiteral("leden, únor"), ',', QStringLiteral("\"leden, únor\"")},
        {QStringLiteral("leden, únor"), ';', QStringLiteral("leden, únor")},
        {QStringLiteral("a;b"), ';', QStringLiteral("\"a;b\"")},
        {QStringLiteral("\"zima\""), ';', QStringLiteral("\"\"\"zima\"\"\"")},
        {QStringLiteral("a\nb"), ',', QStringLiteral("\"a\nb\"")},
        {QStringLiteral("a\rb"), ',', QStringLiteral("\"a\rb\"")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CsvField(c.text, c.separator), c.expected) << c.text.toStdString();
    EXPECT_EQ(CsvLine({QStringLiteral("a"), QString(), QStringLiteral("b;c")}, ';'),
              QStringLiteral("a;;\"b;c\""));
    EXPECT_EQ(CsvSeparatorFor(','), QLatin1Char(';'));
    EXPECT_EQ(CsvSeparatorFor('.'), QLatin1Char(','));
}

TEST(UsageText, NamesEveryFieldThatIsNotZero)
{
    UsageRecord usage;
    EXPECT_EQ(UsageText(usage), QStringLiteral("žádné využití"));
    usage.TelecomPeak = 1;
    usage.TMobileNight = 7;
    usage.SmsCount = 25;
    EXPECT_EQ(UsageText(usage), QStringLiteral("T-Mobile, noční hodiny: 7; Telecom, špička: 1; "
                                               "Počet odeslaných SMS: 25"));
}

TEST(Summary, DifferencesBeyondTheRangeOfNumbersAreReported)
{
    std::array<double, TariffCount> prices{};
    prices.fill(1);
    EXPECT_NO_THROW(CheckDifferences(Summarize(prices)));
    prices[3] = -1.7e308;
    prices[20] = 1.7e308;
    try {
        CheckDifferences(Summarize(prices));
        FAIL() << "no exception";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Rozdíl tarifu „20 Start HIT“ od nejlevnějšího je mimo rozsah "
                                 "čísel."));
    }
}

TEST(Summary, LinesFollowTheRankingInEitherOrder)
{
    std::array<double, TariffCount> prices{};
    for (std::size_t i = 0; i < prices.size(); ++i)
        prices[i] = 100 - static_cast<double>(i % 10); // positions 9, 19, 29 cheapest (91)
    const Summary summary = Summarize(prices);
    const auto byPrice = summary.InOrder(Summary::Order::Price);
    EXPECT_EQ(byPrice[0], &summary.lines[9]);
    EXPECT_EQ(byPrice[1], &summary.lines[19]);
    EXPECT_EQ(byPrice[2], &summary.lines[29]);
    EXPECT_TRUE(summary.lines[9].cheapest && summary.lines[29].cheapest);
    EXPECT_FALSE(summary.lines[8].cheapest);
    EXPECT_EQ(summary.lines[8].difference, 1);
    EXPECT_EQ(summary.lines[8].rank, 4);
    EXPECT_EQ(summary.InOrder(Summary::Order::Display)[8], &summary.lines[8]);
}
