// Ranking of the 30 prices, the texts of the tooltips and the exported tables.

#include "model/Ranking.h"
#include "ModelTestSupport.h"
#include "model/Calculation.h"
#include "model/ResultsExport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

// The usage of the worked example: Eurotel 10/20/30, Oskar peak 5, T-Mobile night 7, Telecom
// peak 1, WAP 3, SMS 25.
Calculation WorkedExample()
{
    // Integer texts parse the same under either decimal separator, which the export test needs
    // because it calculates under both; empty texts stand for untyped fields.
    const std::array<QString, InputFieldCount> texts = {QStringLiteral("10"),
                                                        QStringLiteral("20"),
                                                        QStringLiteral("30"),
                                                        QStringLiteral("5"),
                                                        QString(),
                                                        QString(),
                                                        QString(),
                                                        QString(),
                                                        QStringLiteral("7"),
                                                        QStringLiteral("1"),
                                                        QString(),
                                                        QString(),
                                                        QStringLiteral("3"),
                                                        QStringLiteral("25")};
    return Calculate(texts, DefaultRateTable());
}

// Calculate's results come in display order, not data order, so a tariff is found by scanning for
// its code; an unknown code throws and fails the test.
std::size_t PositionOf(const Calculation &calculation, std::string_view code)
{
    for (std::size_t i = 0; i < calculation.results.size(); ++i)
        if (calculation.results[i].tariff->code == code)
            return i;
    throw std::logic_error("no such tariff");
}

// Results with the given prices, the tariffs in display order.
std::array<TariffResult, TariffCount> WithPrices(const std::array<double, TariffCount> &prices)
{
    std::array<TariffResult, TariffCount> results;
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Slot i gets display-order tariff i, so every index into rank and order in these tests is
        // a display position.
        results[i].tariff = TariffsInDisplayOrder()[i];
        results[i].price = prices[i];
    }
    return results;
}

} // namespace

TEST(Ranking, TiesShareARankAndTheNextRankSkips)
{
    std::array<double, TariffCount> prices{};
    for (std::size_t i = 0; i < prices.size(); ++i)
        prices[i] = 100.0 + static_cast<double>(i);
    // A rank is the count of cheaper tariffs plus one: 3 and 7 share rank 1, 20 and 25 get rank 3
    // with two ahead, and index 0 at 100 gets rank 5 with four ahead.
    prices[7] = 50; // two cheapest, tied
    prices[3] = 50;
    prices[20] = 60;
    prices[25] = 60;
    const auto results = WithPrices(prices);
    const Ranking ranking = RankResults(results);
    EXPECT_FALSE(ranking.allEqual);
    EXPECT_EQ(ranking.rank[3], 1);
    EXPECT_EQ(ranking.rank[7], 1);
    EXPECT_EQ(ranking.rank[20], 3);
    EXPECT_EQ(ranking.rank[25], 3);
    EXPECT_EQ(ranking.rank[0], 5);
    EXPECT_TRUE(ranking.IsCheapest(3) && ranking.IsCheapest(7) && !ranking.IsCheapest(20));
    EXPECT_EQ(ranking.Cheapest(), 3u); // the first in display order among equals
    // Order sorts by price and, among equal prices, by display position, so 3 comes before 7 and
    // 20 before 25.
    EXPECT_EQ((std::array{ranking.order[0], ranking.order[1], ranking.order[2]}),
              (std::array<std::size_t, 3>{3, 7, 20}));
    for (std::size_t i = 1; i < ranking.order.size(); ++i)
        EXPECT_LE(prices[ranking.order[i - 1]], prices[ranking.order[i]]);
}

TEST(Ranking, AllEqualMarksNothing)
{
    std::array<double, TariffCount> prices{};
    prices.fill(-3.5);
    const auto results = WithPrices(prices);
    const Ranking ranking = RankResults(results);
    // With every price equal there is nothing to rank: all share rank 1, none is marked cheapest
    // and no difference text is produced.
    EXPECT_TRUE(ranking.allEqual);
    for (std::size_t i = 0; i < prices.size(); ++i) {
        EXPECT_EQ(ranking.rank[i], 1);
        EXPECT_FALSE(ranking.IsCheapest(i));
        EXPECT_TRUE(DifferenceText(results, ranking, i).isEmpty());
    }
}

TEST(Ranking, DifferenceReadsAsTheShownPricesSubtracted)
{
    const struct {
        double price, cheapest, expected;
    } cases[] = {
        {635.93, 623.43, 12.5}, // 12.4999999999999 unrounded
        {0.3, 0.1, 0.2},        // 0.19999999999999998
        {1002.72, 409.3, 593.42}, {5, 5, 0}, {1e20, 1, 1e20},
    };
    // Difference rounds to the precision of the shown prices, so 635,93 − 623,43 reads 12,5 even
    // though the raw subtraction gives 12.4999999999999; huge values pass through unchanged.
    for (const auto &c : cases)
        EXPECT_EQ(Difference(c.price, c.cheapest), c.expected) << c.price << " - " << c.cheapest;
}

TEST(Breakdown, WorkedExampleForRelaxListsTheTermsThatMakeThePrice)
{
    const SeparatorScope comma(QLatin1Char(','));
    const Calculation calculation = WorkedExample();
    // The fee line comes second, after the first rate term, following the order of the price's
    // terms; terms with zero quantity get no line, so three of this tariff's eleven columns are
    // missing. The lines add up to the total: 104 + 204,75 + 56,8 + 85,2 + 52 + 48,51 + 10,4 +
    // 8,52 + 65,75 = 635,93.
    const TariffResult &relax = calculation.results[PositionOf(calculation, "Er")];
    // Figures worked out by hand from the default rates of "Relax".
    EXPECT_EQ(BreakdownLines(relax), (QStringList{
                                         "Vlastní síť, špička: 10 × 10,4 = 104",
                                         "Měsíční paušál: 204,75",
                                         "Vlastní síť, mimo špičku: 20 × 2,84 = 56,8",
                                         "Vlastní síť, noc: 30 × 2,84 = 85,2",
                                         "Jiná síť, špička: 5 × 10,4 = 52",
                                         "Jiná síť, noc: 7 × 6,93 = 48,51",
                                         "Pevná síť, špička: 1 × 10,4 = 10,4",
                                         "WAP: 3 × 2,84 = 8,52",
                                         "SMS: 25 × 2,63 = 65,75",
                                         "Celkem: 635,93",
                                     }));
    // A tariff without a fee has no fee line.
    const TariffResult &quatro = calculation.results[PositionOf(calculation, "Egq")];
    // A tariff whose baseFee is empty gets no fee line at all, not even a zero one.
    EXPECT_FALSE(BreakdownLines(quatro).join('\n').contains(QStringLiteral("paušál")));
}

TEST(Breakdown, ToolTipOfTheWorkedExample)
{
    const SeparatorScope comma(QLatin1Char(','));
    const Calculation calculation = WorkedExample();
    const Ranking ranking = RankResults(calculation.results);
    // "Go Quatro": 10 × 6,9 + 20 × 2,7 + 30 × 2,7 + 5 × 9,9 + 7 × 7,9 + 1 × 9,9 + 3 × 2,7 +
    // 25 × 3,3 = 409,3, the cheapest; "Relax" (635,93) is the eleventh.
    const std::size_t quatro = PositionOf(calculation, "Egq");
    EXPECT_EQ(ranking.Cheapest(), quatro);
    const QStringList relax =
        ResultToolTip(calculation.results, ranking, PositionOf(calculation, "Er")).split('\n');
    EXPECT_EQ(relax[0], QStringLiteral("11. nejlevnější z 30"));
    EXPECT_EQ(relax[1], QStringLiteral("o 226,63 dražší než Go Quatro"));
    EXPECT_EQ(relax.back(), QStringLiteral("Celkem: 635,93"));
    const QStringList cheapest = ResultToolTip(calculation.results, ranking, quatro).split('\n');
    EXPECT_EQ(cheapest[0], QStringLiteral("1. nejlevnější z 30"));
    // The cheapest has no gap line, so its second line is already the first breakdown term.
    EXPECT_EQ(cheapest[1], QStringLiteral("Vlastní síť, špička: 10 × 6,9 = 69"));
}

// The rows of an exported table, split at `separator`, comment lines left out.
QList<QStringList> Rows(const QString &text, QChar separator)
{
    // Lines split at LF or CRLF, with empty ones skipped and '#' lines dropped, so the clipboard
    // text and the CSV are compared on their data rows alone.
    QList<QStringList> rows;
    for (const QString &line :
         text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1Char('#')))
            rows << line.split(separator);
    return rows;
}

TEST(Export, TablesFollowTheDecimalSeparator)
{
    const struct {
        QChar decimal, csvSeparator;
        const char *relaxPrice;
    } cases[] = {{QLatin1Char(','), QLatin1Char(';'), "635,93"},
                 {QLatin1Char('.'), QLatin1Char(','), "635.93"}};
    // Each decimal separator pairs with a CSV separator that differs from it, ';' under a comma
    // and ',' under a point, so a price never splits a field.
    for (const auto &c : cases) {
        const SeparatorScope separator(c.decimal);
        const Calculation calculation = WorkedExample();
        const Ranking ranking = RankResults(calculation.results);
        EXPECT_EQ(CsvSeparator(), c.csvSeparator);

        const QList<QStringList> copied =
            Rows(TabSeparatedResults(calculation, ranking), QLatin1Char('\t'));
        const QByteArray csv = CsvResults(calculation, ranking);
        // The CSV begins with the three-byte UTF-8 byte order mark, which is cut off before the
        // text is decoded.
        ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
        const QString csvText = QString::fromUtf8(csv.mid(3));
        const QList<QStringList> saved = Rows(csvText, c.csvSeparator);
        EXPECT_EQ(copied, saved);
        // One header row plus one row per tariff.
        ASSERT_EQ(saved.size(), TariffCount + 1);
        EXPECT_EQ(saved[0], (QStringList{"Operátor", "Tarif", "Cena (Kč)", "Pořadí"}));
        EXPECT_EQ(saved[1], (QStringList{"Eurotel", "Relax", c.relaxPrice, "11"}));
        // Display position 11 is the first tariff of the second operator block; the decimal sign
        // in its price comes from the active separator.
        EXPECT_EQ(saved[12],
                  (QStringList{"Oskar", "Řekni mi", "699" + QString(c.decimal) + "3", "14"}));
        // Every CSV line ends with CRLF; the 14 inputs are comments above the header.
        EXPECT_EQ(csvText.count(QStringLiteral("\r\n")), csvText.count(QLatin1Char('\n')));
        EXPECT_TRUE(csvText.contains(QStringLiteral("\r\n# T-Mobile, Noční hodiny: 7\r\n")));
        EXPECT_TRUE(csvText.contains(QStringLiteral("\r\n# Počet odeslaných SMS: 25\r\n")));
        // Fifteen comment lines: one per input field plus one more.
        EXPECT_EQ(csvText.count(QRegularExpression(QStringLiteral("(^|\n)# "))), 15);
    }
}

TEST(Export, DefaultNameCarriesTheDate)
{
    // The date appears as year, month and day joined by hyphens, between a fixed prefix and the
    // .csv extension.
    EXPECT_EQ(DefaultCsvName(QDate(2026, 12, 17)), QStringLiteral("sazbomer-2026-12-17.csv"));
}
