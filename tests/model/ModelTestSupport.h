#pragma once

#include "model/Catalogue.h"
#include "model/RateTable.h"
#include "platform/Conversions.h"
#include "tests/common/SeparatorScope.h"

#include <QString>
#include <array>

inline const Tariff &TariffByCode(std::string_view code)
{
    for (const Tariff &t : Tariffs())
        if (t.code == code)
            return t;
    throw std::logic_error("no such tariff");
}
