#pragma once

#include "bills/SheetRows.h"

#include <string>
#include <vector>

// A row kept beyond the source's next one: the reader looks at a sheet's first rows before it
// reads them, and turns a sheet whose bills stand in columns.
class HeldRow
{
public:
    HeldRow() = default;
    explicit HeldRow(const SheetRow &row);
    // A row of the given cells' texts alone (a two-row header's combined captions).
    HeldRow(long long line, std::vector<std::string> texts);
    // A copy's cells point into its own texts; a move leaves the texts where they are.
    HeldRow(const HeldRow &other);
    HeldRow &operator=(const HeldRow &other);
    HeldRow(HeldRow &&) noexcept = default;
    HeldRow &operator=(HeldRow &&) noexcept = default;
    ~HeldRow() = default;

    [[nodiscard]] SheetRow View() const { return {line_, cells_}; }
    [[nodiscard]] long long Line() const { return line_; }
    [[nodiscard]] const std::vector<SheetCell> &Cells() const { return cells_; }

private:
    void PointCells();

    long long line_ = 0;
    // The cells point into the strings, which a move of the vector leaves where they are.
    std::vector<std::string> texts_;
    std::vector<SheetCell> cells_;
};

// A header of two rows as one: an operator's caption spans the empty cells after it while the
// row below has captions there ("Eurotel", "", "" over "Špička", "Mimo špičku", "Noc" ->
// "Eurotel Špička", "Eurotel Mimo špičku", "Eurotel Noc"); a caption over an empty cell stands
// alone.
[[nodiscard]] HeldRow CombinedHeader(const HeldRow &upper, const HeldRow &lower);

// The rows turned: the sheet's column c (0-based) becomes a row whose line is c + 1, its cells
// the rows' cells in that column, in order.
[[nodiscard]] std::vector<HeldRow> Turned(const std::vector<HeldRow> &rows);
