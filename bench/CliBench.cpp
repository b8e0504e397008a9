// sazbomer-cli on large bills files, run as a process the way a user runs it (output to
// /dev/null), beside its peer bills_peer (bench/BillsPeer.cpp: the same file read, priced in long
// double and printed with std::to_chars, the arithmetic floor) and the time it takes just to read
// the file line by line. Counters: CPU time and peak resident memory of the process (from
// wait4); bench/cli_ratios.py turns them into the CPU ratios against the peer.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace
{

namespace fs = std::filesystem;

const fs::path &Folder()
{
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "sazbomer-cli-bench-XXXXXX").string();
        const char *made = ::mkdtemp(pattern.data());
        if (made == nullptr)
            std::abort();
        fs::create_directories(fs::path(made) / "config"); // no tariff file: the defaults
        return fs::path(made);
    }();
    return folder;
}

// A bills file of `rows` months: a header, a label column, ';' and a decimal comma in about
// every third quantity, as a Czech spreadsheet exports it.
const fs::path &BillsFile(long rows)
{
    static std::map<long, fs::path> files;
    auto &path = files[rows];
    if (!path.empty())
        return path;
    path = Folder() / ("bills-" + std::to_string(rows) + ".csv");
    std::ofstream out(path, std::ios::binary);
    out << "mesic;EuS;EuM;EuN;OsS;OsM;OsN;TmS;TmM;TmN;TeS;TeM;TeN;WAP;SMS\n";
    std::mt19937 random(1);
    for (long row = 0; row < rows; ++row) {
        out << "m" << row;
        for (int field = 0; field < 14; ++field) {
            out << ';' << random() % 100;
            if (random() % 3 == 0)
                out << ",5";
        }
        out << '\n';
    }
    return path;
}

struct ChildRun {
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMiB = 0;
};

ChildRun RunProgram(std::string program, const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string &argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + (Folder() / "config").string(),
                                            "LANG=C.UTF-8", "HOME=" + Folder().string()};
    std::vector<char *> envp;
    for (std::string &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        std::abort();
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::abort();

    const auto seconds = [](const timeval &t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return {std::chrono::duration<double>(end - start).count(),
            seconds(usage.ru_utime) + seconds(usage.ru_stime), double(usage.ru_maxrss) / 1024};
}

void BM_ReadFile(benchmark::State &state)
{
    const fs::path &path = BillsFile(state.range(0));
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        std::size_t bytes = 0;
        while (std::getline(in, line))
            bytes += line.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MiB"] = double(fs::file_size(path)) / (1024 * 1024);
}
BENCHMARK(BM_ReadFile)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_Cli(benchmark::State &state, const char *format)
{
    const fs::path &path = BillsFile(state.range(0));
    double cpu = 0;
    double peak = 0;
    for (auto _ : state) {
        const ChildRun run =
            std::string(format) == "peer"
                ? RunProgram(BILLS_PEER, {path.string()})
                : RunProgram(SAZBOMER_CLI, {"--bills", path.string(), "--format", format});
        state.SetIterationTime(run.seconds);
        cpu += run.cpuSeconds;
        peak = std::max(peak, run.peakMiB);
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
    state.counters["peak_MiB"] = peak;
}
// The same sizes for every program, so cli_ratios.py can pair them.
#define SAZBOMER_CLI_SIZES                                                                         \
    ->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond)
BENCHMARK_CAPTURE(BM_Cli, peer, "peer") SAZBOMER_CLI_SIZES;
BENCHMARK_CAPTURE(BM_Cli, csv, "csv") SAZBOMER_CLI_SIZES;
BENCHMARK_CAPTURE(BM_Cli, json, "json") SAZBOMER_CLI_SIZES;
BENCHMARK_CAPTURE(BM_Cli, table, "table") SAZBOMER_CLI_SIZES;
BENCHMARK_CAPTURE(BM_Cli, csv, "csv")->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
