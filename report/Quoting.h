#pragma once

#include <QString>
#include <QStringView>

// "„1.5x“": a text as a message quotes it, in Czech quotes. At most `limit` characters of it
// are shown, the rest cut off with "…"; control characters (a NUL among them) are shown by
// their visible symbols (␀, ␉, …), so a message never breaks a line or hides a character.
[[nodiscard]] QString Quoted(QStringView text, qsizetype limit = 40);
