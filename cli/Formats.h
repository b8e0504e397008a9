#pragma once

#include "cli/Options.h"
#include "cli/Output.h"
#include "report/BillsPrices.h"
#include "report/Ranking.h"

#include <optional>

// What a run prints: the 30 tariffs with their prices (of one usage, or of every bill and the
// total), their difference to the cheapest and their rank, in the order asked for.
struct CliReport {
    const BillsPrices &prices;
    const Summary &summary; // of the one usage's prices, or of the totals (one kind's alone)
    SortOrder order = SortOrder::Price;
    bool bills = false; // a bills run shows each bill's prices and calls the last column a sum
    std::optional<std::size_t> myPosition; // my tariff, in display order
    std::optional<TariffKind> kind;        // the kind shown alone
};

// An aligned table for people: the ranked tariffs with their kind, one month's prices as the
// windows show them, sums over bills and their differences as money (both in the locale's
// decimal separator), '*' at the cheapest; with my tariff, the saving line at the end.
void WriteTable(Output &out, const CliReport &report);
// Comma-separated values with a header line; numbers with a decimal point, exact; texts that a
// spreadsheet would run or that hold control characters made safe (CsvField).
void WriteCsv(Output &out, const CliReport &report);
// One JSON object; numbers as JSON numbers; every character whole.
void WriteJson(Output &out, const CliReport &report);

void Write(Output &out, OutputFormat format, const CliReport &report);
