/*
 * Turns a failed file operation into an exception that keeps its kind, path, errno and entry names
 * for the layer that words it for the user, with a plain technical message as fallback. Missing()
 * picks out the one failure that means only that the path does not exist.
 */
#include "platform/FileError.h"

#include <cerrno>
#include <cstring>
#include <utility>

QString SystemErrorText(int systemError)
{
    // 0 stands for no system reason, so the message gets an empty text instead of strerror's text
    // for 0.
    return systemError == 0 ? QString() : QString::fromLocal8Bit(std::strerror(systemError));
}

namespace
{

QString TechnicalMessage(FileError::Failure failure, const QString &path, int systemError,
                         const QString &section, const QString &key, const QString &fileType)
{
    switch (failure) {
    case FileError::Failure::Replace:
        // The two-argument arg fills %1 and %2 in one pass, so a path that itself holds "%2" is
        // left as it is.
        return QStringLiteral("cannot replace '%1': %2").arg(path, SystemErrorText(systemError));
    case FileError::Failure::Read:
        return QStringLiteral("cannot read '%1': %2").arg(path, SystemErrorText(systemError));
    case FileError::Failure::NotRegularFile:
        return QStringLiteral("'%1' is a %2, not a regular file").arg(path, fileType);
    case FileError::Failure::InvalidName:
        return QStringLiteral("'%1': invalid name of key '%2' in section '%3'")
            .arg(path, key, section);
    case FileError::Failure::LineBreakInValue:
        return QStringLiteral("'%1': the value of key '%2' holds a line break").arg(path, key);
    case FileError::Failure::NulInValue:
        return QStringLiteral("'%1': the value of key '%2' holds a NUL character").arg(path, key);
    case FileError::Failure::TooLarge:
        // MaxFileSize is 64 << 20, so this says 67108864 bytes.
        return QStringLiteral("'%1' is larger than %2 bytes").arg(path).arg(MaxFileSize);
    case FileError::Failure::Locked:
        return QStringLiteral("'%1': another program holds the lock of its folder").arg(path);
    case FileError::Failure::HardLinked:
        return QStringLiteral("'%1' has other names (hard links)").arg(path);
    case FileError::Failure::UnkeptBytes:
        return QStringLiteral("'%1' holds bytes that are no UTF-16").arg(path);
    }
    // Reached only by a value outside the enumerators; the path alone is then the message.
    return path;
}

} // namespace

FileError::FileError(Failure failure, QString path, int systemError, QString section, QString key,
                     QString fileType)
    : Exception(TechnicalMessage(failure, path, systemError, section, key, fileType)),
      failure_(failure), path_(std::move(path)), systemError_(systemError),
      section_(std::move(section)), key_(std::move(key)), fileType_(std::move(fileType))
{
}

bool FileError::Missing() const
{
    // ENOTDIR comes when a folder of the path is a plain file. OverlayFileRates in TariffModel
    // takes such a missing file as no file rather than an unreadable one.
    return failure_ == Failure::Read && (systemError_ == ENOENT || systemError_ == ENOTDIR);
}

QString FileError::SystemReason() const
{
    return SystemErrorText(systemError_);
}
