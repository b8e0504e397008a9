#pragma once

#include "model/Calculation.h"
#include "model/RateTable.h"
#include "model/Usage.h"
#include "platform/IniFile.h"

#include <QString>

struct StoredRates;
#include <functional>
#include <memory>
#include <optional>
#include <span>

inline constexpr auto TariffFileName = "RODARO.INI";
// The application name, which also names the configuration folder that holds the tariff file
// (~/.config/Rodaro/): every program that reads the user's file sets it.
inline constexpr auto ApplicationName = "Rodaro";

// The program's model, owned by start-up for the whole run and handed to the windows by
// reference: the current rates, the usage of the last calculation, the tariff file and the
// saved-rates flag. It knows nothing of windows; whoever shows the rates listens to
// SetRatesChangedCallback.
class TariffModel
{
public:
    // Opens the tariff file by name; touches nothing on disk. Call SetDefaultRates() next.
    explicit TariffModel(const QString &fileName = QString::fromLatin1(TariffFileName));
    ~TariffModel();

    // The rates in force.
    [[nodiscard]] const RateTable &Rates() const { return rates_; }
    // The saved-rates flag as last read or written: 1 when the file holds saved rates.
    [[nodiscard]] int RatesSaved() const { return ratesSaved_; }
    // The usage of the last calculation.
    [[nodiscard]] const UsageRecord &Usage() const { return usage_; }
    [[nodiscard]] TIniFile &IniFile() { return *iniFile_; }

    // Called as the last step of a restore of the defaults (by "Obnovit" or after a stored
    // text that is no number), so whatever shows the rates can refresh.
    void SetRatesChangedCallback(std::function<void()> notify)
    {
        ratesChanged_ = std::move(notify);
    }

    // All 330 defaults, then the file's rates as LoadRates() overlays them. Raises nothing for
    // the file: what the user must hear of it is StartProblem().
    void SetDefaultRates();
    // What the start could not do with the tariff file, in Czech for the user (empty when all
    // went well): the file could not be read, so the built-in rates are in force; or a restore
    // of the defaults after a text that is no number could not be written.
    [[nodiscard]] const QString &StartProblem() const { return startProblem_; }
    // Overlays the file's rates when its flag is 1. A stored text that is no number restores
    // the defaults silently (as RestoreDefaults does); only a failed write of that restore
    // leaves here. An unchanged file is not read again (TIniFile::ReadShared).
    void LoadRates();
    // The file side of a save: flag "1" and the 330 field texts in field order, as typed,
    // written as one replacement of the file.
    void SaveRates(std::span<const QString, RateCount> fieldTexts);
    // "Obnovit": flag "0" written, defaults in force, the settings window refreshed.
    void RestoreDefaults();

    // The calculation run with the rates in force (Calculate); keeps the usage it read.
    [[nodiscard]] Calculation Calculate(std::span<const QString, InputFieldCount> texts);

    // The field number (0-based) of the first text that is no number, if any.
    [[nodiscard]] static std::optional<int>
    FirstNonNumber(std::span<const QString, RateCount> fieldTexts);

private:
    // Tests set the state a file or a session would have left.
    friend struct TariffModelTestAccess;

    // The file's rates overlaid (false: a restore of the defaults is due); an unreadable file
    // is told in `unreadable`.
    [[nodiscard]] bool OverlayFileRates(std::optional<FileError> &unreadable);

    RateTable rates_{};
    UsageRecord usage_;
    int ratesSaved_ = 0;
    std::unique_ptr<TIniFile> iniFile_;
    // The text of the file last loaded and what it holds, read once while the file is unchanged.
    std::shared_ptr<const IniText> loadedText_;
    std::unique_ptr<StoredRates> stored_;
    QString startProblem_;
    std::function<void()> ratesChanged_;
};
