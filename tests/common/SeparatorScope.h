#pragma once

#include "platform/Conversions.h"

#include <QChar>

// Sets the decimal separator of number texts while the object lives and restores the previous
// one afterwards, so no test leaks its separator into the next.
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
