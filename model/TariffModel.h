#pragma once

#include "model/Calculation.h"
#include "model/RateTable.h"
#include "model/Usage.h"
#include "platform/FileError.h"
#include "platform/IniFile.h"

#include <QString>

struct StoredRates;
#include <functional>
#include <memory>
#include <optional>
#include <span>

inline constexpr auto TariffFileName = "RODARO.INI";

// What the start could not do with the tariff file; the built-in rates are in force either way.
struct TariffStartProblem {
    enum class Kind {
        Unreadable,      // the file exists but cannot be read
        RestoreNotSaved, // it held a rate that is no number, and the restore could not be written
    };
    Kind kind;
    FileError error; // the read's or the restore's failure
};

// The program's model, owned by start-up for the whole run and handed to the windows by
// reference: the current rates, the tariff file and the saved-rates flag. It knows nothing of
// windows or words; whoever shows the rates listens to SetRatesChangedCallback.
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
    // What the start could not do with the tariff file (none when all went well), for the front
    // end to word (report/TariffFileTexts).
    [[nodiscard]] const std::optional<TariffStartProblem> &StartProblem() const
    {
        return startProblem_;
    }
    // Overlays the file's rates when its flag is 1. A stored text that is no number restores
    // the defaults silently (as RestoreDefaults does); when that restore cannot be written (a
    // read-only file or folder) the defaults are in force all the same, nothing leaves here,
    // and the failure waits in TakeUntoldProblem (the start's own is StartProblem), once until
    // a load or a restore works again. An unchanged file is not read again
    // (TIniFile::ReadShared).
    void LoadRates();
    // A restore that LoadRates could not write, once: none after it has been taken.
    [[nodiscard]] std::optional<TariffStartProblem> TakeUntoldProblem();
    // The file side of a save: flag "1" and the 330 field texts in field order, as typed,
    // written as one replacement of the file. A failed write raises FileError.
    void SaveRates(std::span<const QString, RateCount> fieldTexts);
    // "Obnovit": flag "0" written, defaults in force, the settings window refreshed. A failed
    // write raises FileError and changes nothing.
    void RestoreDefaults();

    // The calculation run with the rates in force (Calculate).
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
    // The restore of the defaults could not be written: the defaults in force all the same.
    void RefuseRestore();

    RateTable rates_{};
    int ratesSaved_ = 0;
    std::unique_ptr<TIniFile> iniFile_;
    // The text of the file last loaded and what it holds, read once while the file is unchanged.
    std::shared_ptr<const IniText> loadedText_;
    std::unique_ptr<StoredRates> stored_;
    std::optional<TariffStartProblem> startProblem_;
    std::optional<TariffStartProblem> untoldProblem_;
    bool restoreRefused_ = false; // the last restore could not be written, and was told
    std::function<void()> ratesChanged_;
};
