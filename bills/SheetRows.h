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

// A fault a source finds in its file. The reader words it as every fault of the file: the file's
// name, the line, the column by its number and caption, then `what`, e.g.
//   SheetFault{5, 0, "řádek je delší než 64 KB"} -> "vyuctovani.csv:5: řádek je delší než 64 KB"
//   SheetFault{2, 1, "„\\xFAnor“ není platné UTF-8 …"}
//       -> "vyuctovani.csv:2: sloupec 1 (popisek): „\\xFAnor“ není platné UTF-8 …"
//   SheetFault{0, 0, "není to tabulka"} -> "vyuctovani.ods: není to tabulka"
struct SheetFault {
    long long line = 0; // 0: the file as a whole
    int column = 0;     // 1-based; 0: the whole line
    QString what;
};

// Where rows come from. Next() gives the rows in order, empty ones included (a source may skip
// the empty rows of a sheet, and tell the reader how many lines it skipped through `line`).
// A fault of the file raises SheetFault.
class SheetRowSource
{
public:
    virtual ~SheetRowSource() = default;
    [[nodiscard]] virtual bool Next(SheetRow &row) = 0;
    // The sheet's name when the file has sheets ("List1"), empty for CSV. Messages name it after
    // the file ("vyuctovani.ods:List1:5: …").
    [[nodiscard]] virtual QString SheetName() const = 0;
    // A CSV line gives all its fields, so a line of another width than the table is a fault;
    // a sheet leaves a row's empty cells at its end out, and they read as empty.
    [[nodiscard]] virtual bool GivesEveryField() const { return false; }
};
