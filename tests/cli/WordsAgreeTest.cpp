// The table of tariffs in every rendering: the bills window's table, the copies of the bills and
// results windows, the chart's description and sazbomer-cli's table, CSV and JSON call each
// column and each mark by the same words. The words are written out here, not taken from the
// program's tables.

#include "CliInProcess.h"

#include "bills/PriceBills.h"
#include "model/Calculation.h"
#include "model/Catalogue.h"
#include "report/BillsExport.h"
#include "report/Csv.h"
#include "report/ResultTexts.h"
#include "report/ResultsExport.h"
#include "tests/common/WorkedExample.h"
#include "ui/BillsTableModel.h"
#include "ui/ChartPicture.h"

#include <QApplication>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <sstream>

namespace
{

// Two months of the worked example: Go Quatro the cheapest (409,3 a month), Na jistotu the
// cheapest of Oskar's, Relax (635,93) the user's own.
const QByteArray Year = WorkedExample::BillLine("leden") + WorkedExample::BillLine("únor");
// Checks that each rendering of the tariff table uses the same Czech words for headings and row
// marks, against word lists written out here. Two months of worked-example bills are priced once.
// They fill a bills window table with Relax as the user's tariff, and its model headers,
// tab-separated copy and CSV copy are compared. Results for the worked usage texts are checked the
// same way. The command line is then run in process under a Czech locale for its table, CSV and
// JSON. The second test compares tooltips, chart bar texts and accessible descriptions for the
// cheapest tariff, the cheapest of Oskar's and the user's own.
const auto &Usage = WorkedExample::Texts;

// Searches the catalogue by UTF-8 name and returns the first match; an unknown name ends the whole
// run through qFatal rather than returning a tariff.
const Tariff &Named(const QString &name)
{
    for (const Tariff &tariff : Tariffs()) {
        if (Utf8(tariff.name) == name)
            return tariff;
    }
    qFatal("no tariff %s", qPrintable(name));
}

BillsPrices PricedYear()
{
    // PriceBills reads a stream, so the bill bytes go in as a std::string; notes it collects are
    // not checked.
    std::istringstream in(Year.toStdString());
    QStringList notes;
    return PriceBills(in, QStringLiteral("rok.csv"), DefaultRateTable(), notes);
}

// Reads each column's horizontal header in the default display role.
QStringList HeaderOf(const QAbstractItemModel &model)
{
    QStringList headings;
    for (int column = 0; column < model.columnCount(); ++column)
        headings << model.headerData(column, Qt::Horizontal).toString();
    return headings;
}

QStringList FirstLine(const QString &text, QChar separator)
{
    // Keeps only the part before the first newline, so with CRLF line ends the last cell keeps its
    // "\r", as the CSV comparison expects.
    return text.section(QLatin1Char('\n'), 0, 0).split(separator);
}

// The headings of the command line's table: cells apart by two spaces or more.
QStringList TableHeadings(const QByteArray &table)
{
    // trimmed drops the indentation, and splitting on two or more spaces keeps a heading such as
    // "Celkem (Kč)" whole despite its single space.
    return QString::fromUtf8(table)
        .section(QLatin1Char('\n'), 0, 0)
        .trimmed()
        .split(QRegularExpression(QStringLiteral(" {2,}")));
}

// The row of the bills window's table that shows a tariff, and its cell in a column.
QString Tip(const BillsTable &table, const QString &tariff, int column)
{
    // Column 2 of the leading model holds the tariff name; the first matching row wins, and "(no
    // row)" makes a failed comparison show the tariff as missing instead of an empty tip.
    const QAbstractItemModel &leading = *table.Leading();
    for (int row = 0; row < leading.rowCount(); ++row) {
        if (leading.index(row, 2).data().toString() == tariff)
            return leading.index(row, column).data(Qt::ToolTipRole).toString();
    }
    return QStringLiteral("(no row)");
}

} // namespace

class WordsAgreeTest : public QObject
{
    Q_OBJECT
private slots:
    void everyRenderingHasTheSameHeadings()
    {
        const BillsPrices prices = PricedYear();
        BillsTable window;
        window.SetBills(prices);
        window.SetMyTariff(&Named(QStringLiteral("Relax")));
        // Both copies take the user's position, so it must be set once SetMyTariff has run.
        const std::optional<std::size_t> mine = window.MyPosition();
        QVERIFY(mine.has_value());

        // The window splits the table: six leading columns here and one column per month in the
        // bills model; the copies put operator and tariff first and the rank last.
        QCOMPARE(HeaderOf(*window.Leading()),
                 (QStringList{"Pořadí", "Operátor", "Tarif", "Celkem (Kč)", "Rozdíl (Kč)",
                              "Oproti mému tarifu (Kč)"}));
        QCOMPARE(HeaderOf(*window.Bills()), (QStringList{"leden", "únor"}));
        QCOMPARE(FirstLine(TabSeparatedBills(prices, window.Totals(), window.Order(), mine),
                           QLatin1Char('\t')),
                 (QStringList{"Operátor", "Tarif", "leden", "únor", "Celkem (Kč)", "Rozdíl (Kč)",
                              "Oproti mému tarifu (Kč)", "Pořadí"}));
        const QString csv = QString::fromUtf8(
            CsvBills(prices, window.Totals(), window.Order(), mine, QStringLiteral("rok.csv"), {}));
        QCOMPARE(FirstLine(csv, CsvSeparator()),
                 (QStringList{"Operátor", "Tarif", "leden", "únor", "Celkem (Kč)", "Rozdíl (Kč)",
                              "Oproti mému tarifu (Kč)", "Pořadí\r"}));

        // The same usage texts are passed as command line arguments further down, so both results
        // renderings describe one calculation.
        const Calculation calculation = Calculate(Usage, DefaultRateTable());
        QCOMPARE(FirstLine(TabSeparatedResults(Summarize(calculation)), QLatin1Char('\t')),
                 (QStringList{"Operátor", "Tarif", "Cena (Kč)", "Rozdíl (Kč)", "Pořadí"}));

        CliInProcess cli;
        // The Czech locale makes the command line print the Czech words compared below.
        cli.SetLanguage(QStringLiteral("cs_CZ.UTF-8"));
        const QString file = cli.WriteFile(QStringLiteral("rok.csv"), Year);
        const QStringList bills{QStringLiteral("--bills"), file, QStringLiteral("--muj-tarif"),
                                QStringLiteral("Relax")};
        // Unlike the window, the command line's table has a "Druh" column and no comparison with
        // the user's tariff.
        QCOMPARE(TableHeadings(cli.Output(bills)),
                 (QStringList{"Pořadí", "Operátor", "Tarif", "Druh", "leden", "únor", "Celkem (Kč)",
                              "Rozdíl (Kč)"}));
        QCOMPARE(TableHeadings(cli.Output(QStringList(Usage.begin(), Usage.end()))),
                 (QStringList{"Pořadí", "Operátor", "Tarif", "Druh", "Cena (Kč)", "Rozdíl (Kč)"}));

        // For other programs, one key per column.
        QCOMPARE(FirstLine(QString::fromUtf8(
                               cli.Output(QStringList(bills) << QStringLiteral("--format=csv"))),
                           QLatin1Char(',')),
                 (QStringList{"poradi", "operator", "tarif", "kod", "leden", "únor", "celkem",
                              "rozdil", "druh", "oproti_memu_tarifu", "uspora"}));
        // Keys of the first tariff object only; they are sorted so the comparison does not depend
        // on their order.
        QStringList keys = cli.JsonTariffs(QStringList(bills) << QStringLiteral("--format=json"))
                               .first()
                               .toObject()
                               .keys();
        keys.sort();
        QCOMPARE(keys,
                 (QStringList{"celkem", "ceny", "druh", "kod", "muj_tarif", "nejlevnejsi",
                              "operator", "oproti_memu_tarifu", "poradi", "rozdil", "tarif"}));
    }

    void everyRenderingMarksTheSameRowsInTheSameWords()
    {
        const BillsPrices prices = PricedYear();
        BillsTable window;
        window.SetBills(prices);
        const Tariff &relax = Named(QStringLiteral("Relax"));
        window.SetMyTariff(&relax);
        const int tariffColumn = 2;
        // Cheapest marks are tips on the rank column; the user's tariff has its tip on the tariff
        // column, two lines joined by a newline.
        QCOMPARE(Tip(window, QStringLiteral("Go Quatro"), 0), QStringLiteral("Nejlevnější tarif"));
        QCOMPARE(Tip(window, QStringLiteral("Na jistotu"), 0),
                 QStringLiteral("Nejlevnější u Oskaru"));
        QCOMPARE(Tip(window, QStringLiteral("Relax"), tariffColumn),
                 QStringLiteral("Můj tarif\nPaušál"));

        // The chart's bars as a screen reader hears them: the bar's name, then its marks.
        QStringList chart;
        // Each bar becomes its name followed by its marks, all joined by ", ", so endsWith below
        // tests the last mark.
        for (const ChartBar &bar : ChartBars(window.Totals(), &relax, ChartAmounts::Sums))
            chart << (QStringList{ChartBarName(bar)} + bar.marks).join(QStringLiteral(", "));
        // A bar is found by the tariff name with a space before it and " (" after it; an unmatched
        // name gives an empty line, which fails endsWith.
        const auto chartLine = [&](const QString &tariff) {
            for (const QString &line : chart) {
                if (line.contains(QStringLiteral(" %1 (").arg(tariff)))
                    return line;
            }
            return QString();
        };
        QVERIFY(
            chartLine(QStringLiteral("Go Quatro")).endsWith(QStringLiteral(", Nejlevnější tarif")));
        QVERIFY(chartLine(QStringLiteral("Na jistotu"))
                    .endsWith(QStringLiteral(", Nejlevnější u Oskaru")));
        QVERIFY(chartLine(QStringLiteral("Relax")).endsWith(QStringLiteral(", Můj tarif")));

        const Calculation calculation = Calculate(Usage, DefaultRateTable());
        const Summary summary = Summarize(calculation);
        // Looks up the tariff's position in the summary and keeps only the first line of its
        // accessible description, the line that holds the mark.
        const auto description = [&](const QString &tariff, std::size_t mine) {
            for (std::size_t position = 0; position < TariffCount; ++position) {
                if (Utf8(summary.lines[position].tariff->name) == tariff)
                    return ResultAccessibleDescription(calculation, summary, position, mine)
                        .section(QLatin1Char('\n'), 0, 0);
            }
            return QString();
        };
        // Compares pointers to the catalogue entry; the loop assumes Relax is among the summary
        // lines.
        std::size_t relaxPosition = 0;
        while (summary.lines[relaxPosition].tariff != &relax)
            ++relaxPosition;
        QCOMPARE(description(QStringLiteral("Go Quatro"), relaxPosition),
                 QStringLiteral("Nejlevnější tarif"));
        QCOMPARE(description(QStringLiteral("Na jistotu"), relaxPosition),
                 QStringLiteral("Nejlevnější u Oskaru"));
        QCOMPARE(description(QStringLiteral("Relax"), relaxPosition), QStringLiteral("Můj tarif"));
    }
};

QTEST_MAIN(WordsAgreeTest)
#include "WordsAgreeTest.moc"
