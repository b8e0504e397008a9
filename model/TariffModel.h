#pragma once

#include "model/RateTable.h"
#include "model/Usage.h"
#include "platform/IniFile.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>

inline constexpr auto TariffFileName = "RODARO.INI";
// The application name, which also names the configuration folder that holds the tariff file
// (~/.config/Rodaro/): every program that reads the user's file sets it.
inline constexpr auto ApplicationName = "Rodaro";

// The program's model, owned by the main window: the current rates, the usage of the last
// calculation, the tariff file and the saved-rates flag.
class TariffModel
{
public:
    // Opens the tariff file by name; touches nothing on disk. Call SetDefaultRates() next.
    explicit TariffModel(const QString &fileName = QString::fromLatin1(TariffFileName));

    RateTable Rates{};
    UsageRecord Usage;
    int RatesSaved = 0;
    [[nodiscard]] TIniFile &IniFile() { return *iniFile_; }

    // Called as the last step of a restore, to refill the settings window when it exists.
    void SetRatesShownCallback(std::function<void()> refresh) { ratesShown_ = std::move(refresh); }

    // All 330 defaults, then LoadRates().
    void SetDefaultRates();
    // Overlays the file's rates when its flag is 1. A stored text that is no number restores
    // the defaults silently; only a failed write of that restore leaves here.
    void LoadRates();
    // The file side of a save: flag "1" and the 330 field texts in field order, as typed,
    // written as one replacement of the file.
    void SaveRates(std::span<const QString, RateCount> fieldTexts);
    // "Obnovit": flag "0" written, defaults in force, the settings window refreshed.
    void RestoreDefaults();

    // The field number (0-based) of the first text that is no number, if any.
    [[nodiscard]] static std::optional<int>
    FirstNonNumber(std::span<const QString, RateCount> fieldTexts);

private:
    std::unique_ptr<TIniFile> iniFile_;
    std::function<void()> ratesShown_;
};
