#include "report/Quoting.h"

#include <algorithm>

QString Quoted(QStringView text, qsizetype limit)
{
    QString shown = QStringLiteral("„");
    qsizetype length = std::min(text.size(), limit);
    if (length < text.size() && length > 0 && text[length - 1].isHighSurrogate())
        --length; // never half a character
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text[i].unicode();
        // U+2400 "SYMBOL FOR NULL" onwards stand for the 32 control characters, U+2421 for DEL.
        if (c < 0x20)
            shown += QChar(char16_t(0x2400 + c));
        else if (c == 0x7F)
            shown += QChar(char16_t(0x2421));
        else
            shown += QChar(c);
    }
    if (length < text.size())
        shown += QStringLiteral("…");
    return shown + QStringLiteral("“");
}
