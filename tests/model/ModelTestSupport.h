/*
 * Helpers shared by the model tests: finding a tariff by its code, and building the 14 input-field
 * texts from a short list.
 */
#pragma once

#include "model/Catalogue.h"
#include "model/RateTable.h"
#include "model/Usage.h"
#include "platform/Conversions.h"
#include "tests/common/SeparatorScope.h"

#include <QString>
#include <array>
#include <initializer_list>

inline const Tariff &TariffByCode(std::string_view code)
{
    for (const Tariff &t : Tariffs())
        if (t.code == code)
            return t;
    // A mistyped code ends the test with an exception rather than returning any tariff.
    throw std::logic_error("no such tariff");
}

// The texts of the 14 input fields: the given ones first, the rest empty.
inline std::array<QString, InputFieldCount> Texts(std::initializer_list<const char *> texts)
{
    std::array<QString, InputFieldCount> result;
    std::size_t i = 0;
    for (const char *t : texts)
        result[i++] = QString::fromUtf8(t);
    return result;
}
