/*
 * Runs the built program as a child process with a controlled environment and working directory,
 * writes the input, closes its standard input and waits up to a minute. It then returns the exit
 * code and both streams; a failed start or a timeout fails the test.
 */
#include "CliRunner.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

CliRunner::Result CliRunner::RunProgram(const QStringList &arguments, const QByteArray &input) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigDirectory());
    environment.insert(QStringLiteral("HOME"), WorkDirectory());
    environment.insert(QStringLiteral("LANG"), Language());
    // These would override LANG for messages or numbers, so with them removed LANG alone decides
    // the run's language.
    for (const char *name : {"LC_ALL", "LC_NUMERIC", "LANGUAGE"})
        environment.remove(QString::fromLatin1(name));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(WorkDirectory());
    process.start(QStringLiteral(SAZBOMER_CLI), arguments);
    Result result;
    if (!process.waitForStarted()) {
        QTest::qFail("sazbomer-cli did not start", __FILE__, __LINE__);
        return result;
    }
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60'000)) {
        process.kill();
        process.waitForFinished();
        QTest::qFail("sazbomer-cli did not finish", __FILE__, __LINE__);
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}
