/*
 * Runs RunCli inside the test process and collects its exit code and both streams into a Result.
 * For each run, XDG_CONFIG_HOME points at the harness's configuration folder and the work
 * directory becomes current. The environment and separator scopes undo themselves on return, while
 * the current directory is put back by hand after RunCli. Standard input is the given bytes, and
 * standard output goes through a sink that FailOutputAfter can make fail.
 */
#include "CliInProcess.h"

#include "cli/Run.h"
#include "tests/common/SeparatorScope.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <sstream>

namespace
{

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
}

CliInProcess::Result CliInProcess::RunProgram(const QStringList &arguments,
                                              const QByteArray &input) const
{
    const EnvironmentScope config("XDG_CONFIG_HOME", QFile::encodeName(ConfigDirectory()));
    const QString previousDirectory = QDir::currentPath();
    QDir::setCurrent(WorkDirectory());
    // Any language starting with "cs_" gives a decimal comma and every other one a point:
    // "cs_CZ.UTF-8" gives ',', while "C.UTF-8" and "en_US.UTF-8" give '.'.
    const SeparatorScope separator(Language().startsWith(QStringLiteral("cs_")) ? QLatin1Char(',')
                                                                                : QLatin1Char('.'));
    std::istringstream in(input.toStdString());
    Result result;
    qsizetype written = 0;
    const OutputSink out = [&](std::string_view text) {
        // With failAfter_ 10 and 8 bytes written, a 5-byte text keeps 2 of its bytes and fails;
        // every later call keeps none and fails again.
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
    return result;
}
