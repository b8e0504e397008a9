#include "model/TariffModel.h"

#include "model/Catalogue.h"
#include "model/SavedRates.h"
#include "platform/Conversions.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

TariffModel::TariffModel(const QString &fileName) : iniFile_(std::make_unique<TIniFile>(fileName))
{
}

TariffModel::~TariffModel() = default;

void TariffModel::SetDefaultRates()
{
    rates_ = DefaultRateTable();
    startProblem_.reset();
    std::optional<FileError> unreadable;
    try {
        if (!OverlayFileRates(unreadable))
            RestoreDefaults();
    } catch (const FileError &error) {
        // The start goes on with the built-in rates; the user hears why the file stays as it is.
        startProblem_ = TariffStartProblem{TariffStartProblem::Kind::RestoreNotSaved, error};
        RefuseRestore();
    }
    if (unreadable)
        startProblem_ = TariffStartProblem{TariffStartProblem::Kind::Unreadable, *unreadable};
}

bool TariffModel::OverlayFileRates(std::optional<FileError> &unreadable)
{
    const std::shared_ptr<const IniText> text = iniFile_->ReadShared();
    if (text->Failure() && !text->Failure()->Missing())
        unreadable = *text->Failure();
    if (text != loadedText_ || !stored_) {
        stored_ = std::make_unique<StoredRates>(ReadStoredFlag(*text));
        loadedText_ = text;
    }
    if (stored_->flag.value_or(ratesSaved_) == 1)
        ReadStoredRateTexts(*text, *stored_);
    const SavedRates saved = ApplyStoredRates(*stored_, ratesSaved_, rates_);
    if (saved.outcome == SavedRates::Outcome::Loaded)
        rates_ = saved.rates;
    return saved.outcome != SavedRates::Outcome::NotANumber;
}

void TariffModel::LoadRates()
{
    // A faulty file never stops a calculation: back to the defaults, silently.
    std::optional<FileError> unreadable;
    if (OverlayFileRates(unreadable)) {
        restoreRefused_ = false;
        return;
    }
    try {
        RestoreDefaults();
        restoreRefused_ = false;
    } catch (const FileError &error) {
        // A file or folder that takes no write (read-only) stops nothing either: the built-in
        // rates are in force, and the user hears it once, until a load or a restore works
        // again. The restore is tried at each load, so it is written once the file takes it.
        const bool told = restoreRefused_;
        RefuseRestore();
        if (!told)
            untoldProblem_ = TariffStartProblem{TariffStartProblem::Kind::RestoreNotSaved, error};
    }
}

void TariffModel::RefuseRestore()
{
    restoreRefused_ = true;
    ratesSaved_ = 0;
    rates_ = DefaultRateTable();
    if (ratesChanged_)
        ratesChanged_();
}

std::optional<TariffStartProblem> TariffModel::TakeUntoldProblem()
{
    return std::exchange(untoldProblem_, std::nullopt);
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
    iniFile_->WriteStrings(entries);
}

// The flag goes first: when it cannot be written, the rates in force stay as they are. With
// the flag at 0 a load would take nothing from the file, so the defaults are all there is.
void TariffModel::RestoreDefaults()
{
    ratesSaved_ = 0;
    const TIniFile::Entry flag[] = {{FlagSection, FlagKey, QString::number(ratesSaved_)}};
    iniFile_->WriteStrings(flag);
    rates_ = DefaultRateTable();
    if (ratesChanged_)
        ratesChanged_();
}

Calculation TariffModel::Calculate(std::span<const QString, InputFieldCount> texts)
{
    return ::Calculate(texts, rates_);
}

std::optional<int> TariffModel::FirstNonNumber(std::span<const QString, RateCount> fieldTexts)
{
    const auto bad = std::find_if(fieldTexts.begin(), fieldTexts.end(),
                                  [](const QString &text) { return !TryStrToFloat(text); });
    if (bad == fieldTexts.end())
        return std::nullopt;
    return static_cast<int>(bad - fieldTexts.begin());
}
