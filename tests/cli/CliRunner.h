#pragma once

#include "CliHarness.h"

// Runs the built sazbomer-cli as a process, for exit codes and the real streams.
class CliRunner final : public CliHarness
{
private:
    [[nodiscard]] Result RunProgram(const QStringList &arguments,
                                    const QByteArray &input) const override;
};
