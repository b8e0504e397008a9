// The program as a user has it (the windows made by start-up, the main window shown and painted,
// my tariff chosen, so every column is there), offscreen; then a bills file opened as
// "Vyúčtování…" opens it: the bills window made at this first request, the file read and priced,
// the window shown and painted once. Prints what the opening cost as one JSON line: the CPU time
// and the growth of the resident memory from the request to after the first paint, and the
// process's peak. bench/bills_window.py runs it beside sazbomer-cli --bills.
// Usage: bills_window_open FILE

#include "app/Forms.h"
#include "app/Startup.h"
#include "ui/BillsTableModel.h"
#include "ui/BillsWindow.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long PeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long ResidentKiB()
{
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bills_window_open FILE\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    QDir().mkpath(config + QStringLiteral("/Rodaro"));
    QFile settings(config + QStringLiteral("/Rodaro/Sazbomer.conf"));
    if (!settings.open(QIODevice::WriteOnly) || settings.write("[Vysledky]\nMujTarif=Er\n") < 0)
        return 1;
    settings.close();
    QApplication app(argc, argv);
    PrepareApplication();
    CreateForms(home.filePath(QStringLiteral("RODARO.INI")));
    Form1->show();
    (void)Form1->grab();
    app.processEvents();

    const double cpuBefore = CpuSeconds();
    const long residentBefore = ResidentKiB();
    emit Form1->BillsRequested(QString::fromLocal8Bit(argv[1]));
    const double opened = CpuSeconds() - cpuBefore;
    auto *window = Form1->findChild<BillsWindow *>(QStringLiteral("BillsWindow"));
    if (!window || !window->isVisible())
        return 1;
    const qint64 painted = window->grab().cacheKey(); // the first paint, as a user sees it
    app.processEvents();
    const double cpu = CpuSeconds() - cpuBefore;
    const long growth = ResidentKiB() - residentBefore;
    std::printf("{\"bills\": %zu, \"open_cpu_ms\": %.1f, \"before_paint_cpu_ms\": %.1f, "
                "\"rss_growth_kib\": %ld, \"peak_rss_kib\": %ld, \"painted\": %d}\n",
                window->Model().Prices().Count(), cpu * 1000, opened * 1000, growth, PeakKiB(),
                painted != 0);
    DestroyForms();
    return 0;
}
