#pragma once

#include <QString>
#include <QStringView>
#include <utility>

// Why the command line program stops: the message for standard error and the exit code.
struct CliFailure {
    enum ExitCode { BadInput = 1, BadUsage = 2 };
    QString message;
    ExitCode exitCode = BadInput;
    bool located = false; // the message starts with where the fault is ("bills.csv:3:7: ")
};

[[nodiscard]] inline CliFailure BadInputFailure(QString message)
{
    return {std::move(message), CliFailure::BadInput};
}

// Bad input at a place: "bills.csv:3:7: message".
[[nodiscard]] inline CliFailure BadInputAt(const QString &where, const QString &message)
{
    return {where + QStringLiteral(": ") + message, CliFailure::BadInput, true};
}

[[nodiscard]] inline CliFailure BadUsageFailure(QString message)
{
    return {std::move(message), CliFailure::BadUsage};
}

// "'1.5x' není číslo": the text as it stood, quoted.
[[nodiscard]] inline QString NotANumber(QStringView text)
{
    return QStringLiteral("'%1' není číslo").arg(text);
}
