#include "model/SavedRates.h"

#include "model/Catalogue.h"
#include "platform/Conversions.h"
#include "platform/IniFile.h"

#include <limits>
#include <optional>

namespace
{

// The default text that marks an absent key. The tariff file splits its lines at every line
// break, so no value read from it can be this text; an absent key's default is then made only
// when a key really is absent, instead of formatting all 330 rates at every load.
QString AbsentKey()
{
    return QStringLiteral("\n");
}

bool IsAbsent(const QString &text)
{
    return text.size() == 1 && text.front() == QLatin1Char('\n');
}

} // namespace

SavedRates ReadSavedRates(TIniFile &file, int flagDefault, const RateTable &current)
{
    return ReadSavedRates(file.Read(), flagDefault, current);
}

SavedRates ReadSavedRates(const IniText &file, int flagDefault, const RateTable &current)
{
    StoredRates stored = ReadStoredFlag(file);
    if (stored.flag.value_or(flagDefault) == 1)
        ReadStoredRateTexts(file, stored);
    return ApplyStoredRates(stored, flagDefault, current);
}

StoredRates ReadStoredFlag(const IniText &file)
{
    StoredRates stored;
    constexpr int NoInteger = std::numeric_limits<int>::min(); // no flag reads as this
    if (const int flag = file.ReadInteger(FlagSection, FlagKey, NoInteger); flag != NoInteger)
        stored.flag = flag;
    else if (file.ReadInteger(FlagSection, FlagKey, 0) == NoInteger)
        stored.flag = flag; // the file's text really is that integer
    return stored;
}

void ReadStoredRateTexts(const IniText &file, StoredRates &stored)
{
    if (stored.ratesRead && stored.separator == DecimalSeparator())
        return;
    stored.ratesRead = true;
    stored.separator = DecimalSeparator();
    stored.present.reset();
    stored.badKey.clear();
    stored.badText.clear();
    for (const Tariff &tariff : Tariffs()) {
        const std::string_view section = InfoOf(tariff.op).section;
        for (int column = 0; column < RateColumnCount; ++column) {
            const std::string key = RateKey(tariff, RateColumn(column));
            const QString text = file.ReadString(section, key, AbsentKey());
            if (IsAbsent(text))
                continue;
            const auto index =
                static_cast<std::size_t>(RateIndex(tariff.index, RateColumn(column)));
            // The text "0" is a zero rate like any other number: a saved zero must come back.
            const std::optional<double> value = TryStrToFloatAnySeparator(text);
            if (!value) {
                stored.badKey = key;
                stored.badText = text;
                return;
            }
            stored.values[index] = *value;
            stored.present.set(index);
        }
    }
}

SavedRates ApplyStoredRates(const StoredRates &stored, int flagDefault, const RateTable &current)
{
    SavedRates saved;
    if (stored.flag.value_or(flagDefault) != 1)
        return saved;
    if (!stored.badKey.empty()) {
        saved.outcome = SavedRates::Outcome::NotANumber;
        saved.badKey = stored.badKey;
        saved.badText = stored.badText;
        return saved;
    }
    saved.rates = current;
    for (std::size_t i = 0; i < saved.rates.size(); ++i) {
        // An absent key reads back the rate's own text, which leaves it in effect as it is.
        saved.rates[i] = stored.present[i]
                             ? stored.values[i]
                             : TryStrToFloat(FloatToStr(current[i])).value_or(current[i]);
    }
    saved.outcome = SavedRates::Outcome::Loaded;
    return saved;
}
