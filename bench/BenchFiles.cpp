/*
 * Makes a temporary directory under the working directory holding two copies of the full tariff
 * file, one rewritten before reads and one left alone, and hands out the paths the benchmarks read
 * and save to. Files() keeps the one shared instance, made on its first call.
 */
#include "bench/BenchFiles.h"

#include "bench/TariffFileFixture.h"

#include <QDir>
#include <QFile>

#include <thread>

BenchFiles::BenchFiles() : dir_(QDir::current().filePath(QStringLiteral("bench-files-XXXXXX")))
{
    if (!dir_.isValid())
        qFatal("cannot create the benchmarks' directory");
    fullBytes_ = WriteFullTariffFile(Changing());
    otherBytes_ = fullBytes_;
    // The other bytes differ from the full file in one rate only and have the same length; an
    // unchanged copy means the expected rate is absent.
    otherBytes_.replace("Er__Vs=10.4\n", "Er__Vs=10.5\n");
    if (otherBytes_ == fullBytes_)
        qFatal("the full tariff file does not hold the expected first rate");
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
    QFile file(Changing());
    // Odd touches write the other bytes and even ones the original: touch 1 writes 10.5, touch 2
    // writes 10.4. Both versions are the same size, so the check against fullBytes_.size() holds
    // for either.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(touches_ % 2 ? otherBytes_ : fullBytes_) != fullBytes_.size())
        qFatal("cannot rewrite the tariff file");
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
