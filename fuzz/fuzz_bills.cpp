// The bills reader on arbitrary bytes. Input: one byte of mode, then the file; mode bit 0 repeats
// the file to beyond 70 000 bytes, so that short inputs reach the block boundaries of the
// reading and the line limit. Properties: bills, then at most one BillsError, raised again on
// every later call; line numbers that grow and stand within the file; a fault's field within its
// line; messages and notes of bounded length without control characters. Oracle for the
// numbers (files of ASCII without quotes, the first 200 bills): each quantity is TryStrToFloat of
// its field (read with the decimal mark the field holds), an empty or blank field or "-" is 0, the
// label is the first field without its blanks; the lines split independently of the reader's code.

#include "FuzzSupport.h"
#include "model/Usage.h"
#include "platform/Conversions.h"
#include "report/BillsReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// The checks' own branches are no coverage worth steering the fuzzer by, and cost time.
#define HarnessOnly __attribute__((no_sanitize("coverage")))

// Beyond a 64 KB block of reading and the 64 KB line limit.
constexpr std::size_t RepeatedSize = 70'000;
// Bills checked against their lines per input: a repeated file holds thousands of the same few.
constexpr int CheckedBills = 200;
constexpr qsizetype LongestMessage = 400;
const QString Name = QStringLiteral("f.csv");

HarnessOnly bool IsAsciiWithoutQuotes(std::string_view file)
{
    return std::none_of(file.begin(), file.end(),
                        [](char c) { return c == '"' || static_cast<unsigned char>(c) >= 0x80; });
}

HarnessOnly bool HasControl(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
    });
}

// The file's lines at LF, CR LF or CR; an upper bound on the count for any encoding.
HarnessOnly std::vector<std::string_view> Lines(std::string_view file)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (file[i] != '\n' && file[i] != '\r')
            continue;
        lines.push_back(file.substr(start, i - start));
        if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < file.size())
        lines.push_back(file.substr(start));
    return lines;
}

HarnessOnly std::vector<std::string_view> SplitAt(std::string_view line, char separator)
{
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t end = line.find(separator);
        fields.push_back(line.substr(0, end));
        if (end == std::string_view::npos)
            return fields;
        line.remove_prefix(end + 1);
    }
}

HarnessOnly std::string_view Strip(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

HarnessOnly double Expected(std::string_view field)
{
    const std::string_view stripped = Strip(field);
    if (stripped.empty() || stripped == "-")
        return 0.0;
    const QString text = QString::fromLatin1(field.data(), static_cast<qsizetype>(field.size()));
    const QChar mark = text.contains(u',') ? QChar(u',') : QChar(u'.');
    const std::optional<double> value = TryStrToFloat(text, mark);
    Check(value.has_value(), "a bill's quantity is a number", text);
    return *value;
}

HarnessOnly bool SameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Files of ASCII without quotes: the bill's fields by an independent split.
HarnessOnly void CheckAgainstItsLine(const Bill &bill, std::string_view line,
                                     const BillsReader &reader)
{
    const std::vector<std::string_view> fields =
        SplitAt(line, static_cast<char>(reader.Separator().unicode()));
    const std::size_t first = reader.HasLabels() ? 1 : 0;
    Check(fields.size() >= first + InputFieldCount, "a bill has its fields",
          [&] { return QString::number(bill.line); });
    for (std::size_t i = 0; i < InputFieldCount; ++i) {
        const double got = bill.usage.*InputFields[i].target;
        Check(SameDouble(got, Expected(fields[first + i])), "a quantity reads as TryStrToFloat",
              [&] {
                  return QStringLiteral("line %1 field %2: %3")
                      .arg(bill.line)
                      .arg(first + i + 1)
                      .arg(got, 0, 'g', 17);
              });
    }
    if (first == 1) {
        const std::string_view label = Strip(fields[0]);
        Check(bill.label == QLatin1String(label.data(), static_cast<qsizetype>(label.size())),
              "the label is the first field", bill.label);
    }
}

HarnessOnly void CheckText(const QString &text, const char *property)
{
    Check(!text.isEmpty() && text.size() <= LongestMessage && !HasControl(text), property, text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t mode = input.Byte();
    std::string file(input.Rest());
    if ((mode & 1) != 0 && !file.empty()) {
        const std::string once = file;
        while (file.size() < RepeatedSize)
            file += once;
    }
    const std::vector<std::string_view> lines = Lines(file);
    const bool plain = IsAsciiWithoutQuotes(file);

    std::istringstream in(file);
    BillsReader reader(in, Name);
    Bill bill;
    long long lastLine = 0;
    int checked = 0;
    std::optional<BillsError> fault;
    try {
        while (reader.Next(bill)) {
            Check(bill.line > lastLine && bill.line <= static_cast<long long>(lines.size()),
                  "bills come in the order of their lines, within the file",
                  [&] { return QString::number(bill.line); });
            lastLine = bill.line;
            for (const InputField &field : InputFields)
                Check(std::isfinite(bill.usage.*field.target), "quantities are finite");
            Check(reader.HasLabels() || bill.label.isEmpty(), "a label only in a label column");
            if (plain && checked++ < CheckedBills)
                CheckAgainstItsLine(bill, lines[static_cast<std::size_t>(bill.line - 1)], reader);
        }
    } catch (const BillsError &error) {
        fault = error;
    }

    if (fault) {
        const long long line = fault->Line();
        CheckText(fault->Message(), "a fault's message is short and readable");
        Check(fault->Message().startsWith(QStringLiteral("%1:%2: ").arg(Name).arg(line)),
              "a fault's message starts with its place", fault->Message());
        Check(line > lastLine && line <= static_cast<long long>(lines.size()) + 1,
              "a fault stands after the bills, within the file",
              [&] { return QString::number(line); });
        Check(fault->Field() >= 0, "a field number counts from 1");
        if (fault->Field() > 0 && plain && line <= static_cast<long long>(lines.size())) {
            const std::string_view text = lines[static_cast<std::size_t>(line - 1)];
            const auto separators = std::count(text.begin(), text.end(),
                                               static_cast<char>(reader.Separator().unicode()));
            Check(fault->Field() <= separators + 1, "a fault's field stands in its line",
                  fault->Message());
        }
        try {
            (void)reader.Next(bill);
            Fail("a spent reader raises its fault again");
        } catch (const BillsError &again) {
            Check(again.Message() == fault->Message() && again.Line() == line,
                  "a spent reader raises the same fault", again.Message());
        }
    } else {
        Check(!reader.Next(bill), "the end stays the end");
    }

    const QStringList notes = reader.Notes();
    Check(notes.size() <= 2, "one note per kind");
    for (const QString &note : notes)
        CheckText(note, "a note is short and readable");
    return 0;
}
