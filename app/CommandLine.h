#pragma once

#include <optional>
#include <ostream>

// What the program answers on its own before any window: `--help` (or `-h`) and `--version`,
// written to `out`, the exit code returned. Any other argument is left to Qt, which takes its own
// (-platform, -style …). Needs no display, so a packager's or a user's terminal gets the answer.
[[nodiscard]] std::optional<int> AnswerCommandLine(int argc, const char *const *argv,
                                                   std::ostream &out);
