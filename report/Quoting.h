#pragma once

#include <QString>
#include <QStringView>

// "„1.5x“": a text as a message quotes it, in Czech quotes. At most `limit` characters of it
// are shown, the rest cut off with "…"; control characters (a NUL among them) are shown as
// escapes (\0, \t, \x1B), as the bills reader shows a field (VisibleText), so a message never
// breaks a line or hides a character.
[[nodiscard]] QString Quoted(QStringView text, int limit = 40);
