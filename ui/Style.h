#pragma once

#include <QFont>

// The font every window uses: a free sans serif with the metrics of the classic 8-point
// dialog font.
[[nodiscard]] QFont ProgramFont();
