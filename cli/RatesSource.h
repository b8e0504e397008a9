#pragma once

#include "cli/Options.h"
#include "model/RateTable.h"

#include <QString>

// The rates of a run:
// - --defaults: the built-in rates;
// - --rates FILE: the saved rates of that tariff file, which must be a readable regular file
//   holding saved rates (its flag 1) that are all numbers; anything else raises CliFailure
//   naming the file and the reason, never falling back to the built-in rates;
// - otherwise the user's tariff file (RODARO.INI in the configuration folder, where the windows
//   keep it): its saved rates when its flag is 1, the built-in rates when there are none; a
//   saved text that is no number, or a file that exists but cannot be read, gives the
//   built-in rates, as in the windows, and `warning` says so.
// A file is only read; a FIFO or device in its place is never waited on.
[[nodiscard]] RateTable RatesInForce(const CliOptions &options, QString &warning);
