// The tariff file never harms what is not ours and never hangs: files of the user's beside the
// tariff file or beside a linked file's target, FIFOs in the file's place or beside it, a line
// without '=', the permissions of the file, and two programs saving at the same moment. Each
// action that could hang runs in a child process under a watchdog. Then what a demanding user's
// machine does to the file: bytes of other systems (line ends, byte order marks, UTF-16, NUL), a
// link whose target is not there yet, a file size limit, a file system whose rename is no single
// step, no /proc, a file the user may not write, a file of another owner.

#include "IniStructure.h"
#include "ReliabilitySupport.h"
#include "model/TariffModel.h"
#include "platform/Exception.h"
#include "platform/FileReplace.h"
#include "report/ErrorTexts.h"
#include "report/TariffFileTexts.h"
#include "tests/common/SeparatorScope.h"

#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sched.h>
#include <string>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace
{

// What the start tells the user of the tariff file, "" when nothing.
QString StartText(const TariffModel &model)
{
    return model.StartProblem() ? TariffFileStartText(*model.StartProblem()) : QString();
}

using namespace std::chrono_literals;

// `body` run in a child process; its text is the failure ("" when it passed).
class Child
{
public:
    explicit Child(const std::function<std::string()> &body)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            std::string failure;
            try {
                failure = body();
            } catch (const std::exception &error) {
                failure = std::string("exception: ") + error.what();
            }
            const ssize_t written = ::write(fds[1], failure.data(), failure.size());
            ::_exit(written == static_cast<ssize_t>(failure.size()) ? 0 : 1);
        }
        ::close(fds[1]);
        out_ = fds[0];
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    ~Child()
    {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }

    // Whether the child still runs (once ended, it is reaped and its status kept).
    bool Running()
    {
        if (!ended_ && ::waitpid(pid_, &status_, WNOHANG) == pid_)
            ended_ = true;
        return !ended_;
    }

    // The watchdog: a child that has not ended after `limit` is killed and reported as hanging.
    std::string Finish(std::chrono::seconds limit = 10s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (Running()) {
            if (std::chrono::steady_clock::now() > deadline)
                return "hangs: still running after " + std::to_string(limit.count()) + " s";
            std::this_thread::sleep_for(10ms);
        }
        pid_ = -1;
        std::string failure;
        char buffer[1024];
        for (ssize_t got; (got = ::read(out_, buffer, sizeof buffer)) > 0;)
            failure.append(buffer, static_cast<std::size_t>(got));
        if (!WIFEXITED(status_) || WEXITSTATUS(status_) != 0)
            return "the child ended with status " + std::to_string(status_) + " " + failure;
        return failure;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

std::string InChildWithWatchdog(const std::function<std::string()> &body)
{
    return Child(body).Finish();
}

std::string SaveError(const QString &path)
{
    try {
        TariffModel(path).SaveRates(DefaultFieldTexts());
    } catch (const Exception &error) {
        return ErrorText(error).toStdString();
    }
    return {};
}

// `count` saves of generations `first`, `first + step`, ...: what failed, or "". The deadline is
// far beyond the time the saves take; it only ends a run that hangs or crawls.
std::string SaveRepeatedly(const QString &path, long long first, long long step, int count)
{
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    for (int saves = 0; saves < count; ++saves) {
        if (std::chrono::steady_clock::now() > deadline)
            return "only " + std::to_string(saves) + " of " + std::to_string(count) +
                   " saves within 120 s";
        try {
            TariffModel(path).SaveRates(GenerationTexts(first + saves * step));
        } catch (const Exception &error) {
            return "save " + std::to_string(saves) + " failed: " + ErrorText(error).toStdString();
        }
    }
    return {};
}

class TariffFileSafetyTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    [[nodiscard]] QString Path(const QString &name = QStringLiteral("RODARO.INI")) const
    {
        return dir_.filePath(name);
    }
    static void MakeFifo(const QString &path)
    {
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    }

    QTemporaryDir dir_;
    SeparatorScope comma_{QLatin1Char(',')};
};

// A link to a file elsewhere: the save replaces the link's target and leaves the files beside
// the target alone, whatever their names. (The sweep used to run in the target's folder and
// delete "notes.txt.backup" beside a linked "notes.txt".)
TEST_F(TariffFileSafetyTest, SaveThroughALinkLeavesTheFilesBesideItsTargetAlone)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const QString target = other.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(PutFileBytes(target, "[ZKOUSKA]\nZkouska=0\n"));
    const QStringList beside = {QStringLiteral("notes.txt.backup"),
                                QStringLiteral("notes.txt.aB3xYz"),
                                QStringLiteral("RODARO.INI.Q9w8E7")};
    for (const QString &name : beside)
        ASSERT_TRUE(PutFileBytes(other.filePath(name), "keep me"));
    ASSERT_TRUE(QFile::link(target, Path()));

    TariffModel(Path()).SaveRates(DefaultFieldTexts());
    EXPECT_TRUE(QFileInfo(Path()).isSymLink());
    EXPECT_EQ(ParseIniStructure(FileBytes(target).toStdString()).entries,
              ExpectedSaveStructure(DefaultFieldTexts()).entries);
    QStringList expected = beside;
    expected << QStringLiteral("notes.txt");
    expected.sort();
    EXPECT_EQ(EntriesOf(other.path()), expected);
    for (const QString &name : beside)
        EXPECT_EQ(FileBytes(other.filePath(name)), QByteArray("keep me")) << name.toStdString();
}

// A FIFO in the tariff file's place reads like a file that cannot be read: the defaults, flag 0,
// at once; a save and a restore refuse with a message naming the file and why. (The start-up
// used to wait for a writer forever in open().)
TEST_F(TariffFileSafetyTest, FifoAsTheTariffFileNeverHangs)
{
    MakeFifo(Path());
    const QString path = Path();
    const std::string failure = InChildWithWatchdog([&]() -> std::string {
        TariffModel model(path);
        model.SetDefaultRates();
        if (model.Rates() != DefaultRateTable() || model.RatesSaved() != 0)
            return "the start-up did not give the defaults";
        const std::string expected = QStringLiteral("Soubor s tarify „%1“ nelze uložit: není to "
                                                    "obyčejný soubor, ale pojmenovaná roura (FIFO)")
                                         .arg(path)
                                         .toStdString();
        if (const std::string got = SaveError(path); got != expected)
            return "save: \"" + got + "\" instead of \"" + expected + "\"";
        try {
            model.RestoreDefaults();
            return "the restore wrote into a FIFO";
        } catch (const Exception &error) {
            if (ErrorText(error).toStdString() != expected)
                return "restore: " + ErrorText(error).toStdString();
        }
        return {};
    });
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(QFileInfo(Path()).exists() && !QFileInfo(Path()).isFile());
}

// FIFOs beside the file under copy-like names (the program's own and the old one) are neither
// opened so as to wait nor removed. (A FIFO named like a copy blocked "Uložit" forever.)
TEST_F(TariffFileSafetyTest, FifosBesideTheFileNeverHangASave)
{
    const QStringList fifos = {QStringLiteral("RODARO.INI.fifo01"),
                               QStringLiteral(".RODARO.INI.sazbomer-fifo01")};
    for (const QString &name : fifos)
        MakeFifo(Path(name));
    const QString path = Path();
    EXPECT_EQ(InChildWithWatchdog([&] { return SaveError(path); }), "");
    QStringList expected = fifos;
    expected << QStringLiteral("RODARO.INI");
    expected.sort();
    EXPECT_EQ(EntriesOf(dir_.path()), expected);
}

// Every line of the user's stays where it stood: a line without '=', a "[name" line without its
// ']', an "=value" line. (A line without '=' used to be dropped at the next save.)
TEST_F(TariffFileSafetyTest, LinesThatHoldNoKeyStayWhereTheyStood)
{
    const QByteArray original = "[ZKOUSKA]\nZkouska=1\n[Mine]\nkeyonly\nk=v\n[half\n=lonely\n"
                                "last=1\n[EUROTEL]\nEr__Vs=x\n";
    ASSERT_TRUE(PutFileBytes(Path(), original));
    TariffModel model(Path());
    model.SetDefaultRates(); // "x" is no number: the restore writes the flag 0
    EXPECT_EQ(FileBytes(Path()), QByteArray(original).replace("Zkouska=1", "Zkouska=0"));

    model.SaveRates(DefaultFieldTexts());
    const QByteArray saved = FileBytes(Path());
    EXPECT_TRUE(saved.startsWith("[ZKOUSKA]\nZkouska=1\n[Mine]\nkeyonly\nk=v\n[half\n=lonely\n"
                                 "last=1\n[EUROTEL]\nEr__Vs=10,4\nEr__Vm="))
        << saved.left(200).toStdString();
}

// The file keeps its permissions across a save; a new file gets those of the umask.
TEST_F(TariffFileSafetyTest, SaveKeepsTheFilesPermissions)
{
    for (const mode_t mode : {mode_t(0640), mode_t(0600), mode_t(0664)}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(PutFileBytes(Path(), "[ZKOUSKA]\nZkouska=0\n"));
        ASSERT_EQ(::chmod(QFile::encodeName(Path()).constData(), mode), 0);
        TariffModel(Path()).SaveRates(DefaultFieldTexts());
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(Path()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
    ASSERT_TRUE(QFile::remove(Path()));
    const mode_t previous = ::umask(027);
    TariffModel(Path()).SaveRates(DefaultFieldTexts());
    ::umask(previous);
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(Path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
}

// Two programs saving 300 times each at the same moment: every save succeeds and every read of the
// file finds one whole save. (One program's sweep could delete the other's fresh copy before it
// was locked, and that save failed with "No such file or directory".)
TEST_F(TariffFileSafetyTest, TwoProgramsSavingAtOnceNeverFail)
{
    const QString path = Path();
    TariffModel(path).SaveRates(GenerationTexts(1));
    Child first([&] { return SaveRepeatedly(path, 2, 2, 300); });
    Child second([&] { return SaveRepeatedly(path, 3, 2, 300); });

    // Meanwhile every read must find one whole save, with the flag and the 330 texts of one
    // generation.
    int reads = 0;
    for (bool saving = true; saving; ++reads) {
        saving = first.Running() || second.Running(); // one more read after the last save
        const IniStructure file = ParseIniStructure(FileBytes(path).toStdString());
        ASSERT_EQ(file.entries.size(), std::size_t(RateCount + 1)) << "read " << reads;
        const std::string generation =
            file.entries[1].value.substr(0, file.entries[1].value.find(','));
        const IniStructure expected =
            ExpectedSaveStructure(GenerationTexts(std::stoll(generation)));
        ASSERT_EQ(file.entries, expected.entries) << "read " << reads;
    }
    EXPECT_EQ(first.Finish(150s), "");
    EXPECT_EQ(second.Finish(150s), "");
    EXPECT_GT(reads, 10);
    EXPECT_EQ(EntriesOf(dir_.path()), QStringList{QStringLiteral("RODARO.INI")});
}

// The program's own line is written in the file's line end and every other byte stays: the
// restore writes only the flag. (Saves used to make every line end LF, drop a leading byte order
// mark, turn a NUL into U+FFFD and a UTF-16 file into UTF-8.)
TEST_F(TariffFileSafetyTest, EveryByteOfTheUsersStays)
{
    const auto utf16 = [](QStringConverter::Encoding encoding, const QString &text) {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder(text));
    };
    const QString wide = QStringLiteral("; Sazby ručně\r\n[ZKOUSKA]\r\nZkouska=%1\r\n");
    struct Case {
        const char *name;
        QByteArray before;
        QByteArray after;
    };
    const Case cases[] = {
        {"CR LF", "; a\r\n[ZKOUSKA]\r\nZkouska=1\r\n; b\r\n",
         "; a\r\n[ZKOUSKA]\r\nZkouska=0\r\n; b\r\n"},
        {"CR LF, a new section", "; a\r\n[Mine]\r\nk=1\r\n",
         "; a\r\n[Mine]\r\nk=1\r\n\r\n[ZKOUSKA]\r\nZkouska=0\r\n"},
        {"CR only, no end on the last line", "[Mine]\rk=1",
         "[Mine]\rk=1\r\r[ZKOUSKA]\rZkouska=0\r"},
        {"mixed line ends", "[ZKOUSKA]\r\nZkouska=1\n; x\r; y", "[ZKOUSKA]\r\nZkouska=0\n; x\r; y"},
        {"the flag added to its section after its last key", "[ZKOUSKA]\r\nother=1",
         "[ZKOUSKA]\r\nother=1\r\nZkouska=0\r\n"},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF[ZKOUSKA]\nZkouska=1\n",
         "\xEF\xBB\xBF[ZKOUSKA]\nZkouska=0\n"},
        {"a byte order mark only", "\xEF\xBB\xBF", "\xEF\xBB\xBF[ZKOUSKA]\nZkouska=0\n"},
        {"NUL and bad UTF-8 in a line of the user's",
         QByteArray("; a\0b\xC3\x28\n[ZKOUSKA]\nZkouska=1\n", 28),
         QByteArray("; a\0b\xC3\x28\n[ZKOUSKA]\nZkouska=0\n", 28)},
        {"UTF-16 LE", utf16(QStringConverter::Utf16LE, wide.arg(1)),
         utf16(QStringConverter::Utf16LE, wide.arg(0))},
        {"UTF-16 BE", utf16(QStringConverter::Utf16BE, wide.arg(1)),
         utf16(QStringConverter::Utf16BE, wide.arg(0))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PutFileBytes(Path(), c.before));
        TariffModel(Path()).RestoreDefaults();
        EXPECT_EQ(FileBytes(Path()), c.after);
    }
    // A full save into a CR LF file with a byte order mark: new lines in CR LF, the mark first.
    ASSERT_TRUE(PutFileBytes(Path(), "\xEF\xBB\xBF; a\r\n[EUROTEL]\r\nEr__Vs=1\r\n"));
    TariffModel(Path()).SaveRates(DefaultFieldTexts());
    const QByteArray saved = FileBytes(Path());
    EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF; a\r\n[EUROTEL]\r\nEr__Vs=10,4\r\nEr__Vm="));
    EXPECT_EQ(saved.count("\n"), saved.count("\r\n"));
    EXPECT_EQ(ParseIniStructure(saved.toStdString()).entries.size(), std::size_t(RateCount + 1));
}

// A link whose target is not there yet (a dotfiles folder, a drive not yet filled): the save
// creates the target and the link stays a link. (A save used to put a plain file in its place.)
TEST_F(TariffFileSafetyTest, ASaveThroughADanglingLinkCreatesItsTarget)
{
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("dotfiles")));
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("config")));
    const QString link = Path(QStringLiteral("config/RODARO.INI"));
    ASSERT_EQ(::symlink("../dotfiles/RODARO.INI", QFile::encodeName(link).constData()), 0);
    TariffModel model(link);
    model.SaveRates(DefaultFieldTexts());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    const QByteArray target = FileBytes(Path(QStringLiteral("dotfiles/RODARO.INI")));
    EXPECT_EQ(ParseIniStructure(target.toStdString()).entries,
              ExpectedSaveStructure(DefaultFieldTexts()).entries);
    model.RestoreDefaults();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(FileBytes(Path(QStringLiteral("dotfiles/RODARO.INI"))).contains("Zkouska=0"));
    EXPECT_EQ(EntriesOf(Path(QStringLiteral("config"))), QStringList{QStringLiteral("RODARO.INI")});
}

// Under a file size limit (ulimit -f) a save is an error the user reads, the file unchanged; in a
// child that ignores SIGXFSZ as the programs' start-up does (PrepareApplication, the command
// line's main), and no more: the save itself leaves the signal alone. (The program used to be
// killed by the signal.)
TEST_F(TariffFileSafetyTest, AFileSizeLimitIsAnErrorNotTheEndOfTheProgram)
{
    const QString path = Path();
    TariffModel(path).SaveRates(DefaultFieldTexts());
    const QByteArray before = FileBytes(path);
    const std::string failure = InChildWithWatchdog([&]() -> std::string {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return "no limit could be set";
        const std::string expected = QStringLiteral("Soubor s tarify „%1“ nelze uložit: %2")
                                         .arg(path, QString::fromLocal8Bit(std::strerror(EFBIG)))
                                         .toStdString();
        if (const std::string got = SaveError(path); got != expected)
            return "\"" + got + "\" instead of \"" + expected + "\"";
        std::signal(SIGXFSZ, SIG_DFL);
        TariffModel(path).RestoreDefaults(); // a save changes no signal: this one ends the child
        return "a write past the limit did not raise SIGXFSZ";
    });
    const std::string killed = "the child ended with status "; // with a core dumped or without
    EXPECT_TRUE(failure == killed + std::to_string(SIGXFSZ) + " " ||
                failure == killed + std::to_string(SIGXFSZ | 0x80) + " ")
        << failure;
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(EntriesOf(dir_.path()), QStringList{QStringLiteral("RODARO.INI")});
}

// A rename as some FUSE and network file systems do it: the old file goes first, the new one
// comes a moment later.
int RenameInTwoSteps(const char *from, const char *to)
{
    ::unlink(to);
    std::this_thread::sleep_for(1ms);
    return ::rename(from, to);
}

// Three programs saving 150 times each on a file system without unnamed files (the O_TMPFILE path
// switched off), whose rename leaves the file missing for a moment: every save succeeds, no save
// takes the missing file for a new one (the user's section survives), no copy is left. (A save used
// to read the file as missing and write it anew without the user's lines, and one program's sweep
// removed another's copy: "No such file or directory".)
TEST_F(TariffFileSafetyTest, ProgramsSavingWhereARenameIsTwoStepsKeepTheUsersLines)
{
    const QString path = Path();
    ASSERT_TRUE(PutFileBytes(path, "; mine\n[Mine]\nkeep=1\n"));
    const auto saver = [&](long long first) {
        return [&, first]() -> std::string {
            ReplaceSeams::rename = &RenameInTwoSteps;
            ReplaceSeams::unnamedCopies = false; // such file systems have no O_TMPFILE
            return SaveRepeatedly(path, first, 3, 150);
        };
    };
    Child first(saver(1));
    Child second(saver(2));
    Child third(saver(3));
    EXPECT_EQ(first.Finish(150s), "");
    EXPECT_EQ(second.Finish(150s), "");
    EXPECT_EQ(third.Finish(150s), "");
    const QByteArray bytes = FileBytes(path);
    EXPECT_TRUE(bytes.startsWith("; mine\n[Mine]\nkeep=1\n")) << bytes.left(100).toStdString();
    EXPECT_EQ(ParseIniStructure(bytes.toStdString()).entries.size(), std::size_t(RateCount + 2));
    EXPECT_EQ(EntriesOf(dir_.path()), QStringList{QStringLiteral("RODARO.INI")});
}

// Loads while another program saves 200 times, where a rename is two steps: a load waits for the
// save's rename to end and so always finds the file, whole. (A load could find no file and start
// with the defaults.)
TEST_F(TariffFileSafetyTest, LoadsNeverFindTheFileMissingDuringASave)
{
    const QString path = Path();
    TariffModel(path).SaveRates(GenerationTexts(1));
    Child saver([&]() -> std::string {
        ReplaceSeams::rename = &RenameInTwoSteps;
        ReplaceSeams::unnamedCopies = false;
        return SaveRepeatedly(path, 2, 1, 200);
    });
    int reads = 0;
    for (bool saving = true; saving; ++reads) {
        saving = saver.Running();
        const IniText text = TIniFile(path).Read();
        ASSERT_FALSE(text.Failure()) << "read " << reads << ": " << text.Failure()->what();
        ASSERT_EQ(text.ReadInteger("ZKOUSKA", "Zkouska", 0), 1) << "read " << reads;
        ASSERT_TRUE(text.Find("OSKAR", "Ooo__S")) << "read " << reads;
    }
    EXPECT_EQ(saver.Finish(150s), "");
    EXPECT_GT(reads, 10);
}

// A system without /proc (a container, a chroot): saves work. (Every save used to fail, naming
// its copy through /proc/self/fd.)
TEST_F(TariffFileSafetyTest, SavesNeedNoProc)
{
    const QString path = Path();
    const std::string result = InChildWithWatchdog([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::umount2("/proc", MNT_DETACH) != 0)
            return "skip: /proc cannot be unmounted here";
        if (::access("/proc/self", F_OK) == 0)
            return "skip: /proc is still there";
        for (int save = 0; save < 2; ++save)
            if (const std::string error = SaveError(path); !error.empty())
                return error;
        return {};
    });
    if (result.starts_with("skip"))
        GTEST_SKIP() << result;
    EXPECT_EQ(result, "");
    EXPECT_EQ(ParseIniStructure(FileBytes(path).toStdString()).entries.size(),
              std::size_t(RateCount + 1));
}

// `body` run as an ordinary user (nobody), for whom permissions count: the tests run as root.
std::string AsOrdinaryUser(const std::function<std::string()> &body)
{
    return InChildWithWatchdog([&]() -> std::string {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
             ::setresuid(65534, 65534, 65534) != 0))
            return std::string("cannot become nobody: ") + std::strerror(errno);
        return body();
    });
}

// A file the user may not write is refused, although its folder would let a copy replace it; the
// file stays as it was. (Checked as an ordinary user: for root every file is writable.)
TEST_F(TariffFileSafetyTest, AReadOnlyFileIsRefused)
{
    const QString path = Path();
    const QByteArray before = "[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=1,5\n";
    ASSERT_TRUE(PutFileBytes(path, before));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0777), 0);
    const std::string failure = AsOrdinaryUser([&]() -> std::string {
        const std::string expected = QStringLiteral("Soubor s tarify „%1“ nelze uložit: %2")
                                         .arg(path, QString::fromLocal8Bit(std::strerror(EACCES)))
                                         .toStdString();
        if (const std::string got = SaveError(path); got != expected)
            return "save: \"" + got + "\" instead of \"" + expected + "\"";
        try {
            TariffModel(path).RestoreDefaults();
            return "the restore replaced a read-only file";
        } catch (const Exception &error) {
            return ErrorText(error).toStdString() == expected ? std::string() : error.what();
        }
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(EntriesOf(dir_.path()), QStringList{QStringLiteral("RODARO.INI")});
}

// A read-only file holding a rate that is no number, as an ordinary user meets it: the restore
// cannot be written, the built-in rates are in force all the same, the failure is told once (at
// the start), and each calculation's load works without telling it again; the file stays as it
// was. (It used to block every calculation and the bills window.)
TEST_F(TariffFileSafetyTest, AReadOnlyFileWithABadRateBlocksNothing)
{
    const QString path = Path();
    const QByteArray before = "[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=abc\n";
    ASSERT_TRUE(PutFileBytes(path, before));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0777), 0);
    const std::string failure = AsOrdinaryUser([&]() -> std::string {
        TariffModel model(path);
        model.SetDefaultRates();
        const std::optional<TariffStartProblem> &start = model.StartProblem();
        if (!start || start->kind != TariffStartProblem::Kind::RestoreNotSaved)
            return "the failed restore is not told at the start";
        for (int calculation = 0; calculation < 2; ++calculation) {
            try {
                model.LoadRates();
            } catch (const Exception &error) {
                return std::string("a calculation's load raised: ") + error.what();
            }
            if (model.Rates() != DefaultRateTable())
                return "the built-in rates are not in force";
            if (model.TakeUntoldProblem())
                return "the failed restore is told again";
        }
        return {};
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(FileBytes(path), before);
}

// The file keeps its owner and group across a save (where the user may set them: root may).
TEST_F(TariffFileSafetyTest, SaveKeepsTheFilesOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another owner";
    ASSERT_TRUE(PutFileBytes(Path(), "[ZKOUSKA]\nZkouska=0\n"));
    ASSERT_EQ(::chown(QFile::encodeName(Path()).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Path()).constData(), 0640), 0);
    TariffModel(Path()).SaveRates(DefaultFieldTexts());
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(Path()).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, uid_t(65534));
    EXPECT_EQ(st.st_gid, gid_t(65534));
    EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
}

// What an attack on the file found: a file that cannot be read, a restore that cannot be
// written at the start, another program holding the folder's lock, ACLs and extended
// attributes, hard links, a huge file, bytes of an encoding the program does not write.
class TariffFileAttackTest : public TariffFileSafetyTest
{
protected:
    static QString CannotSave(const QString &path, const QString &reason)
    {
        return QStringLiteral("Soubor s tarify „%1“ nelze uložit: %2").arg(path, reason);
    }
    // The messages of a save and of a restore, "" for each that succeeded.
    static std::pair<std::string, std::string> SaveAndRestoreErrors(const QString &path)
    {
        std::string restore;
        try {
            TariffModel(path).RestoreDefaults();
        } catch (const Exception &error) {
            restore = ErrorText(error).toStdString();
        }
        return {SaveError(path), restore};
    }
    static struct stat Status(const QString &path)
    {
        struct stat status = {};
        ::stat(QFile::encodeName(path).constData(), &status);
        return status;
    }
};

const QByteArray SavedRate = "[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=1,5\n";

// A file the user may not read (mode 000): the start says so, once, and goes on with the
// built-in rates; nothing is written. (It used to give the built-in rates in silence.)
TEST_F(TariffFileAttackTest, AnUnreadableFileIsToldAndTheBuiltInRatesHold)
{
    const QString path = Path();
    ASSERT_TRUE(PutFileBytes(path, SavedRate));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0777), 0);
    const std::string failure = AsOrdinaryUser([&]() -> std::string {
        TariffModel model(path);
        model.SetDefaultRates();
        const QString expected =
            QStringLiteral("Soubor s tarify „%1“ nelze přečíst: %2. Počítá se s výchozími sazbami")
                .arg(path, QString::fromLocal8Bit(std::strerror(EACCES)));
        if (StartText(model) != expected)
            return "start: \"" + StartText(model).toStdString() + "\"";
        if (model.Rates() != DefaultRateTable() || model.RatesSaved() != 0)
            return "the start did not give the built-in rates";
        return {};
    });
    EXPECT_EQ(failure, "");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    EXPECT_EQ(FileBytes(path), SavedRate);
}

// A read-only file holding a rate that is no number: the restore of the defaults cannot be
// written, which the start tells while it goes on with the built-in rates. (The start-up used
// to end with the failed restore's message.)
TEST_F(TariffFileAttackTest, AFailedRestoreAtTheStartIsToldAndTheStartGoesOn)
{
    const QString path = Path();
    const QByteArray before = "[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=1,5\nEr__Vm=abc\n";
    ASSERT_TRUE(PutFileBytes(path, before));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0777), 0);
    const std::string failure = AsOrdinaryUser([&]() -> std::string {
        TariffModel model(path);
        try {
            model.SetDefaultRates();
        } catch (const Exception &error) {
            return "the start failed: " + ErrorText(error).toStdString();
        }
        const QString expected =
            QStringLiteral("Soubor s tarify obsahuje sazbu, která není číslo, proto se počítá s "
                           "výchozími sazbami. ") +
            CannotSave(path, QString::fromLocal8Bit(std::strerror(EACCES)));
        if (StartText(model) != expected)
            return "start: \"" + StartText(model).toStdString() + "\"";
        if (model.Rates() != DefaultRateTable() || model.RatesSaved() != 0)
            return "the start did not give the built-in rates";
        return {};
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(FileBytes(path), before);
}

// Another program holding the folder's lock past a short wait: a save and a restore refuse and
// write nothing, a load reads the file all the same. (A save used to wait 10-14 s under load and
// then go on without the lock.)
TEST_F(TariffFileAttackTest, ALockNotWonWritesNothing)
{
    const QString path = Path();
    ASSERT_TRUE(PutFileBytes(path, SavedRate));
    const int folder = ::open(QFile::encodeName(dir_.path()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX), 0); // another open description: another program's lock
    const std::string failure = InChildWithWatchdog([&]() -> std::string {
        TariffModel model(path);
        model.SetDefaultRates();
        if (model.Rates()[RateIndex(0, Vs)] != 1.5)
            return "the load did not read the file";
        const std::string expected =
            CannotSave(path,
                       QStringLiteral("jiný program drží zámek jeho složky, nic se nezapsalo"))
                .toStdString();
        const auto [save, restore] = SaveAndRestoreErrors(path);
        if (save != expected || restore != expected)
            return "save: \"" + save + "\", restore: \"" + restore + "\"";
        return {};
    });
    ::close(folder);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(FileBytes(path), SavedRate);
    EXPECT_EQ(EntriesOf(dir_.path()), QStringList{QStringLiteral("RODARO.INI")});
}

// The file's access ACL and user extended attributes stay, and its mode with them: the group's
// bits show the ACL's mask (rw-) while the owning group itself may only read. (A save dropped
// both; a file system without them skips.)
TEST_F(TariffFileAttackTest, AclAndExtendedAttributesAreKept)
{
    const QString path = Path();
    const QByteArray name = QFile::encodeName(path);
    ASSERT_TRUE(PutFileBytes(path, SavedRate));
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    const auto entry = [](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
        const unsigned char bytes[] = {
            static_cast<unsigned char>(tag),         static_cast<unsigned char>(tag >> 8),
            static_cast<unsigned char>(permissions), 0,
            static_cast<unsigned char>(id),          static_cast<unsigned char>(id >> 8),
            static_cast<unsigned char>(id >> 16),    static_cast<unsigned char>(id >> 24)};
        return QByteArray(reinterpret_cast<const char *>(bytes), 8);
    };
    // user::rw-, user:65534:rw-, group::r--, mask::rw-, other::---
    const QByteArray acl = QByteArray("\x02\0\0\0", 4) + entry(0x01, 6, ~0u) +
                           entry(0x02, 6, 65534) + entry(0x04, 4, ~0u) + entry(0x10, 6, ~0u) +
                           entry(0x20, 0, ~0u);
    if (::setxattr(name.constData(), "user.origin", "hand", 4, 0) != 0)
        GTEST_SKIP() << "no user extended attributes here: " << std::strerror(errno);
    if (::setxattr(name.constData(), "system.posix_acl_access", acl.constData(),
                   std::size_t(acl.size()), 0) != 0)
        GTEST_SKIP() << "no ACLs here: " << std::strerror(errno);
    const mode_t mode = Status(path).st_mode & 07777;
    ASSERT_EQ(mode, mode_t(0660)); // the mask in the group's bits

    TariffModel(path).SaveRates(DefaultFieldTexts());
    const auto attribute = [&](const char *key) {
        char value[256];
        const ssize_t size = ::getxattr(name.constData(), key, value, sizeof value);
        return size < 0 ? QByteArray("<none>") : QByteArray(value, size);
    };
    EXPECT_EQ(attribute("system.posix_acl_access").toHex(), acl.toHex());
    EXPECT_EQ(attribute("user.origin"), QByteArray("hand"));
    EXPECT_EQ(Status(path).st_mode & 07777, mode);
    EXPECT_EQ(ParseIniStructure(FileBytes(path).toStdString()).entries.size(),
              std::size_t(RateCount + 1));
}

// A file with a second name (a hard link) is never split: a save and a restore refuse and say
// why, both names keep one file. (The save used to leave the other name with the old content.)
TEST_F(TariffFileAttackTest, AHardLinkIsNeverSplit)
{
    const QString path = Path();
    const QString other = Path(QStringLiteral("sazby-zaloha.ini"));
    ASSERT_TRUE(PutFileBytes(path, SavedRate));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    const std::string expected =
        CannotSave(path, QStringLiteral("soubor má i jiné názvy (pevné odkazy), které by po "
                                        "uložení dál ukazovaly na staré sazby; nic se nezapsalo"))
            .toStdString();
    const auto [save, restore] = SaveAndRestoreErrors(path);
    EXPECT_EQ(save, expected);
    EXPECT_EQ(restore, expected);
    EXPECT_EQ(Status(path).st_ino, Status(other).st_ino);
    EXPECT_EQ(FileBytes(path), SavedRate);
}

// A file over 64 MB (a sparse one costs no disk) is neither read nor rewritten: the start says
// so and goes on with the built-in rates, a save and a restore refuse. (A 1 GB file took minutes
// and gigabytes, and was then written back dense.)
TEST_F(TariffFileAttackTest, AHugeFileIsRefusedAndNeverRewritten)
{
    const QString path = Path();
    ASSERT_TRUE(PutFileBytes(path, SavedRate));
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), (qint64(64) << 20) + 1), 0);
    const struct stat before = Status(path);
    TariffModel model(path);
    model.SetDefaultRates();
    EXPECT_EQ(StartText(model),
              QStringLiteral("Soubor s tarify „%1“ nelze přečíst: je větší než 64 MB. Počítá se s "
                             "výchozími sazbami")
                  .arg(path));
    EXPECT_EQ(model.Rates(), DefaultRateTable());
    const std::string expected =
        CannotSave(path, QStringLiteral("je větší než 64 MB")).toStdString();
    const auto [save, restore] = SaveAndRestoreErrors(path);
    EXPECT_EQ(save, expected);
    EXPECT_EQ(restore, expected);
    const struct stat after = Status(path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_blocks, before.st_blocks);
}

// Bytes the program does not own stay: a UTF-16 file whose bytes are no UTF-16 (a lone
// surrogate, an odd last byte) is refused, not changed; 8-bit text that starts with the bytes
// of a mark ("ÿþ" in Latin-1) gets 8-bit lines; UTF-16 without a mark gets UTF-16 lines without
// a mark. (A save changed the first two, appended UTF-16 to the third and UTF-8 to the last.)
TEST_F(TariffFileAttackTest, BytesOfAnEncodingAreKeptOrTheWriteRefused)
{
    const auto utf16 = [](QStringConverter::Encoding encoding, const QString &text) {
        QStringEncoder encoder(encoding);
        return QByteArray(encoder(text));
    };
    const QString text = QStringLiteral("[Mine]\r\nk=1\r\n");
    const QString withFlag = text + QStringLiteral("\r\n[ZKOUSKA]\r\nZkouska=0\r\n");
    const QByteArray le = utf16(QStringConverter::Utf16LE, text);
    const QByteArray refused = "refused";
    struct Case {
        const char *name;
        QByteArray before;
        QByteArray after; // "refused": the file as it was
    };
    const Case cases[] = {
        {"UTF-16 with a lone surrogate", "\xFF\xFE" + le + QByteArray("\x00\xD8", 2), refused},
        {"UTF-16 with an odd last byte", "\xFF\xFE" + le + "x", refused},
        {"Latin-1 starting with \xC3\xBF\xC3\xBE", "\xFF\xFE[Mine]\nk=1\n",
         "\xFF\xFE[Mine]\nk=1\n\n[ZKOUSKA]\nZkouska=0\n"},
        {"UTF-16 LE without a mark", le, utf16(QStringConverter::Utf16LE, withFlag)},
        {"UTF-16 BE without a mark", utf16(QStringConverter::Utf16BE, text),
         utf16(QStringConverter::Utf16BE, withFlag)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PutFileBytes(Path(), c.before));
        std::string error;
        try {
            TariffModel(Path()).RestoreDefaults();
        } catch (const Exception &e) {
            error = ErrorText(e).toStdString();
        }
        if (c.after == refused) {
            EXPECT_EQ(error, CannotSave(Path(), QStringLiteral("soubor je v UTF-16, ale obsahuje "
                                                               "bajty, které UTF-16 nejsou, a "
                                                               "uložení by je změnilo; nic se "
                                                               "nezapsalo"))
                                 .toStdString());
            EXPECT_EQ(FileBytes(Path()).toHex(), c.before.toHex());
        } else {
            EXPECT_EQ(error, "");
            EXPECT_EQ(FileBytes(Path()).toHex(), c.after.toHex());
        }
    }
}

} // namespace
