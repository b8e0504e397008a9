#pragma once

#include "model/TariffModel.h"

#include <QString>

class FileError;

// The tariff file's failures as the user reads them, in Czech: which file, what could not be
// done and why.
[[nodiscard]] QString TariffFileMessage(const FileError &error);
// Why the file could not be read or written, in Czech: the system's reason, or what kind of
// special file stands in its place ("není to obyčejný soubor, ale pojmenovaná roura (FIFO)").
// For a reader that must have the file: IniText::Failure() of TIniFile::Read().
[[nodiscard]] QString TariffFileReason(const FileError &error);

// What the start could not do with the tariff file (TariffModel::StartProblem), as the user
// reads it: the file could not be read, or the restore of the defaults after a rate that is no
// number could not be written; either way the built-in rates are in force.
[[nodiscard]] QString TariffFileStartText(const TariffStartProblem &problem);
