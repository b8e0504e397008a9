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
#include "tests/common/SeparatorScope.h"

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
    std::array<char, 40> text{};
    std::snprintf(text.data(), text.size(), "%.15g", value);
    return std::strtod(text.data(), nullptr);
}

using Quantities = std::array<QString, InputFieldCount>;
using Prices = std::array<double, TariffCount>;

const QString Json = QStringLiteral("json");

// The worked example, and two more months with fractions and the fixed line.
const std::array<Quantities, 3> Months = {{
    {"10", "20", "30", "5", "", "", "", "", "7", "1", "", "", "3", "25"},
    {"12.5", "0", "4", "0.25", "1", "2", "3", "4", "5", "6", "7", "8", "0.3", "40"},
    {"17", "17", "17", "17", "17", "17", "17", "17", "17", "17", "17", "17", "20", "50"},
}};

QStringList Arguments(const Quantities &quantities)
{
    return QStringList(quantities.begin(), quantities.end());
}

// What the windows' calculation gives, in the order of the results window: the exact prices.
Prices ExactPrices(const Quantities &quantities, const RateTable &rates = DefaultRateTable())
{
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
    Prices prices = ExactPrices(quantities, rates);
    for (double &price : prices)
        price = Shown(price);
    return prices;
}

// The prices of a JSON run in catalogue order, checking the tariffs' order and names.
Prices JsonPrices(const QJsonArray &tariffs, const char *key = "cena")
{
    Prices prices{};
    if (tariffs.size() != TariffCount) {
        QTest::qFail("not 30 tariffs", __FILE__, __LINE__);
        return prices;
    }
    for (std::size_t i = 0; i < TariffCount; ++i) {
        const QJsonObject tariff = tariffs[qsizetype(i)].toObject();
        const Tariff &expected = *TariffsInDisplayOrder()[i];
        QTest::qVerify(tariff[QStringLiteral("kod")].toString() == Utf8(expected.code) &&
                           tariff[QStringLiteral("tarif")].toString() == Utf8(expected.name),
                       "catalogue order", "a tariff out of the catalogue order", __FILE__,
                       __LINE__);
        prices[i] = tariff[QString::fromLatin1(key)].toDouble();
    }
    return prices;
}

QByteArray Line(QStringList fields, QChar separator)
{
    return fields.join(separator).toUtf8() + '\n';
}

// A bills file of the three months.
struct BillsLayout {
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
        if (layout.labels)
            names << QStringLiteral("měsíc");
        for (int i = 1; i <= InputFieldCount; ++i)
            names << QStringLiteral("Q%1").arg(i);
        file += Line(names, layout.separator);
    }
    for (std::size_t m = 0; m < Months.size(); ++m) {
        QStringList fields;
        if (layout.labels)
            fields << QStringLiteral("2026-0%1").arg(m + 1);
        for (QString text : Months[m]) {
            text.replace(QLatin1Char('.'), layout.decimal);
            fields << (layout.quoted ? QLatin1Char('"') + text + QLatin1Char('"') : text);
        }
        file += Line(fields, layout.separator);
    }
    return file;
}

// The sums of the three months' exact prices, as the windows would show them.
Prices MonthSums()
{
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
    const QStringList lines = QString::fromUtf8(table).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i)
        rows.push_back(
            lines[i].mid(1).trimmed().split(QRegularExpression(QStringLiteral(" {2,}"))));
    return rows;
}

const QString SortCatalogue = QStringLiteral("--sort=catalogue");

} // namespace

class CliTest : public QObject
{
    Q_OBJECT
private slots:
    void quantitiesPriceAsTheWindowsDo();
    void profilesByNameWithOrWithoutAccents_data();
    void profilesByNameWithOrWithoutAccents();
    void billsSumsEqualTheSingleMonths();
    void billsLayouts_data();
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
};

void CliTest::quantitiesPriceAsTheWindowsDo()
{
    CliRunner cli;
    for (const Quantities &month : Months) {
        QCOMPARE(JsonPrices(cli.JsonTariffs(Arguments(month) << SortCatalogue)),
                 ModelPrices(month));
    }
    // The worked example: Relax 635.93.
    QCOMPARE(JsonPrices(cli.JsonTariffs(Arguments(Months[0]) << SortCatalogue))[0], 635.93);
    // Decimal comma, "-" and the empty text for empty fields, negative numbers, an exponent.
    Quantities forms = Months[1];
    forms[0] = QStringLiteral("12,5");
    forms[1] = QStringLiteral("-");
    forms[4] = QStringLiteral("-1");
    forms[5] = QStringLiteral("2e0");
    Quantities plain = Months[1];
    plain[1] = QString();
    plain[4] = QStringLiteral("-1");
    QCOMPARE(JsonPrices(cli.JsonTariffs(Arguments(forms) << SortCatalogue)), ModelPrices(plain));
}

void CliTest::profilesByNameWithOrWithoutAccents_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("profile");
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
    for (std::size_t i = 0; i < InputFieldCount; ++i)
        texts[i] = QString::number(UsageProfiles[std::size_t(profile)].fieldValues[i]);
    CliRunner cli;
    QCOMPARE(JsonPrices(cli.JsonTariffs({QStringLiteral("--profile"), name, SortCatalogue})),
             ModelPrices(texts));
}

void CliTest::billsSumsEqualTheSingleMonths()
{
    CliRunner cli;
    const QString bills = cli.WriteFile(QStringLiteral("bills.csv"), BillsFile({}));
    const QJsonObject report =
        QJsonDocument::fromJson(cli.Output({QStringLiteral("--bills"), bills, SortCatalogue,
                                            QStringLiteral("--format=json")}))
            .object();
    QCOMPARE(report[QStringLiteral("radky")].toArray(),
             QJsonArray({QStringLiteral("2026-01"), QStringLiteral("2026-02"),
                         QStringLiteral("2026-03")}));
    const QJsonArray tariffs = report[QStringLiteral("tarify")].toArray();

    // Each month's prices are those of a single-month run of the program itself.
    for (std::size_t m = 0; m < Months.size(); ++m) {
        const Prices single = JsonPrices(cli.JsonTariffs(Arguments(Months[m]) << SortCatalogue));
        for (std::size_t i = 0; i < TariffCount; ++i) {
            const QJsonArray row =
                tariffs[qsizetype(i)].toObject()[QStringLiteral("ceny")].toArray();
            QCOMPARE(row[qsizetype(m)].toDouble(), single[i]);
        }
    }
    QCOMPARE(JsonPrices(tariffs, "celkem"), MonthSums());
}

void CliTest::billsLayouts_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("viaStandardInput");
    QTest::addColumn<QStringList>("labels");
    const QStringList months = {QStringLiteral("2026-01"), QStringLiteral("2026-02"),
                                QStringLiteral("2026-03")};
    const QStringList numbers = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    const QChar comma(u','), point(u'.'), semicolon(u';'), tab(u'\t');
    QTest::newRow("; decimal comma, labels, header") << BillsFile({}) << false << months;
    QTest::newRow("; decimal point, no labels, no header")
        << BillsFile({semicolon, point, false, false}) << false << numbers;
    QTest::newRow(", decimal point, labels, header")
        << BillsFile({comma, point, true, true}) << false << months;
    QTest::newRow(", quoted decimal comma, labels")
        << BillsFile({comma, comma, true, false, true}) << false << months;
    QTest::newRow("tab, decimal comma, no labels, header")
        << BillsFile({tab, comma, false, true}) << false << numbers;
    QTest::newRow("tab, decimal point, labels, standard input")
        << BillsFile({tab, point, true, false}) << true << months;
    QByteArray windows = "\xEF\xBB\xBF" + BillsFile({});
    windows.replace("\n", "\r\n");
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
    QCOMPARE(QString::fromUtf8(result.err),
             file.contains("\r\n  \r\n") ? QStringLiteral("sazbomer-cli: <stdin>: prázdné řádky "
                                                          "3–4 přeskočeny\n")
                                         : QString());
    const QJsonObject report = QJsonDocument::fromJson(result.out).object();
    QCOMPARE(report[QStringLiteral("radky")].toArray(), QJsonArray::fromStringList(labels));
    const QJsonArray tariffs = report[QStringLiteral("tarify")].toArray();
    QCOMPARE(JsonPrices(tariffs, "celkem"), MonthSums());
    const Prices march = ModelPrices(Months[2]);
    for (std::size_t i = 0; i < TariffCount; ++i)
        QCOMPARE(tariffs[qsizetype(i)].toObject()[QStringLiteral("ceny")].toArray()[2].toDouble(),
                 march[i]);
}

// Table, CSV and JSON of the same run say the same: the table's texts are FloatToStr of the
// JSON numbers with the locale's separator, the CSV's numbers read back to them exactly.
void CliTest::formatsReadBack()
{
    CliRunner cli;
    const QString bills = cli.WriteFile(QStringLiteral("bills.csv"), BillsFile({}));
    for (const bool billsRun : {false, true}) {
        const QStringList source =
            billsRun ? QStringList{QStringLiteral("--bills"), bills} : Arguments(Months[1]);
        const QJsonArray tariffs = cli.JsonTariffs(source);
        const char *total = billsRun ? "celkem" : "cena";

        const QStringList csv =
            QString::fromUtf8(cli.Output(source + QStringList{QStringLiteral("--format=csv")}))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(csv.size(), TariffCount + 1);
        QCOMPARE(csv[0], billsRun ? QStringLiteral("poradi,operator,tarif,kod,2026-01,2026-02,"
                                                   "2026-03,celkem,rozdil")
                                  : QStringLiteral("poradi,operator,tarif,kod,cena,rozdil"));

        for (const auto &[lang, separator] :
             {std::pair{QStringLiteral("cs_CZ.UTF-8"), QLatin1Char(',')},
              std::pair{QStringLiteral("C.UTF-8"), QLatin1Char('.')}}) {
            cli.SetLanguage(lang);
            const std::vector<QStringList> table = TableRows(cli.Output(source));
            QCOMPARE(table.size(), std::size_t(TariffCount));
            const SeparatorScope scope(separator);
            for (std::size_t i = 0; i < TariffCount; ++i) {
                const QJsonObject json = tariffs[qsizetype(i)].toObject();
                const QStringList cells = table[i];
                const QStringList fields = csv[qsizetype(i) + 1].split(QLatin1Char(','));
                QCOMPARE(cells[0], QString::number(json[QStringLiteral("poradi")].toInt()));
                QCOMPARE(cells[2], json[QStringLiteral("tarif")].toString());
                QCOMPARE(fields[3], json[QStringLiteral("kod")].toString());
                QCOMPARE(cells[cells.size() - 2],
                         FloatToStr(json[QString::fromLatin1(total)].toDouble()));
                QCOMPARE(cells.last(), FloatToStr(json[QStringLiteral("rozdil")].toDouble()));
                QCOMPARE(fields[fields.size() - 2].toDouble(),
                         json[QString::fromLatin1(total)].toDouble());
                QCOMPARE(fields.last().toDouble(), json[QStringLiteral("rozdil")].toDouble());
                if (billsRun) {
                    const QJsonArray months = json[QStringLiteral("ceny")].toArray();
                    for (qsizetype m = 0; m < 3; ++m) {
                        QCOMPARE(cells[3 + m], FloatToStr(months[m].toDouble()));
                        QCOMPARE(fields[4 + m].toDouble(), months[m].toDouble());
                    }
                }
            }
        }
        cli.SetLanguage(QStringLiteral("C.UTF-8"));
    }
}

void CliTest::sortByPriceRanksFromTheCheapest()
{
    CliRunner cli;
    const Prices expected = ModelPrices(Months[0]);
    const QJsonArray ranked = cli.JsonTariffs(Arguments(Months[0]));
    const double cheapest = *std::min_element(expected.begin(), expected.end());
    double previous = cheapest;
    for (qsizetype i = 0; i < ranked.size(); ++i) {
        const QJsonObject entry = ranked[i].toObject();
        const double price = entry[QStringLiteral("cena")].toDouble();
        QVERIFY(price >= previous);
        previous = price;
        QCOMPARE(entry[QStringLiteral("rozdil")].toDouble(),
                 Shown(static_cast<double>(static_cast<long double>(price) - cheapest)));
        QCOMPARE(entry[QStringLiteral("poradi")].toInt(),
                 1 + int(std::count_if(expected.begin(), expected.end(),
                                       [&](double other) { return other < price; })));
    }
    const QByteArray table = cli.Output(Arguments(Months[0]));
    const QStringList lines = QString::fromUtf8(table).split(QLatin1Char('\n'));
    QVERIFY(lines[1].startsWith(QLatin1Char('*')));
    QVERIFY(!lines[2].startsWith(QLatin1Char('*')));
}

void CliTest::errors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("bills"); // written to bills.csv in the working directory
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const QString usage = QStringLiteral("Použití: sazbomer-cli [volby] Q1 … Q14\n"
                                         "         sazbomer-cli [volby] --profile NÁZEV\n"
                                         "         sazbomer-cli [volby] --bills SOUBOR|-\n"
                                         "Podrobnosti: sazbomer-cli --help\n");
    const QStringList billsFile = {QStringLiteral("--bills"), QStringLiteral("bills.csv")};
    const QByteArray header = "m;q1;q2;q3;q4;q5;q6;q7;q8;q9;q10;q11;q12;q13;q14\n";
    const QByteArray row = "2026-01;1;1;1;1;1;1;1;1;1;1;1;1;1;1\n";
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << QStringLiteral("1");

    const QString program = QStringLiteral("sazbomer-cli: ");
    QTest::newRow("no number in a bill")
        << billsFile << header + row + "abc;1;1.5x;1;1;1;1;1;1;1;1;1;1;1;1\n"
        << 1 << program + "bills.csv:3: sloupec 3 (Eurotel, mimo špičku): „1.5x“ není číslo\n";
    QTest::newRow("no number, no label column")
        << billsFile << QByteArray("1;1;1;1x;1;1;1;1;1;1;1;1;1;1\n") << 1
        << program + "bills.csv:1: sloupec 4 (Oskar, špička): „1x“ není číslo\n";
    QTest::newRow("two separators in a bill")
        << billsFile << QByteArray("1;1;1;1;1;1;1;1;1;1;1;1;1;1,5.0\n") << 1
        << program + "bills.csv:1: sloupec 14 (Počet odeslaných SMS): „1,5.0“ není číslo\n";
    QTest::newRow("a long field is quoted in part")
        << billsFile << header + "2026-01;1;1;1;" + QByteArray(1000, 'x') + ";1;1;1;1;1;1;1;1;1;1\n"
        << 1
        << program + "bills.csv:2: sloupec 5 (Oskar, špička): „" + QString(40, 'x') +
               "…“ není číslo\n";
    QTest::newRow("unclosed quotes")
        << billsFile << row + "\"2026-02;1;1;1;1;1;1;1;1;1;1;1;1;1;1\n"
        << 1
        << program + "bills.csv:2: sloupec 1 (popisek): uvozovky na začátku pole nejsou uzavřeny\n";
    QTest::newRow("a line longer than 64 KB")
        << billsFile << header + "2026-01;1;1;1;" + QByteArray(100'000, 'x') + "\n"
        << 1 << program + "bills.csv:2: řádek je delší než 64 KB\n";
    QTest::newRow("a header alone")
        << billsFile << header << 1 << program + "bills.csv: soubor neobsahuje žádné vyúčtování\n";
    QTest::newRow("empty standard input")
        << QStringList{QStringLiteral("--bills"), QStringLiteral("-")} << QByteArray() << 1
        << program + "<stdin>: soubor neobsahuje žádné vyúčtování\n";
    QTest::newRow("no such bills file")
        << QStringList{QStringLiteral("--bills"), QStringLiteral("chybi.csv")} << QByteArray() << 1
        << program +
               "soubor „chybi.csv“ nelze číst: " + QString::fromLocal8Bit(std::strerror(ENOENT)) +
               "\n";
    QTest::newRow("a folder as the bills file")
        << QStringList{QStringLiteral("--bills"), QStringLiteral(".")} << QByteArray() << 1
        << program + "soubor „.“ nelze číst: je to složka\n";
    QTest::newRow("a price beyond the range of numbers in a bill")
        << billsFile << row + "2026-02;1;1;1;1;1;1;1;1;1;1;1;1;1e308;1\n"
        << 1 << program + "bills.csv:2: Cena tarifu „Relax“ je mimo rozsah čísel.\n";
    const QByteArray hugeSms = "0;;;;;;;;;;;;;3e307\n";
    QTest::newRow("a sum beyond the range of numbers")
        << billsFile << hugeSms + hugeSms + hugeSms << 1
        << program + "Součet tarifu „Relax“ je mimo rozsah čísel.\n";
    QTest::newRow("a quantity that is no number")
        << (QStringList{QStringLiteral("1"), QStringLiteral("1x")} + twelve) << QByteArray() << 1
        << program + "množství 2 (Eurotel, mimo špičku): „1x“ není číslo\n";
    QTest::newRow("a price beyond the range of numbers")
        << (twelve + QStringList{QStringLiteral("1e308"), QStringLiteral("1")}) << QByteArray() << 1
        << program + "Cena tarifu „Relax“ je mimo rozsah čísel.\n";
    QTest::newRow("a quantity beyond the range of numbers")
        << (twelve + QStringList{QStringLiteral("9e999"), QStringLiteral("1")}) << QByteArray() << 1
        << program + "množství 13 (WAP): „9e999“ není číslo\n";

    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--bogus")} << QByteArray() << 2
        << QStringLiteral("sazbomer-cli: neznámá volba „--bogus“\n") + usage;
    QTest::newRow("a long unknown option is quoted in part")
        << QStringList{QStringLiteral("--") + QString(1000, 'y')} << QByteArray() << 2
        << QStringLiteral("sazbomer-cli: neznámá volba „--") + QString(38, 'y') + "…“\n" + usage;
    QTest::newRow("no usage at all") << QStringList() << QByteArray() << 2
                                     << QStringLiteral("sazbomer-cli: zadejte množství, "
                                                       "--profile nebo --bills\n") +
                                            usage;
    QTest::newRow("13 quantities")
        << (twelve + QStringList{QStringLiteral("1")}) << QByteArray() << 2
        << QStringLiteral("sazbomer-cli: čekáno 14 množství, zadáno "
                          "13\n") +
               usage;
    QTest::newRow("quantities and a profile")
        << (twelve + QStringList{QStringLiteral("1"), QStringLiteral("1"),
                                 QStringLiteral("--profile"), QStringLiteral("Málo")})
        << QByteArray() << 2
        << QStringLiteral("sazbomer-cli: množství, --profile a --bills nelze kombinovat\n") + usage;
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
    QTest::newRow("an option without its value")
        << QStringList{QStringLiteral("--profile=Málo"), QStringLiteral("--format")} << QByteArray()
        << 2 << QStringLiteral("sazbomer-cli: volba „--format“ potřebuje hodnotu\n") + usage;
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
    cli.WriteUserTariffFile("[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=1,5\n");
    if (!bills.isEmpty())
        (void)cli.WriteFile(QStringLiteral("bills.csv"), bills);
    const CliRunner::Result result = cli.Run(arguments);
    QCOMPARE(QString::fromUtf8(result.err), message);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.out, QByteArray());
}

// A file saved by the windows under one decimal separator prices the same under the other.
void CliTest::savedRatesLoadUnderEitherSeparator()
{
    RateTable edited = DefaultRateTable();
    for (std::size_t i = 0; i < edited.size(); ++i)
        edited[i] = double(i % 17) / 4 + 0.35;
    for (const auto &[savedUnder, lang] :
         {std::pair{QLatin1Char(','), QStringLiteral("C.UTF-8")},
          std::pair{QLatin1Char(','), QStringLiteral("en_US.UTF-8")},
          std::pair{QLatin1Char('.'), QStringLiteral("cs_CZ.UTF-8")}}) {
        CliRunner cli;
        {
            const SeparatorScope scope(savedUnder);
            TariffModel model(cli.UserTariffFile());
            std::array<QString, RateCount> texts;
            for (int k = 1; k <= RateCount; ++k)
                texts[std::size_t(k - 1)] =
                    FloatToStr(edited[std::size_t(RateOfField(k).rateIndex())]);
            QDir().mkpath(QFileInfo(cli.UserTariffFile()).path());
            model.SaveRates(texts);
        }
        QFile saved(cli.UserTariffFile());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(
            saved.readAll().contains(QByteArray("Er__Vs=0") + char(savedUnder.unicode()) + "35"));
        cli.SetLanguage(lang);
        QCOMPARE(JsonPrices(cli.JsonTariffs(Arguments(Months[1]) << SortCatalogue)),
                 ModelPrices(Months[1], edited));
    }
}

void CliTest::ratesOptions()
{
    CliRunner cli;
    cli.WriteUserTariffFile("[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=1,5\n");
    const QString other =
        cli.WriteFile(QStringLiteral("other.ini"), "[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=2.5\n");
    const QString unsaved =
        cli.WriteFile(QStringLiteral("unsaved.ini"), "[ZKOUSKA]\nZkouska=0\n[EUROTEL]\nEr__Vs=7\n");
    const auto relax = [&](const QStringList &options) {
        return JsonPrices(cli.JsonTariffs(Arguments(Months[0]) << SortCatalogue << options))[0];
    };
    RateTable rates = DefaultRateTable();
    const auto expectedRelax = [&](double vs) {
        rates[RateIndex(0, Vs)] = vs;
        return ModelPrices(Months[0], rates)[0];
    };
    QCOMPARE(relax({}), expectedRelax(1.5));
    QCOMPARE(relax({QStringLiteral("--rates"), other}), expectedRelax(2.5));
    QCOMPARE(relax({QStringLiteral("--rates=other.ini")}), expectedRelax(2.5));
    QCOMPARE(relax({QStringLiteral("--defaults")}), 635.93);
    // A file named with --rates must hold saved rates: never the built-in ones in silence.
    const CliRunner::Result result =
        cli.Run(Arguments(Months[0]) << QStringLiteral("--rates") << unsaved);
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, QByteArray());
}

void CliTest::ratesFileThatCannotBeUsed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing" << QByteArray()
                             << QString::fromLocal8Bit(std::strerror(ENOENT));
    QTest::newRow("a folder") << "folder" << QByteArray()
                              << QString::fromLocal8Bit(std::strerror(EISDIR));
    QTest::newRow("a FIFO without a writer")
        << "fifo" << QByteArray() << "není to obyčejný soubor, ale pojmenovaná roura (FIFO)";
    QTest::newRow("a device") << "device" << QByteArray()
                              << "není to obyčejný soubor, ale zařízení";
    QTest::newRow("no flag") << "file" << QByteArray("[EUROTEL]\nEr__Vs=1,5\n")
                             << "neobsahuje uložené sazby (příznak Zkouska v sekci ZKOUSKA není 1)";
    QTest::newRow("flag 0") << "file" << QByteArray("[ZKOUSKA]\nZkouska=0\n[EUROTEL]\nEr__Vs=1\n")
                            << "neobsahuje uložené sazby (příznak Zkouska v sekci ZKOUSKA není 1)";
    QTest::newRow("an empty file")
        << "file" << QByteArray()
        << "neobsahuje uložené sazby (příznak Zkouska v sekci ZKOUSKA není 1)";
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
    QCOMPARE(
        QString::fromUtf8(result.err),
        QStringLiteral("sazbomer-cli: soubor s tarify „%1“ nelze použít: %2\n").arg(path, reason));
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, QByteArray());
}

void CliTest::aFaultyTariffFileGivesTheDefaultsAndSaysSo()
{
    CliRunner cli;
    cli.WriteUserTariffFile("[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=1,5\nEr__Vm=abc\n");
    const CliRunner::Result result =
        cli.Run(Arguments(Months[0]) << SortCatalogue << QStringLiteral("--format=json"));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(
        QString::fromUtf8(result.err),
        QStringLiteral("sazbomer-cli: %1: sazba tarifu „Relax“, vlastní síť, mimo špičku (klíč "
                       "Er__Vm): „abc“ není číslo; počítá se s výchozími sazbami (soubor "
                       "se nemění)\n")
            .arg(cli.UserTariffFile()));
    const QJsonArray tariffs =
        QJsonDocument::fromJson(result.out).object()[QStringLiteral("tarify")].toArray();
    QCOMPARE(JsonPrices(tariffs), ModelPrices(Months[0]));
    // The runner has checked that the file, flag "1" included, kept its bytes.
}

// The user's tariff file exists but cannot be read (here a folder in its place, which no user
// reads as a file): the built-in rates, and a warning that says why. (The run used to give the
// built-in rates in silence.)
void CliTest::anUnreadableTariffFileGivesTheDefaultsAndSaysSo()
{
    CliRunner cli;
    QVERIFY(QDir().mkpath(cli.UserTariffFile()));
    const CliRunner::Result result =
        cli.Run(Arguments(Months[0]) << SortCatalogue << QStringLiteral("--format=json"));
    QCOMPARE(result.exitCode, 0);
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
    for (const char *option : {"--profile", "--bills", "--format", "--sort", "--rates",
                               "--defaults", "--help", "--version", "Q14", "Zaměstnání"})
        QVERIFY2(help.contains(QString::fromUtf8(option)), option);
    QCOMPARE(cli.Output({QStringLiteral("--version")}),
             QByteArray("sazbomer-cli " SAZBOMER_VERSION "\n"));
}

// The worked example, priced by hand from the built-in rates: every number reads as the
// windows show it, never as the double's last digits (192.39999999999998, 226.62999999999994).
void CliTest::numbersAreThoseTheWindowsShow()
{
    CliRunner cli;
    const QStringList csv =
        QString::fromUtf8(cli.Output(Arguments(Months[0]) << QStringLiteral("--format=csv")))
            .split('\n', Qt::SkipEmptyParts);
    // Go Quatro 409,3; Na jistotu 100 + 73 minutes × 4,2 + 3 × 2,1 + 25 × 1,05 = 439,15;
    // Relax 635,93.
    QCOMPARE(csv[1], QStringLiteral("1,Eurotel,Go Quatro,Egq,409.3,0"));
    QCOMPARE(csv[2], QStringLiteral("2,Oskar,Na jistotu,Onj,439.15,29.85"));
    QCOMPARE(csv[11], QStringLiteral("11,Eurotel,Relax,Er,635.93,226.63"));
    const QByteArray json = cli.Output(Arguments(Months[0]) << QStringLiteral("--format=json"));
    QVERIFY(json.contains(R"("tarif":"Na jistotu","kod":"Onj","cena":439.15,"rozdil":29.85)"));
    QVERIFY(json.contains(R"("tarif":"Relax","kod":"Er","cena":635.93,"rozdil":226.63)"));

    // 20 Start: 157,5 + 7 × 4,2 + 65 × 6,83 + 1 × 6,83 + 3 × 2,1 + 25 × 1,79 = 688,73; its
    // difference reads 279,43 in the table.
    cli.SetLanguage(QStringLiteral("cs_CZ.UTF-8"));
    const QString table = QString::fromUtf8(cli.Output(Arguments(Months[0])));
    QVERIFY2(table.contains(QRegularExpression(QStringLiteral("20 Start +688,73 +279,43\n"))),
             qPrintable(table));
    QVERIFY2(!table.contains(QRegularExpression(QStringLiteral("\\d{16}"))), qPrintable(table));

    // Sums over bills: 0,1 and 0,2 WAP minutes in two bills, at Relax's 2,84 plus its fee
    // twice; twelve tariffs cost less, the cheapest "Oskarta" at 0,3 × 2,63 = 0,789.
    const QByteArray bills = "a;;;;;;;;;;;;;0,1;\nb;;;;;;;;;;;;;0,2;\n";
    const QStringList lines =
        QString::fromUtf8(cli.Output({QStringLiteral("--bills"), QStringLiteral("-"),
                                      QStringLiteral("--format=csv"), SortCatalogue},
                                     bills))
            .split('\n');
    QCOMPARE(lines[1], QStringLiteral("13,Eurotel,Relax,Er,205.034,205.318,410.352,409.563"));
}

// Tied at the lowest price, every tariff is marked '*' and ranked 1, in either order.
void CliTest::everyCheapestIsMarkedWhereverItStands()
{
    CliRunner cli;
    // No usage: the six tariffs without a fee cost 0.
    Quantities none;
    none.fill(QStringLiteral("0"));
    const QSet<QString> freeOfFees = {"Go Original", "Go Quatro",      "Go Fun",
                                      "Oskarta",     "Twist Standart", "Twist SMS"};
    for (const QString &order : {QStringLiteral("--sort=price"), SortCatalogue}) {
        QSet<QString> marked;
        const QStringList lines =
            QString::fromUtf8(cli.Output(Arguments(none) << order)).split('\n', Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList cells =
                lines[i].mid(1).trimmed().split(QRegularExpression(QStringLiteral(" {2,}")));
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
    for (qsizetype i = 1; i < lines.size(); ++i)
        QCOMPARE(lines[i].startsWith('*'), lines[i].contains(QStringLiteral("Go Quatro")));
}

// A bill's label holding a quote, the CSV separator or a line end reads back from every format.
void CliTest::labelsSurviveEveryFormat()
{
    CliRunner cli;
    const QStringList labels = {QStringLiteral("leden, únor"), QStringLiteral("\"zima\" 2026"),
                                QStringLiteral("a\\b")};
    QByteArray bills;
    for (const QString &label : labels)
        bills += "\"" + QString(label).replace("\"", "\"\"").toUtf8() + "\";1;;;;;;;;;;;;;\n";
    const QStringList source = {QStringLiteral("--bills"), QStringLiteral("-")};
    const QJsonObject json =
        QJsonDocument::fromJson(
            cli.Output(source + QStringList{QStringLiteral("--format=json")}, bills))
            .object();
    QCOMPARE(json[QStringLiteral("radky")].toArray(), QJsonArray::fromStringList(labels));
    const QString header =
        QString::fromUtf8(cli.Output(source + QStringList{QStringLiteral("--format=csv")}, bills))
            .section('\n', 0, 0);
    QCOMPARE(header,
             QStringLiteral(
                 R"(poradi,operator,tarif,kod,"leden, únor","""zima"" 2026",a\b,celkem,rozdil)"));
    // In the table a tab in a label is shown, not obeyed.
    const QString table = QString::fromUtf8(cli.Output(source, "\"a\tb\";1;;;;;;;;;;;;;\n"));
    QVERIFY2(table.section('\n', 0, 0)
                 .contains(QRegularExpression(QStringLiteral(" a\\\\tb +Celkem +Rozdíl$"))),
             qPrintable(table.section('\n', 0, 0)));
}

// Rows that are no bills (blank rows a spreadsheet writes at the end, a row of sums) are left
// out and named on standard error; a first bill written all as "-" is a bill of no usage.
void CliTest::billsAsSpreadsheetsWriteThem()
{
    CliRunner cli;
    const QByteArray bills = "mesic;EuS;EuM;EuN;OsS;OsM;OsN;TmS;TmM;TmN;TeS;TeM;TeN;WAP;SMS\n"
                             "2026-01;10;20;30;5;0;0;0;0;7;1;0;0;3;25\n"
                             "Celkem;10;20;30;5;0;0;0;0;7;1;0;0;3;25\n"
                             ";;;;;;;;;;;;;;\n;;;;;;;;;;;;;;\n";
    const CliRunner::Result result = cli.Run({QStringLiteral("--bills"), QStringLiteral("-"),
                                              QStringLiteral("--format=json"), SortCatalogue},
                                             bills);
    QCOMPARE(result.exitCode, 0);
    const QJsonObject json = QJsonDocument::fromJson(result.out).object();
    QCOMPARE(json[QStringLiteral("radky")].toArray(), QJsonArray({QStringLiteral("2026-01")}));
    QCOMPARE(JsonPrices(json[QStringLiteral("tarify")].toArray(), "celkem"),
             ModelPrices(Months[0]));
    const QString notes = QString::fromUtf8(result.err);
    QVERIFY2(notes.contains(QStringLiteral("Celkem")) && notes.contains(QStringLiteral("4–5")),
             qPrintable(notes));

    // A first row of "-" only: a bill of no usage, each tariff at its fee.
    Quantities dashes;
    dashes.fill(QStringLiteral("-"));
    Quantities none;
    none.fill(QString());
    const QJsonObject alone =
        QJsonDocument::fromJson(cli.Output({QStringLiteral("--bills"), QStringLiteral("-"),
                                            QStringLiteral("--format=json"), SortCatalogue},
                                           Line(Arguments(dashes), QLatin1Char(';')) +
                                               Line(Arguments(Months[0]), QLatin1Char(';'))))
            .object();
    QCOMPARE(alone[QStringLiteral("radky")].toArray().size(), 2);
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
    QCOMPARE(result.err.count('\n'), 2); // the sum row and the blank rows, one note each
    const Quantities march = {"8", "15", "20", "6", "", "", "2", "", "5", "1", "", "", "1", "30"};
    const Quantities february = {"12", "18", "25", "4.5", "0", "0", "1",
                                 "0",  "6",  "2",  "0",   "0", "0", "40"};
    const Prices first = ExactPrices(Months[0]), second = ExactPrices(february),
                 third = ExactPrices(march);
    const QJsonArray tariffs = json[QStringLiteral("tarify")].toArray();
    for (std::size_t i = 0; i < TariffCount; ++i)
        QCOMPARE(tariffs[qsizetype(i)].toObject()[QStringLiteral("celkem")].toDouble(),
                 Shown(double(static_cast<long double>(first[i]) + second[i] + third[i])));
}

void CliTest::failedOutputIsAnError_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("bills");
    QTest::addColumn<int>("failAfter");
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
    for (int month = 0; month < 1200; ++month)
        file += Line(Arguments(Months[std::size_t(month % 3)]), QLatin1Char(';'));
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
    QCOMPARE(QString::fromUtf8(result.err),
             QStringLiteral("sazbomer-cli: zápis na standardní výstup selhal: %1\n")
                 .arg(QString::fromLocal8Bit(std::strerror(ENOSPC))));
}

QTEST_GUILESS_MAIN(CliTest)
#include "CliTest.moc"
