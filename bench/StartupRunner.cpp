// Measures start-up from outside, as a user experiences it: from the fork of a program to the
// report of its first paint (see FirstPaintProbe.cpp), and its peak resident memory from the
// kernel's accounting of the child. Programs are run in turns, round after round, so that a
// slower stretch of a shared machine falls on all of them alike.
//
// startup_runner [--runs N] [--warmup N] [--tariff-file RELATIVE] NAME=PROGRAM...
// startup_runner --prepare-home DIR   (writes such a home folder and stops; for profiling)
// Every program gets a home folder of its own (HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR) that
// holds a full saved tariff file at RELATIVE (default .config/Rodaro/RODARO.INI); the file
// must still hold the same bytes at the end, or the program has not read what was measured.
// Prints one JSON object.

#include "bench/TariffFileFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The runner's own environment, which ChildEnvironment copies for every program.
extern char **environ;

namespace
{

// One program under measurement, from a NAME=PROGRAM argument. Each vector gets one sample per
// measured round, and warm-up rounds add none. The report comes from the last measured run.
struct Program {
    QString name;
    QByteArray path;
    std::vector<double> paintMs;
    std::vector<double> exitMs;
    std::vector<double> peakRssKb;
    std::vector<double> cpuMs;
    QString report;
};

// Times are milliseconds counted from just before the fork. peakRssKb is ru_maxrss from wait4.
struct RunResult {
    double paintMs = 0;
    double exitMs = 0;
    double peakRssKb = 0;
    double cpuMs = 0; // user and system time of the whole run, to the end of the process
    QString report;
};

// A monotonic clock, so changes to the wall clock cannot shift an interval. For example, 2 s and
// 500000 ns give 2000.5 ms.
double NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

[[noreturn]] void Fail(const QString &why)
{
    std::fprintf(stderr, "startup_runner: %s\n", qPrintable(why));
    std::exit(1);
}

// Copies the environment without the variables the runner sets itself, then appends its own values
// under `home`. XDG_CACHE_HOME is dropped and not replaced, so a program falls back to its default
// under the new HOME.
std::vector<std::string> ChildEnvironment(const QString &home)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        // Each prefix includes the '=', so only the exact variable matches; a name that merely
        // begins with HOME is kept.
        for (const char *own : {"HOME=", "XDG_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "XDG_CACHE_HOME=",
                                "SAZBOMER_BENCH_REPORT_FD="})
            if (entry.starts_with(own))
                goto skip;
        env.push_back(entry);
    // The goto skips the push_back and goes on to the next entry. A label needs a statement, hence
    // the empty one.
    skip:;
    }
    const std::string h = QFile::encodeName(home).toStdString();
    env.push_back("HOME=" + h);
    env.push_back("XDG_CONFIG_HOME=" + h + "/.config");
    env.push_back("XDG_RUNTIME_DIR=" + h + "/runtime");
    // Fd 3 is where RunOnce puts the write end of the report pipe in the child.
    env.push_back("SAZBOMER_BENCH_REPORT_FD=3");
    return env;
}

// Runs `path` once. The arrival of the first bytes on the report pipe is timed as the first paint.
// It then reaps the child for its exit time and usage. The whole runner stops if the program never
// reports or does not exit with 0.
RunResult RunOnce(const QByteArray &path, const std::vector<std::string> &env,
                  const QByteArray &logPath)
{
    // The pointers point into `env`, which outlives the execve. The array is built before the
    // fork, so the child only execs.
    std::vector<char *> envp;
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(path.constData()), nullptr};

    int report[2];
    // Both ends are close-on-exec, so only the copy on fd 3 reaches the program.
    if (pipe2(report, O_CLOEXEC) != 0)
        Fail(QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));

    // Taken before the fork, so fork, exec and loading all count.
    const double start = NowMs();
    const pid_t child = fork();
    if (child < 0)
        Fail(QStringLiteral("fork failed"));
    if (child == 0) {
        dup2(report[1], 3); // dup2 clears close-on-exec on the copy
        // Append mode gathers every run's output in one log. If the open fails, the program keeps
        // the runner's stdout and stderr.
        const int log = open(logPath.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        execve(path.constData(), argv, envp.data());
        // Status 127 means the exec failed. _exit leaves the parent's stdio buffers and atexit
        // handlers alone.
        _exit(127);
    }
    // Without this close, the read below would never see end-of-file if the program ended without
    // reporting.
    close(report[1]);

    RunResult result;
    std::string line;
    char buffer[512];
    // The paint time is taken at the first chunk, not at the newline. Reading stops at the first
    // newline, at end-of-file or on an error; EINTR is retried.
    for (;;) {
        const ssize_t got = read(report[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (line.empty())
            result.paintMs = NowMs() - start;
        line.append(buffer, static_cast<size_t>(got));
        if (line.find('\n') != std::string::npos)
            break;
    }
    close(report[0]);

    int status = 0;
    rusage usage{};
    // Retried on EINTR. The exit time covers the whole run, painting and quitting.
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.exitMs = NowMs() - start;
    result.peakRssKb = static_cast<double>(usage.ru_maxrss);
    // Converts a timeval to milliseconds; for example, 1 s and 250000 µs give 1250 ms.
    const auto ms = [](const timeval &t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    result.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    // Checked only after wait4, so the child is reaped before the runner exits.
    if (line.empty())
        Fail(QStringLiteral("%1 ended without painting (see %2)")
                 .arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(logPath)));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(QStringLiteral("%1 did not exit with 0").arg(QString::fromLocal8Bit(path)));
    result.report = QString::fromUtf8(line).trimmed();
    return result;
}

// Sorts a copy. For example, {5, 1, 3, 2} sorts to 1, 2, 3, 5; n is 4, so the result is (2 + 3) /
// 2 = 2.5.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// min_element and max_element need at least one value. That holds because runs is at least 1 and
// every program gets one sample per measured round.
QJsonObject Summary(const std::vector<double> &values)
{
    return {{QStringLiteral("median"), Median(values)},
            {QStringLiteral("min"), *std::min_element(values.begin(), values.end())},
            {QStringLiteral("max"), *std::max_element(values.begin(), values.end())}};
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 21;
    int warmup = 2;
    QString tariffFile = QStringLiteral(".config/Rodaro/RODARO.INI");
    std::vector<Program> programs;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // Acted on as soon as it is seen, and parsing stops there. A --tariff-file counts only if
        // it came earlier.
        if (arg == QLatin1String("--prepare-home") && i + 1 < argc) {
            const QDir home(QString::fromLocal8Bit(argv[++i]));
            home.mkpath(QStringLiteral("runtime"));
            chmod(QFile::encodeName(home.filePath(QStringLiteral("runtime"))).constData(), 0700);
            WriteFullTariffFile(home.filePath(tariffFile));
            return 0;
        }
        // atoi turns a non-number into 0, which the runs < 1 check rejects. A warm-up of 0 or less
        // means no warm-up rounds.
        if (arg == QLatin1String("--runs") && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (arg == QLatin1String("--warmup") && i + 1 < argc)
            warmup = std::atoi(argv[++i]);
        else if (arg == QLatin1String("--tariff-file") && i + 1 < argc)
            tariffFile = QString::fromLocal8Bit(argv[++i]);
        else if (const qsizetype eq = arg.indexOf(QLatin1Char('=')); eq > 0)
            programs.push_back(
                {arg.left(eq), QFile::encodeName(arg.mid(eq + 1)), {}, {}, {}, {}, {}});
        else
            Fail(QStringLiteral("unknown argument %1").arg(arg));
    }
    if (programs.empty() || runs < 1)
        Fail(QStringLiteral("usage: startup_runner [--runs N] [--warmup N] NAME=PROGRAM..."));

    // Made in the current directory and removed when `home` goes out of scope at the end of main.
    QTemporaryDir home(QDir::current().filePath(QStringLiteral("startup-home-XXXXXX")));
    if (!home.isValid() || !QDir(home.path()).mkpath(QStringLiteral("runtime")))
        Fail(QStringLiteral("cannot create a home folder"));
    // Owner-only access, as the XDG base directory spec requires of a runtime directory.
    chmod(QFile::encodeName(home.filePath(QStringLiteral("runtime"))).constData(), 0700);
    const QString tariffPath = home.filePath(tariffFile);
    const QByteArray tariffBytes = WriteFullTariffFile(tariffPath);
    // All programs and all runs share this one home and environment.
    const auto env = ChildEnvironment(home.path());
    const QByteArray logPath =
        QFile::encodeName(QDir::current().filePath(QStringLiteral("startup.log")));

    // Round r starts with program r mod count. With three programs A, B and C, round 1 runs B, C,
    // A, so each program takes each position in turn.
    for (int round = 0; round < warmup + runs; ++round) {
        for (size_t turn = 0; turn < programs.size(); ++turn) {
            Program &program = programs[(turn + static_cast<size_t>(round)) % programs.size()];
            const RunResult result = RunOnce(program.path, env, logPath);
            // Warm-up runs are still checked by RunOnce but not recorded.
            if (round < warmup)
                continue;
            program.paintMs.push_back(result.paintMs);
            program.exitMs.push_back(result.exitMs);
            program.peakRssKb.push_back(result.peakRssKb);
            program.cpuMs.push_back(result.cpuMs);
            program.report = result.report;
        }
    }

    // Compared once, after every run, against the bytes written before the first run.
    QFile after(tariffPath);
    if (!after.open(QIODevice::ReadOnly) || after.readAll() != tariffBytes)
        Fail(QStringLiteral("the tariff file changed during the runs"));

    // Counts only the measured rounds, not the warm-up.
    QJsonObject out{{QStringLiteral("runs"), runs}};
    QJsonObject results;
    for (const Program &program : programs) {
        results[program.name] = QJsonObject{
            {QStringLiteral("path"), QString::fromLocal8Bit(program.path)},
            {QStringLiteral("report"), program.report},
            {QStringLiteral("first_paint_ms"), Summary(program.paintMs)},
            {QStringLiteral("exit_ms"), Summary(program.exitMs)},
            {QStringLiteral("peak_rss_kb"), Summary(program.peakRssKb)},
            {QStringLiteral("cpu_ms"), Summary(program.cpuMs)},
        };
    }
    out[QStringLiteral("programs")] = results;
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Indented).constData(), stdout);
    return 0;
}
