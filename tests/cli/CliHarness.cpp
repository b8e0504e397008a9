/*
 * Builds the shared half of the CLI test harness: it makes config and work folders in a temporary
 * directory, writes files there, and wraps each subclass run so the test fails when that run
 * changes the user's tariff file. Output and JsonTariffs build on Run, first dropping the reading
 * line from a bills run's standard error and then demanding a clean exit.
 */
#include "CliHarness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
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
    // Parent folders are made first, e.g. config/Rodaro for the tariff file, which the constructor
    // does not create.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) < 0)
        QTest::qFail(qPrintable(QStringLiteral("cannot write ") + path), __FILE__, __LINE__);
}

} // namespace

CliHarness::CliHarness()
{
    QDir(dir_.path()).mkpath(QStringLiteral("config"));
    QDir(dir_.path()).mkpath(QStringLiteral("work"));
}

QString CliHarness::ConfigDirectory() const
{
    return dir_.filePath(QStringLiteral("config"));
}

QString CliHarness::UserTariffFile() const
{
    return dir_.filePath(QStringLiteral("config/Rodaro/RODARO.INI"));
}

void CliHarness::WriteUserTariffFile(const QByteArray &contents) const
{
    WriteAll(UserTariffFile(), contents);
}

QString CliHarness::WorkDirectory() const
{
    return dir_.filePath(QStringLiteral("work"));
}

QString CliHarness::WriteFile(const QString &name, const QByteArray &contents) const
{
    const QString path = QDir(WorkDirectory()).filePath(name);
    WriteAll(path, contents);
    return path;
}

CliHarness::Result CliHarness::Run(const QStringList &arguments, const QByteArray &input) const
{
    const QByteArray tariffFileBefore = ReadAll(UserTariffFile());
    // Existence is checked apart from the bytes, since ReadAll gives an empty array for both a
    // missing file and an empty one.
    const bool tariffFileExisted = QFile::exists(UserTariffFile());
    Result result = RunProgram(arguments, input);
    QTest::qVerify(QFile::exists(UserTariffFile()) == tariffFileExisted &&
                       ReadAll(UserTariffFile()) == tariffFileBefore,
                   "user's tariff file untouched", "the run changed the user's tariff file",
                   __FILE__, __LINE__);
    return result;
}

QByteArray CliHarness::WithoutReadingLine(const QStringList &arguments, const QByteArray &err)
{
    // Only a bills run whose standard error starts with the program's prefix loses its first line;
    // any other error text is returned unchanged.
    if (!arguments.contains(QStringLiteral("--bills")) || !err.startsWith("sazbomer-cli: "))
        return err;
    const qsizetype end = err.indexOf('\n');
    // With no newline the whole text is the reading line, so nothing is left; "sazbomer-cli:
    // read\nwarn\n" becomes "warn\n".
    return end < 0 ? QByteArray() : err.mid(end + 1);
}

QByteArray CliHarness::Output(const QStringList &arguments, const QByteArray &input) const
{
    Result result = Run(arguments, input);
    result.err = WithoutReadingLine(arguments, result.err);
    // A nonzero exit or any error text left after the reading line marks the test failed.
    if (result.exitCode != 0 || !result.err.isEmpty())
        QTest::qFail(qPrintable(QStringLiteral("sazbomer-cli %1 ended with %2: %3")
                                    .arg(arguments.join(QLatin1Char(' ')))
                                    .arg(result.exitCode)
                                    .arg(QString::fromUtf8(result.err))),
                     __FILE__, __LINE__);
    return result.out;
}

QJsonArray CliHarness::JsonTariffs(const QStringList &arguments, const QByteArray &input) const
{
    QJsonParseError error{};
    // The JSON format switch goes after the caller's arguments.
    const QJsonDocument document = QJsonDocument::fromJson(
        Output(arguments + QStringList{QStringLiteral("--format"), QStringLiteral("json")}, input),
        &error);
    if (error.error != QJsonParseError::NoError)
        QTest::qFail(qPrintable(QStringLiteral("not JSON: ") + error.errorString()), __FILE__,
                     __LINE__);
    // A document that is not an object, or has no "tarify" key, yields an empty array.
    return document.object().value(QStringLiteral("tarify")).toArray();
}
