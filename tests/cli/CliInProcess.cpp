#include "CliInProcess.h"

#include "cli/Run.h"
#include "tests/common/SeparatorScope.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <sstream>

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

// Sets an environment variable while it lives.
class EnvironmentScope
{
public:
    EnvironmentScope(const char *name, const QByteArray &value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentScope()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char *name_;
    bool had_;
    QByteArray old_;
};

} // namespace

CliInProcess::CliInProcess()
{
    QCoreApplication::setApplicationName(QStringLiteral("Rodaro"));
    QDir(dir_.path()).mkpath(QStringLiteral("config"));
    QDir(dir_.path()).mkpath(QStringLiteral("work"));
}

QString CliInProcess::UserTariffFile() const
{
    return dir_.filePath(QStringLiteral("config/Rodaro/RODARO.INI"));
}

void CliInProcess::WriteUserTariffFile(const QByteArray &contents) const
{
    WriteAll(UserTariffFile(), contents);
}

QString CliInProcess::WorkDirectory() const
{
    return dir_.filePath(QStringLiteral("work"));
}

QString CliInProcess::WriteFile(const QString &name, const QByteArray &contents) const
{
    const QString path = QDir(WorkDirectory()).filePath(name);
    WriteAll(path, contents);
    return path;
}

CliInProcess::Result CliInProcess::Run(const QStringList &arguments, const QByteArray &input) const
{
    const QByteArray tariffFileBefore = ReadAll(UserTariffFile());
    const bool tariffFileExisted = QFile::exists(UserTariffFile());

    const EnvironmentScope config("XDG_CONFIG_HOME",
                                  QFile::encodeName(dir_.filePath(QStringLiteral("config"))));
    const QString previousDirectory = QDir::currentPath();
    QDir::setCurrent(WorkDirectory());
    const SeparatorScope separator(lang_.startsWith(QStringLiteral("cs_")) ? QLatin1Char(',')
                                                                           : QLatin1Char('.'));
    std::istringstream in(input.toStdString());
    Result result;
    qsizetype written = 0;
    const OutputSink out = [&](std::string_view text) {
        if (failAfter_ > 0 && written + qsizetype(text.size()) > failAfter_) {
            result.out.append(text.data(), failAfter_ - written);
            written = failAfter_;
            return failError_;
        }
        result.out.append(text.data(), qsizetype(text.size()));
        written += qsizetype(text.size());
        return 0;
    };
    const auto err = [&](const QString &text) { result.err += text.toUtf8(); };
    result.exitCode = RunCli(arguments, {in, out, err});
    QDir::setCurrent(previousDirectory);

    QTest::qVerify(QFile::exists(UserTariffFile()) == tariffFileExisted &&
                       ReadAll(UserTariffFile()) == tariffFileBefore,
                   "user's tariff file untouched", "the run changed the user's tariff file",
                   __FILE__, __LINE__);
    return result;
}

QByteArray CliInProcess::Output(const QStringList &arguments, const QByteArray &input) const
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

QJsonArray CliInProcess::JsonTariffs(const QStringList &arguments, const QByteArray &input) const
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
