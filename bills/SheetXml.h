#pragma once

#include "bills/FormulaReach.h"
#include "bills/SheetRows.h"
#include "bills/Zip.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct XML_ParserStruct; // expat's parser

// What the OpenDocument and Office Open XML sheets share: a part's XML read as it inflates, the
// cells of a row gathered with their repeats, one grammar of numbers, a date as its month, a
// number as text.

// The greatest row of a sheet in both spreadsheets: a row with something in it past it is a fault,
// which bounds the rows a sheet can hand out whatever its repeat counts claim.
constexpr long long SheetRowLimit = 1'048'576;
// The columns of a sheet: a repeat count of cells beyond them is a fault.
constexpr long long SheetColumnsInSheet = 16'384;
// The columns of a row kept: empty cells past the last one with something in it cost nothing.
constexpr qsizetype SheetColumnLimit = 1024;
// The text of one cell.
constexpr std::size_t CellTextLimit = 64 * 1024;

// The nesting of a part's elements; deeper is a fault of the file.
constexpr int XmlDepthLimit = 256;
// One attribute's value.
constexpr std::size_t XmlAttributeLimit = 64 * 1024;
// The bytes the XML parser may hold without reaching the end of a token (a tag with its
// attributes, a comment): what it holds for a token it has not finished.
constexpr qint64 XmlTokenLimit = 1 << 20;

enum class XmlToken { Start, End, Text, EndOfPart };

// A part's XML streamed from its zip entry through expat, a block at a time: the tokens of each
// block are queued, text in UTF-8, and handed out one by one. A token's names, attributes and
// text live until the next call of Next(). Names are local names ("table-cell" of
// "table:table-cell"). Malformed XML, an entity declaration, a token, attribute or nesting over
// its limit, or a fault of the zip raise SheetFault.
class XmlPart
{
public:
    XmlPart(ZipArchive &zip, const QString &part, bool kept = false);
    ~XmlPart();
    XmlPart(const XmlPart &) = delete;
    XmlPart &operator=(const XmlPart &) = delete;

    XmlToken Next();
    // Past the end of the element just started.
    void SkipElement();
    // Appends the text of the element just started, up to its end (nested elements' text
    // included), to `text`, which grows to at most CellTextLimit + 1 bytes: longer is the
    // caller's fault to word, with its row.
    void AppendElementText(std::string &text);
    // The rest of the part read to its end, so that its XML, its size and its CRC are checked.
    void Finish();

    // The element just started or ended.
    [[nodiscard]] std::string_view Name() const;
    [[nodiscard]] std::string_view Prefix() const; // "table" of "table:table-cell"
    [[nodiscard]] bool Is(std::string_view name) const { return Name() == name; }
    // An attribute of the element just started by its local name (empty when missing).
    [[nodiscard]] std::string_view Attribute(std::string_view name) const;
    [[nodiscard]] bool HasAttribute(std::string_view name) const;
    // The text of a Text token (a text may come in several).
    [[nodiscard]] std::string_view Text() const;
    [[nodiscard]] const QString &Part() const { return entry_.Part(); }
    // A fault at the current token: "část „content.xml“, řádek 5: …", the line the current
    // block of tokens starts on.
    [[noreturn]] void Fail(const QString &what) const;

private:
    struct Event {
        XmlToken type = XmlToken::EndOfPart;
        std::size_t at = 0; // the name (qualified) or the text in arena_
        std::size_t size = 0;
        std::size_t local = 0; // where the local name starts within the name
        std::size_t attributes = 0;
        std::size_t attributeCount = 0;
    };
    struct AttributeAt {
        std::size_t name = 0; // its local name in arena_
        std::size_t nameSize = 0;
        std::size_t value = 0;
        std::size_t valueSize = 0;
    };
    struct Handlers;

    [[nodiscard]] bool Refill();
    void Parse();
    Event &Queue(XmlToken type, const char *name);
    void Stop(const QString &why);
    void TooLong(const char *attribute);
    [[nodiscard]] const AttributeAt *Find(std::string_view name) const;
    [[nodiscard]] const Event &Current() const { return events_[next_ - 1]; }
    [[nodiscard]] std::string_view Stored(std::size_t at, std::size_t size) const
    {
        return std::string_view(arena_).substr(at, size);
    }

    ZipArchive &zip_;
    ZipArchive::Entry entry_;
    XML_ParserStruct *parser_ = nullptr;
    std::string arena_;
    std::vector<Event> events_;
    std::vector<AttributeAt> attributes_;
    std::size_t next_ = 0;
    int depth_ = 0;
    // The first blocks are small: a sheet is often looked at only up to its first bill.
    int blockSize_ = 4096;
    qint64 fed_ = 0;       // bytes given to the parser
    qint64 lastEvent_ = 0; // where the last token it reported started
    unsigned long failLine_ = 0;
    unsigned long blockLine_ = 1; // where the tokens being handed out start
    QString stopped_;             // why a handler stopped the parser
    bool ended_ = false;
    bool draining_ = false;
};

// A repeat count, "3": a whole number from 1 to `most`; none when it is anything else. A
// missing count is 1.
[[nodiscard]] std::optional<long long> RepeatCount(std::string_view text, long long most);
// A number as both spreadsheets store it ("12.5", "-3", "1E+5"): the whole text is a finite
// decimal number, or none (no NaN, infinity, hexadecimal or trailing rest).
[[nodiscard]] std::optional<double> NumberOf(std::string_view text);

// The Czech month and year of a date, "leden 2025".
[[nodiscard]] std::string MonthLabel(int year, int month);
// A number as text, the shortest that reads back as the same number ("1120", "12.5").
[[nodiscard]] std::string NumberText(double value);

// One cell as a sheet's XML describes it.
struct CellDraft {
    std::string text;
    std::optional<double> value;
    bool date = false;
    std::optional<FormulaReach> formula;

    void Clear();
    [[nodiscard]] bool Empty() const { return text.empty() && !value; }
};

// The cells of one row: repeated cells are stored once, empty ones are only counted until
// something follows them, so a row's cost is its cells with something in them.
class RowCells
{
public:
    void Clear();
    // False when a cell with something in it would stand past SheetColumnLimit.
    [[nodiscard]] bool Add(const CellDraft &cell, long long repeat = 1);
    // Moves to a column (0-based) at or after the next one; false when it lies behind.
    [[nodiscard]] bool SkipTo(long long column);
    [[nodiscard]] bool Empty() const { return cells_.empty(); }
    // Cells with a value and no date (a bills row has 14 of them).
    [[nodiscard]] long long Numbers() const { return numbers_; }
    // The column (0-based) the next cell added stands in.
    [[nodiscard]] long long NextColumn() const
    {
        return static_cast<long long>(cells_.size()) + emptyBefore_;
    }
    // The row as the reader sees it, as row `row` of its sheet; valid until the next change.
    void Fill(long long row, SheetRow &out);

private:
    struct Kept {
        std::size_t text = 0; // the text in texts_
        std::size_t size = 0;
        std::optional<double> value;
        bool date = false;
        std::optional<FormulaReach> formula;
    };
    std::string texts_;
    std::vector<Kept> kept_;         // each distinct cell once
    std::vector<std::size_t> cells_; // the row's cells up to its last with something in it
    std::vector<SheetCell> out_;
    long long emptyBefore_ = 0; // empty cells after cells_, not yet stored
    long long numbers_ = 0;
};
