// sazbomer-cli as a process: what reaches the exit code and the two streams, where the
// in-process tests cannot look (a full disk, a closed pipe, the C library's language).

#include "CliRunner.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

class CliProcessTest : public QObject
{
    Q_OBJECT
private slots:
    void exitCodesAndStreams_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("standardOutput");
        QTest::addColumn<QString>("standardError"); // its start
        QTest::newRow("a profile") << QStringList{"--profile", "Málo"} << 0 << true << QString();
        QTest::newRow("help") << QStringList{"--help"} << 0 << true << QString();
        QTest::newRow("a bad option") << QStringList{"--bogus"} << 2 << false
                                      << "sazbomer-cli: neznámá volba „--bogus“\nPoužití: ";
        QTest::newRow("bad input") << QStringList{"--bills", "chybi.csv"} << 1 << false
                                   << "sazbomer-cli: soubor „chybi.csv“ nelze číst: ";
    }

    void exitCodesAndStreams()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(bool, standardOutput);
        QFETCH(QString, standardError);
        CliRunner cli;
        const CliRunner::Result result = cli.Run(arguments);
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(!result.out.isEmpty(), standardOutput);
        QVERIFY2(QString::fromUtf8(result.err).startsWith(standardError), result.err.constData());
        QCOMPARE(result.err.isEmpty(), standardError.isEmpty());
    }

    // Under a Czech locale the system's reasons are Czech too, not English inside a Czech
    // sentence.
    void systemReasonsInTheUsersLanguage()
    {
        CliRunner cli;
        cli.SetLanguage(QStringLiteral("cs_CZ.UTF-8"));
        const CliRunner::Result result = cli.Run({"--bills", "chybi.csv"});
        QCOMPARE(QString::fromUtf8(result.err),
                 QStringLiteral("sazbomer-cli: soubor „chybi.csv“ nelze číst: Adresář nebo soubor "
                                "neexistuje\n"));
    }

    // The program sets the C library's locale for its messages: under a Czech one, its
    // decimal comma must not reach the digits a sum of money is rounded from. 1000 SMS in each
    // of two bills: Relax 5 669,50 in all, 4 908,50 more than Odepiš (761).
    void moneyUnderTheUsersLocale()
    {
        CliRunner cli;
        cli.SetLanguage(QStringLiteral("cs_CZ.UTF-8"));
        const QByteArray bill = ";;;;;;;;;;;;;1000\n";
        const QString table = QString::fromUtf8(cli.Output({"--bills", "-"}, bill + bill));
        const QString nbsp(QChar(0xA0));
        QVERIFY2(table.contains(QRegularExpression(QStringLiteral(" Relax .* 5") + nbsp +
                                                   QStringLiteral("669,50 +4") + nbsp +
                                                   QStringLiteral("908,50\n"))),
                 qPrintable(table));
    }

    // A full disk: standard output cannot be written, and the run says so with exit code 1.
    void fullDiskIsAnError()
    {
        for (const char *format : {"table", "csv", "json"}) {
            QProcess process;
            process.setStandardOutputFile(QStringLiteral("/dev/full"));
            process.start(QStringLiteral(SAZBOMER_CLI_PATH),
                          {"--defaults", "--profile", "Málo", "--format", format});
            QVERIFY(process.waitForFinished(60'000));
            QCOMPARE(process.exitCode(), 1);
            const QString error = QString::fromUtf8(process.readAllStandardError());
            QVERIFY2(error.startsWith(QStringLiteral("sazbomer-cli: zápis na standardní výstup "
                                                     "selhal: ")),
                     qPrintable(error));
        }
    }

    // Under `| head` the reader goes away early: the run ends without a word on standard error.
    void closedPipeEndsQuietly()
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(
            QStringLiteral("/bin/sh"),
            {"-c", QStringLiteral("seq 20000 | sed 's/$/;2;3;4;5;6;7;8;9;10;11;12;13;14/' "
                                  "| '%1' --defaults --bills - --format csv | "
                                  "head -c 10 >/dev/null")
                       .arg(QStringLiteral(SAZBOMER_CLI_PATH))});
        QVERIFY(process.waitForFinished(60'000));
        // How the file was read and nothing more: no message of the closed pipe.
        QCOMPARE(process.readAllStandardError(),
                 QByteArray("sazbomer-cli: <stdin>: bez záhlaví, sloupce podle pořadí, 20000 "
                            "vyúčtování\n"));
    }
};

QTEST_GUILESS_MAIN(CliProcessTest)
#include "CliProcessTest.moc"
