// Child of the crash-consistency test: saves the 330 rates over and over, each save with new
// values (generation n, n+1, ...), and reports every completed save on stdout, until killed.
// Usage: crash_saver <tariff file> <first generation>

#include "ReliabilitySupport.h"
#include "model/TariffModel.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

void Report(const std::string &line)
{
    const std::string text = line + '\n';
    // Unbuffered: what the parent reads is exactly what was done before the kill.
    if (::write(STDOUT_FILENO, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        std::_Exit(2);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <tariff file> <first generation>\n", argv[0]);
        return 1;
    }
    SetDecimalSeparator(QLatin1Char(','));
    TariffModel model(QString::fromLocal8Bit(argv[1]));
    Report("ready");
    for (long long generation = std::atoll(argv[2]);; ++generation) {
        model.SaveRates(GenerationTexts(generation));
        Report(std::to_string(generation));
    }
}
