#pragma once

#include "CliHarness.h"

#include <cerrno>

// Runs sazbomer-cli's library in this process, as its main does: arguments, standard input and
// the two output streams, the configuration folder and the working directory of the harness,
// the decimal separator of the language.
class CliInProcess final : public CliHarness
{
public:
    CliInProcess();

    // Standard output fails with this error number once `bytes` have been written (0: never).
    void FailOutputAfter(qsizetype bytes, int error = ENOSPC)
    {
        failAfter_ = bytes;
        failError_ = error;
    }

private:
    [[nodiscard]] Result RunProgram(const QStringList &arguments,
                                    const QByteArray &input) const override;

    qsizetype failAfter_ = 0;
    int failError_ = 0;
};
