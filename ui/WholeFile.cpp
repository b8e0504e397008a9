#include "ui/WholeFile.h"

#include "platform/Exception.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace
{

[[noreturn]] void FailToSave(const QString &path, const QString &reason)
{
    throw Exception(
        QStringLiteral("Soubor „%1“ nelze uložit: %2").arg(QDir::toNativeSeparators(path), reason));
}

bool MayWrite(const QFileInfo &info)
{
    return (info.permissions() & QFileDevice::WriteOwner) && info.isWritable();
}

} // namespace

void WriteWholeFile(const QString &path, const QByteArray &bytes)
{
    // A new copy renamed over the file would replace a read-only file too, so the marks are
    // checked first; that also tells the reason in words rather than in the platform's.
    const QFileInfo target(path);
    if (target.isDir())
        FailToSave(path, QStringLiteral("tak se jmenuje složka"));
    if (target.exists() && !MayWrite(target))
        FailToSave(path, QStringLiteral("soubor je jen pro čtení"));
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        FailToSave(path, QStringLiteral("složka neexistuje"));
    if (!MayWrite(folder))
        FailToSave(path, QStringLiteral("do složky nelze zapisovat"));

    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk, a size limit) is seen here: a buffered
    // QFileDevice takes a partial write of its buffer for a success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        FailToSave(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.error() == QFileDevice::NoError
                                   ? QStringLiteral("na disku není dost místa")
                                   : file.errorString();
        file.cancelWriting();
        FailToSave(path, reason);
    }
    if (!file.commit())
        FailToSave(path, file.errorString());
}
