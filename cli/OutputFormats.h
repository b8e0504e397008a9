#pragma once

#include "cli/Options.h"
#include "cli/PriceTable.h"

#include <QStringView>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

// Collects output text and hands it to a stream in large pieces.
class Output
{
public:
    explicit Output(std::FILE *stream) : stream_(stream) {}
    ~Output() { Flush(); }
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
    void Spaces(qsizetype count) { buffer_.append(static_cast<std::size_t>(count), ' '); }
    void Flush();

private:
    static constexpr std::size_t FlushSize = 1 << 16;
    std::FILE *stream_;
    std::string buffer_;
};

// What a run prints: every row's prices (bills only) and the 30 tariffs ranked.
struct Report {
    const PriceTable &table;
    const std::array<RankedTariff, TariffCount> &ranked;
    bool bills = false; // a bills run shows each row's prices and calls the last column a sum
};

// An aligned table for people: the locale's decimal separator, '*' at the cheapest.
void WriteTable(Output &out, const Report &report);
// Comma-separated values with a header line; numbers with a decimal point.
void WriteCsv(Output &out, const Report &report);
// One JSON object; numbers as JSON numbers.
void WriteJson(Output &out, const Report &report);

void Write(Output &out, OutputFormat format, const Report &report);

// The shortest text that reads back to the same double, with a decimal point.
[[nodiscard]] std::string_view ShortestText(double value, std::array<char, 32> &buffer);
// Writes ShortestText(value): the number as CSV and JSON carry it.
void WriteShortest(Output &out, double value);
