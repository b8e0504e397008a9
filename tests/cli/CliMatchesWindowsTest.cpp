// One usage typed into the main window and given to sazbomer-cli: the 30 prices of the results
// window and of the command line are the same texts, with the default and with saved rates.

#include "CliRunner.h"
#include "UiTestSupport.h"

#include "app/Forms.h"
#include "model/Catalogue.h"
#include "platform/Conversions.h"
#include "tests/common/WorkedExample.h"
#include "ui/MainWindow.h"
#include "ui/ResultsWindow.h"
#include "ui/TariffLabels.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace UiTest;

namespace
{

const auto &Usage = WorkedExample::Texts;

// Types the usage into Edit1..Edit14, presses "Spočítat" and reads the 30 result labels in the
// order of the results window, and each tariff's difference to the cheapest as its tooltip
// tells it ("0" for the cheapest).
QStringList WindowPrices(QStringList *differences = nullptr)
{
    for (std::size_t i = 0; i < InputFieldCount; ++i)
        QTest::keyClicks(Find<QLineEdit>(Form1, QStringLiteral("Edit%1").arg(i + 1)), Usage[i]);
    QStringList prices;
    const int modals =
        RunWithModals([] { Click(Find<QPushButton>(Form1, QStringLiteral("Button1"))); },
                      [&](QWidget *modal) {
                          if (modal != Form2) {
                              QTest::qFail("not the results window", __FILE__, __LINE__);
                              return;
                          }
                          for (const Tariff *tariff : TariffsInDisplayOrder())
                              prices
                                  << Find<QLabel>(Form2, Utf8(LabelNamesOf(*tariff).price))->text();
                          for (std::size_t i = 0; differences && i < TariffCount; ++i) {
                              const QString line = Form2->ToolTipOf(i).section('\n', 1, 1);
                              *differences << (line.startsWith(QStringLiteral("o "))
                                                   ? line.mid(2).section(QChar(0xA0), 0, 0)
                                                   : QStringLiteral("0"));
                          }
                          Click(Find<QPushButton>(Form2, QStringLiteral("Button1")));
                      });
    if (modals != 1)
        QTest::qFail("the results window did not open", __FILE__, __LINE__);
    return prices;
}

// The price column of the CLI's table in catalogue order, under a Czech locale.
QStringList TablePrices(const CliRunner &cli)
{
    const QStringList arguments = QStringList(Usage.begin(), Usage.end())
                                  << QStringLiteral("--sort=catalogue");
    const QStringList lines =
        QString::fromUtf8(cli.Output(arguments)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList prices;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList cells =
            lines[i].mid(1).trimmed().split(QRegularExpression(QStringLiteral(" {2,}")));
        prices << cells[cells.size() - 2];
    }
    return prices;
}

} // namespace

class CliMatchesWindowsTest : public QObject
{
    Q_OBJECT
private slots:
    void samePricesAsTheResultsWindow_data()
    {
        QTest::addColumn<QByteArray>("tariffFile");
        QTest::newRow("default rates") << QByteArray();
        QTest::newRow("saved rates") << QByteArray("[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=1,37\n"
                                                   "Eo__Jn=0,333\n[T_MOBILE]\nP2__W=7,1\n"
                                                   "[OSKAR]\nOoo__S=0,99\nOr__Vs=3,1\n");
        QTest::newRow("saved rates with a point")
            << QByteArray("[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=1.37\n[OSKAR]\nOoo__S=0.99\n");
    }

    void samePricesAsTheResultsWindow()
    {
        QFETCH(QByteArray, tariffFile);
        Windows windows(tariffFile);
        QStringList differences;
        const QStringList shown = WindowPrices(&differences);
        QCOMPARE(shown.size(), TariffCount);
        QCOMPARE(shown[0] == QStringLiteral("635,93"), tariffFile.isEmpty());

        CliRunner cli;
        if (!tariffFile.isEmpty())
            cli.WriteUserTariffFile(tariffFile);
        cli.SetLanguage(QStringLiteral("cs_CZ.UTF-8"));
        QCOMPARE(TablePrices(cli), shown);

        cli.SetLanguage(QStringLiteral("C.UTF-8"));
        const QJsonArray tariffs = cli.JsonTariffs(QStringList(Usage.begin(), Usage.end())
                                                   << QStringLiteral("--sort=catalogue"));
        QCOMPARE(tariffs.size(), TariffCount);
        for (qsizetype i = 0; i < TariffCount; ++i) // this process writes with a decimal comma
            QCOMPARE(FloatToStr(tariffs[i].toObject()[QStringLiteral("cena")].toDouble()),
                     shown[i]);
        // The CSV's texts are the windows' texts with a decimal point, digit for digit.
        const QStringList csv = QString::fromUtf8(cli.Output(QStringList(Usage.begin(), Usage.end())
                                                             << QStringLiteral("--sort=catalogue")
                                                             << QStringLiteral("--format=csv")))
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(csv.size(), TariffCount + 1);
        for (qsizetype i = 0; i < TariffCount; ++i) {
            const QStringList fields = csv[i + 1].split(QLatin1Char(','));
            QCOMPARE(fields[4], QString(shown[i]).replace(QLatin1Char(','), QLatin1Char('.')));
            QCOMPARE(fields[5],
                     QString(differences[i]).replace(QLatin1Char(','), QLatin1Char('.')));
        }
        QCOMPARE(windows.TariffFileContents(), tariffFile);
    }
};

SAZBOMER_UI_TEST_MAIN(CliMatchesWindowsTest)
#include "CliMatchesWindowsTest.moc"
