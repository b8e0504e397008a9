#include "cli/MyTariffSource.h"

#include "model/Catalogue.h"
#include "model/MyTariffSetting.h"
#include "report/Quoting.h"
#include "report/TariffTable.h"
#include "report/TariffFileTexts.h"

namespace
{

// The code the windows saved, read from the file's text without QSettings: QSettings opens the
// file without asking what it is (a FIFO in its place hangs it) and has no limit of size.
std::optional<std::size_t> SettingOfTheWindows(QString &warning)
{
    const QString path = MyTariffSettingsPath();
    const StoredMyTariff stored = ReadStoredMyTariff(path);
    const auto without = [&](const QString &reason) -> std::optional<std::size_t> {
        warning =
            QStringLiteral("%1: můj tarif nelze zjistit: %2; počítá se bez něj").arg(path, reason);
        return std::nullopt;
    };
    if (stored.failure)
        return without(TariffFileReason(*stored.failure));
    if (stored.code.isEmpty())
        return std::nullopt;
    for (const Tariff &tariff : Tariffs()) {
        if (Utf8(tariff.code) == stored.code)
            return DisplayPosition(&tariff);
    }
    return without(QStringLiteral("kód %1 není kód žádného tarifu").arg(Quoted(stored.code)));
}

} // namespace

std::optional<std::size_t> MyTariffPosition(const CliOptions &options, QString &warning)
{
    if (options.noMyTariff)
        return std::nullopt;
    if (options.myTariff)
        return DisplayPosition(&Tariffs()[static_cast<std::size_t>(*options.myTariff)]);
    return SettingOfTheWindows(warning);
}
