#include "model/TariffModel.h"

#include "model/Catalogue.h"
#include "model/TariffFileErrors.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"

#include <algorithm>

namespace
{

constexpr std::string_view FlagSection = "ZKOUSKA";
constexpr std::string_view FlagKey = "Zkouska";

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

TariffModel::TariffModel(const QString &fileName) : iniFile_(std::make_unique<TIniFile>(fileName))
{
}

void TariffModel::SetDefaultRates()
{
    Rates = DefaultRateTable();
    LoadRates();
}

void TariffModel::LoadRates()
{
    try {
        const TIniFile::ReadSnapshot snapshot(*iniFile_);
        if (iniFile_->ReadInteger(FlagSection, FlagKey, RatesSaved) != 1)
            return;
        for (const Tariff &tariff : Tariffs()) {
            const std::string_view section = InfoOf(tariff.op).section;
            for (int column = 0; column < RateColumnCount; ++column) {
                double &rate =
                    Rates[static_cast<std::size_t>(RateIndex(tariff.index, RateColumn(column)))];
                // An absent key reads back the rate's own text, which leaves it in effect as it is.
                // The text "0" is a zero rate like any other number: a saved zero must come back.
                const QString text =
                    iniFile_->ReadString(section, RateKey(tariff, RateColumn(column)), AbsentKey());
                rate = StrToFloat(IsAbsent(text) ? FloatToStr(rate) : text);
            }
        }
    } catch (const Exception &) {
        // A faulty file never stops a calculation or the start-up: back to the defaults, silently.
        RestoreDefaults();
    }
}

void TariffModel::SaveRates(std::span<const QString, RateCount> fieldTexts)
{
    RatesSaved = 1;
    WithTariffFileWording([&] {
        TIniFile::WriteBatch batch(*iniFile_);
        iniFile_->WriteString(FlagSection, FlagKey, QString::number(RatesSaved));
        for (int k = 1; k <= RateCount; ++k) {
            const FieldRate field = RateOfField(k);
            iniFile_->WriteString(InfoOf(field.tariff->op).section,
                                  RateKey(*field.tariff, field.column),
                                  fieldTexts[static_cast<std::size_t>(k - 1)]);
        }
        batch.Commit();
    });
}

void TariffModel::RestoreDefaults()
{
    RatesSaved = 0;
    WithTariffFileWording(
        [&] { iniFile_->WriteString(FlagSection, FlagKey, QString::number(RatesSaved)); });
    SetDefaultRates();
    if (ratesShown_)
        ratesShown_();
}

std::optional<int> TariffModel::FirstNonNumber(std::span<const QString, RateCount> fieldTexts)
{
    const auto bad = std::find_if(fieldTexts.begin(), fieldTexts.end(),
                                  [](const QString &text) { return !TryStrToFloat(text); });
    if (bad == fieldTexts.end())
        return std::nullopt;
    return static_cast<int>(bad - fieldTexts.begin());
}
