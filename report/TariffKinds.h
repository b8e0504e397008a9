#pragma once

#include "model/Catalogue.h"

#include <QString>
#include <optional>

// A tariff's kind in words, each written once here: for people "Předplacená karta" or
// "Paušál" (a tooltip's line, a table's column), in the plural "Předplacené karty" or "Paušály"
// (a choice of one kind), and for other programs the key "predplacene" or "pausal" (CSV and
// JSON fields, the command line's --druh).

[[nodiscard]] QString KindName(TariffKind kind);
[[nodiscard]] QString KindPluralName(TariffKind kind);
[[nodiscard]] QString KindKey(TariffKind kind);

// The kind of a key ("pausal"), exactly as KindKey writes it.
[[nodiscard]] std::optional<TariffKind> KindOfKey(const QString &key);

// "Druh tarifu: předplacená karta": the line of a tooltip that says a tariff's kind.
[[nodiscard]] QString KindLine(TariffKind kind);

// What a choice of kinds shows: "Všechny tarify" for none, else KindPluralName.
[[nodiscard]] QString KindsShownName(std::optional<TariffKind> kind);

// The tariffs of a kind, or all of them for none.
[[nodiscard]] inline bool OfKind(const Tariff &tariff, std::optional<TariffKind> kind)
{
    return !kind || tariff.kind == *kind;
}
