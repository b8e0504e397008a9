#include "ui/WholeFile.h"

#include "platform/Exception.h"
#include "report/ErrorTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <unistd.h>

namespace
{

[[noreturn]] void FailToSave(const QString &path, const QString &reason)
{
    throw Exception(
        QStringLiteral("Soubor „%1“ nelze uložit: %2").arg(QDir::toNativeSeparators(path), reason));
}

// Writes all the bytes to the descriptor: 0, or the system's error number of the write that
// failed. Written here rather than by QSaveFile, which reports a write cut short (a file size
// limit, a full disk) as a success of fewer bytes and keeps no reason.
int WriteAll(int descriptor, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    auto left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return 0;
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
    // Unbuffered: the bytes go straight to the new copy's descriptor, and nothing is left in a
    // buffer for the commit to write.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        FailToSave(path, file.errorString());
    if (const int error = WriteAll(file.handle(), bytes); error != 0) {
        file.cancelWriting();
        FailToSave(path, WriteFailureReason(error));
    }
    if (!file.commit())
        FailToSave(path, file.errorString());
}
