// The bills reader on arbitrary bytes. Input: one byte of mode, then the file; mode bit 0 repeats
// the file to beyond 70 000 bytes, so that short inputs reach the block boundaries of the
// reading and the line limit. Properties: bills, then at most one BillsError, raised again on
// every later call; line numbers that grow and stand within the file; a fault's field within its
// line; messages and notes of bounded length without control characters. Oracle for the
// numbers (files of ASCII without quotes, the first 200 bills): each quantity is TryStrToFloat of
// its field (read with the decimal mark the field holds), an empty or blank field or "-" is 0, the
// label is the first field without its blanks; the lines split independently of the reader's code.
// (Where a header names the columns or the table is turned, the bills are not checked against
// their lines.)

#include "FuzzSupport.h"
#include "bills/BillsReader.h"
#include "bills/CsvRows.h"
#include "model/Usage.h"
#include "platform/Conversions.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace
{

// The checks' own branches are no coverage worth steering the fuzzer by, and cost time (not
// inlined, so that they stay out of the instrumented caller).
#define HarnessOnly __attribute__((noinline, no_sanitize("coverage")))

// Beyond a 64 KB block of reading and the 64 KB line limit.
constexpr std::size_t RepeatedSize = 70'000;
// Bills checked against their lines per input: a repeated file holds thousands of the same few.
constexpr int CheckedBills = 200;
constexpr qsizetype LongestMessage = 400;
const QString Name = QStringLiteral("f.csv");

HarnessOnly bool IsAsciiWithoutQuotes(std::string_view file)
{
    for (const char c : file) {
        if (c == '"' || static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

HarnessOnly bool HasControl(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            return true;
    }
    return false;
}

HarnessOnly long long CountOf(std::string_view text, char c)
{
    long long count = 0;
    for (const char d : text)
        count += d == c ? 1 : 0;
    return count;
}

// The file's lines at LF, CR LF or CR, one after the other; their count is an upper bound on the
// reader's for any encoding.
class Lines
{
public:
    HarnessOnly explicit Lines(std::string_view file) : rest_(file)
    {
        for (std::size_t i = 0; i < file.size(); ++i) {
            if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
                ++i;
            count_ += file[i] == '\n' || file[i] == '\r' ? 1 : 0;
        }
        const char last = file.empty() ? '\n' : file.back();
        count_ += last == '\n' || last == '\r' ? 0 : 1;
    }

    [[nodiscard]] long long Count() const { return count_; }

    // Line `number`, at or after the last one asked for.
    HarnessOnly std::string_view At(long long number)
    {
        while (number_ < number) {
            std::size_t end = 0;
            while (end < rest_.size() && rest_[end] != '\n' && rest_[end] != '\r')
                ++end;
            line_ = rest_.substr(0, end);
            if (end + 1 < rest_.size() && rest_[end] == '\r' && rest_[end + 1] == '\n')
                ++end;
            rest_.remove_prefix(std::min(end + 1, rest_.size()));
            ++number_;
        }
        return line_;
    }

private:
    std::string_view rest_;
    std::string_view line_;
    long long number_ = 0;
    long long count_ = 0;
};

// A bill's line has at most 16 fields.
struct SplitLine {
    std::array<std::string_view, InputFieldCount + 2> fields;
    std::size_t count = 0;
};

HarnessOnly SplitLine SplitAt(std::string_view line, char separator)
{
    SplitLine split;
    while (split.count < split.fields.size()) {
        const std::size_t end = line.find(separator);
        split.fields[split.count++] = line.substr(0, end);
        if (end == std::string_view::npos)
            break;
        line.remove_prefix(end + 1);
    }
    return split;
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

// A number with its thousands grouped by spaces ("1 120,5") without them.
HarnessOnly QString Ungrouped(QString text)
{
    static const QRegularExpression grouped(
        QStringLiteral(R"(^( *[-+]?)(\d{1,3})((?: \d{3})+)((?:[.,]\d*)?(?:[eE][-+]?\d+)? *)$)"));
    const QRegularExpressionMatch match = grouped.match(text);
    if (!match.hasMatch())
        return text;
    return match.captured(1) + match.captured(2) + match.captured(3).remove(QLatin1Char(' ')) +
           match.captured(4);
}

HarnessOnly double Expected(std::string_view field)
{
    const std::string_view stripped = Strip(field);
    if (stripped.empty() || stripped == "-")
        return 0.0;
    const QString text =
        Ungrouped(QString::fromLatin1(field.data(), static_cast<qsizetype>(field.size())));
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
                                     const BillsReader &reader, const CsvRows &rows)
{
    const SplitLine split = SplitAt(line, static_cast<char>(rows.Separator().unicode()));
    const auto &fields = split.fields;
    const std::size_t first = reader.HasLabels() ? 1 : 0;
    Check(split.count >= first + InputFieldCount, "a bill has its fields",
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
    const std::string_view once = input.Rest();
    std::string file(once);
    if ((mode & 1) != 0 && !once.empty()) {
        file.reserve(RepeatedSize + once.size());
        while (file.size() < RepeatedSize)
            file += once;
    }
    Lines lines(file);
    const bool plain = IsAsciiWithoutQuotes(file);

    std::istringstream in(file);
    CsvRows rows(in);
    BillsReader reader(rows, Name);
    Bill bill;
    long long lastLine = 0;
    int checked = 0;
    std::optional<BillsError> fault;
    try {
        while (reader.Next(bill)) {
            // A turned table's bills are its columns, numbered as such.
            Check(bill.line > lastLine && (reader.Turned() || bill.line <= lines.Count()),
                  "bills come in the order of their lines, within the file",
                  [&] { return QString::number(bill.line); });
            lastLine = bill.line;
            for (const InputField &field : InputFields)
                Check(std::isfinite(bill.usage.*field.target), "quantities are finite");
            Check(reader.HasLabels() || bill.label.isEmpty(), "a label only in a label column");
            if (plain && !reader.NamesColumns() && !reader.Turned() && checked++ < CheckedBills)
                CheckAgainstItsLine(bill, lines.At(bill.line), reader, rows);
        }
    } catch (const BillsError &error) {
        fault = error;
    }

    if (fault) {
        const long long line = fault->Line();
        CheckText(fault->Message(), "a fault's message is short and readable");
        // The whole file's: no bill in it. A turned table's faults name its sheet's rows and
        // columns, not the bills' order.
        const bool wholeFile = line == 0 && lastLine == 0;
        Check(fault->Message().startsWith(wholeFile || reader.Turned()
                                              ? QStringLiteral("%1:").arg(Name)
                                              : QStringLiteral("%1:%2: ").arg(Name).arg(line)),
              "a fault's message starts with its place", fault->Message());
        Check(wholeFile || reader.Turned() || (line > lastLine && line <= lines.Count() + 1),
              "a fault stands after the bills, within the file",
              [&] { return QString::number(line); });
        Check(fault->Field() >= 0, "a field number counts from 1");
        if (fault->Field() > 0 && plain && !reader.Turned() && line <= lines.Count()) {
            const long long separators =
                CountOf(lines.At(line), static_cast<char>(rows.Separator().unicode()));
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
    Check(notes.size() <= 52, "at most 50 notes of rows, one of empty rows and one count");
    for (const QString &note : notes)
        CheckText(note, "a note is short and readable");
    return 0;
}
