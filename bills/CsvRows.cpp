/*
 * Reads a CSV file line by line into rows of UTF-8 cells: Next takes a line from LineSource, reads
 * the byte order mark once, decodes the line, settles or guesses the field separator and splits
 * the line into cells_. The encoding and the separator are kept in members once found, so how a
 * line is read depends on the lines before it. Faults are thrown as SheetFault with the line
 * number and, where known, a 1-based column.
 */
#include "bills/CsvRows.h"

#include "bills/BillsError.h"

#include "model/Usage.h"
#include "report/TextEncoding.h"

#include <QByteArrayView>
#include <array>

namespace
{

constexpr int FewestFields = InputFieldCount; // a table of bills has at least its quantities
// Tried in this order, so the first to reach FewestFields wins; FindSeparator's captions follow
// the same order.
constexpr std::array<char, 3> Separators = {'\t', ';', ','};

[[nodiscard]] bool IsAscii(std::string_view bytes)
{
    // Any byte of 0x80 or above sets the high bit of the OR; an empty text counts as ASCII.
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

[[nodiscard]] bool IsUtf8(std::string_view bytes)
{
    return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8();
}

} // namespace

void CsvRows::TakeByteOrderMark()
{
    using Bom = LineSource::Bom;
    bomTaken_ = true;
    const Bom bom = lines_.ByteOrderMark();
    utf8FromBom_ = bom == Bom::Utf8;
    // Without a mark the encoding stays Ascii, still open; after a UTF-16 mark Decoded never turns
    // to Windows-1250 and only flags a line that is no UTF-8.
    encoding_ = bom == Bom::Utf8                ? BillsEncoding::Utf8
                : bom == Bom::Utf16LittleEndian ? BillsEncoding::Utf16LittleEndian
                : bom == Bom::Utf16BigEndian    ? BillsEncoding::Utf16BigEndian
                                                : BillsEncoding::Ascii;
}

// A line beyond ASCII: UTF-8, or Windows-1250 when it is no UTF-8 and no line before it was.
std::string_view CsvRows::Decoded(char *line, std::size_t size)
{
    const std::string_view bytes(line, size);
    lineInvalid_ = false;
    if (encoding_ != BillsEncoding::Windows1250) {
        if (IsAscii(bytes))
            return bytes;
        const bool valid = IsUtf8(bytes);
        // While still Ascii, the first non-ASCII line decides: valid UTF-8 makes the file Utf8 and
        // remembers the line for messages, anything else Windows1250; later, a UTF-8 or UTF-16
        // file returns a bad line unchanged and flagged.
        if (encoding_ == BillsEncoding::Ascii && valid) {
            encoding_ = BillsEncoding::Utf8;
            firstUtf8Line_ = line_;
        } else if (encoding_ == BillsEncoding::Ascii) {
            encoding_ = BillsEncoding::Windows1250;
        } else {
            lineInvalid_ = !valid;
            return bytes;
        }
    }
    // Once Windows-1250, every non-ASCII line is converted into decoded_, even one that is valid
    // UTF-8; the next converted line overwrites it.
    if (encoding_ != BillsEncoding::Windows1250 || IsAscii(bytes))
        return bytes;
    decoded_.resize(TextDecoder::MaxOutput(size));
    if (!windows1250_)
        windows1250_.emplace(TextDecoder::From::Windows1250);
    const char *const end = windows1250_->Convert(bytes, decoded_.data());
    return {decoded_.data(), static_cast<std::size_t>(end - decoded_.data())};
}

FieldSplit CsvRows::SplitCopy(std::string_view line, char separator)
{
    // SplitFields rewrites its input when it removes quotes, so every trial splits a fresh copy
    // and the line read stays intact; only the counts and faults are kept.
    copy_.assign(line);
    std::vector<SheetCell> cells;
    return SplitFields(copy_.data(), copy_.size(), separator, cells);
}

// Before the separator is known, a line is empty when some separator splits it into blank fields.
bool CsvRows::IsEmptyBeforeSeparator(std::string_view line)
{
    for (const char separator : Separators) {
        if (SplitCopy(line, separator).allBlank)
            return true;
    }
    return false;
}

char CsvRows::FindSeparator(std::string_view line)
{
    static const std::array<QString, 3> names = {
        QStringLiteral("tabulátorem"), QStringLiteral("středníkem"), QStringLiteral("čárkou")};
    std::size_t most = 0;
    FieldSplit mostSplit;
    // Example: "a;b;c" gives 1, 3 and 1 fields, so ';' splits this line while separator_ stays
    // null; on a tie the earlier separator is kept, since a later one must split into strictly
    // more fields.
    for (std::size_t i = 0; i < Separators.size(); ++i) {
        const FieldSplit split = SplitCopy(line, Separators[i]);
        if (split.count >= FewestFields) {
            // Only a line this wide fixes the separator for all later lines.
            separator_ = Separators[i];
            return separator_;
        }
        if (split.count > mostSplit.count) {
            most = i;
            mostSplit = split;
        }
    }
    // A title above the table, or a table turned with its bills in fewer columns: the line is
    // split as it splits best, and the separator waits for a line of a whole row of bills.
    if (mostSplit.fault.kind == FieldFault::Kind::None)
        return Separators[most];
    const QString cannot = QStringLiteral("řádek nejde rozdělit na %1 nebo %2 polí")
                               .arg(FewestFields)
                               .arg(FewestFields + 1);
    // Reached only with a quote fault in the best split; at most one field means the line holds no
    // separator at all.
    if (mostSplit.count <= 1)
        throw SheetFault{line_, 0,
                         cannot + QStringLiteral(": není v něm tabulátor, středník ani čárka")};
    throw SheetFault{line_, 0,
                     cannot + QStringLiteral(" tabulátorem, středníkem ani čárkou: %1 na %2%3")
                                  .arg(names[most],
                                       FieldCountText(static_cast<std::size_t>(mostSplit.count)),
                                       mostSplit.fault.kind != FieldFault::Kind::None
                                           ? QStringLiteral(", uvozovky nesedí")
                                           : QString())};
}

// A line of UTF-8 or UTF-16 that is not: the first field that is not names it.
void CsvRows::CheckUtf8() const
{
    QString what;
    if (encoding_ != BillsEncoding::Utf8)
        what = QStringLiteral("není platné UTF-16");
    else if (utf8FromBom_)
        what = QStringLiteral("není platné UTF-8, ač soubor začíná značkou UTF-8 (BOM)");
    else
        what = QStringLiteral("není platné UTF-8, ač řádek %1 v UTF-8 je").arg(firstUtf8Line_);
    // Names the first cell that fails on its own, by 1-based column; when none does, the whole
    // line at column 0. Either way this throws.
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const std::string_view text = cells_[i].text;
        if (!IsUtf8(text))
            throw SheetFault{line_, static_cast<int>(i) + 1,
                             QStringLiteral("„%1“ %2").arg(VisibleText(text, QuotedChars), what)};
    }
    throw SheetFault{line_, 0, QStringLiteral("řádek %1").arg(what)};
}

bool CsvRows::Next(SheetRow &row)
{
    char *line = nullptr;
    std::size_t size = 0;
    const LineSource::Status status = lines_.Next(line, size);
    // Taken after the first call to lines_.Next, so the mark's encoding holds from the first line
    // on.
    if (!bomTaken_)
        TakeByteOrderMark();
    line_ = lines_.Number();
    switch (status) {
    case LineSource::Status::End:
        return false;
    case LineSource::Status::TooLong:
        throw SheetFault{line_, 0, QStringLiteral("řádek je delší než 64 KB")};
    case LineSource::Status::ReadFailed:
        throw SheetFault{line_, 0, QStringLiteral("čtení selhalo")};
    case LineSource::Status::Line:
        break;
    }
    std::string_view text = Decoded(line, size);
    row.line = line_;
    char separator = separator_;
    // Until a separator is fixed, empty lines give rows without cells and other lines are split by
    // the best guess for themselves alone.
    if (separator == '\0') {
        if (IsEmptyBeforeSeparator(text)) {
            row.cells = {};
            return true;
        }
        separator = FindSeparator(text);
    }
    // SplitFields needs writable bytes: the read buffer when the line was not converted, decoded_
    // when it was.
    char *const data = text.data() == line ? line : decoded_.data();
    const FieldSplit split = SplitFields(data, text.size(), separator, cells_);
    switch (split.fault.kind) {
    case FieldFault::Kind::None:
        break;
    case FieldFault::Kind::Unclosed:
        throw SheetFault{line_, split.fault.column,
                         QStringLiteral("uvozovky na začátku pole nejsou uzavřeny")};
    case FieldFault::Kind::TextAfterQuote:
        throw SheetFault{line_, split.fault.column,
                         QStringLiteral("za uzavíracími uvozovkami následuje „%1“, ne oddělovač")
                             .arg(VisibleText(split.fault.rest, QuotedChars))};
    }
    // Quote faults are reported first; CheckUtf8 always throws.
    if (lineInvalid_)
        CheckUtf8();
    row.cells = cells_;
    return true;
}
