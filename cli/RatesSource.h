#pragma once

#include "cli/Options.h"
#include "model/RateTable.h"

#include <QString>

// The rates of a run: the built-in defaults with --defaults; otherwise the saved rates of the
// tariff file (--rates FILE, or the user's RODARO.INI in the configuration folder, where the
// windows keep it) when its flag is 1, the defaults when it is not. The file is only read.
// A saved text that is no number gives the defaults, as in the windows, and `warning` says so;
// a --rates file that cannot be read raises CliFailure.
[[nodiscard]] RateTable RatesInForce(const CliOptions &options, QString &warning);
