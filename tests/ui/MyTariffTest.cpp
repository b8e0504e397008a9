// My tariff against a settings file that is no file, a lock another program holds, and files
// the user may not write: the program never waits for them, says what happened, and keeps the
// choice for the run.

#include "UiTestSupport.h"

#include "app/Forms.h"
#include "model/Catalogue.h"
#include "ui/MainWindow.h"
#include "ui/MyTariff.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace UiTest;

namespace
{

using namespace std::chrono_literals;

const Tariff &Code(std::string_view code)
{
    for (const Tariff &tariff : Tariffs())
        if (tariff.code == code)
            return tariff;
    qFatal("no tariff %s", code.data());
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void MakeFifo(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    QVERIFY2(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0, std::strerror(errno));
}

// Watches a FIFO while a test runs: should anything open it to read and wait there, it is let go
// after a few seconds (a writer opens and closes the FIFO), so that a fault fails the test
// instead of hanging it. Blocked() says whether that happened.
class FifoWatch
{
public:
    explicit FifoWatch(QString path)
        : path_(std::move(path)), thread_([this] {
              std::unique_lock lock(mutex_);
              while (!done_) {
                  done_ = stop_.wait_for(lock, 5s, [this] { return done_; });
                  // Opening for writing without waiting succeeds only when a reader waits.
                  const int fd = ::open(QFile::encodeName(path_).constData(),
                                        O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) {
                      blocked_ = true;
                      ::close(fd);
                  }
              }
          })
    {
    }
    ~FifoWatch()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        stop_.notify_one();
        thread_.join();
    }
    [[nodiscard]] bool Blocked() const { return blocked_; }

private:
    QString path_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool done_ = false;
    std::atomic<bool> blocked_ = false;
    std::thread thread_;
};

// A lock on `path` held as another running program holds it (its own QLockFile, in a thread of
// its own), let go when the object ends or after 20 seconds; ReleasedEarly() says whether the
// time ran out, which means something waited for it.
class HeldLock
{
public:
    explicit HeldLock(const QString &path)
        : thread_([this, path] {
              QLockFile lock(path);
              lock.setStaleLockTime(0);
              const bool locked = lock.tryLock(0);
              std::unique_lock guard(mutex_);
              locked_ = locked;
              ready_ = true;
              changed_.notify_all();
              released_ = !changed_.wait_for(guard, 20s, [this] { return done_; });
          })
    {
        std::unique_lock guard(mutex_);
        changed_.wait(guard, [this] { return ready_; });
    }
    ~HeldLock()
    {
        {
            std::lock_guard guard(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    [[nodiscard]] bool Locked()
    {
        std::lock_guard guard(mutex_);
        return locked_;
    }
    [[nodiscard]] bool ReleasedEarly()
    {
        std::lock_guard guard(mutex_);
        return released_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ready_ = false, locked_ = false, done_ = false, released_ = false;
    std::thread thread_;
};

// `body` run as an ordinary user (nobody), for whom permissions count (the tests run as root),
// in a child process that is killed when it has not answered in 20 seconds. Returns what the
// body returned, or why there is no answer.
std::string AsOrdinaryUser(const std::function<std::string()> &body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string answer;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
             ::setresuid(65534, 65534, 65534) != 0))
            answer = std::string("cannot become nobody: ") + std::strerror(errno);
        else
            answer = body();
        const ssize_t written = ::write(fds[1], answer.data(), answer.size());
        ::_exit(written == ssize_t(answer.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string answer;
    pollfd readable{fds[0], POLLIN, 0};
    bool timedOut = false;
    for (char buffer[4096];;) {
        if (::poll(&readable, 1, 20000) <= 0) {
            timedOut = true;
            break;
        }
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        answer.append(buffer, std::size_t(got));
    }
    ::close(fds[0]);
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return timedOut ? "the child did not answer in 20 s" : answer;
}

QString Reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

class MyTariffTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        QFile::remove(SettingsFilePath());
        QFile::remove(SettingsFilePath() + QStringLiteral(".lock"));
    }

    void aFifoForTheSettingsFileIsToldAtStartUp();
    void whatStandsInTheWayOfAWriteIsToldAndTheChoiceHolds_data();
    void whatStandsInTheWayOfAWriteIsToldAndTheChoiceHolds();
    void aLockHeldByAnotherProgramIsNotWaitedFor();
    void readOnlyFileOrFolderIsTold_data();
    void readOnlyFileOrFolderIsTold();
};

// The program starts, tells why it has no tariff of mine over the main window, and works on.
void MyTariffTest::aFifoForTheSettingsFileIsToldAtStartUp()
{
    const QString path = SettingsFilePath();
    MakeFifo(path);
    FifoWatch watch(path);
    std::optional<Windows> windows;
    const QList<SeenBox> boxes = CollectMessageBoxes([&] {
        windows.emplace();
        windows->ShowMain();
        QTest::qWait(50); // the warning waits for the event loop
    });
    QVERIFY(!watch.Blocked());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes[0].title, QStringLiteral("Upozornění"));
    QCOMPARE(boxes[0].text, QStringLiteral("Soubor s nastavením „%1“ nelze číst: není to obyčejný "
                                           "soubor, ale pojmenovaná roura (FIFO). Váš tarif "
                                           "proto není vybrán.")
                                .arg(path));
    QCOMPARE(boxes[0].owner, static_cast<const QWidget *>(Form1));
    QVERIFY(Form1->isVisible());
}

void MyTariffTest::whatStandsInTheWayOfAWriteIsToldAndTheChoiceHolds_data()
{
    QTest::addColumn<QString>("fifo"); // what is made a FIFO: "" (the file) or ".lock"
    QTest::addColumn<QString>("reason");
    QTest::newRow("the file") << ""
                              << "není to obyčejný soubor, ale pojmenovaná roura (FIFO)";
    QTest::newRow("its lock") << ".lock"
                              << "zámek „%1.lock“: není to obyčejný soubor, ale pojmenovaná "
                                 "roura (FIFO)";
}

// A FIFO appears after the start, in the file's place or its lock's: each choice is told it
// cannot be kept, and holds for the run.
void MyTariffTest::whatStandsInTheWayOfAWriteIsToldAndTheChoiceHolds()
{
    QFETCH(QString, fifo);
    QFETCH(QString, reason);
    const QString path = SettingsFilePath();
    MyTariff mine(nullptr, path);
    QCOMPARE(mine.ReadProblem(), QString());
    MakeFifo(path + fifo);
    FifoWatch watch(path + fifo);
    int changes = 0;
    connect(&mine, &MyTariff::Changed, this, [&] { ++changes; });
    const QString expected =
        QStringLiteral("Volbu vašeho tarifu nelze uložit do souboru „%1“: %2. Platí jen do "
                       "ukončení programu.")
            .arg(path, reason.contains(QLatin1String("%1")) ? reason.arg(path) : reason);
    for (const Tariff *choice : {&Code("Er"), static_cast<const Tariff *>(nullptr)}) {
        const QList<SeenBox> boxes = CollectMessageBoxes([&] { mine.Set(choice); });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, QMessageBox::Warning);
        QCOMPARE(boxes[0].text, expected);
        QCOMPARE(mine.Get(), choice);
    }
    QCOMPARE(changes, 2);
    QVERIFY(!watch.Blocked());
}

// Another program holds the lock and keeps it: the choice is told it cannot be kept a moment
// later, long before that program lets go, and holds; the file is left as it was.
void MyTariffTest::aLockHeldByAnotherProgramIsNotWaitedFor()
{
    const QString path = SettingsFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("[Vysledky]\nMujTarif=Egq\n") > 0);
    file.close();
    MyTariff mine(nullptr, path);
    QCOMPARE(mine.Get(), &Code("Egq"));
    HeldLock held(path + QStringLiteral(".lock"));
    QVERIFY(held.Locked());
    const QList<SeenBox> boxes = CollectMessageBoxes([&] { mine.Set(&Code("Onj")); });
    QVERIFY(!held.ReleasedEarly());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Volbu vašeho tarifu nelze uložit do souboru „%1“: "
                                           "jiný program drží jeho zámek „%1.lock“. Platí jen do "
                                           "ukončení programu.")
                                .arg(path));
    QCOMPARE(mine.Get(), &Code("Onj"));
    QCOMPARE(FileBytes(path), QByteArray("[Vysledky]\nMujTarif=Egq\n"));
}

void MyTariffTest::readOnlyFileOrFolderIsTold_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::newRow("read-only file") << true;
    QTest::newRow("read-only folder, no file") << false;
}

// For an ordinary user: a settings file or folder that may not be written is told with the
// system's reason, and nothing is written.
void MyTariffTest::readOnlyFileOrFolderIsTold()
{
    QFETCH(bool, fileExists);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString folder = home.filePath(QStringLiteral("Rodaro"));
    const QString path = folder + QStringLiteral("/Sazbomer.conf");
    QVERIFY(QDir().mkpath(folder));
    const QByteArray before = "[Vysledky]\nMujTarif=Er\n";
    if (fileExists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(before) > 0);
        file.close();
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
    }
    QVERIFY(::chmod(QFile::encodeName(home.path()).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), fileExists ? 0777 : 0555) == 0);
    const std::string answer = AsOrdinaryUser([&] {
        const StoredTariffCode stored = ReadTariffCode(path);
        return (stored.code + QLatin1Char('|') + WriteTariffCode(path, QStringLiteral("Egq")))
            .toStdString();
    });
    const QString expected =
        QStringLiteral("%1|Volbu vašeho tarifu nelze uložit do souboru „%2“: %3. Platí jen do "
                       "ukončení programu.")
            .arg(fileExists ? QStringLiteral("Er") : QString(), path, Reason(EACCES));
    QCOMPARE(QString::fromStdString(answer), expected);
    QCOMPARE(FileBytes(path), fileExists ? before : QByteArray());
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             fileExists ? QStringList{QStringLiteral("Sazbomer.conf")} : QStringList());
}

SAZBOMER_UI_TEST_MAIN(MyTariffTest)
#include "MyTariffTest.moc"
