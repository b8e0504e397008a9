#pragma once

#include <QString>
#include <string_view>

// Up to `maxChars` characters of the UTF-8 text `bytes` as a reader can see them in a message:
// NUL, tab and the other control characters as escapes (\0, \t, \x1B, \x85), a byte that is no
// UTF-8 as \xHH; a longer text is cut with "…". Reads no more of `bytes` than it shows.
[[nodiscard]] QString VisibleText(std::string_view bytes, int maxChars);
