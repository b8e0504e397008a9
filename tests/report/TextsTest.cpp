// The small texts every front end shares: quoting in messages, CSV fields, the usage in words,
// and the checks of a summary.

#include "model/Calculation.h"
#include "platform/Exception.h"
#include "platform/FileError.h"
#include "report/BillsExport.h"
#include "report/Csv.h"
#include "report/ErrorTexts.h"
#include "report/Quoting.h"
#include "report/Ranking.h"
#include "report/UsageTexts.h"

#include "tests/model/ModelTestSupport.h"

#include <QRegularExpression>
#include <cerrno>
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
    };
    for (const auto &c : cases)
        EXPECT_EQ(CsvField(c.text, c.separator), c.expected) << c.text.toStdString();
    EXPECT_EQ(CsvLine({QStringLiteral("a"), QString(), QStringLiteral("b;c")}, ';'),
              QStringLiteral("a;;\"b;c\""));
    EXPECT_EQ(CsvSeparatorFor(','), QLatin1Char(';'));
    EXPECT_EQ(CsvSeparatorFor('.'), QLatin1Char(','));
}

// What goes out cannot run: a text a spreadsheet would take for a formula gets an apostrophe, a
// number stays a number, and no control character but a CSV's tab goes out as it came.
TEST(Csv, CellsNeitherRunNorHideControlCharacters)
{
    const struct {
        QString text;
        QChar separator;
        QString expected;
    } cases[] = {
        {QStringLiteral("=HYPERLINK(\"http://x\";\"klik\")"), ',',
         QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\";\"\"klik\"\")\"")},
        {QStringLiteral("=1+1"), ';', QStringLiteral("'=1+1")},
        {QStringLiteral("+420 123"), ',', QStringLiteral("'+420 123")},
        {QStringLiteral("-2+3+cmd|' /C calc'!A0"), ';', QStringLiteral("'-2+3+cmd|' /C calc'!A0")},
        {QStringLiteral("@SUM(A1:A2)"), ',', QStringLiteral("'@SUM(A1:A2)")},
        {QStringLiteral("\t=1+1"), ',', QStringLiteral("'\t=1+1")},
        {QStringLiteral("-"), ',', QStringLiteral("'-")},
        {QStringLiteral(" =1+1"), ',', QStringLiteral(" =1+1")},
        {QStringLiteral("a=b"), ',', QStringLiteral("a=b")},
        {QStringLiteral("2026-01"), ',', QStringLiteral("2026-01")},
        // Numbers as the program writes them stay numbers.
        {QStringLiteral("-12,5"), ';', QStringLiteral("-12,5")},
        {QStringLiteral("-12.5"), ',', QStringLiteral("-12.5")},
        {QStringLiteral("-1,5E-7"), ';', QStringLiteral("-1,5E-7")},
        {QStringLiteral("-12,5"), ',', QStringLiteral("\"-12,5\"")},
        {QStringLiteral("-12,"), ';', QStringLiteral("'-12,")},
        {QStringLiteral("-1e"), ';', QStringLiteral("'-1e")},
        // Control characters as their pictures: a line end breaks no line, ESC colours nothing.
        {QStringLiteral("a\nb"), ',', QString::fromUtf16(u"a\u240Ab")},
        {QStringLiteral("\r=1+1"), ',', QString::fromUtf16(u"\u240D=1+1")},
        {QStringLiteral("leden\x1B[31m\x07"), ',', QString::fromUtf16(u"leden\u241B[31m\u2407")},
        {QString::fromUtf16(u"\u0000\u001F", 2), ';', QString::fromUtf16(u"\u2400\u241F")},
        {QStringLiteral("a\tb"), ',', QStringLiteral("a\tb")},
        {QString::fromUtf16(u"leden \U0001F600"), ',', QString::fromUtf16(u"leden \U0001F600")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CsvField(c.text, c.separator), c.expected) << c.text.toStdString();
    // In tab-separated text a tab inside a cell is shown too, so the columns hold.
    EXPECT_EQ(TabSeparatedLine({QStringLiteral("=1+1"), QStringLiteral("a\tb"),
                                QStringLiteral("-3,5"), QStringLiteral("x\ny")}),
              QString::fromUtf16(u"'=1+1\ta\u2409b\t-3,5\tx\u240Ay"));
}

// The bills window's CSV and copy: a bill's label and the file's own name as they came in,
// neither run as formulas; the numbers, a negative difference to my tariff among them, as
// numbers.
TEST(Csv, BillsExportWritesLabelsAndTheFileNameAsText)
{
    const SeparatorScope comma(QLatin1Char(','));
    BillsPrices prices;
    std::array<double, TariffCount> bill{};
    for (std::size_t i = 0; i < TariffCount; ++i)
        bill[i] = 100 + static_cast<double>(i) / 2; // the first tariff the cheapest
    prices.Add(QStringLiteral("=HYPERLINK(\"http://x\";\"klik\")"), bill);
    const Summary totals = Summarize(prices.Totals());
    std::array<std::size_t, TariffCount> order{};
    for (std::size_t i = 0; i < TariffCount; ++i)
        order[i] = i;
    const QString csv = QString::fromUtf8(CsvBills(
        prices, totals, order, std::size_t{3}, QStringLiteral("=1+1.csv"), QDate(2026, 12, 17)));
    const QStringList lines = csv.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(
        lines[0].contains(QStringLiteral(";\"'=HYPERLINK(\"\"http://x\"\";\"\"klik\"\")\";")))
        << lines[0].toStdString();
    // Relax at 100 against my tariff at 101,5: a negative number, never made text.
    const qsizetype relax = lines.indexOf(QRegularExpression(QStringLiteral("(^|.*;)Relax;.*")));
    ASSERT_GE(relax, 0);
    EXPECT_TRUE(lines[relax].contains(QStringLiteral(";-1,5;"))) << lines[relax].toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Soubor s vyúčtováním;'=1+1.csv")))
        << csv.toStdString();
    const QString copied = TabSeparatedBills(prices, totals, order, std::size_t{3});
    EXPECT_TRUE(copied.contains(QStringLiteral("\t'=HYPERLINK(\"http://x\";\"klik\")\t")));
    EXPECT_TRUE(copied.contains(QStringLiteral("\t-1,5\t")));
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

// The profiles' names as the program's help describes them, in the order of UsageProfiles.
TEST(ProfileName, NamesEachProfile)
{
    const std::array<const char *, ProfileCount> names = {"Málo",    "Středně", "Hodně",
                                                          "Student", "Rodina",  "Zaměstnání"};
    for (int p = 0; p < ProfileCount; ++p)
        EXPECT_EQ(ProfileName(p), QString::fromUtf8(names[std::size_t(p)]));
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

// The engine's failures in the user's words: a price beyond the range of numbers names the
// tariff, a failed write names the tariff file; any other failure keeps its own message.
TEST(ErrorText, WordsTheEnginesFailures)
{
    RateTable rates = DefaultRateTable();
    rates[0] = std::numeric_limits<double>::max();
    try {
        (void)Calculate(Texts({"1e10"}), rates);
        FAIL() << "no error";
    } catch (const Exception &error) {
        EXPECT_EQ(ErrorText(error), QStringLiteral("Cena tarifu „Relax“ je mimo rozsah čísel."));
    }
    EXPECT_EQ(ErrorText(FileError(FileError::Failure::Locked, QStringLiteral("/a/RODARO.INI"), 0)),
              QStringLiteral("Soubor s tarify „/a/RODARO.INI“ nelze uložit: jiný program drží "
                             "zámek jeho složky, nic se nezapsalo"));
    EXPECT_EQ(ErrorText(Exception(QStringLiteral("Jiná chyba"))), QStringLiteral("Jiná chyba"));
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

// A refused write tells what happened: a size limit is no full disk, a read-only disk no lack of
// space; any other reason is the system's own.
TEST(WriteFailureReason, EachReasonInItsOwnWords)
{
    const struct {
        int error;
        const char *words;
    } cases[] = {
        {EFBIG, "limit velikosti souborů"},
        {ENOSPC, "na disku není dost místa"},
        {EDQUOT, "disková kvóta"},
        {EROFS, "jen pro čtení"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(WriteFailureReason(c.error).contains(QString::fromUtf8(c.words)))
            << c.error << ": " << WriteFailureReason(c.error).toStdString();
    EXPECT_FALSE(WriteFailureReason(EFBIG).contains(QStringLiteral("místa")));
    EXPECT_EQ(WriteFailureReason(EIO), SystemErrorText(EIO));
}
