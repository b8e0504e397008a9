#pragma once

#include "model/Catalogue.h"

#include <array>
#include <cstddef>
#include <string_view>

// The objectNames of a tariff's labels: its name in the results and settings windows, its price
// in the results window. Tests and assistive tools find the labels by them.
struct TariffLabelNames {
    std::string_view name;
    std::string_view price;
};

// clang-format off
// Indexed by Tariff::index (data order); each row names its tariff by code.
inline constexpr std::array<TariffLabelNames, TariffCount> TariffLabelTable = {{
    {"Label1", "LRelax"},          // Er
    {"Label2", "LRelaxPlus"},      // Erp
    {"Label3", "LOptimum"},        // Eo
    {"Label4", "LOptimumPlus"},    // Eop
    {"Label5", "LBusiness200"},    // Eb2
    {"Label6", "LBusiness300"},    // Eb3
    {"Label37", "LBusiness600"},   // Eb6
    {"Label38", "LSMSData"},       // Esd
    {"Label39", "LGoOriginal"},    // Ego
    {"Label40", "LGoQuatro"},      // Egq
    {"Label41", "LGoFun"},         // Egf
    {"Label25", "L20Start"},       // P2
    {"Label26", "L20StartHIT"},    // P2h
    {"Label27", "L80"},            // P8
    {"Label28", "L80HIT"},         // P8h
    {"Label29", "L200"},           // P200
    {"Label30", "L200HIT"},        // P200h
    {"Label50", "L400"},           // P400
    {"Label51", "L400HIT"},        // P400h
    {"Label58", "LTwistStandart"}, // Pts
    {"Label54", "LTwistExtra"},    // Pte
    {"Label55", "LTwistSMS"},      // Ptsm
    {"Label13", "LRekniMi"},       // Or
    {"Label14", "LPovidej"},       // Op
    {"Label15", "LNezavesuj"},     // On
    {"Label16", "LOdepis"},        // Oo
    {"Label17", "LMeziNami"},      // Om
    {"Label18", "LNaJistotu"},     // Onj
    {"Label46", "LNaZisk"},        // Onz
    {"Label48", "LOskarta"},       // Ooo
}};
// clang-format on

[[nodiscard]] constexpr const TariffLabelNames &LabelNamesOf(const Tariff &tariff)
{
    return TariffLabelTable[static_cast<std::size_t>(tariff.index)];
}
