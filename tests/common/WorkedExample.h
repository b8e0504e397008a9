#pragma once

// The worked example every test of prices starts from, written once: Eurotel 10/20/30 minutes
// (peak, off-peak, night), Oskar peak 5, T-Mobile night 7, the fixed line's peak 1, WAP 3 and
// 25 SMS. With the built-in rates, from the cheapest: Go Quatro 409,3 (10 × 6,9 + 20 × 2,7 +
// 30 × 2,7 + 5 × 9,9 + 7 × 7,9 + 1 × 9,9 + 3 × 2,7 + 25 × 3,3), Na jistotu 439,15, Oskarta
// 504,54, Na zisk 512,5, Twist SMS 532,7, Go Fun 534,9, Twist Standart 549,9, Twist Extra
// 569,7, Go Original 572,4, 20 Start HIT 573,93, Relax 635,93 (11th), ... Business 600
// 4 252,58 the dearest.

#include <QByteArray>
#include <QString>
#include <array>

namespace WorkedExample
{

// The 14 quantities in the order of the input fields, 0 where nothing is typed.
inline constexpr std::array<double, 14> Quantities = {10, 20, 30, 5, 0, 0, 0, 0, 7, 1, 0, 0, 3, 25};

// The texts of the input fields Edit1..Edit14, empty where nothing is typed.
inline const std::array<QString, 14> Texts = [] {
    std::array<QString, 14> texts;
    for (std::size_t i = 0; i < Quantities.size(); ++i)
        texts[i] = Quantities[i] == 0 ? QString() : QString::number(Quantities[i]);
    return texts;
}();

// The 14 quantities of a bills file's line, after its label and a separator: zeros written.
inline QByteArray BillQuantities(char separator = ';')
{
    QByteArray line;
    for (std::size_t i = 0; i < Quantities.size(); ++i)
        line +=
            (i > 0 ? QByteArray(1, separator) : QByteArray()) + QByteArray::number(Quantities[i]);
    return line;
}

// A bills file's line: the label, then the quantities.
inline QByteArray BillLine(const QByteArray &label, char separator = ';')
{
    return label + separator + BillQuantities(separator) + '\n';
}

} // namespace WorkedExample
