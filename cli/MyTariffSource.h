#pragma once

#include "cli/Options.h"

#include <QString>
#include <optional>

// The tariff a run compares the others with, as a position in display order: the one given by
// --muj-tarif, none with --bez-muj-tarif, else the one chosen in the windows. The windows'
// setting is only read, at once and never waited for: a file that cannot be read, is no regular
// file, is too large or names no tariff is told in `warning`, and the run goes on without.
[[nodiscard]] std::optional<std::size_t> MyTariffPosition(const CliOptions &options,
                                                          QString &warning);
