/*
 * Finds and reads the user's own tariff code in the program's settings file: the path joins the
 * user's configuration folder with a fixed relative name, and the read turns the file's absence,
 * its failure or its key into a StoredMyTariff.
 */
#include "model/MyTariffSetting.h"

#include "platform/FileReplace.h"
#include "platform/IniFile.h"

#include <QStandardPaths>

namespace
{

// The settings file holds a few short values; anything larger is not the windows' file.
constexpr std::size_t SettingsLimit = 1 << 20;

} // namespace

QString MyTariffSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') +
           QString::fromLatin1(MyTariffSettingsFile.data(),
                               static_cast<qsizetype>(MyTariffSettingsFile.size()));
}

StoredMyTariff ReadStoredMyTariff(const QString &path)
{
    FileContent content = ReadSmallFile(path, SettingsLimit);
    // A missing file is no error: empty code, no failure.
    if (content.absent)
        return {};
    if (content.failure)
        return {{}, std::move(content.failure)};
    const IniText text(std::move(content.bytes));
    return {text.ReadString(MyTariffSection, MyTariffKey, QString()).trimmed(), std::nullopt};
}
