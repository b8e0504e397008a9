#pragma once

#include <string_view>

// Where the windows keep the user's own tariff: the program's settings file in the user's
// configuration folder (~/.config, or $XDG_CONFIG_HOME), the tariff's code under this key. The
// tariff file is never used for it.
inline constexpr std::string_view MyTariffSettingsFile = "Rodaro/Sazbomer.conf";
inline constexpr std::string_view MyTariffSection = "Vysledky";
inline constexpr std::string_view MyTariffKey = "MujTarif";
