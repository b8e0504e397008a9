/*
 * Turns a FileError from the tariff file into Czech text for the user. TariffFileReason gives the
 * bare reason: its own words for the failures it knows, and the system's reason otherwise.
 * TariffFileMessage wraps that reason into a sentence that names the file, or words a refused key
 * or value instead. TariffFileStartText builds on both for the problems met at start.
 */
#include "report/TariffFileTexts.h"

#include "platform/FileError.h"

namespace
{

QString SpecialFileReason(const QString &kind)
{
    if (kind == QLatin1String("FIFO"))
        return QStringLiteral("není to obyčejný soubor, ale pojmenovaná roura (FIFO)");
    if (kind == QLatin1String("socket"))
        return QStringLiteral("není to obyčejný soubor, ale socket");
    // Any file type other than FIFO and socket reads as a device.
    return QStringLiteral("není to obyčejný soubor, ale zařízení");
}

} // namespace

QString TariffFileReason(const FileError &error)
{
    switch (error.What()) {
    case FileError::Failure::NotRegularFile:
        return SpecialFileReason(error.FileType());
    case FileError::Failure::TooLarge:
        // The size limit shifted right by 20 is in whole MiB, rounded down; for example 4 194 304
        // bytes gives "4 MB".
        return QStringLiteral("je větší než %1 MB").arg(MaxFileSize >> 20);
    case FileError::Failure::Locked:
        return QStringLiteral("jiný program drží zámek jeho složky, nic se nezapsalo");
    case FileError::Failure::HardLinked:
        return QStringLiteral("soubor má i jiné názvy (pevné odkazy), které by po uložení dál "
                              "ukazovaly na staré sazby; nic se nezapsalo");
    case FileError::Failure::UnkeptBytes:
        return QStringLiteral("soubor je v UTF-16, ale obsahuje bajty, které UTF-16 nejsou, a "
                              "uložení by je změnilo; nic se nezapsalo");
    // Every other failure, Replace and Read among them, takes the system's reason.
    default:
        return error.SystemReason();
    }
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
    // Failures of the file as a whole share one sentence built on TariffFileReason. InvalidName,
    // LineBreakInValue and NulInValue concern one key and name it, with its section or value,
    // instead.
    switch (error.What()) {
    case FileError::Failure::Replace:
    case FileError::Failure::Read:
    case FileError::Failure::NotRegularFile:
    case FileError::Failure::TooLarge:
    case FileError::Failure::Locked:
    case FileError::Failure::HardLinked:
    case FileError::Failure::UnkeptBytes:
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
    // Reached only for a failure value that no case above returns for; the error's own message is
    // used then.
    return error.Message();
}

QString TariffFileStartText(const TariffStartProblem &problem)
{
    const FileError &error = problem.error;
    switch (problem.kind) {
    case TariffStartProblem::Kind::Unreadable:
        return QStringLiteral(
                   "Soubor s tarify „%1“ nelze přečíst: %2. Počítá se s výchozími sazbami")
            .arg(error.Path(), TariffFileReason(error));
    case TariffStartProblem::Kind::RestoreNotSaved:
        // RestoreNotSaved leaves the switch for the sentence below, as does any kind not named.
        // That sentence says a rate was no number and then gives the whole message of the failed
        // write.
        break;
    }
    return QStringLiteral("Soubor s tarify obsahuje sazbu, která není číslo, proto se počítá s "
                          "výchozími sazbami. %1")
        .arg(TariffFileMessage(error));
}
