#include "report/ErrorTexts.h"

#include "model/Catalogue.h"
#include "model/Pricing.h"
#include "platform/FileError.h"
#include "report/TariffFileTexts.h"

QString ErrorText(const Exception &error)
{
    if (const auto *price = dynamic_cast<const PriceOutOfRange *>(&error))
        return QStringLiteral("Cena tarifu „%1“ je mimo rozsah čísel.")
            .arg(Utf8(price->OfTariff().name));
    if (const auto *file = dynamic_cast<const FileError *>(&error))
        return TariffFileMessage(*file);
    return error.Message();
}
