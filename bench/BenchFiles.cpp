#include "bench/BenchFiles.h"

#include "bench/TariffFileFixture.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

BenchFiles::BenchFiles() : dir_(QDir::current().filePath(QStringLiteral("bench-files-XXXXXX")))
{
    if (!dir_.isValid())
        qFatal("cannot create the benchmarks' directory");
    fullBytes_ = WriteFullTariffFile(Changing());
    WriteFullTariffFile(Settled());
    createdAt_ = std::chrono::steady_clock::now();
}

QString BenchFiles::Changing() const
{
    return dir_.filePath(QStringLiteral("RODARO.INI"));
}

QString BenchFiles::Settled() const
{
    return dir_.filePath(QStringLiteral("settled/RODARO.INI"));
}

QString BenchFiles::SaveTarget() const
{
    return dir_.filePath(QStringLiteral("saved.ini"));
}

QString BenchFiles::PeerSaveTarget() const
{
    return dir_.filePath(QStringLiteral("peer-saved.ini"));
}

void BenchFiles::TouchChanging()
{
    ++touches_;
    const timespec times[2] = {{1'000'000'000 + touches_, 0}, {1'000'000'000 + touches_, 0}};
    utimensat(AT_FDCWD, QFile::encodeName(Changing()).constData(), times, 0);
}

void BenchFiles::WaitUntilSettled() const
{
    std::this_thread::sleep_until(createdAt_ + std::chrono::milliseconds(2500));
}

BenchFiles &Files()
{
    static BenchFiles files;
    return files;
}
