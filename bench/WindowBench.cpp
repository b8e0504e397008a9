// The calculation run and the settings window through the program's own windows.

#include "bench/BenchFiles.h"

#include "app/Startup.h"
#include "model/Calculation.h"
#include "model/Catalogue.h"
#include "model/Pricing.h"
#include "platform/Conversions.h"
#include "ui/ChartWindow.h"
#include "ui/Forms.h"
#include "ui/MainWindow.h"
#include "ui/ResultsWindow.h"
#include "ui/SettingsWindow.h"

#include <QImage>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace
{

// The main and the results window as start-up makes them, on the given tariff file.
class MainAndResults
{
public:
    explicit MainAndResults(const QString &tariffFile)
    {
        CreateForm(Form1, tariffFile);
        CreateForm(Form2, Form1);
        for (int i = 0; i < InputFieldCount; ++i)
            inputs_[static_cast<std::size_t>(i)] =
                Form1->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(i + 1));
    }
    ~MainAndResults() { DestroyForms(); }
    MainAndResults(const MainAndResults &) = delete;
    MainAndResults &operator=(const MainAndResults &) = delete;

    void FillInputs(int variant)
    {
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

    // "Spočítat" up to the showing of the results window, step by step as the main window
    // does it.
    void Calculate()
    {
        Form1->LoadRates(nullptr);
        std::array<QString, InputFieldCount> texts;
        for (int i = 0; i < InputFieldCount; ++i)
            texts[static_cast<std::size_t>(i)] = inputs_[static_cast<std::size_t>(i)]->text();
        TariffModel &model = Form1->Model();
        const Calculation calculation = ::Calculate(texts, model.Rates);
        model.Usage = calculation.usage;
        Form2->ShowCalculation(calculation);
    }

private:
    std::array<QLineEdit *, InputFieldCount> inputs_{};
};

void BM_P3_Windows_Changed(benchmark::State &state)
{
    MainAndResults windows(Files().Changing());
    int variant = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Files().TouchChanging();
        windows.FillInputs(variant ^= 1);
        state.ResumeTiming();
        windows.Calculate();
    }
}
BENCHMARK(BM_P3_Windows_Changed)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_P3_Windows_Settled(benchmark::State &state)
{
    Files().WaitUntilSettled();
    MainAndResults windows(Files().Settled());
    int variant = 0;
    for (auto _ : state) {
        state.PauseTiming();
        windows.FillInputs(variant ^= 1);
        state.ResumeTiming();
        windows.Calculate();
    }
}
BENCHMARK(BM_P3_Windows_Settled)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The creation of the settings window at start-up, the largest part of the start-up.
void BM_SettingsWindow_Create(benchmark::State &state)
{
    MainAndResults windows(Files().Settled());
    for (auto _ : state) {
        CreateForm(Form4, Form1);
        state.PauseTiming();
        delete Form4;
        Form4 = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsWindow_Create)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Creation and first showing: what a user waits for, before the painting, at the first
// "Nastavení" when the window was made at start-up in the same moment.
void BM_SettingsWindow_CreateAndShow(benchmark::State &state)
{
    MainAndResults windows(Files().Settled());
    for (auto _ : state) {
        CreateForm(Form4, Form1);
        Form4->show();
        state.PauseTiming();
        Form4->hide();
        delete Form4;
        Form4 = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsWindow_CreateAndShow)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The first opening of "Graf": the chart window made, filled with a calculation, shown and
// painted once (into a picture of its size, as the screen would get it).
void BM_ChartWindow_FirstOpening(benchmark::State &state)
{
    MainAndResults windows(Files().Settled());
    windows.FillInputs(0);
    windows.Calculate();
    std::array<QString, InputFieldCount> texts;
    for (int i = 0; i < InputFieldCount; ++i)
        texts[static_cast<std::size_t>(i)] = QStringLiteral("%1").arg(i * 7 % 40);
    const Calculation calculation = ::Calculate(texts, Form1->Model().Rates);
    const Ranking ranking = RankResults(calculation.results);
    for (auto _ : state) {
        auto *chart = new ChartWindow(PlatformSaveDialog(), Form2);
        chart->ShowResults(calculation, ranking);
        chart->show();
        benchmark::DoNotOptimize(chart->Picture(1).constBits());
        state.PauseTiming();
        delete chart;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChartWindow_FirstOpening)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
