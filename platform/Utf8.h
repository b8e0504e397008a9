#pragma once

#include <QString>
#include <string_view>

// UTF-8 text (the catalogue's names, a file's cells) as a QString.
[[nodiscard]] inline QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
