#pragma once

#include "bills/FormulaReach.h"
#include "bills/SheetRows.h"
#include "bills/Zip.h"

#include <QXmlStreamReader>
#include <optional>
#include <string>
#include <vector>

// What the OpenDocument and Office Open XML sheets share: a part's XML read as it inflates, the
// cells of a row gathered with their repeats, a date as its month, a number as text.

// The greatest row of a sheet in both spreadsheets: a row with something in it past it is a fault,
// which bounds the rows a sheet can hand out whatever its repeat counts claim.
constexpr long long SheetRowLimit = 1'048'576;
// The columns of a row kept: empty cells past the last one with something in it cost nothing.
constexpr qsizetype SheetColumnLimit = 1024;
// The text of one cell.
constexpr std::size_t CellTextLimit = 64 * 1024;

// A part's XML streamed from its zip entry into QXmlStreamReader, a block at a time.
class XmlPart
{
public:
    XmlPart(ZipArchive &zip, const QString &part, bool kept = false);
    // The next token; malformed XML or a fault of the zip raises SheetFault.
    QXmlStreamReader::TokenType Next();
    // Past the end of the element just started.
    void SkipElement();
    // The text of the element just started, up to its end (nested elements' text included).
    QString ElementText();
    [[nodiscard]] QXmlStreamReader &Xml() { return xml_; }
    // An attribute of the element just started by its local name (empty when missing).
    [[nodiscard]] QStringView Attribute(QStringView name) const;

private:
    ZipArchive &zip_;
    ZipArchive::Entry entry_;
    QXmlStreamReader xml_;
    bool ended_ = false;
};

// A whole number from an attribute; `fallback` when it is missing or no number, at most `most`.
[[nodiscard]] long long Count(QStringView text, long long fallback, long long most);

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
