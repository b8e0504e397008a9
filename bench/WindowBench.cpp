// The calculation run and the settings window through the program's own windows.

#include "bench/BenchFiles.h"

#include "app/Forms.h"
#include "app/Startup.h"
#include "model/Calculation.h"
#include "model/Catalogue.h"
#include "model/TariffModel.h"
#include "platform/Conversions.h"
#include "ui/BillsWindow.h"
#include "ui/ChartWindow.h"
#include "ui/MainWindow.h"
#include "ui/MyTariff.h"
#include "ui/ResultsWindow.h"
#include "ui/SettingsWindow.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

// The main and the results window as start-up makes them, on the given tariff file.
class MainAndResults
{
public:
    explicit MainAndResults(const QString &tariffFile) : model_(tariffFile)
    {
        model_.SetDefaultRates();
        CreateForm(Form1, model_);
        CreateForm(Form2, Form1);
        QObject::connect(Form1, &TForm1::Calculated, Form2, &TForm2::ShowCalculation);
        for (int i = 0; i < InputFieldCount; ++i)
            inputs_[static_cast<std::size_t>(i)] =
                Form1->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(i + 1));
    }
    ~MainAndResults() { DestroyForms(); }
    MainAndResults(const MainAndResults &) = delete;
    MainAndResults &operator=(const MainAndResults &) = delete;

    [[nodiscard]] TariffModel &Model() { return model_; }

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

    // "Spočítat" up to the showing of the results window: the main window's own handler, with
    // the results shown in their labels instead of a modal window.
    void Calculate() { Form1->Button1Click(nullptr); }

private:
    TariffModel model_;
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

// The results window shown again with the same prices: the yardstick of LoadRates on an
// unchanged file (BM_P4_LoadRates_Settled), which runs before every calculation.
void BM_P3_ResultsWindow_SamePrices(benchmark::State &state)
{
    Files().WaitUntilSettled();
    MainAndResults windows(Files().Settled());
    windows.FillInputs(0);
    std::array<QString, InputFieldCount> texts;
    for (int i = 0; i < InputFieldCount; ++i)
        texts[static_cast<std::size_t>(i)] =
            Form1->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(i + 1))->text();
    const Calculation calculation = windows.Model().Calculate(texts);
    Form2->ShowCalculation(calculation);
    for (auto _ : state)
        Form2->ShowCalculation(calculation);
}
BENCHMARK(BM_P3_ResultsWindow_SamePrices)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The creation of the settings window at start-up, the largest part of the start-up.
void BM_SettingsWindow_Create(benchmark::State &state)
{
    MainAndResults windows(Files().Settled());
    for (auto _ : state) {
        CreateForm(Form4, windows.Model(), Form1);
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
        CreateForm(Form4, windows.Model(), Form1);
        Form4->show();
        state.PauseTiming();
        Form4->hide();
        delete Form4;
        Form4 = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsWindow_CreateAndShow)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The first opening of "Graf": the chart window made, filled with a calculation, opened as the
// results window opens it and painted once (into a picture of its size, as the screen would get
// it).
void BM_ChartWindow_FirstOpening(benchmark::State &state)
{
    MainAndResults windows(Files().Settled());
    windows.FillInputs(0);
    windows.Calculate();
    std::array<QString, InputFieldCount> texts;
    for (int i = 0; i < InputFieldCount; ++i)
        texts[static_cast<std::size_t>(i)] = QStringLiteral("%1").arg(i * 7 % 40);
    const Calculation calculation = ::Calculate(texts, Form1->Model().Rates());
    const Summary summary = Summarize(calculation);
    for (auto _ : state) {
        auto *chart = new ChartWindow(PlatformSaveDialog(), Form2);
        chart->ShowSummary(summary, CalculationChartTitle(calculation));
        chart->Open();
        benchmark::DoNotOptimize(chart->Picture(1).constBits());
        state.PauseTiming();
        delete chart;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChartWindow_FirstOpening)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A bills file of ten years of monthly bills: a label and 14 quantities each.
const QString &HundredTwentyBills()
{
    static const QTemporaryDir folder;
    static const QString path = [&] {
        const QString file = folder.filePath(QStringLiteral("vyuctovani.csv"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            std::abort();
        for (int month = 0; month < 120; ++month) {
            out.write(QByteArray::number(2017 + month / 12) + '-' +
                      QByteArray::number(month % 12 + 1));
            for (int field = 0; field < InputFieldCount; ++field)
                out.write(';' + QByteArray::number((month * 7 + field * 13) % 60) +
                          (field % 3 == 0 ? ",5" : ""));
            out.write("\n");
        }
        return file;
    }();
    return path;
}

// The first "Vyúčtování…" of a run: the window made, the 120 bills read and priced, the window
// shown and painted once. Then opening the file again in the same window.
void BM_BillsWindow_FirstOpening(benchmark::State &state)
{
    MainAndResults windows(Files().Settled());
    MyTariff myTariff;
    for (auto _ : state) {
        auto *bills = new BillsWindow(windows.Model(), myTariff, Form1);
        bills->Open(HundredTwentyBills());
        benchmark::DoNotOptimize(bills->grab().cacheKey());
        state.PauseTiming();
        delete bills;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BillsWindow_FirstOpening)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_BillsWindow_Reopen(benchmark::State &state)
{
    MainAndResults windows(Files().Settled());
    MyTariff myTariff;
    BillsWindow bills(windows.Model(), myTariff, Form1);
    bills.Open(HundredTwentyBills());
    for (auto _ : state) {
        bills.Open(HundredTwentyBills());
        benchmark::DoNotOptimize(bills.grab().cacheKey());
    }
}
BENCHMARK(BM_BillsWindow_Reopen)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A year of bills as Calc wrote it (tests/bills/data/make-fixtures): the same twelve bills, a
// header and the "Celkem" and "Průměr" rows, from a Czech CSV, an .ods and an .xlsx, opened again
// in the bills window and painted.
void BM_BillsWindow_Year(benchmark::State &state, const char *file)
{
    const QString path = QStringLiteral(BILLS_DATA_DIR "/") + QString::fromUtf8(file);
    MainAndResults windows(Files().Settled());
    MyTariff myTariff;
    BillsWindow bills(windows.Model(), myTariff, Form1);
    bills.Open(path);
    for (auto _ : state) {
        bills.Open(path);
        benchmark::DoNotOptimize(bills.grab().cacheKey());
    }
}
BENCHMARK_CAPTURE(BM_BillsWindow_Year, csv, "bills.csv")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BillsWindow_Year, ods, "bills.ods")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BillsWindow_Year, xlsx, "bills.xlsx")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
