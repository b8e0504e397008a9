#pragma once

#include "model/Catalogue.h"
#include "model/RateTable.h"
#include "platform/Conversions.h"

#include <QString>
#include <array>

// Sets a decimal separator for one test and restores the previous one afterwards.
class SeparatorScope
{
public:
    explicit SeparatorScope(QChar separator) : previous_(DecimalSeparator())
    {
        SetDecimalSeparator(separator);
    }
    ~SeparatorScope() { SetDecimalSeparator(previous_); }
    SeparatorScope(const SeparatorScope &) = delete;
    SeparatorScope &operator=(const SeparatorScope &) = delete;

private:
    QChar previous_;
};

inline const Tariff &TariffByCode(std::string_view code)
{
    for (const Tariff &t : Tariffs())
        if (t.code == code)
            return t;
    throw std::logic_error("no such tariff");
}
