#include "report/TariffKinds.h"

QString KindName(TariffKind kind)
{
    return kind == TariffKind::Prepaid ? QStringLiteral("Předplacená karta")
                                       : QStringLiteral("Paušál");
}

QString KindsShownName(std::optional<TariffKind> kind)
{
    if (!kind)
        return QStringLiteral("Všechny tarify");
    return *kind == TariffKind::Prepaid ? QStringLiteral("Předplacené karty")
                                        : QStringLiteral("Paušály");
}
