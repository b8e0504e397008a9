/*
 * Makes raw bytes readable in a message. VisibleText walks the bytes one UTF-8 sequence at a time
 * and keeps printable characters. It writes control characters and bytes that are no UTF-8 as
 * escapes, and after maxChars shown characters it stops with an ellipsis.
 */
#include "report/TextEncoding.h"

#include <QByteArrayView>
#include <QList>

namespace
{

// "\0", "\t", "\x1B": a control character, or a byte that is no UTF-8, in a message.
void AppendEscape(QString &out, char32_t character)
{
    switch (character) {
    case 0:
        out += QLatin1String("\\0");
        return;
    case u'\t':
        out += QLatin1String("\\t");
        return;
    case u'\n':
        out += QLatin1String("\\n");
        return;
    case u'\r':
        out += QLatin1String("\\r");
        return;
    default:
        // Other values are written in upper-case hex with at least two digits: 0x1B gives "\x1B"
        // and 0x85 gives "\x85".
        out +=
            QLatin1String("\\x") +
            QString::number(static_cast<unsigned>(character), 16).toUpper().rightJustified(2, u'0');
    }
}

[[nodiscard]] constexpr bool IsControl(char32_t character)
{
    // C0 controls, DEL and the C1 range all count as control characters.
    return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

// The length of the UTF-8 sequence a byte starts, were it well-formed; whether it is, Qt tells.
[[nodiscard]] int SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xF0)
        return 4;
    // Continuation bytes 0x80–0xBF also get 2 here, but VisibleText escapes them before the length
    // is used.
    return lead >= 0xE0 ? 3 : 2;
}

} // namespace

QString VisibleText(std::string_view bytes, int maxChars)
{
    QString out;
    std::size_t at = 0;
    for (int shown = 0; at < bytes.size(); ++shown) {
        // Each escape and each character counts as one shown character.
        if (shown == maxChars) {
            out += QChar(u'…');
            break;
        }
        const auto lead = static_cast<unsigned char>(bytes[at]);
        // A sequence cut off by the end of the bytes shrinks to the bytes left, and then fails the
        // UTF-8 check.
        const std::size_t length = std::min<std::size_t>(
            static_cast<std::size_t>(SequenceLength(lead)), bytes.size() - at);
        const QByteArrayView sequence(bytes.data() + at, static_cast<qsizetype>(length));
        // A lead below 0xC2 (a continuation byte or an overlong start) or an ill-formed sequence
        // escapes only its first byte. The walk resumes at the next byte.
        if (lead >= 0x80 && (lead < 0xC2 || !sequence.isValidUtf8())) {
            AppendEscape(out, lead);
            ++at;
            continue;
        }
        const QString character = QString::fromUtf8(sequence);
        const char32_t code = character.toUcs4().value(0);
        if (IsControl(code))
            AppendEscape(out, code);
        else
            out += character;
        at += length;
    }
    return out;
}
