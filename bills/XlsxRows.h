#pragma once

#include "bills/SheetXml.h"
#include "bills/XlsxParts.h"
#include "bills/Zip.h"

#include <memory>

// The rows of an Office Open XML spreadsheet: the first worksheet in the workbook's order with a
// row of at least 14 number cells, or the first worksheet when none has one, streamed. Shared
// strings and date styles come from the workbook; a formula shared down a row or a column
// (<f t="shared" si="0"/>) reaches the rows its first cell's formula reaches, moved with it.
class XlsxRows final : public SheetRowSource
{
public:
    explicit XlsxRows(std::unique_ptr<ZipArchive> zip);
    ~XlsxRows() override;

    [[nodiscard]] bool Next(SheetRow &row) override;
    [[nodiscard]] QString SheetName() const override;
    [[nodiscard]] long long RowsRead() const { return rowsRead_; }

private:
    void Open(std::size_t sheet);
    [[nodiscard]] bool ReadRow(bool scan);
    void ReadCell(bool scan);
    void Interpret(std::string_view type, long long style, bool hasValue, const std::string &value,
                   bool scan);
    [[nodiscard]] FormulaReach SharedFormula(std::string_view index, const QString &text);
    [[noreturn]] void Fail(long long row, const QString &what, int column = 0) const;

    std::unique_ptr<ZipArchive> zip_;
    XlsxWorkbook workbook_;
    std::size_t sheet_ = 0;
    std::unique_ptr<XmlPart> xml_;
    RowCells cells_;
    CellDraft cell_;
    std::vector<std::optional<FormulaReach>> shared_; // by the shared formula's index
    long long row_ = 0;
    long long rowsRead_ = 0;
};
