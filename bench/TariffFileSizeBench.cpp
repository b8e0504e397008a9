// The tariff file's cost against its size: a full saved file (the flag and the 330 rates) with a
// section of the user's own keys of 4 KB, 240 KB, 2.6 MB, 8 MB and 26 MB. A load after a change
// beside QSettings reading the same file, a save beside one QSaveFile commit of the same bytes, and
// a start of the model on a file of 4 MB of NUL bytes (a damaged file, which falls back to the
// defaults and rewrites it). Each runs one round untimed first (three for the saves; the first
// touch of fresh memory is no cost of a load or a save). Wall-clock time (a save waits for the
// disk) beside CPU time. The memory of a start: the peak resident size of a process that starts the
// model on a file of a million sections of the user's, above that of a start on the normal file.
// The files live beside the working directory (the build directory), on the disk a user's
// configuration would be on.
//
// tariff_file_bench [Google Benchmark options]

#include "bench/TariffFileFixture.h"

#include "model/Catalogue.h"
#include "model/TariffModel.h"
#include "platform/Conversions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

const QTemporaryDir &Dir()
{
    static const QTemporaryDir dir(QDir::current().filePath(QStringLiteral("bench-size-XXXXXX")));
    if (!dir.isValid())
        qFatal("cannot make the benchmark's folder");
    return dir;
}

QString PathOf(const char *name)
{
    return Dir().filePath(QString::fromLatin1(name));
}

void Put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A section of the user's own keys, about `bytes` long ("Klic123=hodnota 123", 24 bytes a key
// on average at 240 KB).
QByteArray ForeignSection(qsizetype bytes)
{
    QByteArray section = "[Poznamky]\n";
    section.reserve(bytes + 64);
    for (int i = 0; section.size() < bytes; ++i)
        section += "Klic" + QByteArray::number(i) + "=hodnota " + QByteArray::number(i) + "\n";
    return section;
}

// The full saved file followed by the user's section.
const QByteArray &FileWithForeign(qsizetype foreignBytes)
{
    static std::map<qsizetype, QByteArray> files;
    QByteArray &bytes = files[foreignBytes];
    if (bytes.isEmpty())
        bytes = WriteFullTariffFile(PathOf("full.ini")) + "\n" + ForeignSection(foreignBytes);
    return bytes;
}

// The same file with its first rate written otherwise every other time, so that every reader
// must read it again (its size changes too: QSettings trusts a file of the same size and
// modification time).
QByteArray Variant(const QByteArray &bytes, long round)
{
    QByteArray variant = bytes;
    if (round % 2)
        variant.replace("Er__Vs=10.4", "Er__Vs=10.55");
    return variant;
}

void LoadWithQSettings(const QString &path, RateTable &rates)
{
    const QSettings settings(path, QSettings::IniFormat);
    if (settings.value(QStringLiteral("ZKOUSKA/Zkouska")).toInt() != 1)
        return;
    for (const Tariff &tariff : Tariffs()) {
        const QString prefix = QString::fromLatin1(InfoOf(tariff.op).section) + QLatin1Char('/');
        for (int column = 0; column < RateColumnCount; ++column)
            rates[static_cast<std::size_t>(RateIndex(tariff.index, RateColumn(column)))] =
                StrToFloat(
                    settings
                        .value(prefix + QString::fromStdString(RateKey(tariff, RateColumn(column))))
                        .toString());
    }
}

void BM_Load_Changed(benchmark::State &state)
{
    const QByteArray &bytes = FileWithForeign(state.range(0));
    const QString path = PathOf("load.ini");
    Put(path, bytes);
    TariffModel model(path);
    model.SetDefaultRates();
    long round = 0;
    Put(path, Variant(bytes, ++round)); // a round untimed: the first touch of fresh memory
    model.LoadRates();
    for (auto _ : state) {
        state.PauseTiming();
        Put(path, Variant(bytes, ++round));
        state.ResumeTiming();
        model.LoadRates();
        benchmark::DoNotOptimize(model.Rates());
    }
    if (model.Rates()[0] != 10.4 && model.Rates()[0] != 10.55)
        state.SkipWithError("the saved rates were not loaded");
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_Load_QSettings(benchmark::State &state)
{
    const QByteArray &bytes = FileWithForeign(state.range(0));
    const QString path = PathOf("load-peer.ini");
    RateTable rates{};
    long round = 0;
    Put(path, Variant(bytes, ++round)); // a round untimed, as for the program
    LoadWithQSettings(path, rates);
    for (auto _ : state) {
        state.PauseTiming();
        Put(path, Variant(bytes, ++round));
        state.ResumeTiming();
        LoadWithQSettings(path, rates);
        benchmark::DoNotOptimize(rates);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_Save(benchmark::State &state)
{
    const QString path = PathOf("save.ini");
    Put(path, FileWithForeign(state.range(0)));
    TariffModel model(path);
    model.SetDefaultRates();
    const auto texts = DefaultFieldTexts();
    // Three rounds untimed: the first touch of fresh memory. A save holds two texts for a moment
    // (the one it kept from the last save and the new one), and the allocator has room for both
    // only from the third save on.
    for (int round = 0; round < 3; ++round)
        model.SaveRates(texts);
    for (auto _ : state)
        model.SaveRates(texts);
}

bool CommitWithQSaveFile(const QByteArray &bytes)
{
    QSaveFile peer(PathOf("save-peer.ini"));
    return peer.open(QIODevice::WriteOnly) && peer.write(bytes) == bytes.size() && peer.commit();
}

void BM_Save_QSaveFile(benchmark::State &state)
{
    // The very bytes the program's save leaves.
    const QString saved = PathOf("save-bytes.ini");
    Put(saved, FileWithForeign(state.range(0)));
    TariffModel(saved).SaveRates(DefaultFieldTexts());
    QFile file(saved);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read back");
    const QByteArray bytes = file.readAll();
    for (int round = 0; round < 3; ++round) // rounds untimed, as for the program
        CommitWithQSaveFile(bytes);
    for (auto _ : state)
        if (!CommitWithQSaveFile(bytes))
            state.SkipWithError("QSaveFile failed");
}

// The other way a save could go: QSaveFile inside the folder's lock, after reading the file it
// replaces (as a save must, to keep what is not its own), with fchown for owner and group. The
// new text is taken as given, so this is less than such a save would cost.
void BM_Save_QSaveFileLocked(benchmark::State &state)
{
    const QString path = PathOf("save-locked.ini");
    Put(path, FileWithForeign(state.range(0)));
    TariffModel(path).SaveRates(DefaultFieldTexts());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read back");
    const QByteArray bytes = file.readAll();
    file.close();
    const auto save = [&] {
        const int folder =
            ::open(QFile::encodeName(Dir().path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::flock(folder, LOCK_EX);
        QFile current(path);
        const bool read = current.open(QIODevice::ReadOnly) && current.readAll().size() > 0;
        QSaveFile peer(path);
        const bool saved = read && peer.open(QIODevice::WriteOnly) &&
                           ::fchown(int(peer.handle()), ::geteuid(), ::getegid()) == 0 &&
                           peer.write(bytes) == bytes.size() && peer.commit();
        ::close(folder);
        return saved;
    };
    for (int round = 0; round < 3; ++round) // rounds untimed, as for the program
        save();
    for (auto _ : state)
        if (!save())
            state.SkipWithError("QSaveFile failed");
}

// A damaged file of NUL bytes behind a valid flag: a start-up reads it, finds the value no
// number, falls back to the defaults and rewrites the file with the flag 0.
void BM_Start_NulFile(benchmark::State &state)
{
    QByteArray bytes = "[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=";
    bytes.append(QByteArray(state.range(0), '\0'));
    const QString path = PathOf("nul.ini");
    for (auto _ : state) {
        state.PauseTiming();
        Put(path, bytes);
        state.ResumeTiming();
        TariffModel model(path);
        model.SetDefaultRates();
        benchmark::DoNotOptimize(model.Rates());
    }
}

// The peak resident size (KB) of a child process that starts the model on `path` (SetDefaultRates
// reads the file and, for a file with a rate that is no number, writes it back).
long StartPeakKilobytes(const QString &path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        TariffModel model(path);
        model.SetDefaultRates();
        ::_exit(model.Rates()[0] > 0 ? 0 : 1);
    }
    int status = 0;
    rusage usage = {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || status != 0)
        qFatal("the start-up child failed");
    return usage.ru_maxrss;
}

// Memory above a normal start, as a multiple of the file's size. Both children are forked from
// the same process state, so what they share with it cancels out.
void BM_StartMemory_MillionSections(benchmark::State &state)
{
    const QString normal = PathOf("memory-normal.ini");
    const QString large = PathOf("memory-large.ini");
    const QByteArray full = WriteFullTariffFile(normal);
    QByteArray bytes = full + "\n";
    bytes.reserve(14 << 20);
    for (int i = 0; i < 1000000; ++i)
        bytes += "[S" + QByteArray::number(i) + "]\nk=v\n";
    Put(large, bytes);
    long above = 0;
    for (auto _ : state)
        above = StartPeakKilobytes(large) - StartPeakKilobytes(normal);
    state.counters["file_MB"] = double(bytes.size()) / (1 << 20);
    state.counters["above_normal_MB"] = double(above) / 1024;
    state.counters["times_file_size"] = double(above) * 1024 / double(bytes.size());
}

constexpr long ForeignSizes[] = {4 << 10, 240 << 10, 2600 << 10, 8000 << 10, 26000 << 10};

void Sizes(benchmark::internal::Benchmark *b)
{
    for (const long size : ForeignSizes)
        b->Arg(size);
    b->UseRealTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Load_Changed)->Apply(Sizes);
BENCHMARK(BM_Load_QSettings)->Apply(Sizes);
BENCHMARK(BM_Save)->Apply(Sizes);
BENCHMARK(BM_Save_QSaveFile)->Apply(Sizes);
BENCHMARK(BM_Save_QSaveFileLocked)->Apply(Sizes);
BENCHMARK(BM_StartMemory_MillionSections)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Start_NulFile)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    SetDecimalSeparator(QLatin1Char('.')); // QSettings reads "10,4" as a list
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
