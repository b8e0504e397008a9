/*
 * Words failures and write errors for the user, in Czech. Typed engine failures are matched first,
 * and anything else falls back to its own message or the system's text.
 */
#include "report/ErrorTexts.h"

#include "model/Catalogue.h"
#include "model/Pricing.h"
#include "platform/FileError.h"
#include "report/TariffFileTexts.h"

#include <cerrno>

QString ErrorText(const Exception &error)
{
    // The casts are tried one after another. The first matching type decides the text, and any
    // other Exception keeps Message().
    if (const auto *price = dynamic_cast<const PriceOutOfRange *>(&error))
        return QStringLiteral("Cena tarifu „%1“ je mimo rozsah čísel.")
            .arg(Utf8(price->OfTariff().name));
    if (const auto *file = dynamic_cast<const FileError *>(&error))
        return TariffFileMessage(*file);
    return error.Message();
}

QString WriteFailureReason(int systemError)
{
    switch (systemError) {
    case EFBIG:
        return QStringLiteral("soubor by byl větší, než systém tomuto programu dovoluje (limit "
                              "velikosti souborů)");
    case ENOSPC:
        return QStringLiteral("na disku není dost místa");
    case EDQUOT:
        return QStringLiteral("je vyčerpána vaše disková kvóta");
    case EROFS:
        return QStringLiteral("disk je připojen jen pro čtení");
    default:
        // Any error number without its own wording is given in the system's text.
        return SystemErrorText(systemError);
    }
}
