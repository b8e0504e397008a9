#pragma once

#include <QString>
#include <QStringView>

// A text as names are compared where people type or write them: without accents and case
// ("Zaměstnání", "ZAMESTNANI" and "zamestnani" fold alike).
[[nodiscard]] QString WithoutAccentsOrCase(QStringView text);
