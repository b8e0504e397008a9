// Ranking of the 30 prices, the texts of the tooltips and the exported tables.

#include "report/Ranking.h"
#include "model/Calculation.h"
#include "report/Csv.h"
#include "report/ResultTexts.h"
#include "report/ResultsExport.h"
#include "tests/model/ModelTestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

// The usage of the worked example: Eurotel 10/20/30, Oskar peak 5, T-Mobile night 7, Telecom
// peak 1, WAP 3, SMS 25.
Calculation WorkedExample()
{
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

std::size_t PositionOf(const Calculation &calculation, std::string_view code)
{
    for (std::size_t i = 0; i < calculation.results.size(); ++i)
        if (calculation.results[i].tariff->code == code)
            return i;
    throw std::logic_error("no such tariff");
}

} // namespace

TEST(Ranking, TiesShareARankAndTheNextRankSkips)
{
    std::array<double, TariffCount> prices{};
    for (std::size_t i = 0; i < prices.size(); ++i)
        prices[i] = 100.0 + static_cast<double>(i);
    prices[7] = 50; // two cheapest, tied
    prices[3] = 50;
    prices[20] = 60;
    prices[25] = 60;
    const Ranking ranking = RankPrices(prices);
    EXPECT_FALSE(ranking.allEqual);
    EXPECT_EQ(ranking.rank[3], 1);
    EXPECT_EQ(ranking.rank[7], 1);
    EXPECT_EQ(ranking.rank[20], 3);
    EXPECT_EQ(ranking.rank[25], 3);
    EXPECT_EQ(ranking.rank[0], 5);
    EXPECT_TRUE(ranking.IsCheapest(3) && ranking.IsCheapest(7) && !ranking.IsCheapest(20));
    EXPECT_EQ(ranking.Cheapest(), 3u); // the first in display order among equals
    EXPECT_EQ((std::array{ranking.order[0], ranking.order[1], ranking.order[2]}),
              (std::array<std::size_t, 3>{3, 7, 20}));
    for (std::size_t i = 1; i < ranking.order.size(); ++i)
        EXPECT_LE(prices[ranking.order[i - 1]], prices[ranking.order[i]]);
}

TEST(Ranking, AllEqualMarksNothing)
{
    std::array<double, TariffCount> prices{};
    prices.fill(-3.5);
    const Summary summary = Summarize(prices);
    EXPECT_TRUE(summary.ranking.allEqual);
    for (std::size_t i = 0; i < prices.size(); ++i) {
        EXPECT_EQ(summary.lines[i].rank, 1);
        EXPECT_FALSE(summary.lines[i].cheapest);
        EXPECT_EQ(summary.lines[i].difference, 0);
        EXPECT_TRUE(DifferenceText(summary, i).isEmpty());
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
    for (const auto &c : cases)
        EXPECT_EQ(Difference(c.price, c.cheapest), c.expected) << c.price << " - " << c.cheapest;
}

TEST(Breakdown, WorkedExampleForRelaxListsTheTermsThatMakeThePrice)
{
    const SeparatorScope comma(QLatin1Char(','));
    const Calculation calculation = WorkedExample();
    const TariffResult &relax = calculation.results[PositionOf(calculation, "Er")];
    // Figures worked out by hand from the default rates of "Relax".
    // The monthly fee first, where people look for it; a non-breaking space before "Kč".
    EXPECT_EQ(BreakdownLines(relax).join('\n').replace(QChar(0xA0), QLatin1Char('_')),
              QStringLiteral("Měsíční paušál: 204,75_Kč\n"
                             "Vlastní síť, špička: 10 × 10,4_Kč = 104_Kč\n"
                             "Vlastní síť, mimo špičku: 20 × 2,84_Kč = 56,8_Kč\n"
                             "Vlastní síť, noc: 30 × 2,84_Kč = 85,2_Kč\n"
                             "Jiná síť, špička: 5 × 10,4_Kč = 52_Kč\n"
                             "Jiná síť, noc: 7 × 6,93_Kč = 48,51_Kč\n"
                             "Pevná síť, špička: 1 × 10,4_Kč = 10,4_Kč\n"
                             "WAP: 3 × 2,84_Kč = 8,52_Kč\n"
                             "SMS: 25 × 2,63_Kč = 65,75_Kč\n"
                             "Celkem: 635,93_Kč"));
    // A tariff without a fee has no fee line.
    const TariffResult &quatro = calculation.results[PositionOf(calculation, "Egq")];
    EXPECT_FALSE(BreakdownLines(quatro).join('\n').contains(QStringLiteral("paušál")));
}

TEST(Breakdown, ToolTipOfTheWorkedExample)
{
    const SeparatorScope comma(QLatin1Char(','));
    const Calculation calculation = WorkedExample();
    const Summary summary = Summarize(calculation);
    // "Go Quatro": 10 × 6,9 + 20 × 2,7 + 30 × 2,7 + 5 × 9,9 + 7 × 7,9 + 1 × 9,9 + 3 × 2,7 +
    // 25 × 3,3 = 409,3, the cheapest; "Relax" (635,93) is the eleventh.
    const std::size_t quatro = PositionOf(calculation, "Egq");
    EXPECT_EQ(summary.ranking.Cheapest(), quatro);
    const QStringList relax =
        ResultToolTip(calculation, summary, PositionOf(calculation, "Er")).split('\n');
    EXPECT_EQ(relax[0], QStringLiteral("11. nejlevnější z 30"));
    EXPECT_EQ(relax[1], QStringLiteral("o 226,63\u00A0Kč dražší než „Go Quatro“"));
    EXPECT_EQ(relax[2], QStringLiteral("Měsíční paušál: 204,75\u00A0Kč"));
    EXPECT_EQ(relax.back(), QStringLiteral("Celkem: 635,93\u00A0Kč"));
    const QStringList cheapest = ResultToolTip(calculation, summary, quatro).split('\n');
    EXPECT_EQ(cheapest[0], QStringLiteral("1. nejlevnější z 30"));
    EXPECT_EQ(cheapest[1], QStringLiteral("Vlastní síť, špička: 10 × 6,9\u00A0Kč = 69\u00A0Kč"));
}

// A tariff tied for the cheapest is told which tariffs it ties with, never a difference of
// nothing: the whole tooltip is what it says.
TEST(Breakdown, ToolTipOfATariffTiedForTheCheapest)
{
    const SeparatorScope comma(QLatin1Char(','));
    // Nothing used: the six tariffs without a monthly fee cost 0 Kč, in display order Go
    // Original, Go Quatro, Go Fun (Eurotel), Oskarta (Oskar), Twist Standart, Twist SMS
    // (T-Mobile).
    const Calculation nothing =
        Calculate(std::array<QString, InputFieldCount>{}, DefaultRateTable());
    const Summary summary = Summarize(nothing);
    EXPECT_EQ(ResultToolTip(nothing, summary, PositionOf(nothing, "Egf")),
              QStringLiteral("1. nejlevnější z 30\n"
                             "stejně levný jako „Go Original“, „Go Quatro“, „Oskarta“, "
                             "„Twist Standart“ a „Twist SMS“\n"
                             "Celkem: 0\u00A0Kč"));
    EXPECT_EQ(ResultToolTip(nothing, summary, PositionOf(nothing, "Ego")),
              QStringLiteral("1. nejlevnější z 30\n"
                             "stejně levný jako „Go Quatro“, „Go Fun“, „Oskarta“, "
                             "„Twist Standart“ a „Twist SMS“\n"
                             "Celkem: 0\u00A0Kč"));
    // The first dearer one: Odepiš, its fee of 10,5 Kč and nothing else.
    EXPECT_EQ(ResultToolTip(nothing, summary, PositionOf(nothing, "Oo")),
              QStringLiteral("7. nejlevnější z 30\n"
                             "o 10,5\u00A0Kč dražší než „Go Original“\n"
                             "Měsíční paušál: 10,5\u00A0Kč\n"
                             "Celkem: 10,5\u00A0Kč"));

    // Two tied: Optimum Plus and SMS/Data (display positions 3 and 7) each name the other.
    std::array<double, TariffCount> prices{};
    for (std::size_t i = 0; i < prices.size(); ++i)
        prices[i] = 100.0 + static_cast<double>(i);
    prices[3] = prices[7] = 50;
    const Summary two = Summarize(prices);
    EXPECT_EQ(DifferenceText(two, 3), QStringLiteral("stejně levný jako „SMS/Data“"));
    EXPECT_EQ(DifferenceText(two, 7), QStringLiteral("stejně levný jako „Optimum Plus“"));
    EXPECT_EQ(DifferenceText(two, 0), QStringLiteral("o 50\u00A0Kč dražší než „Optimum Plus“"));
}

// A CSV reader of its own, as other programs read the file: quoted fields may hold the
// separator, a quote is doubled inside them. One list of fields per line.
QList<QStringList> ReadCsv(const QString &text, QChar separator)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += c, ++i;
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            row << field;
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return rows;
}

TEST(Export, FirstLineIsTheHeaderAndTheTariffsFollowWithTheWindowsNumbers)
{
    const struct {
        QChar decimal, csvSeparator;
        const char *relaxPrice, *relaxDifference, *separatorName;
    } cases[] = {{QLatin1Char(','), QLatin1Char(';'), "635,93", "226,63", "čárka"},
                 {QLatin1Char('.'), QLatin1Char(','), "635.93", "226.63", "tečka"}};
    for (const auto &c : cases) {
        const SeparatorScope separator(c.decimal);
        const Calculation calculation = WorkedExample();
        const Summary summary = Summarize(calculation);
        EXPECT_EQ(CsvSeparator(), c.csvSeparator);

        const QByteArray csv = CsvResults(calculation, summary, QDate(2026, 12, 17));
        ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
        const QString csvText = QString::fromUtf8(csv.mid(3));
        // Every line ends with CRLF.
        EXPECT_EQ(csvText.count(QStringLiteral("\r\n")), csvText.count(QLatin1Char('\n')));
        const QList<QStringList> saved = ReadCsv(csvText, c.csvSeparator);
        ASSERT_GE(saved.size(), TariffCount + 1);
        const QStringList header{"Operátor", "Tarif", "Cena (Kč)", "Rozdíl (Kč)", "Pořadí"};
        EXPECT_EQ(saved[0], header);
        EXPECT_EQ(saved[1],
                  (QStringList{"Eurotel", "Relax", c.relaxPrice, c.relaxDifference, "11"}));
        // 699,3 - 409,3: the difference as the tooltip shows it, never 289,99999999999994.
        EXPECT_EQ(saved[12], (QStringList{"Oskar", "Řekni mi", "699" + QString(c.decimal) + "3",
                                          "290", "14"}));
        EXPECT_EQ(saved[10][0] + saved[10][1] + saved[10][3] + saved[10][4],
                  QStringLiteral("EurotelGo Quatro01"));
        for (int row = 1; row <= TariffCount; ++row)
            EXPECT_EQ(saved[row].size(), header.size()) << row;
        // The usage, the date and the separator below the table, after an empty line; a
        // caption holding the field separator is quoted, never split.
        const QList<QStringList> below = saved.mid(TariffCount + 1);
        EXPECT_EQ(below[0], QStringList{QString()});
        EXPECT_TRUE(below.contains(QStringList{"T-Mobile, noční hodiny", "7"}));
        EXPECT_TRUE(below.contains(QStringList{"Počet odeslaných SMS", "25"}));
        EXPECT_TRUE(below.contains(QStringList{"Eurotel, mimo špičku", "20"}));
        EXPECT_TRUE(below.contains(QStringList{"Datum", "2026-12-17"}));
        EXPECT_TRUE(below.contains(QStringList{"Desetinný oddělovač", c.separatorName}));

        // The copied table is the CSV's table with tabs.
        const QStringList copied = TabSeparatedResults(summary).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(copied.size(), TariffCount + 1);
        for (int row = 0; row <= TariffCount; ++row)
            EXPECT_EQ(copied[row].split('\t'), saved[row]) << row;
    }
}

TEST(Export, DefaultNameCarriesTheDate)
{
    EXPECT_EQ(DefaultCsvName(QDate(2026, 12, 17)), QStringLiteral("sazbomer-2026-12-17.csv"));
}

TEST(MyTariff, SavingOfTheWorkedExampleAgainstRelax)
{
    const SeparatorScope comma(QLatin1Char(','));
    const Calculation calculation = WorkedExample();
    const Summary summary = Summarize(calculation);
    const std::size_t relax = PositionOf(calculation, "Er");
    // 635,93 − 409,3 = 226,63 a month; twelve months 2 719,56.
    EXPECT_EQ(SavingText(summary, relax),
              QStringLiteral("Go Quatro ušetří oproti tarifu Relax 226,63\u00A0Kč měsíčně, "
                             "2\u00A0719,56\u00A0Kč ročně"));
    EXPECT_EQ(SavingText(summary, PositionOf(calculation, "Egq")),
              QStringLiteral("Váš tarif Go Quatro je nejlevnější."));
    // Na jistotu 439,15 is 196,78 cheaper than Relax; Business 600 costs more.
    EXPECT_EQ(MyTariffDifferenceText(summary, PositionOf(calculation, "Onj"), relax),
              QStringLiteral("o 196,78\u00A0Kč levnější než můj tarif"));
    EXPECT_TRUE(MyTariffDifferenceText(summary, PositionOf(calculation, "Eb6"), relax)
                    .endsWith(QStringLiteral("Kč dražší než můj tarif")));
    EXPECT_TRUE(MyTariffDifferenceText(summary, relax, relax).isEmpty());
    const QStringList tip =
        ResultToolTip(calculation, summary, PositionOf(calculation, "Onj"), relax).split('\n');
    EXPECT_EQ(tip[2], QStringLiteral("o 196,78\u00A0Kč levnější než můj tarif"));
}

TEST(MyTariff, NumbersInSentencesGroupTheirThousands)
{
    const SeparatorScope comma(QLatin1Char(','));
    const struct {
        double value;
        const char16_t *expected;
    } cases[] = {{2719.56, u"2\u00A0719,56"},
                 {1234567.5, u"1\u00A0234\u00A0567,5"},
                 {-1000, u"-1\u00A0000"},
                 {999, u"999"},
                 {0.5, u"0,5"},
                 {1e20, u"1E20"}};
    for (const auto &c : cases)
        EXPECT_EQ(GroupedNumber(c.value), QString::fromUtf16(c.expected)) << c.value;
}

TEST(Texts, MoneyIsRoundedToHalereGroupedAndSigned)
{
    const SeparatorScope comma(QLatin1Char(','));
    const struct {
        double value;
        const char16_t *expected;
    } cases[] = {{10230.825, u"10\u00A0230,83"},      // the binary lies below: rounded as written
                 {-9631.235, u"\u22129\u00A0631,24"}, // half away from zero, a true minus
                 {852.56875, u"852,57"},
                 {0, u"0,00"},
                 {-0.004, u"0,00"}, // no sign on what rounds to nothing
                 {0.005, u"0,01"},
                 {999.995, u"1\u00A0000,00"}, // the carry runs through the thousands
                 {1234567.5, u"1\u00A0234\u00A0567,50"},
                 {12, u"12,00"}};
    for (const auto &c : cases)
        EXPECT_EQ(MoneyNumber(c.value), QString::fromUtf16(c.expected)) << c.value;
    EXPECT_EQ(MoneyNumber(1234.5, QLatin1Char('.')), QStringLiteral("1\u00A0234.50"));
    EXPECT_EQ(MoneyText(-5), QStringLiteral("\u22125,00\u00A0Kč"));
}

TEST(Ranking, EachOperatorsCheapestIsMarkedQuietly)
{
    const SeparatorScope comma(QLatin1Char(','));
    const Calculation calculation = WorkedExample();
    const Summary summary = Summarize(calculation);
    QStringList best;
    for (const TariffLine &line : summary.lines)
        if (line.cheapestOfOperator)
            best << Utf8(line.tariff->name);
    // Eurotel: Go Quatro 409,3; Oskar: Na jistotu 439,15; T-Mobile: Twist SMS 532,7.
    EXPECT_EQ(best, (QStringList{"Go Quatro", "Na jistotu", "Twist SMS"}));
    const std::size_t najistotu = PositionOf(calculation, "Onj");
    EXPECT_EQ(ResultAccessibleName(summary.lines[najistotu]),
              QStringLiteral("Na jistotu: 439,15\u00A0Kč"));
    const QStringList description =
        ResultAccessibleDescription(calculation, summary, najistotu, najistotu).split('\n');
    EXPECT_EQ(description[0], QStringLiteral("Nejlevnější u Oskaru"));
    EXPECT_EQ(description[1], QStringLiteral("Můj tarif"));
    EXPECT_EQ(description[2], QStringLiteral("2. nejlevnější z 30"));

    // No usage: the fee-less tariffs tie; every tied one is marked, a group that costs the
    // same throughout is not.
    std::array<double, TariffCount> prices{};
    prices.fill(5);
    prices[0] = 1;
    prices[1] = 1;
    const Summary tied = Summarize(prices);
    int marked = 0;
    for (const TariffLine &line : tied.lines)
        marked += line.cheapestOfOperator;
    EXPECT_EQ(marked, 2);
    EXPECT_TRUE(tied.lines[0].cheapestOfOperator && tied.lines[1].cheapestOfOperator);
}

TEST(Ranking, RowMarksInWords)
{
    const Calculation calculation = WorkedExample();
    const Summary summary = Summarize(calculation);
    // Go Quatro is the cheapest of all (and of Eurotel), Twist SMS only of T-Mobile.
    const struct {
        std::string_view code;
        bool mine;
        QStringList expected;
    } cases[] = {
        {"Egq", false, {"Nejlevnější tarif"}},
        {"Egq", true, {"Nejlevnější tarif", "Můj tarif"}},
        {"Ptsm", false, {"Nejlevnější u T-Mobilu"}},
        {"Ego", false, {}},
        {"Er", true, {"Můj tarif"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ResultMarks(summary.lines[PositionOf(calculation, c.code)], c.mine), c.expected)
            << c.code << ' ' << c.mine;
}
