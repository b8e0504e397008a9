// Ranking of the 30 prices, the texts of the tooltips and the exported tables.

#include "report/Ranking.h"
#include "model/Calculation.h"
#include "report/Csv.h"
#include "report/ResultTexts.h"
#include "report/ResultsExport.h"
#include "report/TariffTable.h"
#include "tests/common/WorkedExample.h"
#include "tests/model/ModelTestSupport.h"

#include <QRegularExpression>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace
{

// The usage of the worked example (tests/common/WorkedExample.h), priced with the built-in rates.
Calculation WorkedExampleCalculation()
{
    return Calculate(WorkedExample::Texts, DefaultRateTable());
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
    const Calculation calculation = WorkedExampleCalculation();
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
    const Calculation calculation = WorkedExampleCalculation();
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
    // The total, then the tariff's kind.
    EXPECT_EQ(relax[relax.size() - 2], QStringLiteral("Celkem: 635,93\u00A0Kč"));
    EXPECT_EQ(relax.back(), QStringLiteral("Druh tarifu: paušál"));
    const QStringList cheapest = ResultToolTip(calculation, summary, quatro).split('\n');
    EXPECT_EQ(cheapest[0], QStringLiteral("1. nejlevnější z 30"));
    EXPECT_EQ(cheapest[1], QStringLiteral("Vlastní síť, špička: 10 × 6,9\u00A0Kč = 69\u00A0Kč"));
    EXPECT_EQ(cheapest.back(), QStringLiteral("Druh tarifu: předplacená karta"));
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
                             "Celkem: 0\u00A0Kč\n"
                             "Druh tarifu: předplacená karta"));
    EXPECT_EQ(ResultToolTip(nothing, summary, PositionOf(nothing, "Ego")),
              QStringLiteral("1. nejlevnější z 30\n"
                             "stejně levný jako „Go Quatro“, „Go Fun“, „Oskarta“, "
                             "„Twist Standart“ a „Twist SMS“\n"
                             "Celkem: 0\u00A0Kč\n"
                             "Druh tarifu: předplacená karta"));
    // The first dearer one: Odepiš, its fee of 10,5 Kč and nothing else.
    EXPECT_EQ(ResultToolTip(nothing, summary, PositionOf(nothing, "Oo")),
              QStringLiteral("7. nejlevnější z 30\n"
                             "o 10,5\u00A0Kč dražší než „Go Original“\n"
                             "Měsíční paušál: 10,5\u00A0Kč\n"
                             "Celkem: 10,5\u00A0Kč\n"
                             "Druh tarifu: paušál"));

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
        const Calculation calculation = WorkedExampleCalculation();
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
    const Calculation calculation = WorkedExampleCalculation();
    const Summary summary = Summarize(calculation);
    const std::size_t relax = PositionOf(calculation, "Er");
    // 635,93 − 409,3 = 226,63 a month; twelve months 2 719,56.
    EXPECT_EQ(ResultsSentence(summary, relax),
              QString::fromUtf16(u"Nejlevnější je „Go Quatro“ (Eurotel): 409,30\u00A0Kč měsíčně, "
                                 u"o 226,63\u00A0Kč měsíčně (2\u00A0719,56\u00A0Kč ročně) méně "
                                 u"než váš tarif „Relax“."));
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
    // The C library's locale, which the programs set for their messages, changes nothing: its
    // decimal comma never reaches the digits the amount is rounded from.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "cs_CZ.UTF-8"), nullptr) << "scripts/install-deps";
    EXPECT_EQ(MoneyNumber(10230.825), QString::fromUtf16(u"10\u00A0230,83"));
    EXPECT_EQ(MoneyNumber(-1234.5, QLatin1Char('.')), QString::fromUtf16(u"\u22121\u00A0234.50"));
    std::setlocale(LC_NUMERIC, before.c_str());
    // The program runs under the user's C locale, whose printf may write a decimal comma.
    if (std::setlocale(LC_NUMERIC, "cs_CZ.UTF-8")) {
        EXPECT_EQ(MoneyNumber(642.48), QStringLiteral("642,48"));
        EXPECT_EQ(MoneyNumber(10230.825), QStringLiteral("10\u00A0230,83"));
        std::setlocale(LC_NUMERIC, "C");
    }
    EXPECT_EQ(MoneyText(-5), QStringLiteral("\u22125,00\u00A0Kč"));
}

TEST(Ranking, EachOperatorsCheapestIsMarkedQuietly)
{
    const SeparatorScope comma(QLatin1Char(','));
    const Calculation calculation = WorkedExampleCalculation();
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
    const Calculation calculation = WorkedExampleCalculation();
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
        EXPECT_EQ(MarkWords(summary.lines[PositionOf(calculation, c.code)], c.mine), c.expected)
            << c.code << ' ' << c.mine;
}

// One kind alone: ranked among its own kind, its cheapest marked though a tariff of the other
// kind costs less; the others left out of the ranking.
TEST(Ranking, OneKindAloneIsRankedAmongItself)
{
    const Calculation calculation = WorkedExampleCalculation();
    std::array<double, TariffCount> prices{};
    for (std::size_t i = 0; i < TariffCount; ++i)
        prices[i] = calculation.results[i].price;
    // Worked out by hand from the default rates: the prepaid cards Go Quatro 409,3, Oskarta
    // 504,54, Twist SMS 532,7, Go Fun 534,9, Twist Standart 549,9, Twist Extra 569,7, Go
    // Original 572,4; the cheapest contracts Na jistotu 439,15, Na zisk 512,5, 20 Start HIT
    // 573,93, then Relax 635,93.
    const struct {
        TariffKind kind;
        std::size_t ranked;
        const char *cheapest;
        const char *code;
        int rank;
        double difference;
    } cases[] = {
        {TariffKind::Prepaid, 7, "Egq", "Ooo", 2, 95.24},
        {TariffKind::Prepaid, 7, "Egq", "Ego", 7, 163.1},
        {TariffKind::Contract, 23, "Onj", "Er", 4, 196.78},
        {TariffKind::Contract, 23, "Onj", "Onz", 2, 73.35},
    };
    for (const auto &c : cases) {
        const Summary summary = Summarize(prices, c.kind);
        EXPECT_EQ(summary.ranking.count, c.ranked);
        const std::vector<const TariffLine *> shown = summary.RankedInOrder(Summary::Order::Price);
        ASSERT_EQ(shown.size(), c.ranked);
        EXPECT_EQ(shown.front()->tariff->code, c.cheapest);
        EXPECT_TRUE(shown.front()->cheapest);
        for (const TariffLine *line : shown)
            EXPECT_EQ(line->tariff->kind, c.kind) << line->tariff->name;
        const TariffLine &line = summary.lines[PositionOf(calculation, c.code)];
        EXPECT_EQ(line.rank, c.rank) << c.code;
        EXPECT_DOUBLE_EQ(line.difference, c.difference) << c.code;
        // The other kind: no rank, no mark.
        for (const TariffLine &other : summary.lines) {
            if (other.tariff->kind != c.kind) {
                EXPECT_FALSE(other.ranked || other.cheapest || other.cheapestOfOperator);
                EXPECT_EQ(other.rank, 0);
            }
        }
    }
    // Go Quatro, the cheapest of all, is not among the contracts; Na jistotu heads them.
    const Summary contracts = Summarize(prices, TariffKind::Contract);
    EXPECT_FALSE(contracts.lines[PositionOf(calculation, "Egq")].ranked);
    EXPECT_TRUE(contracts.lines[PositionOf(calculation, "Onj")].cheapest);
    EXPECT_EQ(Summarize(prices).ranking.count, std::size_t{TariffCount});
}

// The command line's saving line: the windows' words with the amounts as money, in the
// decimal separator asked for, against one kind alone too.
TEST(MyTariff, SavingAsMoney)
{
    const Calculation calculation = WorkedExampleCalculation();
    std::array<double, TariffCount> prices{};
    for (std::size_t i = 0; i < TariffCount; ++i)
        prices[i] = calculation.results[i].price;
    const struct {
        std::optional<TariffKind> kind;
        const char *mine;
        QChar decimal;
        const char16_t *expected;
    } cases[] = {
        // 635,93 − 409,3 = 226,63; 12 × 226,63 = 2 719,56.
        {std::nullopt, "Er", '.',
         u"„Go Quatro“ ušetří oproti tarifu „Relax“ 226.63\u00A0Kč měsíčně, 2\u00A0719.56\u00A0Kč "
         u"ročně"},
        {std::nullopt, "Er", ',',
         u"„Go Quatro“ ušetří oproti tarifu „Relax“ 226,63\u00A0Kč měsíčně, 2\u00A0719,56\u00A0Kč "
         u"ročně"},
        // 439,15 − 409,3 = 29,85; 12 × 29,85 = 358,2.
        {std::nullopt, "Onj", '.',
         u"„Go Quatro“ ušetří oproti tarifu „Na jistotu“ 29.85\u00A0Kč měsíčně, 358.20\u00A0Kč "
         u"ročně"},
        {std::nullopt, "Egq", '.', u"Váš tarif „Go Quatro“ je nejlevnější."},
        // The contracts alone: 635,93 − 439,15 = 196,78; 12 × 196,78 = 2 361,36.
        {TariffKind::Contract, "Er", ',',
         u"„Na jistotu“ ušetří oproti tarifu „Relax“ 196,78\u00A0Kč měsíčně, 2\u00A0361,36\u00A0Kč "
         u"ročně"},
        {TariffKind::Contract, "Onj", ',', u"Váš tarif „Na jistotu“ je nejlevnější."},
        // My prepaid card against the contracts, none cheaper; my contract against the cards.
        {TariffKind::Contract, "Egq", ',',
         u"Váš tarif „Go Quatro“ je jiného druhu (předplacená karta) a v tabulce není. Žádný "
         u"zobrazený tarif není levnější."},
        {TariffKind::Prepaid, "Onj", ',',
         u"Váš tarif „Na jistotu“ je jiného druhu (paušál) a v tabulce není. „Go Quatro“ ušetří "
         u"oproti tarifu „Na jistotu“ 29,85\u00A0Kč měsíčně, 358,20\u00A0Kč ročně"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MoneySavingText(Summarize(prices, c.kind), PositionOf(calculation, c.mine),
                                  std::nullopt, c.decimal),
                  QString::fromUtf16(c.expected))
            << c.mine;

    // A year of bills: 10 230,825 is shown 10 230,83, and 19 862,06 − 10 230,83 = 9 631,23
    // (the exact 9 631,235 would round up to 9 631,24 and not add up).
    std::array<double, TariffCount> totals{};
    totals.fill(30000);
    totals[PositionOf(calculation, "Onz")] = 10230.825;
    totals[PositionOf(calculation, "Er")] = 19862.06;
    EXPECT_EQ(MoneySavingText(Summarize(totals), PositionOf(calculation, "Er"), 12, ','),
              QString::fromUtf16(u"„Na zisk“ ušetří oproti tarifu „Relax“ 9\u00A0631,23\u00A0Kč "
                                 u"za 12 vyúčtování"));
}

namespace
{

// 30 totals in display order, each dearer than any set below (20 000 and up), with a few set:
// position (0 Relax, 9 Go Quatro, 17 Na zisk, 18 Oskarta, 29 Twist SMS) and total.
std::array<double, TariffCount> Totals(std::initializer_list<std::pair<std::size_t, double>> set)
{
    std::array<double, TariffCount> prices{};
    for (std::size_t i = 0; i < prices.size(); ++i)
        prices[i] = 20'000.0 + static_cast<double>(i);
    for (const auto &[position, price] : set)
        prices[position] = price;
    return prices;
}

constexpr std::size_t Relax = 0, GoQuatro = 9, NaZisk = 17, Oskarta = 18, TwistSms = 29;

} // namespace

TEST(Ranking, OneKindAloneRanksTheTotalsOfBills)
{
    // Na zisk (a contract) is the cheapest of all; among the prepaid cards Oskarta is, then
    // Go Quatro; Go Original (position 8) the dearest of Eurotel's cards.
    const auto prices = Totals({{NaZisk, 100}, {Oskarta, 200}, {GoQuatro, 300}});
    const Summary prepaid = Summarize(prices, TariffKind::Prepaid);
    EXPECT_EQ(prepaid.ranking.count, 7u);
    // The seven cards cheapest first, then the contracts in display order (the last at 26,
    // before Twist Standart).
    EXPECT_EQ(
        (std::array{prepaid.ranking.order[0], prepaid.ranking.order[1], prepaid.ranking.order[2],
                    prepaid.ranking.order[6], prepaid.ranking.order[7], prepaid.ranking.order[29]}),
        (std::array<std::size_t, 6>{Oskarta, GoQuatro, 8, TwistSms, Relax, 26}));
    EXPECT_EQ(prepaid.lines[Oskarta].rank, 1);
    EXPECT_TRUE(prepaid.lines[Oskarta].cheapest);
    EXPECT_EQ(prepaid.lines[GoQuatro].rank, 2);
    EXPECT_EQ(prepaid.lines[GoQuatro].difference, 100);
    EXPECT_TRUE(prepaid.lines[GoQuatro].cheapestOfOperator); // Eurotel's cheapest card
    EXPECT_EQ(prepaid.lines[TwistSms].rank, 7);
    // Na zisk is no card: not shown, not ranked, not marked.
    EXPECT_FALSE(prepaid.lines[NaZisk].ranked);
    EXPECT_EQ(prepaid.lines[NaZisk].rank, 0);
    EXPECT_FALSE(prepaid.lines[NaZisk].cheapest || prepaid.lines[NaZisk].cheapestOfOperator);
    EXPECT_TRUE(prepaid.lines[Oskarta].ranked);

    const Summary contracts = Summarize(prices, TariffKind::Contract);
    EXPECT_EQ(contracts.ranking.count, 23u);
    EXPECT_TRUE(contracts.lines[NaZisk].cheapest);
    EXPECT_EQ(contracts.lines[Relax].rank, 2); // 20 000, the cheapest contract after Na zisk
    EXPECT_FALSE(contracts.lines[Oskarta].ranked);
    // Without a kind all 30 are ranked, as before.
    const Summary all = Summarize(prices);
    EXPECT_EQ(all.ranking.count, 30u);
    EXPECT_EQ(all.lines[Oskarta].rank, 2);
}

TEST(BillsSummary, TheCheapestItsAverageAndTheSavingAgainstMine)
{
    const SeparatorScope comma(QLatin1Char(','));
    const auto sentence = [](const std::array<double, TariffCount> &prices, std::size_t bills,
                             std::optional<std::size_t> mine,
                             std::optional<TariffKind> kind = std::nullopt) {
        return BillsSummaryText(Summarize(prices, kind), bills, mine, kind);
    };
    const auto year = Totals({{NaZisk, 10230.825}, {Relax, 19862.06}, {Oskarta, 15000}});
    const struct {
        QString got;
        const char16_t *expected;
    } cases[] = {
        // 10 230,825 / 12 = 852,568 75; 19 862,06 − 10 230,83 (as shown) = 9 631,23, a month
        // 802,602 5.
        {sentence(year, 12, Relax), u"Nejlevnější za 12 vyúčtování je „Na zisk“: "
                                    u"10\u00A0230,83\u00A0Kč (průměrně 852,57\u00A0Kč měsíčně), "
                                    u"o 9\u00A0631,23\u00A0Kč méně než váš tarif „Relax“ "
                                    u"(802,60\u00A0Kč měsíčně)."},
        {sentence(year, 12, std::nullopt), u"Nejlevnější za 12 vyúčtování je „Na zisk“: "
                                           u"10\u00A0230,83\u00A0Kč (průměrně 852,57\u00A0Kč "
                                           u"měsíčně)."},
        {sentence(year, 12, NaZisk), u"Nejlevnější za 12 vyúčtování je váš tarif „Na zisk“: "
                                     u"10\u00A0230,83\u00A0Kč (průměrně 852,57\u00A0Kč měsíčně)."},
        // One bill: its total is the month's, no average.
        {sentence(Totals({{GoQuatro, 409.3}}), 1, Relax),
         u"Nejlevnější za 1 vyúčtování je „Go Quatro“: 409,30\u00A0Kč, o "
         u"19\u00A0590,70\u00A0Kč "
         u"méně než váš tarif „Relax“."},
        // Ties: every one of them, mine among them by its name.
        {sentence(Totals({{GoQuatro, 409.3}, {TwistSms, 409.3}}), 1, TwistSms),
         u"Nejlevnější za 1 vyúčtování jsou „Go Quatro“ a váš tarif „Twist SMS“: "
         u"409,30\u00A0Kč."},
        {sentence(Totals({{GoQuatro, 1500}, {NaZisk, 1500}, {TwistSms, 1500}}), 3, std::nullopt),
         u"Nejlevnější za 3 vyúčtování jsou „Go Quatro“, „Na zisk“ a „Twist SMS“: "
         u"1\u00A0500,00\u00A0Kč (průměrně 500,00\u00A0Kč měsíčně)."},
        // One kind alone: its cheapest, against mine of the other kind either way.
        {sentence(year, 12, Relax, TariffKind::Prepaid),
         u"Nejlevnější předplacená karta za 12 vyúčtování je „Oskarta“: 15\u00A0000,00\u00A0Kč "
         u"(průměrně 1\u00A0250,00\u00A0Kč měsíčně), o 4\u00A0862,06\u00A0Kč méně než váš "
         u"tarif „Relax“ (405,17\u00A0Kč měsíčně)."},
        {sentence(year, 12, NaZisk, TariffKind::Prepaid),
         u"Nejlevnější předplacená karta za 12 vyúčtování je „Oskarta“: 15\u00A0000,00\u00A0Kč "
         u"(průměrně 1\u00A0250,00\u00A0Kč měsíčně), o 4\u00A0769,17\u00A0Kč více než váš "
         u"tarif „Na zisk“ (397,43\u00A0Kč měsíčně)."},
        {sentence(year, 12, Relax, TariffKind::Contract),
         u"Nejlevnější paušál za 12 vyúčtování je „Na zisk“: 10\u00A0230,83\u00A0Kč (průměrně "
         u"852,57\u00A0Kč měsíčně), o 9\u00A0631,23\u00A0Kč méně než váš tarif „Relax“ "
         u"(802,60\u00A0Kč měsíčně)."},
        {sentence(Totals({{Oskarta, 300}, {Relax, 300}}), 2, Relax, TariffKind::Prepaid),
         u"Nejlevnější předplacená karta za 2 vyúčtování je „Oskarta“: 300,00\u00A0Kč "
         u"(průměrně "
         u"150,00\u00A0Kč měsíčně), stejně jako váš tarif „Relax“."},
        {sentence(Totals({{GoQuatro, 7}, {Oskarta, 7}}), 2, std::nullopt, TariffKind::Prepaid),
         u"Nejlevnější předplacené karty za 2 vyúčtování jsou „Go Quatro“ a „Oskarta“: "
         u"7,00 Kč (průměrně 3,50 Kč měsíčně)."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, QString::fromUtf16(c.expected));
}

TEST(BillsSummary, AllAtOnePriceAndNoBills)
{
    const SeparatorScope comma(QLatin1Char(','));
    std::array<double, TariffCount> same{};
    same.fill(100);
    EXPECT_EQ(BillsSummaryText(Summarize(same), 2, Relax, std::nullopt),
              QStringLiteral("Všechny tarify stojí za 2 vyúčtování stejně: 100,00\u00A0Kč "
                             "(průměrně 50,00\u00A0Kč měsíčně)."));
    // The cards all at 300, mine a contract at 350.
    std::array<double, TariffCount> cards = same;
    for (std::size_t i = 0; i < cards.size(); ++i)
        cards[i] = TariffsInDisplayOrder()[i]->kind == TariffKind::Prepaid ? 300 : 350 + i;
    EXPECT_EQ(
        BillsSummaryText(Summarize(cards, TariffKind::Prepaid), 2, Relax, TariffKind::Prepaid),
        QStringLiteral("Všechny předplacené karty stojí za 2 vyúčtování stejně: "
                       "300,00\u00A0Kč (průměrně 150,00\u00A0Kč měsíčně), o 50,00\u00A0Kč "
                       "méně než váš tarif „Relax“ (25,00\u00A0Kč měsíčně)."));
    EXPECT_EQ(BillsSummaryText(Summarize(same), 0, Relax, std::nullopt), QString());
}

// The figures a reader sees side by side add up: the saving is the difference of the totals as
// shown, each rounded to haléře first, and a month's share of it; and how often the cheapest
// was the cheapest, counted bill by bill among the tariffs shown.
TEST(BillsSummary, ShownFiguresAddUpAndMonthsTheCheapestWasCheapest)
{
    const SeparatorScope comma(QLatin1Char(','));
    // 25 819,274 and 12 329,775 are shown 25 819,27 and 12 329,78: 13 489,49 apart, though
    // exactly 13 489,499 (13 489,50).
    BillsPrices bills;
    constexpr int Months = 12;
    for (int month = 0; month < Months; ++month) {
        std::array<double, TariffCount> prices{};
        for (std::size_t i = 0; i < TariffCount; ++i)
            prices[i] = 5000.0 + static_cast<double>(i);
        // Na zisk: 1 027,481 25 a month; Oskarta dearer in 9 months, cheaper in 3 by 10.
        prices[NaZisk] = 12329.775 / Months;
        prices[Oskarta] = month < 9 ? 1100 : 12329.775 / Months - 10;
        prices[Relax] = 25819.274 / Months;
        bills.Add(QStringLiteral("m%1").arg(month), prices);
    }
    std::array<double, TariffCount> totals = bills.Totals();
    const Summary summary = Summarize(totals);
    ASSERT_TRUE(summary.lines[NaZisk].cheapest);
    EXPECT_EQ(MoneyNumber(summary.lines[NaZisk].price), QStringLiteral("12\u00A0329,78"));
    EXPECT_EQ(MoneyNumber(summary.lines[Relax].price), QStringLiteral("25\u00A0819,27"));
    // 13 489,49 / 12 = 1 124,124.
    EXPECT_EQ(
        BillsSummaryText(summary, bills, Relax, std::nullopt),
        QString::fromUtf16(u"Nejlevnější za 12 vyúčtování je „Na zisk“: 12\u00A0329,78\u00A0Kč "
                           u"(průměrně 1\u00A0027,48\u00A0Kč měsíčně), o 13\u00A0489,49\u00A0Kč "
                           u"méně než váš tarif „Relax“ (1\u00A0124,12\u00A0Kč měsíčně). "
                           u"Nejlevnější byl v 9 z 12 měsíců."));
    // The table beside the sentence: the differences are those of the totals as shown; a file
    // keeps them exact.
    const TariffTable table(summary, Relax, &bills);
    EXPECT_EQ(table.ShownText(TableColumn::Difference, Relax, QLatin1Char(',')),
              QStringLiteral("13\u00A0489,49"));
    EXPECT_EQ(table.ShownText(TableColumn::MyDifference, NaZisk, QLatin1Char(',')),
              QStringLiteral("\u221213\u00A0489,49"));
    EXPECT_EQ(table.ExactText(TableColumn::Difference, Relax), QStringLiteral("13489,499"));

    // Prepaid cards alone: Oskarta is their cheapest and was so in every month, Na zisk (a
    // contract) not counted.
    const Summary cards = Summarize(totals, TariffKind::Prepaid);
    ASSERT_TRUE(cards.lines[Oskarta].cheapest);
    EXPECT_EQ(MonthsCheapest(cards, bills, Oskarta), 12u);
    EXPECT_TRUE(BillsSummaryText(cards, bills, std::nullopt, TariffKind::Prepaid)
                    .endsWith(QStringLiteral(" Nejlevnější byl v 12 z 12 měsíců.")));
    // Tied for the cheapest, no single tariff to count months for.
    totals[Oskarta] = totals[NaZisk];
    EXPECT_FALSE(BillsSummaryText(Summarize(totals), bills, Relax, std::nullopt)
                     .contains(QStringLiteral("Nejlevnější byl")));
}

// The results window's sentence: the cheapest with its operator, every one of them when tied,
// and what it saves against mine from the prices as shown.
TEST(MyTariff, ResultsSentenceNamesEveryCheapestAndAddsUp)
{
    const SeparatorScope comma(QLatin1Char(','));
    const auto sentence = [](const std::array<double, TariffCount> &prices,
                             std::optional<std::size_t> mine) {
        return ResultsSentence(Summarize(prices), mine);
    };
    std::array<double, TariffCount> same{};
    same.fill(204.75);
    const struct {
        QString got;
        const char16_t *expected;
    } cases[] = {
        {sentence(Totals({{NaZisk, 844.3}}), std::nullopt),
         u"Nejlevnější je „Na zisk“ (Oskar): 844,30\u00A0Kč měsíčně."},
        // 1 760,605 is shown 1 760,61 and 844,294 is 844,29: 916,32 a month, 10 995,84 a
        // year (exactly 916,311 would read 916,31).
        {sentence(Totals({{NaZisk, 844.294}, {Relax, 1760.605}}), Relax),
         u"Nejlevnější je „Na zisk“ (Oskar): 844,29\u00A0Kč měsíčně, o 916,32\u00A0Kč měsíčně "
         u"(10\u00A0995,84\u00A0Kč ročně) méně než váš tarif „Relax“."},
        {sentence(Totals({{GoQuatro, 409.3}, {Oskarta, 409.3}, {TwistSms, 409.3}}), std::nullopt),
         u"Nejlevnější jsou „Go Quatro“ (Eurotel), „Oskarta“ (Oskar) a „Twist SMS“ (T-Mobile): "
         u"409,30\u00A0Kč měsíčně."},
        // Tied within one operator: the operator once, after the last of them.
        {sentence(Totals({{8, 0}, {GoQuatro, 0}, {Oskarta, 0}}), std::nullopt),
         u"Nejlevnější jsou „Go Original“, „Go Quatro“ (Eurotel) a „Oskarta“ (Oskar): "
         u"0,00\u00A0Kč měsíčně."},
        {sentence(Totals({{GoQuatro, 409.3}, {TwistSms, 409.3}}), TwistSms),
         u"Nejlevnější jsou „Go Quatro“ (Eurotel) a váš tarif „Twist SMS“ (T-Mobile): "
         u"409,30\u00A0Kč měsíčně."},
        {sentence(Totals({{NaZisk, 844.3}}), NaZisk),
         u"Nejlevnější je váš tarif „Na zisk“ (Oskar): 844,30\u00A0Kč měsíčně."},
        {sentence(same, Relax), u"Všechny tarify stojí stejně: 204,75\u00A0Kč měsíčně."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, QString::fromUtf16(c.expected));
}

// One month's differences shown as money beside the prices (the command line's table), from
// the prices as shown.
TEST(Texts, OneMonthsDifferencesShowAsMoney)
{
    const SeparatorScope comma(QLatin1Char(','));
    const Summary summary = Summarize(Totals({{GoQuatro, 409.3}, {Relax, 427.4}}));
    const TariffTable table(summary, Relax);
    EXPECT_EQ(table.ShownText(TableColumn::Price, Relax, QLatin1Char(',')),
              QStringLiteral("427,4"));
    EXPECT_EQ(table.ShownText(TableColumn::Difference, Relax, QLatin1Char(',')),
              QStringLiteral("18,10"));
    EXPECT_EQ(table.ShownText(TableColumn::Difference, GoQuatro, QLatin1Char(',')),
              QStringLiteral("0,00"));
    EXPECT_EQ(table.ExactText(TableColumn::Difference, Relax), QStringLiteral("18,1"));
}
