/*
 * Scans the arguments for the first one the program answers itself, writes the help text or the
 * version to `out` and returns the exit code; with no such argument it returns nothing, and the
 * caller goes on to Qt.
 */
#include "app/CommandLine.h"

#include <string_view>

namespace
{

constexpr std::string_view HelpText =
    "Použití: sazbomer [volby Qt]\n"
    "Srovnání cen 30 mobilních tarifů podle vašeho provolání, v oknech.\n"
    "\n"
    "Volby:\n"
    "  -h, --help   tato nápověda\n"
    "  --version    verze programu\n"
    "Ostatní volby zpracuje Qt (například -platform, -style).\n"
    "\n"
    "Stejný výpočet z příkazového řádku: sazbomer-cli --help\n"
    "Podrobnosti: man sazbomer\n";

} // namespace

std::optional<int> AnswerCommandLine(int argc, const char *const *argv, std::ostream &out)
{
    // Index 0 is the program path; any argument not answered here is skipped and left for Qt.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            out << HelpText;
        } else if (argument == "--version") {
            out << "sazbomer " SAZBOMER_VERSION "\n";
        } else {
            continue;
        }
        // The flush lets a write failure show in the stream state, so a closed or full output
        // gives exit code 1 instead of 0.
        out.flush();
        return out ? 0 : 1;
    }
    return std::nullopt;
}
