#pragma once

#include "bills/SheetXml.h"
#include "bills/Zip.h"

#include <memory>

// The rows of an OpenDocument spreadsheet (content.xml, streamed): the first sheet with a row
// of at least 14 number cells, or the first sheet when none has one. Empty rows are skipped
// (their numbers counted), a repeated row is handed out as often as it repeats, and repeated
// empty cells after a row's last one with something in it cost nothing. Once the sheet has been
// read, the rest of content.xml is read to its end, which checks it whole.
class OdsRows final : public SheetRowSource
{
public:
    explicit OdsRows(std::unique_ptr<ZipArchive> zip);
    ~OdsRows() override;

    [[nodiscard]] bool Next(SheetRow &row) override;
    [[nodiscard]] QString SheetName() const override { return sheet_; }
    // The row elements read so far, however often each repeats.
    [[nodiscard]] long long RowsRead() const { return rowsRead_; }

private:
    [[nodiscard]] int FindSheet();
    [[nodiscard]] bool EnterTable(int index);
    [[nodiscard]] bool ReadRow(long long &repeat, bool scan);
    void ReadCell(bool scan);
    void ReadText();
    [[nodiscard]] long long Repeat(std::string_view attribute, long long most, bool scan) const;
    [[noreturn]] void Fail(long long row, const QString &what, int column = 0) const;

    std::unique_ptr<ZipArchive> zip_;
    std::unique_ptr<XmlPart> xml_;
    QString sheet_;
    RowCells cells_;
    CellDraft cell_;
    long long row_ = 0;        // the last row handed out or skipped
    long long repeatLeft_ = 0; // the times the current row is still to be handed out
    long long rowsRead_ = 0;
    bool ended_ = false;
};
