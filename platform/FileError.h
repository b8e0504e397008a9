#pragma once

#include "platform/Exception.h"

#include <QString>

// The largest file the program reads or replaces. Files of settings are a few KB; a larger one
// is no such file, and reading it would cost memory and time for nothing.
inline constexpr qint64 MaxFileSize = qint64(64) << 20;

// The system's text for an error number (strerror) in the user's language where the C library
// has it; empty for 0.
[[nodiscard]] QString SystemErrorText(int systemError);

// A file operation that failed, told neutrally: which file, what failed and the system's reason.
// The layer that knows what the file means words it for the user; Message() is a plain
// technical fallback.
class FileError : public Exception
{
public:
    enum class Failure {
        Replace,          // the file's new content could not be put in place
        Read,             // the file could not be read, so it cannot be changed safely
        NotRegularFile,   // the file is a FIFO, socket or device; nothing of it is touched
        InvalidName,      // a section or key name that would read back as something else
        LineBreakInValue, // a value holding CR or LF, which would add a line
        NulInValue,       // a value holding a NUL character
        TooLarge,         // the file is larger than MaxFileSize: neither read nor replaced
        Locked,           // another program held the folder's lock: nothing was written
        HardLinked,       // the file has other names (hard links) a replacement would leave behind
        UnkeptBytes, // a UTF-16 file holds bytes that are no UTF-16, which a write would change
    };

    // `systemError` is an errno value, or 0. `section` and `key` name the entry of a refused
    // write; `fileType` names a special file's kind ("FIFO", "socket", "device").
    FileError(Failure failure, QString path, int systemError, QString section = {},
              QString key = {}, QString fileType = {});

    [[nodiscard]] Failure What() const { return failure_; }
    [[nodiscard]] const QString &Path() const { return path_; }
    [[nodiscard]] int SystemError() const { return systemError_; }
    // The system's own text for SystemError() (strerror), empty when there is none.
    [[nodiscard]] QString SystemReason() const;
    [[nodiscard]] const QString &Section() const { return section_; }
    [[nodiscard]] const QString &Key() const { return key_; }
    [[nodiscard]] const QString &FileType() const { return fileType_; }
    // The failure is only that the file (or a folder of its path) does not exist.
    [[nodiscard]] bool Missing() const;

private:
    Failure failure_;
    QString path_;
    int systemError_;
    QString section_;
    QString key_;
    QString fileType_;
};
