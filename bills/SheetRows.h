#pragma once

#include <QString>
#include <optional>
#include <span>
#include <string_view>

// A row of a bills table as any kind of file hands it to the bills reader: a CSV line split into
// its fields, or a row of a spreadsheet's first sheet that holds bills. The reader finds the
// header, the columns, the numbers and the summary rows in these, the same way for every kind
// of file.

// One cell. Its text is UTF-8 and lives until the source's next row.
struct SheetCell {
    std::string_view
        text; // as written (CSV: the field without its quotes); a number cell of
              // a spreadsheet: its value as text, a date cell: its month ("leden 2025")
    std::optional<double> value; // a spreadsheet's number cell: its value, whatever its format
    bool formula = false;        // the cell is computed by a formula (its value is the cached one)
    bool overOtherRows = false;  // ... whose references reach rows other than its own
    bool date = false;           // a spreadsheet's date cell (its text is then its month)
};

struct SheetRow {
    long long line = 0; // 1-based: the line of a CSV file, the row number of a sheet
    std::span<const SheetCell> cells;
};

// Where rows come from. Next() gives the rows in order, empty ones included (a source may skip
// the empty rows of a sheet, and tell the reader how many lines it skipped through `line`).
// A fault of the file raises BillsError (bills/BillsError.h) naming the line.
class SheetRowSource
{
public:
    virtual ~SheetRowSource() = default;
    [[nodiscard]] virtual bool Next(SheetRow &row) = 0;
    // "řádek" for a CSV line, "řádek" for a sheet's row too: both are rows the user sees.
    // The sheet's name when the file has sheets ("List1"), empty for CSV.
    [[nodiscard]] virtual QString SheetName() const = 0;
};
