#pragma once

#include <QString>
#include <utility>

// Why the command line program stops: the message for standard error and the exit code.
struct CliFailure {
    enum ExitCode { BadInput = 1, BadUsage = 2 };
    QString message;
    ExitCode exitCode = BadInput;
};

[[nodiscard]] inline CliFailure BadInputFailure(QString message)
{
    return {std::move(message), CliFailure::BadInput};
}

[[nodiscard]] inline CliFailure BadUsageFailure(QString message)
{
    return {std::move(message), CliFailure::BadUsage};
}
