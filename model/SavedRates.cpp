#include "model/SavedRates.h"

#include "model/Catalogue.h"
#include "platform/Conversions.h"
#include "platform/IniFile.h"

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
    SavedRates saved;
    if (file.ReadInteger(FlagSection, FlagKey, flagDefault) != 1)
        return saved;
    saved.rates = current;
    for (const Tariff &tariff : Tariffs()) {
        const std::string_view section = InfoOf(tariff.op).section;
        for (int column = 0; column < RateColumnCount; ++column) {
            const std::string key = RateKey(tariff, RateColumn(column));
            const QString text = file.ReadString(section, key, AbsentKey());
            double &rate =
                saved.rates[static_cast<std::size_t>(RateIndex(tariff.index, RateColumn(column)))];
            // An absent key reads back the rate's own text, which leaves it in effect as it is.
            // The text "0" is a zero rate like any other number: a saved zero must come back.
            const std::optional<double> value =
                IsAbsent(text) ? TryStrToFloat(FloatToStr(rate)) : TryStrToFloatAnySeparator(text);
            if (!value) {
                saved.outcome = SavedRates::Outcome::NotANumber;
                saved.badKey = key;
                saved.badText = text;
                return saved;
            }
            rate = *value;
        }
    }
    saved.outcome = SavedRates::Outcome::Loaded;
    return saved;
}
