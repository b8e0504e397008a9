/*
 * Keeps the columns chosen for a bills file in an INI settings file, one key per header, and reads
 * them back. Both directions first look at the settings file through ReadBetweenSaves, so nothing
 * that could block is opened; writing checks its lock file too and returns a Czech reason instead
 * of throwing.
 */
#include "ui/RememberedColumns.h"

#include "platform/FileReplace.h"
#include "report/TariffFileTexts.h"

#include <QCryptographicHash>
#include <QLockFile>
#include <QSettings>

namespace
{

// Captions hold any character a key may not: the key is their digest.
QString ColumnsKeyOf(const QString &headerKey)
{
    // A hex SHA-1 digest is always 40 characters from 0-9 and a-f, so any caption text yields a
    // usable key.
    return QStringLiteral("Sloupce/") +
           QString::fromLatin1(
               QCryptographicHash::hash(headerKey.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// Why the file at `path` may not be opened (a FIFO or device would wait), or empty.
QString SettingsObstacle(const QString &path)
{
    const FileContent content = ReadBetweenSaves(path);
    return content.failure && !content.absent ? TariffFileReason(*content.failure) : QString();
}

} // namespace

std::optional<ColumnChoice> RememberedColumns(const QString &settingsPath, const QString &headerKey)
{
    // An empty header key or an unusable settings file means no remembered choice, and the file is
    // not opened.
    if (headerKey.isEmpty() || !SettingsObstacle(settingsPath).isEmpty())
        return std::nullopt;
    const QSettings settings(settingsPath, QSettings::IniFormat);
    const QString text = settings.value(ColumnsKeyOf(headerKey)).toString();
    QString fault;
    std::optional<ColumnChoice> choice = ParseColumnChoice(text, fault);
    // A stored text that fails to parse or is not Complete counts as no choice.
    return choice && choice->Complete() ? choice : std::nullopt;
}

QString RememberColumns(const QString &settingsPath, const QString &headerKey,
                        const ColumnChoice &choice)
{
    const auto notKept = [&](const QString &reason) {
        return QStringLiteral("Volbu sloupců nelze uložit do souboru „%1“: %2. Platí jen do "
                              "ukončení programu.")
            .arg(settingsPath, reason);
    };
    const QString lockPath = settingsPath + QStringLiteral(".lock");
    for (const QString &name : {settingsPath, lockPath}) {
        if (const QString obstacle = SettingsObstacle(name); !obstacle.isEmpty())
            return notKept(obstacle);
    }
    {
        QLockFile lock(lockPath);
        constexpr int LockWaitMs = 1000;
        // Only a lock held by another program refuses the write; any other lock error lets it go
        // on, and the lock is released at the end of this block.
        if (!lock.tryLock(LockWaitMs) && lock.error() == QLockFile::LockFailedError)
            return notKept(QStringLiteral("jiný program drží jeho zámek „%1“").arg(lockPath));
    }
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.setValue(ColumnsKeyOf(headerKey), choice.Text());
    settings.sync();
    return settings.status() == QSettings::NoError ? QString()
                                                   : notKept(QStringLiteral("zápis se nezdařil"));
}
