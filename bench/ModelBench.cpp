// Benchmarks of the calculation run and of the tariff file, each beside a peer measured in the
// same run. Wall-clock time throughout: a save waits for the disk.

#include "bench/BenchFiles.h"
#include "bench/TariffFileFixture.h"

#include "model/Calculation.h"
#include "model/Catalogue.h"
#include "model/Pricing.h"
#include "model/TariffModel.h"
#include "model/Usage.h"
#include "platform/Conversions.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QSettings>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace
{

// The reading that QSettings offers for the same file: the flag, then the 330 texts in data
// order, each converted with the program's own StrToFloat.
void LoadWithQSettings(const QString &path, RateTable &rates)
{
    // Returns without touching `rates` unless the ZKOUSKA/Zkouska flag reads 1, so a file without
    // the flag leaves the previous values in place.
    const QSettings settings(path, QSettings::IniFormat);
    if (settings.value(QStringLiteral("ZKOUSKA/Zkouska")).toInt() != 1)
        return;
    for (const Tariff &tariff : Tariffs()) {
        // QSettings reads an INI group as a key prefix, so each key becomes the operator's
        // section, a slash and the rate key.
        const QString prefix = Utf8(InfoOf(tariff.op).section) + QLatin1Char('/');
        for (int column = 0; column < RateColumnCount; ++column) {
            const QString key =
                prefix + QString::fromStdString(RateKey(tariff, RateColumn(column)));
            // Each tariff and column lands in its own slot of the flat table through RateIndex; a
            // missing key reads as an empty string handed to StrToFloat.
            rates[static_cast<std::size_t>(RateIndex(tariff.index, RateColumn(column)))] =
                StrToFloat(settings.value(key).toString());
        }
    }
}

// ---- P4: LoadRates of a full saved file vs QSettings --------------------------------------

void BM_P4_LoadRates_Changed(benchmark::State &state)
{
    // The model is built once; the rewrite of the file is kept out of the timing, so each
    // iteration times LoadRates alone.
    TariffModel model(Files().Changing());
    for (auto _ : state) {
        state.PauseTiming();
        // New bytes before every read mean each load parses a file it has not seen in the previous
        // pass.
        Files().TouchChanging();
        state.ResumeTiming();
        model.LoadRates();
        benchmark::DoNotOptimize(model.Rates());
    }
}
BENCHMARK(BM_P4_LoadRates_Changed)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_P4_QSettings_Changed(benchmark::State &state)
{
    // One table is reused across iterations; only the time of reading and converting is measured.
    RateTable rates{};
    for (auto _ : state) {
        state.PauseTiming();
        Files().TouchChanging();
        state.ResumeTiming();
        LoadWithQSettings(Files().Changing(), rates);
        benchmark::DoNotOptimize(rates);
    }
}
BENCHMARK(BM_P4_QSettings_Changed)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_P4_LoadRates_Settled(benchmark::State &state)
{
    // Sleeps until 2.5 s after the bench files were made, then builds the model on the untouched
    // copy.
    Files().WaitUntilSettled();
    TariffModel model(Files().Settled());
    // One load outside the timed loop, so every timed load reads a file the model has read before.
    model.LoadRates();
    for (auto _ : state) {
        model.LoadRates();
        benchmark::DoNotOptimize(model.Rates());
    }
}
BENCHMARK(BM_P4_LoadRates_Settled)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_P4_QSettings_Settled(benchmark::State &state)
{
    Files().WaitUntilSettled();
    RateTable rates{};
    for (auto _ : state) {
        LoadWithQSettings(Files().Settled(), rates);
        benchmark::DoNotOptimize(rates);
    }
}
BENCHMARK(BM_P4_QSettings_Settled)->UseRealTime()->Unit(benchmark::kMicrosecond);

// ---- P3: one calculation run --------------------------------------------------------------

// The work of "Spočítat" up to the showing of the results window: reload of the file, the 14
// input texts read, 30 prices computed and written into 30 labels. Two usages alternate so
// that every label really changes, as it does between two runs of a user.
class CalculationRun
{
public:
    // Default rates are in force before any run; the line edits are children of one widget and the
    // labels of another, so those two widgets delete them.
    explicit CalculationRun(const QString &tariffFile) : model_(tariffFile)
    {
        model_.SetDefaultRates();
        for (auto &field : inputs_) {
            field = new QLineEdit(&mainWindow_);
            field->setMaxLength(5);
        }
        for (auto &label : prices_)
            label = new QLabel(QStringLiteral("0"), &resultsWindow_);
    }

    void FillInputs(int variant)
    {
        // The first usage fills every field; the second leaves some empty and has one decimal,
        // written with a comma here and turned into the system's decimal separator below.
        static constexpr std::array<std::array<const char *, InputFieldCount>, 2> Usages = {{
            {"120", "80", "30", "25", "10", "5", "40", "20", "10", "60", "30", "15", "12", "150"},
            {"35", "12,5", "", "7", "", "", "90", "45", "", "", "18", "3", "", "40"},
        }};
        for (int i = 0; i < InputFieldCount; ++i)
            inputs_[static_cast<std::size_t>(i)]->setText(
                QString::fromLatin1(
                    Usages[static_cast<std::size_t>(variant)][static_cast<std::size_t>(i)])
                    .replace(QLatin1Char(','), DecimalSeparator()));
    }

    void Run()
    {
        // The reload comes first, as in a user's run, so the prices use the rates the file holds
        // at that moment.
        model_.LoadRates();
        std::array<QString, InputFieldCount> texts;
        for (int i = 0; i < InputFieldCount; ++i)
            texts[static_cast<std::size_t>(i)] = inputs_[static_cast<std::size_t>(i)]->text();
        // Result i is written into label i, so the results keep the order of the labels.
        const Calculation calculation = Calculate(texts, model_.Rates());
        for (std::size_t i = 0; i < prices_.size(); ++i)
            prices_[i]->setText(FloatToStr(calculation.results[i].price));
    }

private:
    TariffModel model_;
    QWidget mainWindow_;
    QWidget resultsWindow_;
    // Raw pointers only: the widgets above own the fields and labels.
    std::array<QLineEdit *, InputFieldCount> inputs_{};
    std::array<QLabel *, TariffCount> prices_{};
};

void BM_P3_CalculationRun_Changed(benchmark::State &state)
{
    CalculationRun run(Files().Changing());
    int variant = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Files().TouchChanging();
        // `variant ^= 1` flips between 1 and 0, so the runs use usages 1, 0, 1, … and every label
        // changes between two runs.
        run.FillInputs(variant ^= 1);
        state.ResumeTiming();
        run.Run();
    }
}
BENCHMARK(BM_P3_CalculationRun_Changed)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_P3_CalculationRun_Settled(benchmark::State &state)
{
    Files().WaitUntilSettled();
    CalculationRun run(Files().Settled());
    int variant = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Only the filling of the inputs is paused out; the file stays settled, so the timed run
        // differs from the changed case in the bytes read.
        run.FillInputs(variant ^= 1);
        state.ResumeTiming();
        run.Run();
    }
}
BENCHMARK(BM_P3_CalculationRun_Settled)->UseRealTime()->Unit(benchmark::kMicrosecond);

// ---- P5: a save of the 330 field texts vs one QSaveFile commit of the same bytes ----------

void BM_P5_SaveRates(benchmark::State &state)
{
    // A first save outside the loop creates the target, so every timed save replaces an existing
    // file.
    TariffModel model(Files().SaveTarget());
    const auto texts = DefaultFieldTexts();
    model.SaveRates(texts);
    for (auto _ : state)
        model.SaveRates(texts);
}
BENCHMARK(BM_P5_SaveRates)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_P5_QSaveFile(benchmark::State &state)
{
    const QByteArray &bytes = Files().FullBytes();
    for (auto _ : state) {
        // The peer writes the same full bytes with a single commit and no added syncs.
        QSaveFile file(Files().PeerSaveTarget());
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            state.SkipWithError("QSaveFile failed");
    }
}
BENCHMARK(BM_P5_QSaveFile)->UseRealTime()->Unit(benchmark::kMicrosecond);

// ---- Where the time of a save goes: the peer's commit with the syncs the tariff file adds --

enum SyncStep { FsyncBeforeCommit = 1, FdatasyncBeforeCommit = 2, FsyncDirectoryAfter = 4 };

// The bits of `steps` pick the added syncs; for example 5 = FsyncBeforeCommit |
// FsyncDirectoryAfter syncs the written file before the commit and its directory after it.
void SaveWithSteps(benchmark::State &state, int steps)
{
    const QByteArray &bytes = Files().FullBytes();
    const QString path = Files().PeerSaveTarget();
    const QByteArray directory = QFile::encodeName(QFileInfo(path).absolutePath());
    for (auto _ : state) {
        QSaveFile file(path);
        // The flush moves Qt's buffer into the descriptor, so a later fsync or fdatasync covers
        // every byte written.
        bool ok =
            file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
        if (ok && (steps & FsyncBeforeCommit))
            ok = ::fsync(file.handle()) == 0;
        if (ok && (steps & FdatasyncBeforeCommit))
            ok = ::fdatasync(file.handle()) == 0;
        ok = ok && file.commit();
        // Syncing the directory after the commit makes the new directory entry durable; a failed
        // open counts as a failed save, and an open descriptor is closed either way.
        if (ok && (steps & FsyncDirectoryAfter)) {
            const int fd = ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ok = fd >= 0 && ::fsync(fd) == 0;
            if (fd >= 0)
                ::close(fd);
        }
        // A failed step marks the benchmark with an error instead of reporting its time as valid.
        if (!ok)
            state.SkipWithError("save failed");
    }
}

void BM_P5x_Commit_FsyncFile(benchmark::State &state)
{
    // The file sync before the commit alone.
    SaveWithSteps(state, FsyncBeforeCommit);
}
BENCHMARK(BM_P5x_Commit_FsyncFile)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_P5x_Commit_FdatasyncFile(benchmark::State &state)
{
    // fdatasync instead of fsync, skipping the metadata that reading the data does not need.
    SaveWithSteps(state, FdatasyncBeforeCommit);
}
BENCHMARK(BM_P5x_Commit_FdatasyncFile)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_P5x_Commit_FsyncDirectory(benchmark::State &state)
{
    // The directory sync after the commit alone.
    SaveWithSteps(state, FsyncDirectoryAfter);
}
BENCHMARK(BM_P5x_Commit_FsyncDirectory)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_P5x_Commit_FsyncFileAndDirectory(benchmark::State &state)
{
    // Both the file sync before the commit and the directory sync after it.
    SaveWithSteps(state, FsyncBeforeCommit | FsyncDirectoryAfter);
}
BENCHMARK(BM_P5x_Commit_FsyncFileAndDirectory)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
