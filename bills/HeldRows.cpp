/*
 * Holds copies of rows: a HeldRow owns its cells' texts in texts_ and points each cell's text view
 * at its own string. CombinedHeader merges a header written over two rows into one, and Turned
 * swaps the rows and columns of a table whose bills stand in columns.
 */
#include "bills/HeldRows.h"

#include "bills/Fields.h"

#include <algorithm>

HeldRow::HeldRow(const SheetRow &row) : line_(row.line), cells_(row.cells.begin(), row.cells.end())
{
    texts_.reserve(cells_.size());
    for (const SheetCell &cell : cells_)
        texts_.emplace_back(cell.text);
    PointCells();
}

HeldRow::HeldRow(long long line, std::vector<std::string> texts)
    : line_(line), texts_(std::move(texts)), cells_(texts_.size())
{
    PointCells();
}

HeldRow::HeldRow(const HeldRow &other)
    : line_(other.line_), texts_(other.texts_), cells_(other.cells_)
{
    // Copied cells still view the other row's strings, so a copy re-points them at this row's own
    // texts_.
    PointCells();
}

HeldRow &HeldRow::operator=(const HeldRow &other)
{
    if (this != &other) {
        line_ = other.line_;
        texts_ = other.texts_;
        cells_ = other.cells_;
        PointCells();
    }
    return *this;
}

void HeldRow::PointCells()
{
    // Relies on texts_ and cells_ being of one size, as each constructor leaves them.
    for (std::size_t i = 0; i < cells_.size(); ++i)
        cells_[i].text = texts_[i];
}

HeldRow CombinedHeader(const HeldRow &upper, const HeldRow &lower)
{
    const auto &top = upper.Cells();
    const auto &bottom = lower.Cells();
    const std::size_t width = std::max(top.size(), bottom.size());
    std::vector<std::string> texts;
    texts.reserve(width);
    std::string spanning;
    for (std::size_t i = 0; i < width; ++i) {
        const std::string_view above = i < top.size() ? Trimmed(top[i].text) : std::string_view();
        const std::string_view below =
            i < bottom.size() ? Trimmed(bottom[i].text) : std::string_view();
        // A caption above carries to the right until a column empty in both rows: above Eurotel,
        // empty, empty and below den, noc, empty give Eurotel den, Eurotel noc and an empty
        // caption. With nothing above, a caption below stands alone.
        if (!above.empty())
            spanning = above;
        else if (below.empty())
            spanning.clear();
        if (below.empty())
            texts.emplace_back(above);
        else if (spanning.empty())
            texts.emplace_back(below);
        else
            texts.push_back(spanning + ' ' + std::string(below));
    }
    // The merged header takes the lower row's line.
    return {lower.Line(), std::move(texts)};
}

std::vector<HeldRow> Turned(const std::vector<HeldRow> &rows)
{
    std::size_t width = 0;
    for (const HeldRow &row : rows)
        width = std::max(width, row.Cells().size());
    std::vector<HeldRow> turned;
    turned.reserve(width);
    for (std::size_t c = 0; c < width; ++c) {
        std::vector<SheetCell> cells;
        cells.reserve(rows.size());
        for (const HeldRow &row : rows) {
            // Short rows are padded with empty cells; each turned row's line is its 1-based
            // column.
            cells.push_back(c < row.Cells().size() ? row.Cells()[c] : SheetCell{});
            // Reaching other rows of the sheet tells nothing of a turned table's bills: its
            // summaries are columns, told by their captions and sums.
            cells.back().overOtherRows = false;
        }
        turned.emplace_back(SheetRow{static_cast<long long>(c) + 1, cells});
    }
    return turned;
}
