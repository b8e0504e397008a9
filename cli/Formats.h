#pragma once

#include "cli/Options.h"
#include "cli/Output.h"
#include "report/BillsPrices.h"
#include "report/Ranking.h"

// What a run prints: the 30 tariffs with their prices (of one usage, or of every bill and the
// total), their difference to the cheapest and their rank, in the order asked for.
struct CliReport {
    const BillsPrices &prices;
    const Summary &summary; // of the one usage's prices, or of the totals
    SortOrder order = SortOrder::Price;
    bool bills = false; // a bills run shows each bill's prices and calls the last column a sum
};

// An aligned table for people: the numbers as the windows show them (the locale's decimal
// separator), '*' at the cheapest.
void WriteTable(Output &out, const CliReport &report);
// Comma-separated values with a header line; numbers with a decimal point.
void WriteCsv(Output &out, const CliReport &report);
// One JSON object; numbers as JSON numbers.
void WriteJson(Output &out, const CliReport &report);

void Write(Output &out, OutputFormat format, const CliReport &report);
