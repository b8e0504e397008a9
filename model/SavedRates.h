#pragma once

#include "model/RateTable.h"

#include <QChar>
#include <QString>
#include <bitset>
#include <optional>
#include <string>
#include <string_view>

class IniText;
class TIniFile;

// Where the tariff file keeps its flag: "1" when its saved rates are to be used.
inline constexpr std::string_view FlagSection = "ZKOUSKA";
inline constexpr std::string_view FlagKey = "Zkouska";

// What the tariff file holds.
struct SavedRates {
    enum class Outcome {
        NotSaved,   // the flag is not 1: the rates in force stay
        Loaded,     // `rates` holds the file's rates over the ones in force
        NotANumber, // a rate's text is no number: `badKey` and `badText` name it
    };
    Outcome outcome = Outcome::NotSaved;
    RateTable rates{};
    std::string badKey;
    QString badText;
};

// Reads the flag (`flagDefault` when it is absent or no integer) and, when it is 1, the 330
// rates over `current` (an absent key keeps its current rate). A rate's text was typed under
// whatever locale the user had when saving, so it may carry a decimal comma or a decimal point.
// Writes nothing. The file is read once; a file that cannot be read reads as empty (holding no
// saved rates).
[[nodiscard]] SavedRates ReadSavedRates(TIniFile &file, int flagDefault, const RateTable &current);
// The same over a text already read (TIniFile::Read), whose Failure() tells a caller that must
// know whether the file could be read at all.
[[nodiscard]] SavedRates ReadSavedRates(const IniText &file, int flagDefault,
                                        const RateTable &current);

// The flag and the rates one text of the tariff file holds, read once and kept while the file
// is unchanged: what a load takes from the file before it meets the rates in force.
struct StoredRates {
    std::optional<int> flag; // none when absent or no integer
    // The 330 rates, read when first needed (ReadStoredRateTexts) under one decimal separator.
    bool ratesRead = false;
    QChar separator;
    RateTable values{};
    std::bitset<RateCount> present;
    std::string badKey; // the first rate in the tariffs' order whose text is no number
    QString badText;
};

[[nodiscard]] StoredRates ReadStoredFlag(const IniText &file);
// Reads the rates' texts into `stored` unless they were read under the decimal separator in use.
void ReadStoredRateTexts(const IniText &file, StoredRates &stored);
// What the stored rates give over the rates in force: ReadSavedRates of the text they came from.
[[nodiscard]] SavedRates ApplyStoredRates(const StoredRates &stored, int flagDefault,
                                          const RateTable &current);
