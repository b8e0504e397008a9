#pragma once

#include <QString>

class FileError;

// The tariff file's failures as the user reads them, in Czech: which file, what could not be
// done and why.
[[nodiscard]] QString TariffFileMessage(const FileError &error);
// Why the file could not be read or written, in Czech: the system's reason, or what kind of
// special file stands in its place ("není to obyčejný soubor, ale pojmenovaná roura (FIFO)").
// For a reader that must have the file: IniText::Failure() of TIniFile::Read().
[[nodiscard]] QString TariffFileReason(const FileError &error);

// The start-up's word on a file that exists but cannot be read: the built-in rates are in force.
[[nodiscard]] QString TariffFileUnreadableMessage(const FileError &error);
// The start-up's word on a restore of the defaults (after a rate that is no number) whose
// write failed with `saveMessage` (TariffFileMessage): the built-in rates are in force.
[[nodiscard]] QString TariffFileRestoreMessage(const QString &saveMessage);

// Runs `write` (a write of the tariff file); a FileError leaves it as an Exception worded for
// the user.
template <typename Write> void WithTariffFileWording(Write &&write);

#include "platform/FileError.h"

template <typename Write> void WithTariffFileWording(Write &&write)
{
    try {
        write();
    } catch (const FileError &error) {
        throw Exception(TariffFileMessage(error));
    }
}
