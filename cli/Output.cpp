/*
 * Collects text as UTF-8 and hands it to an OutputSink in pieces once 64 KiB (FlushSize) has built
 * up, or when Flush is called. UTF-16 text that is all ASCII is narrowed character by character;
 * other text is converted to UTF-8 first. The stream sink writes and flushes each piece and
 * returns an error number. Flush turns a nonzero result into BadInputFailure.
 */
#include "cli/Output.h"

#include "cli/CliFailure.h"
#include "platform/Conversions.h"
#include "platform/FileError.h"

#include <algorithm>
#include <cerrno>

OutputSink StreamSink(std::FILE *stream)
{
    return [stream](std::string_view text) {
        // Cleared first so that a failure that leaves errno unset is reported as EIO, not as an
        // older error.
        errno = 0;
        if (std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
            std::fflush(stream) == 0)
            return 0;
        // A short write or a failed flush never returns 0, so Flush always treats it as a failure.
        return errno != 0 ? errno : EIO;
    };
}

Output &Output::operator<<(QStringView text)
{
    // Numbers and most names are ASCII: those go in without a conversion of their own.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        for (const QChar c : text)
            buffer_.push_back(static_cast<char>(c.unicode()));
        if (buffer_.size() >= FlushSize)
            Flush();
        return *this;
    }
    // For example "Řekni" is 5 UTF-16 units but 6 bytes in UTF-8.
    const QByteArray utf8 = text.toUtf8();
    return *this << std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

void Output::Number(double value, char separator, std::size_t width)
{
    FloatBuffer digits;
    const std::string_view text = FormatFloat(value, digits);
    // Padding goes before the digits: width 8 and "12.5" give 4 spaces.
    if (width > text.size())
        Spaces(width - text.size());
    const std::size_t start = buffer_.size();
    buffer_.append(text);
    // Replaces only from `start`, so earlier buffered text keeps its dots: 12.5 with ',' becomes
    // "12,5".
    if (separator != '.')
        std::replace(buffer_.begin() + static_cast<std::ptrdiff_t>(start), buffer_.end(), '.',
                     separator);
    if (buffer_.size() >= FlushSize)
        Flush();
}

void Output::Flush()
{
    if (buffer_.empty())
        return;
    const int error = sink_(buffer_);
    // The buffer is cleared before the throw, so a later Flush does not send the same text again.
    buffer_.clear();
    if (error != 0)
        throw BadInputFailure(
            QStringLiteral("zápis na standardní výstup selhal: %1").arg(SystemErrorText(error)));
}
