// Crash consistency of the tariff file: a child process saves the 330 rates in a loop, each save
// with new values, and is killed with SIGKILL at a random moment. Every kill must leave a file
// that loads and equals the last completed save or the one before it (the save in flight may
// have completed before its report), never a mix, and no temporary files may pile up.
// SAZBOMER_CRASH_KILLS sets the number of kills (100 by default; scripts/crash-consistency
// runs 1000); the run prints its random seed, and SAZBOMER_CRASH_SEED replays one.

#include "IniStructure.h"
#include "ReliabilitySupport.h"
#include "model/TariffModel.h"
#include "tests/common/SeparatorScope.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

int KillCount()
{
    const char *text = std::getenv("SAZBOMER_CRASH_KILLS");
    return text ? std::max(1, std::atoi(text)) : 100;
}

// The seed of the kill times: SAZBOMER_CRASH_SEED when set, a fresh one otherwise.
std::uint32_t Seed()
{
    if (const char *text = std::getenv("SAZBOMER_CRASH_SEED"))
        return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
    return std::random_device{}();
}

// A running crash_saver with its stdout on a pipe.
class Saver
{
public:
    Saver(const QString &file, long long firstGeneration)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        const QByteArray path = QFile::encodeName(file);
        const std::string first = std::to_string(firstGeneration);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::execl(CRASH_SAVER, CRASH_SAVER, path.constData(), first.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~Saver()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }
    Saver(const Saver &) = delete;
    Saver &operator=(const Saver &) = delete;

    // Waits for the child's next line.
    std::string NextLine()
    {
        std::string line;
        char c = 0;
        while (::read(out_, &c, 1) == 1 && c != '\n')
            line += c;
        if (!line.empty() && line != "ready")
            last_ = std::stoll(line);
        return line;
    }
    bool WaitReady() { return NextLine() == "ready"; }

    // Kills the child; returns the last save it reported as completed.
    std::optional<long long> Kill()
    {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the saver ended by itself, status " << status;
        std::string all;
        char buffer[4096];
        for (ssize_t got; (got = ::read(out_, buffer, sizeof buffer)) > 0;)
            all.append(buffer, static_cast<std::size_t>(got));
        std::size_t start = 0;
        for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
            last_ = std::stoll(all.substr(start, end - start));
        return last_;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::optional<long long> last_;
};

// The generation whose save the file holds, when it holds exactly one of `candidates`.
std::optional<long long> GenerationOfFile(const QByteArray &bytes,
                                          const std::vector<long long> &candidates)
{
    const IniStructure file = ParseIniStructure({bytes.constData(), std::size_t(bytes.size())});
    for (const long long generation : candidates) {
        const IniStructure expected = ExpectedSaveStructure(GenerationTexts(generation));
        if (file.sections == expected.sections && file.entries == expected.entries &&
            file.strayLines.empty())
            return generation;
    }
    return std::nullopt;
}

// The file loads: flag 1, and every rate the value its field was saved with.
void ExpectLoads(const QString &path, long long generation)
{
    const QByteArray before = FileBytes(path);
    TariffModel model(path);
    model.SetDefaultRates();
    const FieldTexts texts = GenerationTexts(generation);
    for (int k = 1; k <= RateCount; ++k)
        ASSERT_EQ(model.Rates()[static_cast<std::size_t>(RateOfField(k).rateIndex())],
                  StrToFloat(texts[static_cast<std::size_t>(k - 1)]))
            << "Edit" << k;
    EXPECT_EQ(FileBytes(path), before) << "loading fell back to the defaults";
}

TEST(CrashConsistencyTest, EveryKillLeavesTheLastOrThePreviousSave)
{
    const SeparatorScope comma(QLatin1Char(','));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("RODARO.INI"));
    TariffModel(path).SaveRates(GenerationTexts(0));
    long long inFile = 0;

    const std::uint32_t seed = Seed();
    std::printf("random seed %u (replay: SAZBOMER_CRASH_SEED=%u)\n", seed, seed);
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    const int kills = KillCount();
    int inFlightCompleted = 0, noSaveReported = 0, mostStrayFiles = 0;
    std::chrono::nanoseconds saveTime{};
    for (int kill = 0; kill < kills; ++kill) {
        const long long first = inFile + 1;
        Saver saver(path, first);
        ASSERT_TRUE(saver.WaitReady());
        if (kill == 0) {
            // The first run measures how long a save takes here (sanitizers slow it down), so
            // that the kills land before, during and between the first few saves.
            const auto start = std::chrono::steady_clock::now();
            for (int save = 0; save < 5; ++save)
                ASSERT_FALSE(saver.NextLine().empty());
            saveTime = (std::chrono::steady_clock::now() - start) / 5;
        } else {
            std::this_thread::sleep_for(std::chrono::nanoseconds(
                std::uniform_int_distribution<long long>(0, 8 * saveTime.count())(random)));
        }
        const std::optional<long long> reported = saver.Kill();

        const std::vector<long long> allowed =
            reported ? std::vector<long long>{*reported, *reported + 1}
                     : std::vector<long long>{inFile, first};
        const std::optional<long long> generation = GenerationOfFile(FileBytes(path), allowed);
        ASSERT_TRUE(generation) << "kill " << kill << ": the file is no whole save of "
                                << allowed.front() << " or " << allowed.back() << ":\n"
                                << FileBytes(path).left(400).toStdString();
        ASSERT_NO_FATAL_FAILURE(ExpectLoads(path, *generation)) << "kill " << kill;
        inFlightCompleted += reported && *generation == *reported + 1;
        noSaveReported += !reported;
        inFile = *generation;

        QStringList stray = EntriesOf(dir.path());
        stray.removeAll(QStringLiteral("RODARO.INI"));
        mostStrayFiles = std::max(mostStrayFiles, int(stray.size()));
        ASSERT_LE(stray.size(), 1)
            << "temporary files pile up: " << stray.join(QLatin1Char(' ')).toStdString();
    }
    // The next completed save leaves the file alone in its folder.
    TariffModel(path).SaveRates(GenerationTexts(inFile + 1));
    EXPECT_EQ(EntriesOf(dir.path()), QStringList{QStringLiteral("RODARO.INI")});

    std::printf("%d kills (a save takes %.1f ms): %d before the first save of the run completed, "
                "%d with the save in flight completed but unreported, at most %d stray file(s) "
                "at once\n",
                kills, std::chrono::duration<double, std::milli>(saveTime).count(), noSaveReported,
                inFlightCompleted, mostStrayFiles);
    RecordProperty("kills", kills);
}

} // namespace

namespace
{

// What a save killed between naming its copy and the rename leaves (a hidden copy under the
// program's own name) is removed by the next save. Nothing else is: not a copy that a living save
// holds, not a link, FIFO or folder under that name, and above all no file of the user's, whatever
// its name. (The sweep used to take any unlocked "RODARO.INI." plus six letters or digits for a
// copy, and a user's "RODARO.INI.backup" or "RODARO.INI.aB3xYz" was deleted at every save.)
TEST(CrashConsistencyTest, OnlyOurOwnAbandonedCopiesAreRemovedAtTheNextSave)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    ASSERT_TRUE(dir.isValid() && outside.isValid());
    const QString path = dir.filePath(QStringLiteral("RODARO.INI"));
    const QStringList abandoned = {QStringLiteral(".RODARO.INI.sazbomer-aB3xYz"),
                                   QStringLiteral(".RODARO.INI.sazbomer-Q9w8E7")};
    const QStringList users = {QStringLiteral("RODARO.INI.backup"),
                               QStringLiteral("RODARO.INI.aB3xYz"),
                               QStringLiteral("RODARO.INI.Q9w8E7"),
                               QStringLiteral(".RODARO.INI.sazbomer-aB3xYz7"),
                               QStringLiteral("OTHER.INI.aB3xYz"),
                               QStringLiteral(".OTHER.INI.sazbomer-aB3xYz"),
                               QStringLiteral(".RODARO.INI.sazbomer-held01")};
    for (const QString &name : abandoned + users)
        ASSERT_TRUE(PutFileBytes(dir.filePath(name), "[ZKOUSKA]\nZkouska=1\n"));
    const int held = ::open(
        QFile::encodeName(dir.filePath(QStringLiteral(".RODARO.INI.sazbomer-held01"))).constData(),
        O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // A link under the copies' name leads out of the folder: neither it nor its target goes.
    const QString target = outside.filePath(QStringLiteral("precious"));
    ASSERT_TRUE(PutFileBytes(target, "mine"));
    const QString link = QStringLiteral(".RODARO.INI.sazbomer-L1nk00");
    ASSERT_TRUE(QFile::link(target, dir.filePath(link)));
    const QString folder = QStringLiteral(".RODARO.INI.sazbomer-D1r000");
    ASSERT_TRUE(QDir(dir.path()).mkdir(folder));

    TariffModel(path).SaveRates(DefaultFieldTexts());
    ::close(held);
    QStringList expected = users;
    expected << QStringLiteral("RODARO.INI") << link << folder;
    expected.sort();
    EXPECT_EQ(EntriesOf(dir.path()), expected);
    for (const QString &name : users)
        EXPECT_EQ(FileBytes(dir.filePath(name)), QByteArray("[ZKOUSKA]\nZkouska=1\n"))
            << name.toStdString();
    EXPECT_EQ(FileBytes(target), QByteArray("mine"));
}

} // namespace
