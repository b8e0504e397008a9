#include "model/TariffModel.h"

#include "model/Catalogue.h"
#include "model/SavedRates.h"
#include "model/TariffFileErrors.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"

#include <algorithm>
#include <string>
#include <vector>

TariffModel::TariffModel(const QString &fileName) : iniFile_(std::make_unique<TIniFile>(fileName))
{
}

void TariffModel::SetDefaultRates()
{
    rates_ = DefaultRateTable();
    LoadRates();
}

void TariffModel::LoadRates()
{
    try {
        const SavedRates saved = ReadSavedRates(*iniFile_, ratesSaved_, rates_);
        switch (saved.outcome) {
        case SavedRates::Outcome::NotSaved:
            return;
        case SavedRates::Outcome::Loaded:
            rates_ = saved.rates;
            return;
        case SavedRates::Outcome::NotANumber:
            break;
        }
    } catch (const Exception &) {
    }
    // A faulty file never stops a calculation or the start-up: back to the defaults, silently.
    RestoreDefaults();
}

void TariffModel::SaveRates(std::span<const QString, RateCount> fieldTexts)
{
    ratesSaved_ = 1;
    std::vector<std::string> keys;
    keys.reserve(RateCount);
    std::vector<TIniFile::Entry> entries;
    entries.reserve(RateCount + 1);
    entries.push_back({FlagSection, FlagKey, QString::number(ratesSaved_)});
    for (int k = 1; k <= RateCount; ++k) {
        const FieldRate field = RateOfField(k);
        keys.push_back(RateKey(*field.tariff, field.column));
        entries.push_back({InfoOf(field.tariff->op).section, keys.back(),
                           fieldTexts[static_cast<std::size_t>(k - 1)]});
    }
    WithTariffFileWording([&] { iniFile_->WriteStrings(entries); });
}

// The flag goes first: when it cannot be written, the rates in force stay as they are. With
// the flag at 0 a load would take nothing from the file, so the defaults are all there is.
void TariffModel::RestoreDefaults()
{
    ratesSaved_ = 0;
    const TIniFile::Entry flag[] = {{FlagSection, FlagKey, QString::number(ratesSaved_)}};
    WithTariffFileWording([&] { iniFile_->WriteStrings(flag); });
    rates_ = DefaultRateTable();
    if (ratesChanged_)
        ratesChanged_();
}

Calculation TariffModel::Calculate(std::span<const QString, InputFieldCount> texts)
{
    Calculation calculation = ::Calculate(texts, rates_);
    usage_ = calculation.usage;
    return calculation;
}

std::optional<int> TariffModel::FirstNonNumber(std::span<const QString, RateCount> fieldTexts)
{
    const auto bad = std::find_if(fieldTexts.begin(), fieldTexts.end(),
                                  [](const QString &text) { return !TryStrToFloat(text); });
    if (bad == fieldTexts.end())
        return std::nullopt;
    return static_cast<int>(bad - fieldTexts.begin());
}
