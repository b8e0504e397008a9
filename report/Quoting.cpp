#include "report/Quoting.h"

#include "report/TextEncoding.h"

QString Quoted(QStringView text, int limit)
{
    // Only what can be shown is converted: an argument may be megabytes long.
    qsizetype length = std::min<qsizetype>(text.size(), qsizetype(limit) * 2 + 2);
    if (length < text.size() && length > 0 && text[length - 1].isHighSurrogate())
        --length;
    const QByteArray bytes = text.first(length).toUtf8();
    return QStringLiteral("„") +
           VisibleText(std::string_view(bytes.constData(), std::size_t(bytes.size())), limit) +
           QStringLiteral("“");
}
