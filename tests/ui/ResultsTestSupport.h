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

// The worked example (tests/common/WorkedExample.h) typed into Edit1..Edit14.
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
