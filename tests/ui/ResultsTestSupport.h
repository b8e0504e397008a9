#pragma once

// Helpers for the tests of the results window: the worked example typed into the main window,
// a calculation with the results window open, its labels and their tooltips.

#include "model/Catalogue.h"

#include <QString>
#include <functional>
#include <string_view>

class QLabel;
class QWidget;

namespace UiTest
{

// The worked example: Eurotel 10/20/30, Oskar peak 5, T-Mobile night 7, Telecom peak 1, WAP 3,
// SMS 25. With the built-in rates "Go Quatro" is the cheapest: 10 × 6,9 + 20 × 2,7 + 30 × 2,7 +
// 5 × 9,9 + 7 × 7,9 + 1 × 9,9 + 3 × 2,7 + 25 × 3,3 = 409,3.
void TypeWorkedExample();

// The offscreen platform may hand the activation back to the main window after the results
// window took it; keys go to the active window.
void ActivateResults();

// Presses "Spočítat" and runs `whileShown` with the results window open, then closes it.
void WithResults(const std::function<void()> &whileShown);

[[nodiscard]] const Tariff &ByCode(std::string_view code);
[[nodiscard]] QLabel *NameLabel(const Tariff &tariff);
[[nodiscard]] QLabel *PriceLabel(const Tariff &tariff);

// What the tooltip of a label says when the mouse rests on it.
[[nodiscard]] QString ToolTipOver(QWidget *label);

// A key pressed in the focused widget.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace UiTest
