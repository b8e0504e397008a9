/*
 * Words the tariff file's FileError failures for the user in Czech: TariffFileReason picks the
 * system's reason or a description of a special file, and TariffFileMessage wraps it, or the key
 * and section involved, in a sentence naming the file.
 */
#include "model/TariffFileErrors.h"

namespace
{

QString SpecialFileReason(const QString &kind)
{
    if (kind == QLatin1String("FIFO"))
        return QStringLiteral("není to obyčejný soubor, ale pojmenovaná roura (FIFO)");
    if (kind == QLatin1String("socket"))
        return QStringLiteral("není to obyčejný soubor, ale socket");
    // Any file type other than FIFO or socket is worded as a device.
    return QStringLiteral("není to obyčejný soubor, ale zařízení");
}

} // namespace

QString TariffFileReason(const FileError &error)
{
    return error.What() == FileError::Failure::NotRegularFile ? SpecialFileReason(error.FileType())
                                                              : error.SystemReason();
}

QString TariffFileMessage(const FileError &error)
{
    const auto cannotSave = [&](const QString &reason) {
        return QStringLiteral("Soubor s tarify „%1“ nelze uložit: %2").arg(error.Path(), reason);
    };
    const auto refusedValue = [&](const QString &why) {
        return QStringLiteral("Hodnotu klíče „%1“ nelze uložit do souboru s tarify „%2“: %3.")
            .arg(error.Key(), error.Path(), why);
    };
    switch (error.What()) {
    case FileError::Failure::Replace:
    case FileError::Failure::Read:
    case FileError::Failure::NotRegularFile:
        // Read and special-file failures are worded as failures to save, with the same reason
        // text.
        return cannotSave(TariffFileReason(error));
    case FileError::Failure::InvalidName:
        return QStringLiteral("Do souboru s tarify „%1“ nelze zapsat klíč „%2“ v sekci „%3“: "
                              "neplatný název.")
            .arg(error.Path(), error.Key(), error.Section());
    case FileError::Failure::LineBreakInValue:
        return refusedValue(QStringLiteral("text obsahuje konec řádku"));
    case FileError::Failure::NulInValue:
        return refusedValue(QStringLiteral("text obsahuje nulový znak"));
    }
    // A failure value outside the cases above falls back to the error's own message.
    return error.Message();
}
