#pragma once

#include <QString>
#include <cstddef>
#include <functional>

class QAction;
class QWidget;

// What both tables of prices, the results window's and the bills window's, offer in this order:
// copy, save as CSV and the chart, each with one text and one shortcut.
enum class ExportAction { Copy, SaveCsv, Chart };
inline constexpr std::size_t ExportActionCount = 3;

// "Kopírovat", "Uložit jako CSV…", "Graf".
[[nodiscard]] QString ExportActionText(ExportAction action);

// The action "CopyAction", "SaveCsvAction" or "ChartAction" with its text and shortcut, added to
// `window` so that the shortcut works while the window has the focus; it runs `run`.
QAction *AddExportAction(QWidget *window, ExportAction action, std::function<void()> run);
