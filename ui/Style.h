#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>

// The font every window uses: a free sans serif with the metrics of the classic 8-point
// dialog font.
[[nodiscard]] QFont ProgramFont();
// The same font in bold.
[[nodiscard]] QFont Bold(QFont font);
// The width a text takes, up to the next whole pixel: a text drawn in its rectangle is never
// clipped, and a line of that width holds it unwrapped.
[[nodiscard]] int WidthOf(const QFontMetrics &metrics, const QString &text);
