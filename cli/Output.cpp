#include "cli/OutputFormats.h"

#include <algorithm>
#include <charconv>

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
    const QByteArray utf8 = text.toUtf8();
    return *this << std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

void Output::Flush()
{
    std::fwrite(buffer_.data(), 1, buffer_.size(), stream_);
    buffer_.clear();
}

void Write(Output &out, OutputFormat format, const Report &report)
{
    switch (format) {
    case OutputFormat::Table:
        WriteTable(out, report);
        return;
    case OutputFormat::Csv:
        WriteCsv(out, report);
        return;
    case OutputFormat::Json:
        WriteJson(out, report);
        return;
    }
}

std::string_view ShortestText(double value, std::array<char, 32> &buffer)
{
    const char *const end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

void WriteShortest(Output &out, double value)
{
    std::array<char, 32> buffer{};
    out << ShortestText(value, buffer);
}
