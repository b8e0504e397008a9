#include "model/TariffModel.h"

#include "model/Catalogue.h"
#include "model/SavedRates.h"
#include "model/TariffFileErrors.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"

#include <algorithm>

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
    WithTariffFileWording([&] {
        TIniFile::WriteBatch batch(*iniFile_);
        iniFile_->WriteString(FlagSection, FlagKey, QString::number(ratesSaved_));
        for (int k = 1; k <= RateCount; ++k) {
            const FieldRate field = RateOfField(k);
            iniFile_->WriteString(InfoOf(field.tariff->op).section,
                                  RateKey(*field.tariff, field.column),
                                  fieldTexts[static_cast<std::size_t>(k - 1)]);
        }
        batch.Commit();
    });
}

// The flag goes first: when it cannot be written, the rates in force stay as they are. With
// the flag at 0 a load would take nothing from the file, so the defaults are all there is.
void TariffModel::RestoreDefaults()
{
    ratesSaved_ = 0;
    WithTariffFileWording(
        [&] { iniFile_->WriteString(FlagSection, FlagKey, QString::number(ratesSaved_)); });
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
