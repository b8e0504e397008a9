#pragma once

#include "model/Catalogue.h"

#include <QString>
#include <optional>

// The words for how a tariff is paid, as every front end says them.

// "Předplacená karta" / "Paušál"
[[nodiscard]] QString KindName(TariffKind kind);

// What a choice of kinds shows: "Všechny tarify" for none, "Předplacené karty" / "Paušály".
[[nodiscard]] QString KindsShownName(std::optional<TariffKind> kind);

// The tariffs of a kind, or all of them for none.
[[nodiscard]] inline bool OfKind(const Tariff &tariff, std::optional<TariffKind> kind)
{
    return !kind || tariff.kind == *kind;
}
