// sazbomer-cli's library run in this process: prices as the windows show them, bills files in
// every layout, the three output formats read back, the errors with their messages and exit
// codes, output that cannot be written, and the tariff file read but never written (the runner
// checks its bytes after every run).

#include "CliInProcess.h"

#include "model/Calculation.h"
#include "model/Catalogue.h"
#include "model/Profiles.h"
#include "model/TariffModel.h"
#include "platform/Conversions.h"
#include "report/Captions.h"
#include "report/ResultTexts.h"
#include "tests/common/SeparatorScope.h"
#include "tests/common/WorkedExample.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/stat.h>

namespace
{

using CliRunner = CliInProcess;

// A number as the windows show it: rounded to 15 significant digits, here by the C library.
double Shown(double value)
{
    // Prints with %.15g and reads the text back with strtod under the same C locale, so
    // 192.39999999999998 becomes the double nearest 192.4; a value already short, such as 635.93,
    // comes back unchanged.
    std::array<char, 40> text{};
    std::snprintf(text.data(), text.size(), "%.15g", value);
    return std::strtod(text.data(), nullptr);
}

using Quantities = std::array<QString, InputFieldCount>;
using Prices = std::array<double, TariffCount>;

const QString Json = QStringLiteral("json");

// The worked example, and two more months with fractions and the fixed line.
const std::array<Quantities, 3> Months = {{
    WorkedExample::Texts,
    {"12.5", "0", "4", "0.25", "1", "2", "3", "4", "5", "6", "7", "8", "0.3", "40"},
    {"17", "17", "17", "17", "17", "17", "17", "17", "17", "17", "17", "17", "20", "50"},
}};

// One command-line argument per field, in field order, the way the quantities are given to the
// program.
QStringList Arguments(const Quantities &quantities)
{
    return QStringList(quantities.begin(), quantities.end());
}

// What the windows' calculation gives, in the order of the results window: the exact prices.
Prices ExactPrices(const Quantities &quantities, const RateTable &rates = DefaultRateTable())
{
    // The month texts are written with a decimal point ("12.5", "0.25"), so the calculation runs
    // with '.' as the separator while it reads them.
    const SeparatorScope point(QLatin1Char('.'));
    const Calculation calculation = Calculate(quantities, rates);
    Prices prices{};
    for (std::size_t i = 0; i < TariffCount; ++i)
        prices[i] = calculation.results[i].price;
    return prices;
}

// ... and as its labels show them.
Prices ModelPrices(const Quantities &quantities, const RateTable &rates = DefaultRateTable())
{
    // Each exact price is rounded to 15 significant digits by Shown, as the results window's
    // labels show it.
    Prices prices = ExactPrices(quantities, rates);
    for (double &price : prices)
        price = Shown(price);
    return prices;
}

// The prices of a JSON run in catalogue order, checking the tariffs' order and names.
Prices JsonPrices(const QJsonArray &tariffs, const char *key = "cena")
{
    Prices prices{};
    // A wrong count fails the test at once, and the zeroed prices are returned so no index below
    // runs past the array.
    if (tariffs.size() != TariffCount) {
        QTest::qFail("not 30 tariffs", __FILE__, __LINE__);
        return prices;
    }
    for (std::size_t i = 0; i < TariffCount; ++i) {
        const QJsonObject tariff = tariffs[qsizetype(i)].toObject();
        const Tariff &expected = *TariffsInDisplayOrder()[i];
        // Code and name must match the catalogue's display order at each index, so a reordered
        // output fails even where prices happen to agree.
        QTest::qVerify(tariff[QStringLiteral("kod")].toString() == Utf8(expected.code) &&
                           tariff[QStringLiteral("tarif")].toString() == Utf8(expected.name),
                       "catalogue order", "a tariff out of the catalogue order", __FILE__,
                       __LINE__);
        // The key is "cena" for one usage and "celkem" for the total of a bills run.
        prices[i] = tariff[QString::fromLatin1(key)].toDouble();
    }
    return prices;
}

QByteArray Line(QStringList fields, QChar separator)
{
    // Fields are joined as they are, with no quoting or escaping: callers quote what needs it, and
    // every line ends in '\n'.
    return fields.join(separator).toUtf8() + '\n';
}

// A bills file of the three months.
struct BillsLayout {
    // BillsLayout{} gives semicolons, a decimal comma, a label column, a header and no quotes.
    // billsLayouts_data sets these fields by position, so their order here is part of that table.
    QChar separator = QLatin1Char(';');
    QChar decimal = QLatin1Char(',');
    bool labels = true;
    bool header = true;
    bool quoted = false;
};

QByteArray BillsFile(const BillsLayout &layout)
{
    QByteArray file;
    if (layout.header) {
        QStringList names;
        // The label column's heading comes before the field captions, and only when there is a
        // label column.
        if (layout.labels)
            names << QStringLiteral("měsíc");
        for (std::size_t i = 0; i < InputFieldCount; ++i) // quoted: a caption holds a comma
            names << QLatin1Char('"') + FieldCaption(i) + QLatin1Char('"');
        file += Line(names, layout.separator);
    }
    for (std::size_t m = 0; m < Months.size(); ++m) {
        QStringList fields;
        // Labels run from "2026-01" to "2026-03" from m + 1; the fixed '0' keeps two digits only
        // while there are at most nine months.
        if (layout.labels)
            fields << QStringLiteral("2026-0%1").arg(m + 1);
        for (QString text : Months[m]) {
            // Only the decimal point is swapped, so "12.5" becomes "12,5" under a decimal comma;
            // texts without a point stay as they are.
            text.replace(QLatin1Char('.'), layout.decimal);
            // Quoting lets a decimal comma stand in a comma-separated file: "12,5" quoted is one
            // field, while unquoted it would be two.
            fields << (layout.quoted ? QLatin1Char('"') + text + QLatin1Char('"') : text);
        }
        file += Line(fields, layout.separator);
    }
    return file;
}

// The sums of the three months' exact prices, as the windows would show them.
Prices MonthSums()
{
    // Sums are kept in long double and turned into a double once, then shown to 15 digits, so the
    // exact prices are added before any rounding, never the shown ones.
    std::array<long double, TariffCount> sums{};
    for (const Quantities &month : Months) {
        const Prices prices = ExactPrices(month);
        for (std::size_t i = 0; i < TariffCount; ++i)
            sums[i] += prices[i];
    }
    Prices rounded{};
    for (std::size_t i = 0; i < TariffCount; ++i)
        rounded[i] = Shown(static_cast<double>(sums[i]));
    return rounded;
}

// The price cells of a table: the rows below the heading, split at runs of two spaces.
std::vector<QStringList> TableRows(const QByteArray &table)
{
    std::vector<QStringList> rows;
    // The first line is the heading and is skipped; SkipEmptyParts drops the empty piece after the
    // last '\n'.
    const QStringList lines = QString::fromUtf8(table).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i)
        rows.push_back(
            lines[i].mid(1).trimmed().split(QRegularExpression(QStringLiteral(" {2,}"))));
    return rows;
}

// Rows come in catalogue order, the order JsonPrices and ModelPrices index by; without this option
// the program ranks by price.
const QString SortCatalogue = QStringLiteral("--sort=catalogue");

} // namespace

// Qt Test runs these slots in the order declared; each slot ending in _data feeds the slot of the
// same name without it, wherever the two stand in the list.
class CliTest : public QObject
{
    Q_OBJECT
private slots:
    void quantitiesPriceAsTheWindowsDo();
    void profilesByNameWithOrWithoutAccents_data();
    void profilesByNameWithOrWithoutAccents();
    void billsSumsEqualTheSingleMonths();
    void billsLayouts_data();
    void billsColumnsNamedOnTheCommandLine();
    void billsLayouts();
    void formatsReadBack();
    void sortByPriceRanksFromTheCheapest();
    void errors_data();
    void errors();
    void savedRatesLoadUnderEitherSeparator();
    void ratesOptions();
    void ratesFileThatCannotBeUsed_data();
    void ratesFileThatCannotBeUsed();
    void aFaultyTariffFileGivesTheDefaultsAndSaysSo();
    void anUnreadableTariffFileGivesTheDefaultsAndSaysSo();
    void helpAndVersion();
    void numbersAreThoseTheWindowsShow();
    void everyCheapestIsMarkedWhereverItStands();
    void labelsSurviveEveryFormat();
    void billsAsSpreadsheetsWriteThem();
    void theReadmesBillsFile();
    void failedOutputIsAnError_data();
    void failedOutputIsAnError();
    void quantitiesThatLookLikeOptions_data();
    void quantitiesThatLookLikeOptions();
    void sumsOverBillsReadAsMoney();
    void myTariff_data();
    void myTariff();
    void myTariffInCsvAndJson();
    void myTariffMarkedInItsRowAndOfAnotherKind();
    void namesReadFromTheLeft();
    void aSettingThatCannotBeUsedIsToldAndNeverWaitedFor_data();
    void aSettingThatCannotBeUsedIsToldAndNeverWaitedFor();
    void oneKindAlone_data();
    void oneKindAlone();
    void whatGoesOutCannotRunAndIsWhatCameIn();
};

void CliTest::quantitiesPriceAsTheWindowsDo()
{
    CliRunner cli;
    // Each of the three months, priced by a JSON run, must equal the results window's labels
    // exactly.
    for (const Quantities &month : Months) {
        QCOMPARE(JsonPrices(cli.JsonTariffs(Arguments(month) << SortCatalogue)),
                 ModelPrices(month));
    }
    // The worked example: Relax 635.93.
    QCOMPARE(JsonPrices(cli.JsonTariffs(Arguments(Months[0]) << SortCatalogue))[0], 635.93);
    // Decimal comma, "-" and the empty text for empty fields, negative numbers, an exponent.
    Quantities forms = Months[1];
    // Alternative writings that must price as the plain quantities: a decimal comma, "-" for an
    // empty field, a negative number and an exponent.
    forms[0] = QStringLiteral("12,5");
    forms[1] = QStringLiteral("-");
    forms[4] = QStringLiteral("-1");
    forms[5] = QStringLiteral("2e0");
    // plain keeps Months[1]'s "12.5" and "2", which "12,5" and "2e0" must equal. It writes the
    // empty field as an empty text and passes "-1" on unchanged.
    Quantities plain = Months[1];
    plain[1] = QString();
    plain[4] = QStringLiteral("-1");
    QCOMPARE(JsonPrices(cli.JsonTariffs(Arguments(forms) << SortCatalogue)), ModelPrices(plain));
}

void CliTest::profilesByNameWithOrWithoutAccents_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("profile");
    // The second column indexes UsageProfiles: 0 for Málo, 1 for Středně, 3 for Student and 5 for
    // Zaměstnání; the names given differ from those only in case and accents.
    QTest::newRow("Zaměstnání") << QStringLiteral("Zaměstnání") << 5;
    QTest::newRow("zamestnani") << QStringLiteral("zamestnani") << 5;
    QTest::newRow("Malo") << QStringLiteral("Malo") << 0;
    QTest::newRow("STŘEDNĚ") << QStringLiteral("STŘEDNĚ") << 1;
    QTest::newRow("Student") << QStringLiteral("Student") << 3;
}

void CliTest::profilesByNameWithOrWithoutAccents()
{
    QFETCH(QString, name);
    QFETCH(int, profile);
    Quantities texts;
    // The profile's own field values, written by QString::number with a decimal point, as
    // ExactPrices reads them.
    for (std::size_t i = 0; i < InputFieldCount; ++i)
        texts[i] = QString::number(UsageProfiles[std::size_t(profile)].fieldValues[i]);
    CliRunner cli;
    // The name is passed exactly as the row gives it, so the program's own matching of case and
    // accents is what is tested.
    QCOMPARE(JsonPrices(cli.JsonTariffs({QStringLiteral("--profile"), name, SortCatalogue})),
             ModelPrices(texts));
}

void CliTest::billsSumsEqualTheSingleMonths()
{
    CliRunner cli;
    // The default layout: semicolons, decimal comma, labels and a header.
    const QString bills = cli.WriteFile(QStringLiteral("bills.csv"), BillsFile({}));
    const QJsonObject report =
        QJsonDocument::fromJson(cli.Output({QStringLiteral("--bills"), bills, SortCatalogue,
                                            QStringLiteral("--format=json")}))
            .object();
    // radky lists the bill labels in file order.
    QCOMPARE(report[QStringLiteral("radky")].toArray(),
             QJsonArray({QStringLiteral("2026-01"), QStringLiteral("2026-02"),
                         QStringLiteral("2026-03")}));
    const QJsonArray tariffs = report[QStringLiteral("tarify")].toArray();

    // Each month's prices are those of a single-month run of the program itself.
    for (std::size_t m = 0; m < Months.size(); ++m) {
        // Single-month runs of the same program: each month's price in the bills run must equal
        // one exactly, not within a tolerance.
        const Prices single = JsonPrices(cli.JsonTariffs(Arguments(Months[m]) << SortCatalogue));
        for (std::size_t i = 0; i < TariffCount; ++i) {
            const QJsonArray row =
                tariffs[qsizetype(i)].toObject()[QStringLiteral("ceny")].toArray();
            QCOMPARE(row[qsizetype(m)].toDouble(), single[i]);
        }
    }
    // The total is the sum of the exact prices rounded once, not a sum of the shown prices.
    QCOMPARE(JsonPrices(tariffs, "celkem"), MonthSums());
}

// Captions the reader cannot place, the columns named by --sloupce: the months priced as named.
void CliTest::billsColumnsNamedOnTheCommandLine()
{
    CliRunner cli;
    QByteArray file = BillsFile({});
    // The header line, up to its first '\n', gets captions the reader cannot place; the month rows
    // stay as BillsFile wrote them.
    file.replace(0, file.indexOf('\n'), "Měsíc;a;b;c;d;e;f;g;h;i;j;k;l;m;n");
    const QString bills = cli.WriteFile(QStringLiteral("bills.csv"), "Telefon\n\n" + file);
    // Without --sloupce the captions cannot be placed, and the run fails with exit code 1.
    QCOMPARE(cli.Run({QStringLiteral("--bills"), bills}).exitCode, 1);
    const CliRunner::Result result =
        cli.Run({QStringLiteral("--bills"), bills, QStringLiteral("--format=json"), SortCatalogue,
                 QStringLiteral("--sloupce"),
                 QStringLiteral("mesic,EuS,EuM,EuN,OsS,OsM,OsN,TmS,TmM,TmN,TeS,TeM,TeN,WAP,SMS")});
    QCOMPARE(result.exitCode, 0);
    // The first note says where the header is, that the columns came from the option, and the
    // count and range of the bills.
    QVERIFY(result.err.startsWith(
        QStringLiteral("sazbomer-cli: %1: záhlaví na řádku 3, sloupce podle volby, 3 vyúčtování "
                       "2026-01–2026-03")
            .arg(bills)
            .toUtf8()));
    const QJsonArray tariffs =
        QJsonDocument::fromJson(result.out).object()[QStringLiteral("tarify")].toArray();
    QCOMPARE(JsonPrices(tariffs, "celkem"), MonthSums());
}

void CliTest::billsLayouts_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("viaStandardInput");
    QTest::addColumn<QStringList>("labels");
    // Expected labels are the file's month labels when it has a label column, otherwise the bills'
    // numbers 1, 2 and 3.
    const QStringList months = {QStringLiteral("2026-01"), QStringLiteral("2026-02"),
                                QStringLiteral("2026-03")};
    const QStringList numbers = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    const QChar comma(u','), point(u'.'), semicolon(u';'), tab(u'\t');
    // The positional braces follow BillsLayout's fields: separator, decimal, labels, header,
    // quoted.
    QTest::newRow("; decimal comma, labels, header") << BillsFile({}) << false << months;
    QTest::newRow("; decimal point, no labels, no header")
        << BillsFile({semicolon, point, false, false}) << false << numbers;
    QTest::newRow(", decimal point, labels, header")
        << BillsFile({comma, point, true, true}) << false << months;
    QTest::newRow(", quoted decimal comma, labels")
        << BillsFile({comma, comma, true, false, true}) << false << months;
    QTest::newRow("tab, decimal comma, no labels, header")
        << BillsFile({tab, comma, false, true}) << false << numbers;
    // Read from standard input, so the name in the notes is "<stdin>".
    QTest::newRow("tab, decimal point, labels, standard input")
        << BillsFile({tab, point, true, false}) << true << months;
    // A UTF-8 byte order mark goes before the default file, then every line end is made CRLF.
    QByteArray windows = "\xEF\xBB\xBF" + BillsFile({});
    windows.replace("\n", "\r\n");
    // Inserting "\r\n  \r\n" before "2026-02" ends the January line and adds an empty line and a
    // line of two spaces. That gives header 1, January 2, blank 3 and 4 and February 5, the lines
    // the expected note names.
    QTest::newRow("byte order mark, CRLF, blank lines")
        << windows.insert(windows.indexOf("2026-02"), "\r\n  \r\n") << true << months;
}

void CliTest::billsLayouts()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, viaStandardInput);
    QFETCH(QStringList, labels);
    CliRunner cli;
    const QString source =
        viaStandardInput ? QStringLiteral("-") : cli.WriteFile(QStringLiteral("bills.csv"), file);
    const CliRunner::Result result =
        cli.Run({QStringLiteral("--bills"), source, SortCatalogue, QStringLiteral("--format=json")},
                viaStandardInput ? file : QByteArray());
    QCOMPARE(result.exitCode, 0);
    // Blank lines are no bills: left out, and named on standard error.
    // First how the file was read, then what was left out.
    const QByteArray name = viaStandardInput ? QByteArray("<stdin>") : source.toUtf8();
    QVERIFY(result.err.startsWith("sazbomer-cli: " + name + ": "));
    // After the line on how the file was read, only the blank-line note may remain, and only the
    // CRLF row has blank lines.
    QCOMPARE(
        QString::fromUtf8(CliRunner::WithoutReadingLine({QStringLiteral("--bills")}, result.err)),
        file.contains("\r\n  \r\n") ? QStringLiteral("sazbomer-cli: <stdin>: prázdné řádky "
                                                     "3–4 přeskočeny\n")
                                    : QString());
    const QJsonObject report = QJsonDocument::fromJson(result.out).object();
    QCOMPARE(report[QStringLiteral("radky")].toArray(), QJsonArray::fromStringList(labels));
    const QJsonArray tariffs = report[QStringLiteral("tarify")].toArray();
    QCOMPARE(JsonPrices(tariffs, "celkem"), MonthSums());
    // The third bill's column must equal a single-month calculation of Months[2], shown as the
    // window shows it.
    const Prices march = ModelPrices(Months[2]);
    for (std::size_t i = 0; i < TariffCount; ++i)
        QCOMPARE(tariffs[qsizetype(i)].toObject()[QStringLiteral("ceny")].toArray()[2].toDouble(),
                 march[i]);
}

// Table, CSV and JSON of the same run say the same: the table's texts are FloatToStr of the
// JSON numbers with the locale's separator (sums over bills as money), the CSV's numbers read
// back to them exactly, the kind in words and as its key.
void CliTest::formatsReadBack()
{
    CliRunner cli;
    const QString bills = cli.WriteFile(QStringLiteral("bills.csv"), BillsFile({}));
    // Runs once for one usage and once for a bills file, each read back from JSON, CSV and the
    // table.
    for (const bool billsRun : {false, true}) {
        const QStringList source =
            billsRun ? QStringList{QStringLiteral("--bills"), bills} : Arguments(Months[1]);
        // There is no --sort here or below: every format uses the program's default order, so row
        // i is the same tariff in all three.
        const QJsonArray tariffs = cli.JsonTariffs(source);
        // The price key is "cena" for one usage and "celkem" for a bills run.
        const char *total = billsRun ? "celkem" : "cena";

        const QStringList csv =
            QString::fromUtf8(cli.Output(source + QStringList{QStringLiteral("--format=csv")}))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // A header plus one line per tariff; SkipEmptyParts drops the empty piece after the last
        // newline.
        QCOMPARE(csv.size(), TariffCount + 1);
        // Over bills, each bill's label becomes a column between kod and celkem.
        QCOMPARE(csv[0], billsRun ? QStringLiteral("poradi,operator,tarif,kod,2026-01,2026-02,"
                                                   "2026-03,celkem,rozdil,druh")
                                  : QStringLiteral("poradi,operator,tarif,kod,cena,rozdil,druh"));

        // The table is read under a Czech and a C language, whose decimal separators differ; JSON
        // and CSV are written once per pass.
        for (const auto &[lang, separator] :
             {std::pair{QStringLiteral("cs_CZ.UTF-8"), QLatin1Char(',')},
              std::pair{QStringLiteral("C.UTF-8"), QLatin1Char('.')}}) {
            cli.SetLanguage(lang);
            const std::vector<QStringList> table = TableRows(cli.Output(source));
            QCOMPARE(table.size(), std::size_t(TariffCount));
            // This process's FloatToStr and MoneyNumber write with the same separator as the table
            // just read.
            const SeparatorScope scope(separator);
            for (std::size_t i = 0; i < TariffCount; ++i) {
                const QJsonObject json = tariffs[qsizetype(i)].toObject();
                const QStringList cells = table[i];
                const QStringList fields = csv[qsizetype(i) + 1].split(QLatin1Char(','));
                // The table cells are: 0 rank, 1 operator, 2 tariff and 3 kind in words, then the
                // bills' columns, the price or total, and the difference last.
                QCOMPARE(cells[0], QString::number(json[QStringLiteral("poradi")].toInt()));
                QCOMPARE(cells[2], json[QStringLiteral("tarif")].toString());
                QCOMPARE(fields[3], json[QStringLiteral("kod")].toString());
                const QString kind = json[QStringLiteral("druh")].toString();
                QCOMPARE(fields.last(), kind);
                // The kind key "pausal" reads "Paušál" in the table; any other key reads as a
                // prepaid card.
                QCOMPARE(cells[3], kind == QStringLiteral("pausal")
                                       ? QStringLiteral("Paušál")
                                       : QStringLiteral("Předplacená karta"));
                // A structured binding captured by copy: clang 14 captures none by reference.
                const auto amount = [billsRun, decimal = separator](double value) {
                    // A total over bills is money, with two decimals and grouping; one usage's
                    // price is FloatToStr, as the windows show it.
                    return billsRun ? MoneyNumber(value, decimal) : FloatToStr(value);
                };
                QCOMPARE(cells[cells.size() - 2],
                         amount(json[QString::fromLatin1(total)].toDouble()));
                // A difference is money beside the prices, one month's too.
                QCOMPARE(cells.last(),
                         MoneyNumber(json[QStringLiteral("rozdil")].toDouble(), separator));
                // CSV fields are counted from the end, with druh last and the difference and total
                // before it, so the bills' columns do not move them.
                QCOMPARE(fields[fields.size() - 3].toDouble(),
                         json[QString::fromLatin1(total)].toDouble());
                QCOMPARE(fields[fields.size() - 2].toDouble(),
                         json[QStringLiteral("rozdil")].toDouble());
                if (billsRun) {
                    const QJsonArray months = json[QStringLiteral("ceny")].toArray();
                    // BillsFile holds three bills, so there are three month columns starting at
                    // cell and field 4.
                    for (qsizetype m = 0; m < 3; ++m) {
                        QCOMPARE(cells[4 + m], FloatToStr(months[m].toDouble()));
                        QCOMPARE(fields[4 + m].toDouble(), months[m].toDouble());
                    }
                }
            }
        }
        // The runner keeps the last language, so it is put back before the next pass writes its
        // JSON and CSV.
        cli.SetLanguage(QStringLiteral("C.UTF-8"));
    }
}

void CliTest::sortByPriceRanksFromTheCheapest()
{
    CliRunner cli;
    const Prices expected = ModelPrices(Months[0]);
    // Without --sort the program ranks by price.
    const QJsonArray ranked = cli.JsonTariffs(Arguments(Months[0]));
    // previous starts at the cheapest, so the first row must cost no less than it.
    const double cheapest = *std::min_element(expected.begin(), expected.end());
    double previous = cheapest;
    for (qsizetype i = 0; i < ranked.size(); ++i) {
        const QJsonObject entry = ranked[i].toObject();
        const double price = entry[QStringLiteral("cena")].toDouble();
        QVERIFY(price >= previous);
        previous = price;
        // The difference to the cheapest is taken in long double and shown to 15 digits, for
        // example 635.93 − 409.3 = 226.63.
        QCOMPARE(entry[QStringLiteral("rozdil")].toDouble(),
                 Shown(static_cast<double>(static_cast<long double>(price) - cheapest)));
        // The rank is one more than the count of strictly cheaper tariffs, so tied tariffs share a
        // rank.
        QCOMPARE(entry[QStringLiteral("poradi")].toInt(),
                 1 + int(std::count_if(expected.begin(), expected.end(),
                                       [&](double other) { return other < price; })));
    }
    const QByteArray table = cli.Output(Arguments(Months[0]));
    const QStringList lines = QString::fromUtf8(table).split(QLatin1Char('\n'));
    // Only the cheapest rows are marked; the worked example has a single cheapest, so the second
    // row has no mark.
    QVERIFY(lines[1].startsWith(QLatin1Char('*')));
    QVERIFY(!lines[2].startsWith(QLatin1Char('*')));
}

void CliTest::errors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("bills"); // written to bills.csv in the working directory
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // Every exit-2 row ends with this usage text after its message; the exit-1 rows, faults in the
    // data or the files, do not.
    const QString usage = QStringLiteral("Použití: sazbomer-cli [volby] Q1 … Q14\n"
                                         "         sazbomer-cli [volby] --profile NÁZEV\n"
                                         "         sazbomer-cli [volby] --bills SOUBOR|-\n"
                                         "Podrobnosti: sazbomer-cli --help\n");
    // Rows with these arguments have their bills text written to bills.csv in the work directory.
    const QStringList billsFile = {QStringLiteral("--bills"), QStringLiteral("bills.csv")};
    // A header the reader places, and one bill of 1 in each of the 14 quantities.
    const QByteArray header = "mesic;EuS;EuM;EuN;OsS;OsM;OsN;TmS;TmM;TmN;TeS;TeM;TeN;WAP;SMS\n";
    const QByteArray row = "2026-01;1;1;1;1;1;1;1;1;1;1;1;1;1;1\n";
    // Twelve quantities, which each row completes to 13, 14 or more arguments.
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << QStringLiteral("1");

    const QString program = QStringLiteral("sazbomer-cli: ");
    QTest::newRow("no number in a bill")
        << billsFile << header + row + "abc;1;1.5x;1;1;1;1;1;1;1;1;1;1;1;1\n"
        << 1 << program + "bills.csv:3: sloupec 3 (Eurotel, mimo špičku): „1.5x“ není číslo\n";
    // Without a header or label column the first line is a bill, and "1x" is its fourth field.
    QTest::newRow("no number, no label column")
        << billsFile << QByteArray("1;1;1;1x;1;1;1;1;1;1;1;1;1;1\n") << 1
        << program + "bills.csv:1: sloupec 4 (Oskar, špička): „1x“ není číslo\n";
    // A text with both a comma and a point is no number, though each alone would be a decimal
    // sign.
    QTest::newRow("two separators in a bill")
        << billsFile << QByteArray("1;1;1;1;1;1;1;1;1;1;1;1;1;1,5.0\n") << 1
        << program + "bills.csv:1: sloupec 14 (Počet odeslaných SMS): „1,5.0“ není číslo\n";
    // A thousand-character field is quoted by its first 40 characters and an ellipsis.
    QTest::newRow("a long field is quoted in part")
        << billsFile << header + "2026-01;1;1;1;" + QByteArray(1000, 'x') + ";1;1;1;1;1;1;1;1;1;1\n"
        << 1
        << program + "bills.csv:2: sloupec 5 (Oskar, špička): „" + QString(40, 'x') +
               "…“ není číslo\n";
    // A quote opening the label field is never closed before the end of the line.
    QTest::newRow("unclosed quotes")
        << billsFile << row + "\"2026-02;1;1;1;1;1;1;1;1;1;1;1;1;1;1\n"
        << 1
        << program + "bills.csv:2: sloupec 1 (popisek): uvozovky na začátku pole nejsou uzavřeny\n";
    QTest::newRow("a line longer than 64 KB")
        << billsFile << header + "2026-01;1;1;1;" + QByteArray(100'000, 'x') + "\n"
        << 1 << program + "bills.csv:2: řádek je delší než 64 KB\n";
    // A header with no bill under it, like empty standard input below, gives no bills at all.
    QTest::newRow("a header alone")
        << billsFile << header << 1 << program + "bills.csv: v souboru není žádné vyúčtování\n";
    QTest::newRow("empty standard input")
        << QStringList{QStringLiteral("--bills"), QStringLiteral("-")} << QByteArray() << 1
        << program + "<stdin>: v souboru není žádné vyúčtování\n";
    // Two unknown captions are named and 8 more counted, 10 in all, leaving 10 of the 14 quantity
    // columns unplaced. The message then shows the --sloupce that would name them.
    QTest::newRow("a header that cannot be placed, with the line that names the columns")
        << billsFile
        << QByteArray("Měsíc;ET šp.;ET mimo;ET noc;OS šp.;OS mimo;OS noc;TM šp.;TM mimo;TM noc;"
                      "Pevná šp.;Pevná mimo;Pevná noc;WAP;SMS\n") +
               row
        << 1
        << program +
               "bills.csv:1: sloupce nejde podle záhlaví určit (nepoznané popisky „ET šp.“, „ET "
               "mimo“ a 8 dalších; chybí 10 ze 14 sloupců množství)\nsloupce pojmenujte volbou, "
               "např.: "
               "--sloupce "
               "mesic,EuS,EuM,EuN,OsS,OsM,OsN,TmS,TmM,TmN,TeS,TeM,TeN,WAP,SMS\n";
    // A --sloupce lacking columns is a usage error, exit 2, naming each missing column.
    QTest::newRow("a choice of columns lacking one")
        << QStringList{QStringLiteral("--bills"), QStringLiteral("bills.csv"),
                       QStringLiteral("--sloupce"), QStringLiteral("mesic,EuS")}
        << row << 2
        << program +
               "--sloupce: chybí EuM, EuN, OsS, OsM, OsN, TmS, TmM, TmN, TeS, TeM, TeN, WAP, "
               "SMS\n" +
               usage;
    // The reason is strerror(ENOENT) as this process gives it, and this process also runs the
    // program here.
    QTest::newRow("no such bills file")
        << QStringList{QStringLiteral("--bills"), QStringLiteral("chybi.csv")} << QByteArray() << 1
        << program +
               "soubor „chybi.csv“ nelze číst: " + QString::fromLocal8Bit(std::strerror(ENOENT)) +
               "\n";
    // A folder gets its own reason instead of the system's.
    QTest::newRow("a folder as the bills file")
        << QStringList{QStringLiteral("--bills"), QStringLiteral(".")} << QByteArray() << 1
        << program + "soubor „.“ nelze číst: je to složka\n";
    // 1e308 in the 13th quantity makes one bill's price exceed the largest double; the tariff
    // named is the first in catalogue order.
    QTest::newRow("a price beyond the range of numbers in a bill")
        << billsFile << row + "2026-02;1;1;1;1;1;1;1;1;1;1;1;1;1e308;1\n"
        << 1 << program + "bills.csv:2: Cena tarifu „Relax“ je mimo rozsah čísel.\n";
    // With no header, the 14th field is the SMS count. At 2.63 a message each bill fits, at about
    // 7.9e307, 8.2e307 and 8.4e307, but their sum, about 2.4e308, passes the largest double. The
    // file was read, so its note comes first.
    QTest::newRow("a sum beyond the range of numbers")
        << billsFile
        << QByteArray("0;;;;;;;;;;;;;3e307\n0;;;;;;;;;;;;;3.1e307\n0;;;;;;;;;;;;;3.2e307\n") << 1
        << program + "bills.csv: bez záhlaví, sloupce podle pořadí, 3 vyúčtování\n" + program +
               "Součet tarifu „Relax“ je mimo rozsah čísel.\n";
    // The second quantity "1x" is named by its number and caption.
    QTest::newRow("a quantity that is no number")
        << (QStringList{QStringLiteral("1"), QStringLiteral("1x")} + twelve) << QByteArray() << 1
        << program + "množství 2 (Eurotel, mimo špičku): „1x“ není číslo\n";
    QTest::newRow("a price beyond the range of numbers")
        << (twelve + QStringList{QStringLiteral("1e308"), QStringLiteral("1")}) << QByteArray() << 1
        << program + "Cena tarifu „Relax“ je mimo rozsah čísel.\n";
    // 9e999 cannot be read as a finite double, so it is reported as no number, not as a price out
    // of range.
    QTest::newRow("a quantity beyond the range of numbers")
        << (twelve + QStringList{QStringLiteral("9e999"), QStringLiteral("1")}) << QByteArray() << 1
        << program + "množství 13 (WAP): „9e999“ není číslo\n";

    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--bogus")} << QByteArray() << 2
        << QStringLiteral("sazbomer-cli: neznámá volba „--bogus“\n") + usage;
    // "--" and 38 more characters make the same 40 as a quoted field, then the ellipsis.
    QTest::newRow("a long unknown option is quoted in part")
        << QStringList{QStringLiteral("--") + QString(1000, 'y')} << QByteArray() << 2
        << QStringLiteral("sazbomer-cli: neznámá volba „--") + QString(38, 'y') + "…“\n" + usage;
    // No quantities, profile or bills file at all.
    QTest::newRow("no usage at all") << QStringList() << QByteArray() << 2
                                     << QStringLiteral("sazbomer-cli: zadejte množství, "
                                                       "--profile nebo --bills\n") +
                                            usage;
    // Thirteen quantities: the message gives both the expected and the given count.
    QTest::newRow("13 quantities")
        << (twelve + QStringList{QStringLiteral("1")}) << QByteArray() << 2
        << QStringLiteral("sazbomer-cli: čekáno 14 množství, zadáno "
                          "13\n") +
               usage;
    // Quantities, a profile and a bills file exclude one another.
    QTest::newRow("quantities and a profile")
        << (twelve + QStringList{QStringLiteral("1"), QStringLiteral("1"),
                                 QStringLiteral("--profile"), QStringLiteral("Málo")})
        << QByteArray() << 2
        << QStringLiteral("sazbomer-cli: množství, --profile a --bills nelze kombinovat\n") + usage;
    // An unknown tariff lists every tariff with its code.
    QTest::newRow("unknown tariff")
        << (twelve + QStringList{QStringLiteral("1"), QStringLiteral("1"),
                                 QStringLiteral("--muj-tarif"), QStringLiteral("Relax Max")})
        << QByteArray() << 2
        << QStringLiteral(
               "sazbomer-cli: neznámý tarif „Relax Max“ (tarify: Relax (Er), Relax Plus (Erp), "
               "Optimum (Eo), Optimum Plus (Eop), Business 200 (Eb2), Business 300 (Eb3), "
               "Business 600 (Eb6), SMS/Data (Esd), Go Original (Ego), Go Quatro (Egq), Go Fun "
               "(Egf), Řekni mi (Or), Povídej (Op), Nezavěšuj (On), Odepiš (Oo), Mezi námi (Om), "
               "Na jistotu (Onj), Na zisk (Onz), Oskarta (Ooo), 20 Start (P2), 20 Start HIT "
               "(P2h), 80 (P8), 80 HIT (P8h), 200 (P200), 200 HIT (P200h), 400 (P400), 400 HIT "
               "(P400h), Twist Standart (Pts), Twist Extra (Pte), Twist SMS (Ptsm))\n") +
               usage;
    QTest::newRow("my tariff given and refused")
        << QStringList{QStringLiteral("--profile"), QStringLiteral("Málo"),
                       QStringLiteral("--muj-tarif=Er"), QStringLiteral("--bez-muj-tarif")}
        << QByteArray() << 2
        << QStringLiteral("sazbomer-cli: --muj-tarif a --bez-muj-tarif nelze kombinovat\n") + usage;
    // --druh takes only the two keys listed.
    QTest::newRow("unknown kind")
        << QStringList{QStringLiteral("--profile"), QStringLiteral("Málo"),
                       QStringLiteral("--druh"), QStringLiteral("kredit")}
        << QByteArray() << 2
        << QStringLiteral("sazbomer-cli: neznámá hodnota „kredit“ volby --druh (hodnoty: "
                          "predplacene, pausal)\n") +
               usage;
    QTest::newRow("unknown profile")
        << QStringList{QStringLiteral("--profile"), QStringLiteral("Nikdo")} << QByteArray() << 2
        << QStringLiteral("sazbomer-cli: neznámý profil „Nikdo“ (profily: Málo, Středně, "
                          "Hodně, Student, Rodina, Zaměstnání)\n") +
               usage;
    QTest::newRow("unknown format")
        << QStringList{QStringLiteral("--profile=Málo"), QStringLiteral("--format"),
                       QStringLiteral("xml")}
        << QByteArray() << 2
        << QStringLiteral("sazbomer-cli: neznámá hodnota „xml“ volby --format\n") + usage;
    QTest::newRow("unknown sort")
        << QStringList{QStringLiteral("--profile=Málo"), QStringLiteral("--sort=name")}
        << QByteArray() << 2
        << QStringLiteral("sazbomer-cli: neznámá hodnota „name“ volby --sort\n") + usage;
    // --format at the end of the arguments has no value left to take.
    QTest::newRow("an option without its value")
        << QStringList{QStringLiteral("--profile=Málo"), QStringLiteral("--format")} << QByteArray()
        << 2 << QStringLiteral("sazbomer-cli: volba „--format“ potřebuje hodnotu\n") + usage;
    // --rates and --defaults exclude one another.
    QTest::newRow("--rates with --defaults")
        << QStringList{QStringLiteral("--profile=Málo"), QStringLiteral("--defaults"),
                       QStringLiteral("--rates"), QStringLiteral("x.ini")}
        << QByteArray() << 2
        << QStringLiteral("sazbomer-cli: --rates a --defaults nelze kombinovat\n") + usage;
}

void CliTest::errors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, bills);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    CliRunner cli;
    // A valid saved tariff file sits in the user's configuration, so every row runs with a file
    // present.
    cli.WriteUserTariffFile("[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=1,5\n");
    // Only rows with bills text get a bills.csv; the missing-file and standard-input rows need
    // none.
    if (!bills.isEmpty())
        (void)cli.WriteFile(QStringLiteral("bills.csv"), bills);
    const CliRunner::Result result = cli.Run(arguments);
    QCOMPARE(QString::fromUtf8(result.err), message);
    QCOMPARE(result.exitCode, exitCode);
    // A failed run writes nothing to standard output.
    QCOMPARE(result.out, QByteArray());
}

// A file saved by the windows under one decimal separator prices the same under the other.
void CliTest::savedRatesLoadUnderEitherSeparator()
{
    RateTable edited = DefaultRateTable();
    // The rates are i % 17 / 4 + 0.35: 0.35, 0.6, 0.85 and so on up to 4.35, then over again. Each
    // has digits after the separator, so a misread separator changes the prices.
    for (std::size_t i = 0; i < edited.size(); ++i)
        edited[i] = double(i % 17) / 4 + 0.35;
    // Saved under a comma and read under two languages with a point, then saved under a point and
    // read under Czech.
    for (const auto &[savedUnder, lang] :
         {std::pair{QLatin1Char(','), QStringLiteral("C.UTF-8")},
          std::pair{QLatin1Char(','), QStringLiteral("en_US.UTF-8")},
          std::pair{QLatin1Char('.'), QStringLiteral("cs_CZ.UTF-8")}}) {
        CliRunner cli;
        {
            // The scope makes FloatToStr and SaveRates write with savedUnder as the decimal
            // separator; it ends before the run.
            const SeparatorScope scope(savedUnder);
            TariffModel model(cli.UserTariffFile());
            std::array<QString, RateCount> texts;
            // Field k, counted from 1, holds the rate at RateOfField(k).rateIndex(), so the texts
            // are in field order.
            for (int k = 1; k <= RateCount; ++k)
                texts[std::size_t(k - 1)] =
                    FloatToStr(edited[std::size_t(RateOfField(k).rateIndex())]);
            // The configuration folder may not exist yet, and SaveRates writes into it.
            QDir().mkpath(QFileInfo(cli.UserTariffFile()).path());
            model.SaveRates(texts);
        }
        QFile saved(cli.UserTariffFile());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Er__Vs must read 0.35 written with savedUnder's separator, proof the file was saved
        // under it.
        QVERIFY(
            saved.readAll().contains(QByteArray("Er__Vs=0") + char(savedUnder.unicode()) + "35"));
        // The run's language, and so its separator, differs from the one the file was written
        // with.
        cli.SetLanguage(lang);
        QCOMPARE(JsonPrices(cli.JsonTariffs(Arguments(Months[1]) << SortCatalogue)),
                 ModelPrices(Months[1], edited));
    }
}

void CliTest::ratesOptions()
{
    CliRunner cli;
    // The user's saved file sets that rate to 1.5 with a comma and other.ini to 2.5 with a point;
    // unsaved.ini has flag 0.
    cli.WriteUserTariffFile("[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=1,5\n");
    const QString other =
        cli.WriteFile(QStringLiteral("other.ini"), "[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=2.5\n");
    const QString unsaved =
        cli.WriteFile(QStringLiteral("unsaved.ini"), "[ZKOUSKA]\nZkouska=0\n[EUROTEL]\nEr__Vs=7\n");
    // The first tariff in catalogue order, priced with the given options added.
    const auto relax = [&](const QStringList &options) {
        return JsonPrices(cli.JsonTariffs(Arguments(Months[0]) << SortCatalogue << options))[0];
    };
    RateTable rates = DefaultRateTable();
    // Sets that one rate in the captured copy of the built-in table and returns the first tariff's
    // shown price.
    const auto expectedRelax = [&](double vs) {
        rates[RateIndex(0, Vs)] = vs;
        return ModelPrices(Months[0], rates)[0];
    };
    // With no option the user's file gives 1.5.
    QCOMPARE(relax({}), expectedRelax(1.5));
    QCOMPARE(relax({QStringLiteral("--rates"), other}), expectedRelax(2.5));
    // The path is relative, so it is found in the work directory the run is started in.
    QCOMPARE(relax({QStringLiteral("--rates=other.ini")}), expectedRelax(2.5));
    // --defaults ignores the user's file, and the built-in rates give 635.93.
    QCOMPARE(relax({QStringLiteral("--defaults")}), 635.93);
    // A file named with --rates must hold saved rates: never the built-in ones in silence.
    const CliRunner::Result result =
        cli.Run(Arguments(Months[0]) << QStringLiteral("--rates") << unsaved);
    // Flag 0 means no saved rates: exit 1 with nothing priced.
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, QByteArray());
}

void CliTest::ratesFileThatCannotBeUsed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("reason");
    // The system's own texts for a missing file and a folder, as strerror gives them in this
    // process.
    QTest::newRow("missing") << "missing" << QByteArray()
                             << QString::fromLocal8Bit(std::strerror(ENOENT));
    QTest::newRow("a folder") << "folder" << QByteArray()
                              << QString::fromLocal8Bit(std::strerror(EISDIR));
    // The run must name the FIFO and return instead of waiting for a writer to open it.
    QTest::newRow("a FIFO without a writer")
        << "fifo" << QByteArray() << "není to obyčejný soubor, ale pojmenovaná roura (FIFO)";
    QTest::newRow("a device") << "device" << QByteArray()
                              << "není to obyčejný soubor, ale zařízení";
    // A file without the flag, with flag 0, or empty, is refused for the same reason.
    QTest::newRow("no flag") << "file" << QByteArray("[EUROTEL]\nEr__Vs=1,5\n")
                             << "neobsahuje uložené sazby (příznak Zkouska v sekci ZKOUSKA není 1)";
    QTest::newRow("flag 0") << "file" << QByteArray("[ZKOUSKA]\nZkouska=0\n[EUROTEL]\nEr__Vs=1\n")
                            << "neobsahuje uložené sazby (příznak Zkouska v sekci ZKOUSKA není 1)";
    QTest::newRow("an empty file")
        << "file" << QByteArray()
        << "neobsahuje uložené sazby (příznak Zkouska v sekci ZKOUSKA není 1)";
    // One rate that is no number names its tariff, network, time and key.
    QTest::newRow("a rate that is no number")
        << "file" << QByteArray("[ZKOUSKA]\nZkouska=1\n[T_MOBILE]\nP2h__Jm=1,5x\n")
        << "sazba tarifu „20 Start HIT“, jiná síť, mimo špičku (klíč P2h__Jm): „1,5x“ není číslo";
}

// --rates names a file that gives no saved rates: the run stops with exit code 1, naming the
// file and why, and never prices with the built-in rates instead. A FIFO is never waited on.
void CliTest::ratesFileThatCannotBeUsed()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, contents);
    QFETCH(QString, reason);
    CliRunner cli;
    // For "missing" nothing is made at this path.
    QString path = QDir(cli.WorkDirectory()).filePath(QStringLiteral("sazby.ini"));
    if (kind == QStringLiteral("file"))
        path = cli.WriteFile(QStringLiteral("sazby.ini"), contents);
    else if (kind == QStringLiteral("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (kind == QStringLiteral("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QStringLiteral("device"))
        path = QStringLiteral("/dev/null");
    const CliRunner::Result result = cli.Run(
        {QStringLiteral("--profile"), QStringLiteral("Málo"), QStringLiteral("--rates"), path});
    // Standard error holds exactly this one line, with the path as given on the command line.
    QCOMPARE(
        QString::fromUtf8(result.err),
        QStringLiteral("sazbomer-cli: soubor s tarify „%1“ nelze použít: %2\n").arg(path, reason));
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, QByteArray());
}

void CliTest::aFaultyTariffFileGivesTheDefaultsAndSaysSo()
{
    CliRunner cli;
    // A valid flag and one good rate, but Er__Vm holds no number.
    cli.WriteUserTariffFile("[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=1,5\nEr__Vm=abc\n");
    const CliRunner::Result result =
        cli.Run(Arguments(Months[0]) << SortCatalogue << QStringLiteral("--format=json"));
    QCOMPARE(result.exitCode, 0);
    // The message names the file, the key and its text, and says the file stays unchanged.
    QCOMPARE(
        QString::fromUtf8(result.err),
        QStringLiteral("sazbomer-cli: %1: sazba tarifu „Relax“, vlastní síť, mimo špičku (klíč "
                       "Er__Vm): „abc“ není číslo; počítá se s výchozími sazbami (soubor "
                       "se nemění)\n")
            .arg(cli.UserTariffFile()));
    const QJsonArray tariffs =
        QJsonDocument::fromJson(result.out).object()[QStringLiteral("tarify")].toArray();
    // All prices are the built-in ones: the good Er__Vs of 1.5 is dropped with the rest of the
    // file.
    QCOMPARE(JsonPrices(tariffs), ModelPrices(Months[0]));
    // The runner has checked that the file, flag "1" included, kept its bytes.
}

// The user's tariff file exists but cannot be read (here a folder in its place, which no user
// reads as a file): the built-in rates, and a warning that says why. (The run used to give the
// built-in rates in silence.)
void CliTest::anUnreadableTariffFileGivesTheDefaultsAndSaysSo()
{
    CliRunner cli;
    // A folder is created at the tariff file's own path.
    QVERIFY(QDir().mkpath(cli.UserTariffFile()));
    const CliRunner::Result result =
        cli.Run(Arguments(Months[0]) << SortCatalogue << QStringLiteral("--format=json"));
    QCOMPARE(result.exitCode, 0);
    // The reason is strerror(EISDIR) as this process gives it.
    QCOMPARE(QString::fromUtf8(result.err),
             QStringLiteral("sazbomer-cli: soubor s tarify „%1“ nelze přečíst: %2; počítá se s "
                            "výchozími sazbami\n")
                 .arg(cli.UserTariffFile(), QString::fromLocal8Bit(std::strerror(EISDIR))));
    const QJsonArray tariffs =
        QJsonDocument::fromJson(result.out).object()[QStringLiteral("tarify")].toArray();
    QCOMPARE(JsonPrices(tariffs), ModelPrices(Months[0]));
}

void CliTest::helpAndVersion()
{
    CliRunner cli;
    const QString help = QString::fromUtf8(cli.Output({QStringLiteral("--help")}));
    // Each option, the last quantity Q14, a profile name and the bills formats must appear
    // somewhere in the help.
    for (const char *option : {"--profile", "--bills", "--format", "--sort", "--rates",
                               "--defaults", "--help", "--version", "Q14", "Zaměstnání",
                               // the kinds of bills file it reads
                               "CSV", ".ods", ".xlsx"})
        QVERIFY2(help.contains(QString::fromUtf8(option)), option);
    // SAZBOMER_VERSION is a string literal, joined to the text at compile time.
    QCOMPARE(cli.Output({QStringLiteral("--version")}),
             QByteArray("sazbomer-cli " SAZBOMER_VERSION "\n"));
}

// The worked example, priced by hand from the built-in rates: every number reads as the
// windows show it, never as the double's last digits (192.39999999999998, 226.62999999999994).
void CliTest::numbersAreThoseTheWindowsShow()
{
    CliRunner cli;
    // Default order by price, so csv[1] is the cheapest.
    const QStringList csv =
        QString::fromUtf8(cli.Output(Arguments(Months[0]) << QStringLiteral("--format=csv")))
            .split('\n', Qt::SkipEmptyParts);
    // Go Quatro 409,3; Na jistotu 100 + 73 minutes × 4,2 + 3 × 2,1 + 25 × 1,05 = 439,15;
    // Relax 635,93.
    QCOMPARE(csv[1], QStringLiteral("1,Eurotel,Go Quatro,Egq,409.3,0,predplacene"));
    // The difference 439.15 − 409.3 = 29.85 is written with a point, not as the double's long
    // tail.
    QCOMPARE(csv[2], QStringLiteral("2,Oskar,Na jistotu,Onj,439.15,29.85,pausal"));
    QCOMPARE(csv[11], QStringLiteral("11,Eurotel,Relax,Er,635.93,226.63,pausal"));
    const QByteArray json = cli.Output(Arguments(Months[0]) << QStringLiteral("--format=json"));
    // The exact substring fixes the order of the JSON keys as well as their values.
    QVERIFY(json.contains(
        R"("tarif":"Na jistotu","kod":"Onj","druh":"pausal","cena":439.15,"rozdil":29.85)"));
    QVERIFY(json.contains(
        R"("tarif":"Relax","kod":"Er","druh":"pausal","cena":635.93,"rozdil":226.63)"));

    // 20 Start: 157,5 + 7 × 4,2 + 65 × 6,83 + 1 × 6,83 + 3 × 2,1 + 25 × 1,79 = 688,73; its
    // difference reads 279,43 in the table.
    cli.SetLanguage(QStringLiteral("cs_CZ.UTF-8"));
    // The Czech table uses a decimal comma.
    const QString table = QString::fromUtf8(cli.Output(Arguments(Months[0])));
    QVERIFY2(
        table.contains(QRegularExpression(QStringLiteral("20 Start +Paušál +688,73 +279,43\n"))),
        qPrintable(table));
    // No run of 16 digits may appear anywhere, which is the sign of a double printed to its last
    // digits.
    QVERIFY2(!table.contains(QRegularExpression(QStringLiteral("\\d{16}"))), qPrintable(table));

    // Sums over bills: 0,1 and 0,2 WAP minutes in two bills, at Relax's 2,84 plus its fee
    // twice; twelve tariffs cost less, the cheapest "Oskarta" at 0,3 × 2,63 = 0,789.
    const QByteArray bills = "a;;;;;;;;;;;;;0,1;\nb;;;;;;;;;;;;;0,2;\n";
    const QStringList lines =
        QString::fromUtf8(cli.Output({QStringLiteral("--bills"), QStringLiteral("-"),
                                      QStringLiteral("--format=csv"), SortCatalogue},
                                     bills))
            .split('\n');
    // Thirteenth by price: 204.75 + 0.1 × 2.84 = 205.034 and 204.75 + 0.2 × 2.84 = 205.318,
    // 410.352 in all, which is 410.352 − 0.789 = 409.563 above the cheapest; CSV keeps every
    // digit.
    QCOMPARE(lines[1],
             QStringLiteral("13,Eurotel,Relax,Er,205.034,205.318,410.352,409.563,pausal"));
}

// Tied at the lowest price, every tariff is marked '*' and ranked 1, in either order.
void CliTest::everyCheapestIsMarkedWhereverItStands()
{
    CliRunner cli;
    // No usage: the six tariffs without a fee cost 0.
    Quantities none;
    // Zero of each quantity.
    none.fill(QStringLiteral("0"));
    // The six tariffs expected to be marked, by name.
    const QSet<QString> freeOfFees = {"Go Original", "Go Quatro",      "Go Fun",
                                      "Oskarta",     "Twist Standart", "Twist SMS"};
    for (const QString &order : {QStringLiteral("--sort=price"), SortCatalogue}) {
        QSet<QString> marked;
        const QStringList lines =
            QString::fromUtf8(cli.Output(Arguments(none) << order)).split('\n', Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList cells =
                lines[i].mid(1).trimmed().split(QRegularExpression(QStringLiteral(" {2,}")));
            // Six tariffs tie at rank 1, so the next rank is 1 + 6 = 7.
            if (lines[i].startsWith('*')) {
                marked << cells[2];
                QCOMPARE(cells[0], QStringLiteral("1"));
            } else {
                QVERIFY(cells[0].toInt() >= 7);
            }
        }
        QCOMPARE(marked, freeOfFees);
    }
    // Worked example in the catalogue order: the mark is on "Go Quatro", not the first row.
    const QStringList lines = QString::fromUtf8(cli.Output(Arguments(Months[0]) << SortCatalogue))
                                  .split('\n', Qt::SkipEmptyParts);
    // In catalogue order, exactly the row of the cheapest tariff carries the mark.
    for (qsizetype i = 1; i < lines.size(); ++i)
        QCOMPARE(lines[i].startsWith('*'), lines[i].contains(QStringLiteral("Go Quatro")));
}

// A bill's label holding a quote, the CSV separator or a line end reads back from every format.
void CliTest::labelsSurviveEveryFormat()
{
    CliRunner cli;
    // A label with a comma, one with double quotes and one with a backslash.
    const QStringList labels = {QStringLiteral("leden, únor"), QStringLiteral("\"zima\" 2026"),
                                QStringLiteral("a\\b")};
    QByteArray bills;
    int minutes = 1; // 1, 2, 4: no bill the sum or the mean of those above it
    for (const QString &label : labels) {
        // Each label is quoted with its inner quotes doubled; its minutes go in the first
        // quantity, and the other 13 fields stay empty.
        bills += "\"" + QString(label).replace("\"", "\"\"").toUtf8() + "\";" +
                 QByteArray::number(minutes) + ";;;;;;;;;;;;;\n";
        minutes *= 2;
    }
    const QStringList source = {QStringLiteral("--bills"), QStringLiteral("-")};
    const QJsonObject json =
        QJsonDocument::fromJson(
            cli.Output(source + QStringList{QStringLiteral("--format=json")}, bills))
            .object();
    // JSON gives each label back as written.
    QCOMPARE(json[QStringLiteral("radky")].toArray(), QJsonArray::fromStringList(labels));
    const QString header =
        QString::fromUtf8(cli.Output(source + QStringList{QStringLiteral("--format=csv")}, bills))
            .section('\n', 0, 0);
    // CSV quotes the labels holding a comma or a quote, doubles the inner quotes and leaves the
    // backslash as is.
    QCOMPARE(
        header,
        QStringLiteral(
            R"(poradi,operator,tarif,kod,"leden, únor","""zima"" 2026",a\b,celkem,rozdil,druh)"));
    // In the table a tab in a label is shown, not obeyed.
    const QString table = QString::fromUtf8(cli.Output(source, "\"a\tb\";1;;;;;;;;;;;;;\n"));
    QVERIFY2(table.section('\n', 0, 0)
                 .contains(QRegularExpression(
                     QStringLiteral(" a\\\\tb +Celkem \\(Kč\\) +Rozdíl \\(Kč\\)$"))),
             qPrintable(table.section('\n', 0, 0)));
}

// Rows that are no bills (blank rows a spreadsheet writes at the end, a row of sums) are left
// out and named on standard error; a first bill written all as "-" is a bill of no usage.
void CliTest::billsAsSpreadsheetsWriteThem()
{
    CliRunner cli;
    const QByteArray bills = "mesic;EuS;EuM;EuN;OsS;OsM;OsN;TmS;TmM;TmN;TeS;TeM;TeN;WAP;SMS\n" +
                             WorkedExample::BillLine("2026-01") +
                             WorkedExample::BillLine("Celkem") + ";;;;;;;;;;;;;;\n;;;;;;;;;;;;;;\n";
    const CliRunner::Result result = cli.Run({QStringLiteral("--bills"), QStringLiteral("-"),
                                              QStringLiteral("--format=json"), SortCatalogue},
                                             bills);
    QCOMPARE(result.exitCode, 0);
    const QJsonObject json = QJsonDocument::fromJson(result.out).object();
    QCOMPARE(json[QStringLiteral("radky")].toArray(), QJsonArray({QStringLiteral("2026-01")}));
    // The one bill's total equals the worked example's prices, so the sum row added nothing.
    QCOMPARE(JsonPrices(json[QStringLiteral("tarify")].toArray(), "celkem"),
             ModelPrices(Months[0]));
    const QString notes = QString::fromUtf8(result.err);
    // The notes name the sum row by its label and the blank lines as a range.
    QVERIFY2(notes.contains(QStringLiteral("Celkem")) && notes.contains(QStringLiteral("4–5")),
             qPrintable(notes));

    // A first row of "-" only: a bill of no usage, each tariff at its fee.
    Quantities dashes;
    // The dashes line comes first, where a header would stand, and must count as a bill.
    dashes.fill(QStringLiteral("-"));
    Quantities none;
    none.fill(QString());
    const QJsonObject alone =
        QJsonDocument::fromJson(cli.Output({QStringLiteral("--bills"), QStringLiteral("-"),
                                            QStringLiteral("--format=json"), SortCatalogue},
                                           Line(Arguments(dashes), QLatin1Char(';')) +
                                               Line(Arguments(Months[0]), QLatin1Char(';'))))
            .object();
    // Two bills, so the dashes line counted.
    QCOMPARE(alone[QStringLiteral("radky")].toArray().size(), 2);
    // The first tariff in catalogue order, with no usage in the first bill, costs its fee of
    // 204.75.
    QCOMPARE(alone[QStringLiteral("tarify")]
                 .toArray()[0]
                 .toObject()[QStringLiteral("ceny")]
                 .toArray()[0]
                 .toDouble(),
             204.75);
}

// The README's example, saved as a Czech spreadsheet saves it: Windows-1250, a separator at the
// end of every line, a "Celkem" row and formatted blank rows after the table.
void CliTest::theReadmesBillsFile()
{
    const QString text = QStringLiteral(
        "měsíc;Eurotel špička;Eurotel mimo;Eurotel noc;Oskar špička;Oskar mimo;Oskar noc;"
        "T-Mobile špička;T-Mobile mimo;T-Mobile noc;Telecom špička;Telecom mimo;Telecom noc;WAP;"
        "SMS;\r\n"
        "leden;10;20;30;5;0;0;0;0;7;1;0;0;3;25;\r\n"
        "únor;12;18;25;4,5;0;0;1;0;6;2;0;0;0;40;\r\n"
        "březen;8;15;20;6;;;2;;5;1;;;1;30;\r\n"
        "Celkem;30;53;75;15,5;0;0;3;0;18;4;0;0;4;95;\r\n"
        ";;;;;;;;;;;;;;;\r\n;;;;;;;;;;;;;;;\r\n");
    // Windows-1250 of the few letters here, from the code page's table.
    QByteArray bytes;
    // Each character becomes one byte: ASCII as itself and the six letters from the table; any
    // other non-ASCII letter fails the test.
    for (const QChar c : text) {
        const std::pair<char16_t, char> windows1250[] = {{u'ě', '\xEC'}, {u'í', '\xED'},
                                                         {u'š', '\x9A'}, {u'č', '\xE8'},
                                                         {u'ú', '\xFA'}, {u'ř', '\xF8'}};
        const auto mapped = std::find_if(std::begin(windows1250), std::end(windows1250),
                                         [&](const auto &entry) { return c == entry.first; });
        QVERIFY(c.unicode() < 0x80 || mapped != std::end(windows1250));
        bytes += mapped != std::end(windows1250) ? mapped->second : char(c.unicode());
    }
    CliRunner cli;
    const CliRunner::Result result =
        cli.Run({QStringLiteral("--bills"), cli.WriteFile(QStringLiteral("vyuctovani.csv"), bytes),
                 QStringLiteral("--format=json"), SortCatalogue});
    QCOMPARE(result.exitCode, 0);
    const QJsonObject json = QJsonDocument::fromJson(result.out).object();
    QCOMPARE(
        json[QStringLiteral("radky")].toArray(),
        QJsonArray({QStringLiteral("leden"), QStringLiteral("únor"), QStringLiteral("březen")}));
    // How it was read, then the sum row and the blank rows, one note each.
    QCOMPARE(result.err.count('\n'), 3);
    const Quantities march = {"8", "15", "20", "6", "", "", "2", "", "5", "1", "", "", "1", "30"};
    // February's 4,5 is written 4.5, since ExactPrices reads under a decimal point.
    const Quantities february = {"12", "18", "25", "4.5", "0", "0", "1",
                                 "0",  "6",  "2",  "0",   "0", "0", "40"};
    // January's quantities are compared as those of Months[0].
    const Prices first = ExactPrices(Months[0]), second = ExactPrices(february),
                 third = ExactPrices(march);
    const QJsonArray tariffs = json[QStringLiteral("tarify")].toArray();
    // Totals are the three exact prices added in long double, then shown to 15 digits.
    for (std::size_t i = 0; i < TariffCount; ++i)
        QCOMPARE(tariffs[qsizetype(i)].toObject()[QStringLiteral("celkem")].toDouble(),
                 Shown(double(static_cast<long double>(first[i]) + second[i] + third[i])));
}

void CliTest::failedOutputIsAnError_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("bills");
    QTest::addColumn<int>("failAfter");
    // Every format, for one usage or bills, failing at the first byte or after 70 000.
    for (const char *format : {"table", "csv", "json"})
        for (const bool bills : {false, true})
            for (const int failAfter : {1, 70'000})
                QTest::addRow("%s, %s, after %d bytes", format, bills ? "bills" : "one usage",
                              failAfter)
                    << QString::fromLatin1(format) << bills << failAfter;
}

// A full disk (or any failed write) on standard output: exit code 1 and the reason, never 0.
void CliTest::failedOutputIsAnError()
{
    QFETCH(QString, format);
    QFETCH(bool, bills);
    QFETCH(int, failAfter);
    CliRunner cli;
    QByteArray file;
    // 1200 bills, the three months in turn, so that a bills run writes past even the 70 000-byte
    // limit.
    for (int month = 0; month < 1200; ++month)
        file += Line(Arguments(Months[std::size_t(month % 3)]), QLatin1Char(';'));
    // The sink fails with ENOSPC, the default error, once failAfter bytes are written.
    cli.FailOutputAfter(failAfter);
    const QStringList source =
        bills ? QStringList{QStringLiteral("--bills"), QStringLiteral("-")} : Arguments(Months[0]);
    const CliRunner::Result result =
        cli.Run(source + QStringList{QStringLiteral("--format"), format}, file);
    if (!bills && failAfter > 10'000) { // the whole output fits: nothing fails
        QCOMPARE(result.exitCode, 0);
        return;
    }
    QCOMPARE(result.exitCode, 1);
    // Beyond the reading note there is exactly one line, with strerror(ENOSPC) as the reason.
    QCOMPARE(QString::fromUtf8(CliRunner::WithoutReadingLine(source, result.err)),
             QStringLiteral("sazbomer-cli: zápis na standardní výstup selhal: %1\n")
                 .arg(QString::fromLocal8Bit(std::strerror(ENOSPC))));
}

void CliTest::quantitiesThatLookLikeOptions_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("same"); // the same quantity written plainly
    // Each written form is paired with the same quantity written plainly: "-.5" and "-,5" are
    // −0.5, ".5" is 0.5 and "-1e1" is −10.
    QTest::newRow("-.5") << QStringLiteral("-.5") << QStringLiteral("-0.5");
    QTest::newRow("-,5") << QStringLiteral("-,5") << QStringLiteral("-0.5");
    QTest::newRow(".5") << QStringLiteral(".5") << QStringLiteral("0.5");
    QTest::newRow("-5") << QStringLiteral("-5") << QStringLiteral("-5");
    QTest::newRow("-1e1") << QStringLiteral("-1e1") << QStringLiteral("-10");
    // A lone "-" is an empty field, priced as 0.
    QTest::newRow("- (an empty field)") << QStringLiteral("-") << QStringLiteral("0");
}

// A negative or dot-leading number among the quantities, first of all, is a quantity, never
// taken for an option.
void CliTest::quantitiesThatLookLikeOptions()
{
    QFETCH(QString, first);
    QFETCH(QString, same);
    CliRunner cli;
    Quantities written = Months[0], plain = Months[0];
    written[0] = first;
    plain[0] = same;
    QCOMPARE(JsonPrices(cli.JsonTariffs(Arguments(written) << SortCatalogue)), ModelPrices(plain));
    // "Relax": 10,4 Kč a minute of the first field.
    const Prices prices = JsonPrices(cli.JsonTariffs(Arguments(written) << SortCatalogue));
    // The worked example's first field costs 104 of the 635.93 at 10.4 a minute; with "-.5" it
    // gives 635.93 − 104 − 5.2 = 526.73.
    QCOMPARE(prices[0], Shown(635.93 - 104 + plain[0].toDouble() * 10.4));
}

// Sums over bills and their differences read as money in the table: two decimals, thousands
// grouped by a no-break space, in the locale's separator; one bill's price as the windows show
// it; CSV and JSON exact.
void CliTest::sumsOverBillsReadAsMoney()
{
    CliRunner cli;
    // 1000 SMS in each of two bills: Relax 204,75 + 1000 × 2,63 = 2 834,75 a bill, 5 669,5 in
    // all; the cheapest Odepiš 10,5 + 1000 × 0,37 = 380,5 a bill, 761 in all; 4 908,5 between.
    const QByteArray bills = "a" + QByteArray(14, ';') + "1000\nb" + QByteArray(14, ';') + "1000\n";
    const QStringList source = {QStringLiteral("--bills"), QStringLiteral("-")};
    // Expected cells per language: for the first tariff from the bill prices on, for the cheapest
    // its whole row; ' ' stands for the no-break space.
    for (const auto &[lang, relax, odepis] :
         {std::tuple{QStringLiteral("C.UTF-8"), "2834.75|2834.75|5 669.50|4 908.50",
                     "1|Oskar|Odepiš|Paušál|380.5|380.5|761.00|0.00"},
          std::tuple{QStringLiteral("cs_CZ.UTF-8"), "2834,75|2834,75|5 669,50|4 908,50",
                     "1|Oskar|Odepiš|Paušál|380,5|380,5|761,00|0,00"}}) {
        cli.SetLanguage(lang);
        const QByteArray table = cli.Output(source, bills);
        const QString shown = QString::fromUtf8(table);
        // The first row carries the cheapest's mark.
        QVERIFY2(shown.split('\n')[1].startsWith('*'), qPrintable(shown)); // Odepiš, the cheapest
        bool relaxSeen = false;
        for (const QStringList &cells : TableRows(table)) {
            // No-break spaces become plain ones to compare with the expected text.
            const QString row = cells.join('|').replace(QChar(0xA0), ' ');
            if (cells[2] == QStringLiteral("Odepiš"))
                QCOMPARE(row, QString::fromUtf8(odepis));
            if (cells[2] == QStringLiteral("Relax")) {
                // Here the expected spaces become no-break ones instead, so grouping with a plain
                // space fails.
                QCOMPARE(cells.mid(3).join('|'),
                         QString::fromUtf8("Paušál|") +
                             QString::fromUtf8(relax).replace(' ', QChar(0xA0)));
                relaxSeen = true;
            }
        }
        QVERIFY(relaxSeen);
    }
    cli.SetLanguage(QStringLiteral("C.UTF-8"));
    const QString csv =
        QString::fromUtf8(cli.Output(source + QStringList{QStringLiteral("--format=csv")}, bills));
    // CSV keeps plain numbers: 5669.5 and 4908.5, with no grouping and no trailing zero.
    QVERIFY2(csv.contains(QStringLiteral(",Relax,Er,2834.75,2834.75,5669.5,4908.5,pausal\n")),
             qPrintable(csv));
}

namespace
{

// The setting of the windows: <config>/Rodaro/Sazbomer.conf, as QSettings writes it.
QString SettingsFile(const CliRunner &cli)
{
    // The settings file sits in the same folder as the user's tariff file.
    return QFileInfo(cli.UserTariffFile()).dir().filePath(QStringLiteral("Sazbomer.conf"));
}

void WriteSetting(const CliRunner &cli, const QByteArray &contents)
{
    // The folder may not exist yet.
    QDir().mkpath(QFileInfo(SettingsFile(cli)).path());
    QFile file(SettingsFile(cli));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

const QString Nbsp(QChar(0xA0));

} // namespace

void CliTest::myTariff_data()
{
    QTest::addColumn<QByteArray>("setting"); // the windows' Sazbomer.conf; empty: none
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("saving"); // the table's last line; empty: none
    // A settings file whose Vysledky group names tariff code Er.
    const QByteArray relax = "[General]\nx=1\n\n[Vysledky]\nMujTarif=Er\n";
    // 635,93 − 409,3 = 226,63 a month; 12 × 226,63 = 2 719,56 a year.
    const QString relaxSaving = "„Go Quatro“ ušetří oproti tarifu „Relax“ 226.63" + Nbsp +
                                "Kč měsíčně, 2" + Nbsp + "719.56" + Nbsp + "Kč ročně";
    // 439,15 − 409,3 = 29,85; 12 × 29,85 = 358,2.
    const QString jistotuSaving = "„Go Quatro“ ušetří oproti tarifu „Na jistotu“ 29.85" + Nbsp +
                                  "Kč měsíčně, 358.20" + Nbsp + "Kč ročně";
    QTest::newRow("the windows' choice") << relax << QStringList() << relaxSaving;
    // A Vysledky group without MujTarif, and no settings file at all, both give no saving line.
    QTest::newRow("none chosen") << QByteArray("[Vysledky]\n") << QStringList() << QString();
    QTest::newRow("no settings file") << QByteArray() << QStringList() << QString();
    // --bez-muj-tarif drops the setting's choice.
    QTest::newRow("--bez-muj-tarif")
        << relax << QStringList{QStringLiteral("--bez-muj-tarif")} << QString();
    // The option's choice wins over the setting's, and the code is matched in any case.
    QTest::newRow("--muj-tarif by code, any case")
        << relax << QStringList{QStringLiteral("--muj-tarif"), QStringLiteral("onj")}
        << jistotuSaving;
    QTest::newRow("--muj-tarif by name, no accents")
        << QByteArray() << QStringList{QStringLiteral("--muj-tarif=NA JISTOTU")} << jistotuSaving;
    QTest::newRow("--muj-tarif by name with accents")
        << QByteArray()
        << QStringList{QStringLiteral("--muj-tarif"), QStringLiteral("Řekni mi")}
        // Řekni mi 699,3 (the windows' CSV): 699,3 − 409,3 = 290; 12 × 290 = 3 480.
        << "„Go Quatro“ ušetří oproti tarifu „Řekni mi“ 290.00" + Nbsp + "Kč měsíčně, 3" + Nbsp +
               "480.00" + Nbsp + "Kč ročně";
    // When the chosen tariff is the cheapest, the line says so instead of giving a saving.
    QTest::newRow("the cheapest is mine")
        << relax << QStringList{QStringLiteral("--muj-tarif"), QStringLiteral("Go Quatro")}
        << QStringLiteral("Váš tarif „Go Quatro“ je nejlevnější.");
}

// My tariff from the windows' setting or the options; the table ends with the saving.
void CliTest::myTariff()
{
    QFETCH(QByteArray, setting);
    QFETCH(QStringList, options);
    QFETCH(QString, saving);
    CliRunner cli;
    if (!setting.isEmpty())
        WriteSetting(cli, setting);
    const QStringList lines =
        QString::fromUtf8(cli.Output(Arguments(Months[0]) + options)).split('\n');
    // split without SkipEmptyParts gives the heading, 30 rows and the empty piece after the last
    // '\n', 32 in all; a blank line and the saving line add 2.
    QCOMPARE(lines.size(), TariffCount + (saving.isEmpty() ? 2 : 4));
    if (!saving.isEmpty()) {
        // The saving line follows a blank line.
        QCOMPARE(lines[TariffCount + 1], QString());
        QCOMPARE(lines[TariffCount + 2], saving);
    }
    // The setting is only read.
    if (!setting.isEmpty()) {
        QFile file(SettingsFile(cli));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), setting);
    }
}

// CSV and JSON add each tariff's difference to my tariff and the saving; over bills, the
// saving is that of the whole period.
void CliTest::myTariffInCsvAndJson()
{
    CliRunner cli;
    // A settings file naming Er, without a General group.
    WriteSetting(cli, "[Vysledky]\nMujTarif=Er\n");
    const QStringList csv =
        QString::fromUtf8(cli.Output(Arguments(Months[0]) << QStringLiteral("--format=csv")))
            .split('\n', Qt::SkipEmptyParts);
    QCOMPARE(csv[0], QStringLiteral("poradi,operator,tarif,kod,cena,rozdil,druh,"
                                    "oproti_memu_tarifu,uspora,uspora_rocne"));
    // Against the chosen tariff, 409.3 − 635.93 = −226.63 here; uspora and uspora_rocne repeat on
    // every row.
    QCOMPARE(csv[1], QStringLiteral("1,Eurotel,Go Quatro,Egq,409.3,0,predplacene,-226.63,226.63,"
                                    "2719.56"));
    // 439.15 − 635.93 = −196.78.
    QCOMPARE(csv[2], QStringLiteral("2,Oskar,Na jistotu,Onj,439.15,29.85,pausal,-196.78,226.63,"
                                    "2719.56"));
    // The chosen tariff's own row reads 0 against itself.
    QCOMPARE(csv[11], QStringLiteral("11,Eurotel,Relax,Er,635.93,226.63,pausal,0,226.63,2719.56"));

    const QJsonObject json =
        QJsonDocument::fromJson(
            cli.Output(Arguments(Months[0]) << QStringLiteral("--format=json") << SortCatalogue))
            .object();
    QCOMPARE(
        json[QStringLiteral("muj_tarif")].toObject(),
        (QJsonObject{
            {"kod", "Er"}, {"tarif", "Relax"}, {"uspora", 226.63}, {"uspora_rocne", 2719.56}}));
    const QJsonArray tariffs = json[QStringLiteral("tarify")].toArray();
    // In catalogue order the chosen tariff is the first row.
    QCOMPARE(tariffs[0].toObject()[QStringLiteral("muj_tarif")].toBool(), true);
    QCOMPARE(tariffs[0].toObject()[QStringLiteral("oproti_memu_tarifu")].toDouble(), 0.0);
    // Business 600: 3144,75 + 10 × 2,84 + 20 × 2,84 + 30 × 2,84 + 5 × 4,2 + 7 × 4,2 + 1 × 4,2
    // + 3 × 2,84 + 25 × 2,63 = 3 444,02, which is 2 808,09 more than Relax.
    QCOMPARE(tariffs[6].toObject()[QStringLiteral("tarif")].toString(),
             QStringLiteral("Business 600"));
    QCOMPARE(tariffs[6].toObject()[QStringLiteral("oproti_memu_tarifu")].toDouble(), 2808.09);
    QCOMPARE(tariffs[6].toObject()[QStringLiteral("muj_tarif")].toBool(), false);

    // Two bills of 0,1 and 0,2 WAP minutes: Relax 410,352 in all, Oskarta 0,789; 409,563 saved
    // over the period, 409,56 in the table.
    const QByteArray bills = "a;;;;;;;;;;;;;0,1;\nb;;;;;;;;;;;;;0,2;\n";
    const QStringList source = {QStringLiteral("--bills"), QStringLiteral("-")};
    const QJsonObject period =
        QJsonDocument::fromJson(
            cli.Output(source + QStringList{QStringLiteral("--format=json")}, bills))
            .object()[QStringLiteral("muj_tarif")]
            .toObject();
    // Over bills there is no yearly saving, only the saving of the period.
    QCOMPARE(period, (QJsonObject{{"kod", "Er"}, {"tarif", "Relax"}, {"uspora", 409.563}}));
    const QStringList table = QString::fromUtf8(cli.Output(source, bills)).split('\n');
    // The saving is the last line before the trailing empty piece, rounded to 409.56 and counted
    // in bills.
    QCOMPARE(table[table.size() - 2],
             "„Oskarta“ ušetří oproti tarifu „Relax“ 409.56" + Nbsp + "Kč za 2 vyúčtování");
    const QString billsCsv =
        QString::fromUtf8(cli.Output(source + QStringList{QStringLiteral("--format=csv")}, bills));
    // The bills CSV has no uspora_rocne column.
    QVERIFY2(billsCsv.startsWith(QStringLiteral("poradi,operator,tarif,kod,a,b,celkem,rozdil,druh,"
                                                "oproti_memu_tarifu,uspora\n")),
             qPrintable(billsCsv));
    QVERIFY2(billsCsv.contains(
                 QStringLiteral(",Relax,Er,205.034,205.318,410.352,409.563,pausal,0,409.563\n")),
             qPrintable(billsCsv));
}

// My tariff is marked in its own row; with --druh leaving it out, the saving line says that it
// is of another kind and still gives the saving against it.
void CliTest::myTariffMarkedInItsRowAndOfAnotherKind()
{
    CliRunner cli;
    // The tariff is chosen by name.
    const QStringList mine = {QStringLiteral("--muj-tarif"), QStringLiteral("Relax")};
    const QStringList lines =
        QString::fromUtf8(cli.Output(Arguments(Months[0]) + mine)).split('\n', Qt::SkipEmptyParts);
    // Exactly one row carries the marker.
    const QStringList marked = lines.filter(QStringLiteral("← můj tarif"));
    QCOMPARE(marked.size(), 1);
    // Its tariff cell stands between two-space gaps, so the marker is on the chosen tariff's row,
    // not on one whose name only contains it.
    QVERIFY2(marked[0].contains(QStringLiteral("  Relax  ")), qPrintable(marked[0]));
    QVERIFY(marked[0].endsWith(QStringLiteral("  ← můj tarif")));

    // Relax is a contract: the prepaid cards alone, Go Quatro 409,3 the cheapest of them.
    const QStringList cards =
        QString::fromUtf8(
            cli.Output(Arguments(Months[0]) + mine +
                       QStringList{QStringLiteral("--druh"), QStringLiteral("predplacene")}))
            .split('\n', Qt::SkipEmptyParts);
    // --druh leaves the chosen tariff out, so no row carries the marker.
    QVERIFY(cards.filter(QStringLiteral("← můj tarif")).isEmpty());
    // The last line says the chosen tariff is of another kind and still gives the saving against
    // it: 226.63 a month, 2 719.56 a year.
    QCOMPARE(cards.last(), "Váš tarif „Relax“ je jiného druhu (paušál) a v tabulce není. "
                           "„Go Quatro“ ušetří oproti tarifu „Relax“ 226.63" +
                               Nbsp + "Kč měsíčně, 2" + Nbsp + "719.56" + Nbsp + "Kč ročně");
}

// The operator's and the tariff's names start where their headings start; the numbers end
// where theirs end.
void CliTest::namesReadFromTheLeft()
{
    CliRunner cli;
    const QStringList lines =
        QString::fromUtf8(cli.Output(Arguments(Months[0]))).split('\n', Qt::SkipEmptyParts);
    const QString header = lines[0];
    // Column starts are taken from the heading line, and the row checks below are positions in the
    // same characters.
    const qsizetype operatorAt = header.indexOf(QStringLiteral("Operátor"));
    const qsizetype tariffAt = header.indexOf(QStringLiteral("Tarif"));
    // 9 is the length of "Cena (Kč)", so priceEnd is one past its last character.
    const qsizetype priceEnd = header.indexOf(QStringLiteral("Cena (Kč)")) + 9;
    QVERIFY(operatorAt > 0 && tariffAt > operatorAt && priceEnd > tariffAt);
    QCOMPARE(lines.size(), TariffCount + 1);
    for (const Tariff *tariff : TariffsInDisplayOrder()) {
        const QString name = Utf8(tariff->name);
        const auto row = std::find_if(lines.begin() + 1, lines.end(), [&](const QString &line) {
            // A tariff's row is the one whose tariff column starts with its name and two spaces,
            // so a name that begins another is not mistaken for it.
            return line.mid(tariffAt).startsWith(name + QStringLiteral("  "));
        });
        QVERIFY2(row != lines.end(), qPrintable(name));
        // The operator's name starts at the operator heading's column.
        QVERIFY2(row->mid(operatorAt).startsWith(Utf8(InfoOf(tariff->op).name)), qPrintable(*row));
        // The price's last digit sits under the heading's last character and a space follows it,
        // so numbers are right-aligned.
        QVERIFY2(row->at(priceEnd - 1).isDigit() && row->at(priceEnd) == QLatin1Char(' '),
                 qPrintable(*row));
    }
}

void CliTest::aSettingThatCannotBeUsedIsToldAndNeverWaitedFor_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("an unknown code") << "code"
                                     << "kód „Xyz“ není kód žádného tarifu";
    QTest::newRow("a FIFO") << "fifo"
                            << "není to obyčejný soubor, ale pojmenovaná roura (FIFO)";
    QTest::newRow("a folder") << "folder" << QString::fromLocal8Bit(std::strerror(EISDIR));
    // 1 MiB of ';' after the setting makes the file larger than a megabyte.
    QTest::newRow("over a megabyte") << "large" << QString::fromLocal8Bit(std::strerror(EFBIG));
}

// A setting that cannot be used: said on standard error, the run goes on without my tariff; a
// FIFO in the file's place is never opened (the run would wait for a writer for ever).
void CliTest::aSettingThatCannotBeUsedIsToldAndNeverWaitedFor()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    CliRunner cli;
    const QString path = SettingsFile(cli);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // Each kind puts a different unusable thing at the settings file's path.
    if (kind == QStringLiteral("code"))
        WriteSetting(cli, "[Vysledky]\nMujTarif=Xyz\n");
    else if (kind == QStringLiteral("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QStringLiteral("folder"))
        QVERIFY(QDir().mkpath(path));
    else
        WriteSetting(cli, "[Vysledky]\nMujTarif=Er\n" + QByteArray(1 << 20, ';'));
    const CliRunner::Result result = cli.Run(Arguments(Months[0]));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(QString::fromUtf8(result.err),
             QStringLiteral("sazbomer-cli: %1: můj tarif nelze zjistit: %2; počítá se bez něj\n")
                 .arg(path, reason));
    // The heading and 30 rows end in 31 newlines; a saving line would add more.
    QCOMPARE(QString::fromUtf8(result.out).count('\n'), TariffCount + 1); // no saving line
}

void CliTest::oneKindAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");  // the first row of the table
    QTest::addColumn<QString>("second"); // and the second
    // Worked out by hand: the prepaid cards from Go Quatro 409,3 and Oskarta 504,54 (95,24
    // more); the contracts from Na jistotu 439,15 and Na zisk 512,5 (73,35 more).
    QTest::newRow("predplacene") << "predplacene"
                                 << "predplacene" << 7
                                 << "1|Eurotel|Go Quatro|Předplacená karta|409.3|0.00"
                                 << "2|Oskar|Oskarta|Předplacená karta|504.54|95.24";
    // The accented, capitalised name gives the key "pausal".
    QTest::newRow("Paušál, with accents")
        << "Paušál"
        << "pausal" << 23 << "1|Oskar|Na jistotu|Paušál|439.15|0.00"
        << "2|Oskar|Na zisk|Paušál|512.5|73.35";
}

// --druh shows one kind alone, ranked among itself, its cheapest marked.
void CliTest::oneKindAlone()
{
    QFETCH(QString, kind);
    QFETCH(QString, key);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, second);
    CliRunner cli;
    const QStringList options = {QStringLiteral("--druh"), kind};
    const QByteArray table = cli.Output(Arguments(Months[0]) + options);
    const std::vector<QStringList> rows = TableRows(table);
    QCOMPARE(rows.size(), std::size_t(count));
    QCOMPARE(rows[0].join('|'), first);
    QCOMPARE(rows[1].join('|'), second);
    const QStringList lines = QString::fromUtf8(table).split('\n', Qt::SkipEmptyParts);
    // Exactly one line starts with '*', and it is the first row.
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^\\*"))), QStringList{lines[1]});

    const QJsonObject json =
        QJsonDocument::fromJson(cli.Output(Arguments(Months[0]) + options +
                                           QStringList{QStringLiteral("--format=json")}))
            .object();
    // The JSON names the chosen kind at the top.
    QCOMPARE(json[QStringLiteral("druh")].toString(), key);
    const QJsonArray tariffs = json[QStringLiteral("tarify")].toArray();
    QCOMPARE(tariffs.size(), count);
    for (const QJsonValue &tariff : tariffs)
        QCOMPARE(tariff.toObject()[QStringLiteral("druh")].toString(), key);
    QCOMPARE(tariffs[0].toObject()[QStringLiteral("nejlevnejsi")].toBool(), true);
    QCOMPARE(tariffs[1].toObject()[QStringLiteral("nejlevnejsi")].toBool(), false);
    // Ranks run from 1 to count within the kind.
    QCOMPARE(tariffs[count - 1].toObject()[QStringLiteral("poradi")].toInt(), count);
}

// A bill's label from a file meant to attack: in the CSV it cannot run as a formula, control
// characters come out as their pictures; JSON gives back every character as it came in.
void CliTest::whatGoesOutCannotRunAndIsWhatCameIn()
{
    CliRunner cli;
    // A formula, an emoji outside the Basic Multilingual Plane, escape and bell control
    // characters, and texts starting with '@', '+' and '-'.
    const QStringList labels = {QStringLiteral("=HYPERLINK(\"http://x\";\"klik\")"),
                                QString::fromUtf16(u"leden \U0001F600"),
                                QStringLiteral("esc\x1B[31mbel\x07"),
                                QStringLiteral("@SUM(1)"),
                                QStringLiteral("+1+1"),
                                QStringLiteral("-2+3")};
    QByteArray bills;
    // The minutes 1, 4, 9, 16, 25 and 36 go in the first quantity.
    for (qsizetype i = 0; i < labels.size(); ++i) // no bill the sum or the mean of those above
        bills += "\"" + QString(labels[i]).replace("\"", "\"\"").toUtf8() + "\";" +
                 QByteArray::number((i + 1) * (i + 1)) + ";;;;;;;;;;;;;\n";
    const QStringList source = {QStringLiteral("--bills"), QStringLiteral("-")};

    const QByteArray csv = cli.Output(source + QStringList{QStringLiteral("--format=csv")}, bills);
    // CSV puts an apostrophe before labels starting with '=', '@', '+' or '-', and quotes the
    // label holding quotes, doubling them. It also turns ESC and BEL into their control pictures,
    // U+241B and U+2407.
    QCOMPARE(QString::fromUtf8(csv.left(csv.indexOf('\n'))),
             QString::fromUtf16(u"poradi,operator,tarif,kod,\"'=HYPERLINK(\"\"http://x\"\";"
                                u"\"\"klik\"\")\",leden \U0001F600,esc\u241B[31mbel\u2407,'@SUM(1),"
                                u"'+1+1,'-2+3,celkem,rozdil,druh"));

    const QByteArray json =
        cli.Output(source + QStringList{QStringLiteral("--format=json")}, bills);
    // JSON writes the emoji as raw UTF-8 bytes.
    QVERIFY2(json.contains("\"leden \xF0\x9F\x98\x80\""), json.constData());
    QVERIFY2(json.contains(R"("esc\u001b[31mbel\u0007")"), json.constData());
    QCOMPARE(QJsonDocument::fromJson(json).object()[QStringLiteral("radky")].toArray(),
             QJsonArray::fromStringList(labels));

    // No output, whether CSV, JSON or table, holds a byte below 0x20 other than the newline.
    for (const QByteArray &output : {csv, json, cli.Output(source, bills)}) {
        for (const char c : output)
            QVERIFY2(static_cast<unsigned char>(c) >= 0x20 || c == '\n', output.constData());
    }
}

QTEST_GUILESS_MAIN(CliTest)
#include "CliTest.moc"
