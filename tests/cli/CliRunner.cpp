#include "CliRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace
{

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) < 0)
        QTest::qFail(qPrintable(QStringLiteral("cannot write ") + path), __FILE__, __LINE__);
}

} // namespace

CliRunner::CliRunner()
{
    QDir(dir_.path()).mkpath(QStringLiteral("config"));
    QDir(dir_.path()).mkpath(QStringLiteral("work"));
}

QString CliRunner::UserTariffFile() const
{
    return dir_.filePath(QStringLiteral("config/Rodaro/RODARO.INI"));
}

void CliRunner::WriteUserTariffFile(const QByteArray &contents) const
{
    WriteAll(UserTariffFile(), contents);
}

QString CliRunner::WriteFile(const QString &name, const QByteArray &contents) const
{
    const QString path = dir_.filePath(QStringLiteral("work/") + name);
    WriteAll(path, contents);
    return path;
}

CliRunner::Result CliRunner::Run(const QStringList &arguments, const QByteArray &input) const
{
    const QByteArray tariffFileBefore = ReadAll(UserTariffFile());
    const bool tariffFileExisted = QFile::exists(UserTariffFile());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("work")));
    environment.insert(QStringLiteral("LANG"), lang_);
    for (const char *name : {"LC_ALL", "LC_NUMERIC", "LANGUAGE"})
        environment.remove(QString::fromLatin1(name));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir_.filePath(QStringLiteral("work")));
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

    QTest::qVerify(QFile::exists(UserTariffFile()) == tariffFileExisted &&
                       ReadAll(UserTariffFile()) == tariffFileBefore,
                   "user's tariff file untouched", "the run changed the user's tariff file",
                   __FILE__, __LINE__);
    return result;
}

QByteArray CliRunner::Output(const QStringList &arguments, const QByteArray &input) const
{
    const Result result = Run(arguments, input);
    if (result.exitCode != 0 || !result.err.isEmpty())
        QTest::qFail(qPrintable(QStringLiteral("sazbomer-cli %1 ended with %2: %3")
                                    .arg(arguments.join(QLatin1Char(' ')))
                                    .arg(result.exitCode)
                                    .arg(QString::fromUtf8(result.err))),
                     __FILE__, __LINE__);
    return result.out;
}

QJsonArray CliRunner::JsonTariffs(const QStringList &arguments, const QByteArray &input) const
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(
        Output(arguments + QStringList{QStringLiteral("--format"), QStringLiteral("json")}, input),
        &error);
    if (error.error != QJsonParseError::NoError)
        QTest::qFail(qPrintable(QStringLiteral("not JSON: ") + error.errorString()), __FILE__,
                     __LINE__);
    return document.object().value(QStringLiteral("tarify")).toArray();
}
