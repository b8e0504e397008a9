#pragma once

#include <QStringView>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

// Where a run's standard output goes: takes a piece of the output and returns 0 when all of it
// was written, else the error number (errno) of the failure.
using OutputSink = std::function<int(std::string_view)>;

// Standard output or another stream: every write is checked, a short write is a failure.
[[nodiscard]] OutputSink StreamSink(std::FILE *stream);

// Collects output text (UTF-8) and hands it to the sink in large pieces. A failed write raises
// CliFailure with the system's reason; nothing is lost silently.
class Output
{
public:
    explicit Output(OutputSink sink) : sink_(std::move(sink)) {}
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    Output &operator<<(std::string_view text)
    {
        buffer_.append(text);
        if (buffer_.size() >= FlushSize)
            Flush();
        return *this;
    }
    Output &operator<<(QStringView text);
    Output &operator<<(char c) { return *this << std::string_view(&c, 1); }
    void Spaces(std::size_t count) { buffer_.append(count, ' '); }
    // The number as the windows show it (15 significant digits), with `separator` as its
    // decimal separator, after the spaces that right-align it in `width` characters.
    void Number(double value, char separator = '.', std::size_t width = 0);
    // Hands everything collected to the sink.
    void Flush();

private:
    static constexpr std::size_t FlushSize = 1 << 16;
    OutputSink sink_;
    std::string buffer_;
};
