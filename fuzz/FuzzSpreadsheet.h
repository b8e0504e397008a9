#pragma once

// What the spreadsheet targets share: a zip made in memory around the fuzzer's XML (minizip, so
// the mutations reach the XML rather than break the deflate stream; a mode bit hands the input
// to the zip layer as the archive itself), small limits (the same checks as the program's, at
// a size a fuzzer can exceed quickly), and the properties every row and every fault must have,
// for the rows alone and through the bills reader.

#include "FuzzSupport.h"
#include "bills/BillsReader.h"
#include "bills/SheetXml.h"
#include "bills/Spreadsheet.h"

#include "tests/bills/ZipMaker.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#define HarnessOnly __attribute__((noinline, no_sanitize("coverage")))

// A repeated row of a 64 KB input could otherwise hand out a million rows each run.
inline constexpr long long CheckedRows = 20'000;
inline constexpr ZipLimits FuzzLimits{.file = 1 << 20, .unpacked = 8 << 20, .kept = 2 << 20};

using Parts = std::vector<std::pair<const char *, std::string_view>>;

HarnessOnly inline QByteArray ZipOf(const Parts &parts, bool deflate)
{
    ZipParts made;
    for (const auto &[name, content] : parts)
        made.emplace_back(name, std::string(content));
    QByteArray bytes = MakeZip(made, !deflate, 1);
    Check(!bytes.isEmpty(), "a zip can be made");
    return bytes;
}

HarnessOnly inline void CheckFault(const SheetFault &fault, long long lastLine)
{
    Check(!fault.what.isEmpty() && fault.what.size() < 300, "a fault says what, briefly",
          fault.what);
    Check(fault.line == 0 || fault.line > lastLine, "a fault stands after the rows given",
          [&] { return QString::number(fault.line); });
    Check(fault.line <= (1LL << 34), "a fault's row is within reach");
}

// The rows: in the order of their lines, within the sheet, at most SheetColumnLimit cells, each
// with the flags a cell can have together; then at most one fault.
HarnessOnly inline void CheckRows(SheetRowSource &rows)
{
    SheetRow row;
    long long lastLine = 0;
    try {
        for (long long n = 0; n < CheckedRows && rows.Next(row); ++n) {
            Check(row.line > lastLine && row.line <= SheetRowLimit,
                  "rows come in order, within the sheet",
                  [&] { return QString::number(row.line); });
            lastLine = row.line;
            Check(!row.cells.empty() && row.cells.size() <= std::size_t(SheetColumnLimit),
                  "a row given has cells, at most the columns kept");
            bool any = false;
            for (const SheetCell &cell : row.cells) {
                Check(!cell.overOtherRows || cell.formula, "only a formula reaches other rows");
                Check(!(cell.date && cell.value), "a date is its month, no number");
                Check(!cell.value || std::isfinite(*cell.value), "a value is finite");
                Check(!cell.value || !cell.text.empty(), "a number cell has its text");
                Check(cell.text.size() <= CellTextLimit * 3, "a cell's text is bounded");
                any = any || !cell.text.empty() || cell.value;
            }
            Check(any && (!row.cells.back().text.empty() || row.cells.back().value),
                  "a row given is not empty, nor ends with an empty cell");
        }
    } catch (const SheetFault &fault) {
        CheckFault(fault, lastLine);
    }
}

// The first rows, read by the bills reader, which must end in bills or one BillsError.
class FirstRows final : public SheetRowSource
{
public:
    explicit FirstRows(SheetRowSource &rows) : rows_(rows) {}
    bool Next(SheetRow &row) override { return ++count_ <= CheckedRows && rows_.Next(row); }
    QString SheetName() const override { return rows_.SheetName(); }

private:
    SheetRowSource &rows_;
    long long count_ = 0;
};

HarnessOnly inline void CheckBills(SheetRowSource &rows)
{
    FirstRows first(rows);
    BillsReader reader(first, QStringLiteral("f"));
    Bill bill;
    try {
        while (reader.Next(bill))
            for (const InputField &field : InputFields)
                Check(std::isfinite(bill.usage.*field.target), "quantities are finite");
    } catch (const BillsError &error) {
        Check(error.Message().startsWith(QStringLiteral("f")), "a fault names the file",
              error.Message());
    }
}

// Opens `zip` and checks its rows (mode bit 1: through the bills reader instead).
HarnessOnly inline void CheckSpreadsheet(QByteArray zip, std::uint8_t mode)
{
    std::unique_ptr<SheetRowSource> rows;
    try {
        rows = OpenSpreadsheet(std::move(zip), FuzzLimits);
    } catch (const SheetFault &fault) {
        CheckFault(fault, 0);
        return;
    }
    if ((mode & 2) != 0)
        CheckBills(*rows);
    else
        CheckRows(*rows);
}
