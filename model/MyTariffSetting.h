#pragma once

#include "platform/FileError.h"

#include <QString>
#include <optional>
#include <string_view>

// Where the windows keep the user's own tariff: the program's settings file in the user's
// configuration folder (~/.config, or $XDG_CONFIG_HOME), the tariff's code under this key. The
// tariff file is never used for it.
inline constexpr std::string_view MyTariffSettingsFile = "Rodaro/Sazbomer.conf";
inline constexpr std::string_view MyTariffSection = "Vysledky";
inline constexpr std::string_view MyTariffKey = "MujTarif";

// The settings file's path for this user.
[[nodiscard]] QString MyTariffSettingsPath();

// The code kept in the settings file at `path` (empty when the file or the key is absent), or
// why the file could not be read. The windows and the command line read it alike: whole and at
// once, at most 1 MiB, without a lock (the file's writers replace it whole), and a FIFO, socket or
// device in its place is never opened, so a read never waits.
struct StoredMyTariff {
    QString code;
    std::optional<FileError> failure;
};
[[nodiscard]] StoredMyTariff ReadStoredMyTariff(const QString &path);
