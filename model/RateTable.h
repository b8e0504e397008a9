#pragma once

#include <array>

// The rate columns of a tariff, in data order (SMS before WAP).
enum RateColumn : int { Vs, Vm, Vn, Js, Jm, Jn, Ts, Tm, Tn, S, W };

inline constexpr int RateColumnCount = 11;
inline constexpr int TariffCount = 30;
inline constexpr int RateCount = TariffCount * RateColumnCount;

// 330 rates in Czech crowns, tariff-major: element 11 * tariffIndex + column.
using RateTable = std::array<double, RateCount>;

[[nodiscard]] constexpr int RateIndex(int tariffIndex, RateColumn column)
{
    return tariffIndex * RateColumnCount + column;
}
