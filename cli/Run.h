#pragma once

#include "cli/Output.h"

#include <QString>
#include <functional>
#include <istream>
#include <span>

// The streams of a run: standard input (for --bills -), standard output and standard error.
struct CliStreams {
    std::istream &in;
    OutputSink out;
    std::function<void(const QString &)> err; // one message, its line end included
};

// sazbomer-cli: prices a usage, a profile or a file of bills under the 30 tariffs as the
// windows do and prints them as a table, CSV or JSON. `arguments` are those after the
// program's name. Returns the exit code: 0 done, 1 bad input (or output that could not be
// written), 2 a bad option (with the usage on standard error).
int RunCli(std::span<const QString> arguments, const CliStreams &streams);
