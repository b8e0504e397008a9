/*
 * Reads a bills file one line at a time: ReadLine skips blank lines, a carriage return and a
 * leading byte order mark, Split cuts the line into field views, and Next fills a Bill from them.
 * On the first line Next fixes the separator and field count through DetectLayout and skips the
 * line if IsHeader judges it a header. Faults raise BillsError naming the file, the line and, for
 * a bad number, the column.
 */
#include "report/BillsReader.h"

#include "platform/Conversions.h"
#include "report/Captions.h"
#include "report/Quoting.h"
#include "report/UsageTexts.h"

#include <algorithm>
#include <span>

namespace
{

// Tried in this order: tab first, so a tab-separated line with decimal commas is split at its
// tabs.
constexpr std::array<char16_t, 3> Separators = {u'\t', u';', u','};

[[nodiscard]] bool IsBlank(QStringView line)
{
    return std::all_of(line.begin(), line.end(),
                       [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
}

[[nodiscard]] QString Located(const QString &name, long long line, int field, const QString &what)
{
    QString where = QStringLiteral("%1:%2: ").arg(name).arg(line);
    if (field > 0)
        where += QStringLiteral("sloupec %1 ").arg(field);
    return where + what;
}

} // namespace

BillsError::BillsError(const QString &name, long long line, int field, const QString &what)
    : Exception(Located(name, line, field, what)), line_(line), field_(field)
{
}

BillsReader::BillsReader(std::istream &in, QString name) : in_(in), name_(std::move(name))
{
    fields_.reserve(InputFieldCount + 2);
    unquoted_.reserve(InputFieldCount + 2);
}

bool BillsReader::ReadLine()
{
    while (std::getline(in_, raw_)) {
        ++lineNumber_;
        if (!raw_.empty() && raw_.back() == '\r')
            raw_.pop_back();
        std::string_view bytes = raw_;
        // Only the first line may carry a byte order mark; it is cut in bytes, before UTF-8
        // decoding.
        if (lineNumber_ == 1 && bytes.starts_with("\xEF\xBB\xBF"))
            bytes.remove_prefix(3); // a byte order mark
        line_ = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        if (!IsBlank(line_))
            return true;
    }
    // Running out of lines is the normal end; only a failed read is an error.
    if (in_.bad())
        throw BillsError(name_, lineNumber_, 0, QStringLiteral("čtení selhalo"));
    return false;
}

// Splits line_ at `separator`; a field that starts with '"' runs to its closing '"', with ""
// standing for one '"'.
void BillsReader::Split(QChar separator)
{
    fields_.clear();
    unquoted_.clear();
    const QStringView line(line_);
    qsizetype pos = 0;
    while (true) {
        const qsizetype start = pos;
        if (pos < line.size() && line[pos] == QLatin1Char('"')) {
            QString text;
            bool escaped = false;
            ++pos;
            while (true) {
                // A doubled quote adds one '"' and goes on; any other quote closes the field.
                const qsizetype quote = line.indexOf(QLatin1Char('"'), pos);
                if (quote < 0)
                    throw BillsError(name_, lineNumber_, 0, QStringLiteral("neukončené uvozovky"));
                text += line.sliced(pos, quote - pos);
                pos = quote + 1;
                if (pos < line.size() && line[pos] == QLatin1Char('"')) {
                    text += QLatin1Char('"');
                    escaped = true;
                    ++pos;
                    continue;
                }
                break;
            }
            // Only a separator or the line's end may follow the closing quote.
            if (pos < line.size() && line[pos] != separator)
                throw BillsError(name_, lineNumber_, 0,
                                 QStringLiteral("za uvozovkami má následovat oddělovač"));
            // Only a field with "" needs a copy; others are views without quotes: "1,5" at start 0
            // ends at pos 5, giving sliced(1, 3).
            if (escaped) {
                unquoted_.push_back(std::move(text));
                fields_.push_back({unquoted_.back(), start + 1});
            } else {
                fields_.push_back({line.sliced(start + 1, pos - start - 2), start + 1});
            }
        } else {
            qsizetype end = line.indexOf(separator, pos);
            if (end < 0)
                end = line.size();
            fields_.push_back({line.sliced(start, end - start), start + 1});
            pos = end;
        }
        // A separator as the last character adds one empty field, so "1;2;" gives three fields.
        if (pos >= line.size())
            return;
        ++pos; // the separator
        if (pos == line.size()) {
            fields_.push_back({QStringView(), pos + 1}); // an empty last field
            return;
        }
    }
}

void BillsReader::DetectLayout()
{
    // A separator whose split fails on quotes is passed over; the first giving InputFieldCount
    // fields, or one more, fixes the layout.
    for (const char16_t separator : Separators) {
        try {
            Split(QChar(separator));
        } catch (const BillsError &) {
            continue;
        }
        if (fields_.size() == InputFieldCount || fields_.size() == InputFieldCount + 1) {
            separator_ = QChar(separator);
            fieldCount_ = static_cast<int>(fields_.size());
            return;
        }
    }
    throw BillsError(name_, lineNumber_, 0,
                     QStringLiteral("řádek nemá %1 sloupců množství (s popiskem "
                                    "%2) oddělených tabulátorem, ; nebo ,")
                         .arg(InputFieldCount)
                         .arg(InputFieldCount + 1));
}

// A header names the columns: none of its quantity fields is a number, and not all are empty.
bool BillsReader::IsHeader() const
{
    bool anyText = false;
    // Only the last InputFieldCount fields count, so a label is ignored; empty and "-" fields are
    // neither.
    for (const Field &field : std::span(fields_).last(InputFieldCount)) {
        if (field.text.isEmpty() || field.text == u"-")
            continue;
        if (TryStrToFloatAnySeparator(field.text))
            return false;
        anyText = true;
    }
    // A line with no text field, all empty or "-", is data.
    return anyText;
}

bool BillsReader::Next(Bill &row)
{
    if (!ReadLine())
        return false;
    // fieldCount_ is 0 only before the first non-blank line, so detection runs once per reader.
    if (fieldCount_ == 0) {
        DetectLayout();
        // A header is skipped by reading on; a file holding only a header gives no bills.
        if (IsHeader() && !ReadLine())
            return false;
    }
    Split(separator_);
    const auto count = static_cast<qsizetype>(fields_.size());
    if (count > fieldCount_)
        throw BillsError(
            name_, lineNumber_, 0,
            QStringLiteral("sloupec navíc (řádek má mít %1 sloupců)").arg(fieldCount_));
    if (count < fieldCount_)
        throw BillsError(
            name_, lineNumber_, 0,
            QStringLiteral("chybí sloupce (řádek má %1 z %2 sloupců)").arg(count).arg(fieldCount_));
    // The label is copied out of its view, which the next line leaves dangling.
    const std::size_t first = HasLabels() ? 1 : 0;
    row.label = HasLabels() ? fields_.front().text.toString() : QString();
    row.line = lineNumber_;
    for (std::size_t i = 0; i < InputFieldCount; ++i) {
        const Field &field = fields_[first + i];
        const std::optional<double> value = ReadQuantityText(field.text);
        // The column is 1-based and counts the label column, as in the file.
        if (!value)
            throw BillsError(
                name_, lineNumber_, int(first + i + 1),
                QStringLiteral("(%1): %2 není číslo").arg(FieldCaption(i), Quoted(field.text)));
        // target is a pointer to a UsageRecord member, so each quantity lands in its own member.
        row.usage.*InputFields[i].target = *value;
    }
    return true;
}
