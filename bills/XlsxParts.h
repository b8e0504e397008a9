#pragma once

#include "bills/Zip.h"

#include <QString>
#include <cstdint>
#include <string_view>
#include <vector>

// What an Office Open XML workbook says about its sheets, read before a sheet: the sheets in
// the workbook's order, the shared strings, which cell styles show dates, the date system.
struct XlsxWorkbook {
    struct Sheet {
        QString name;
        QString part; // "xl/worksheets/sheet1.xml"
    };
    std::vector<Sheet> sheets;
    bool date1904 = false;

    [[nodiscard]] std::size_t StringCount() const { return stringEnds_.size(); }
    [[nodiscard]] std::string_view String(std::size_t index) const;
    [[nodiscard]] bool IsDateStyle(std::size_t style) const
    {
        return style < dateStyles_.size() && dateStyles_[style];
    }

    static XlsxWorkbook Read(ZipArchive &zip);

private:
    void ReadSharedStrings(ZipArchive &zip, const QString &part);
    void ReadStyles(ZipArchive &zip, const QString &part);

    std::string strings_;                   // every shared string, one after another
    std::vector<std::uint32_t> stringEnds_; // where each ends in strings_
    std::vector<bool> dateStyles_;          // by cell style (cellXfs) index
};

// Whether an Office Open XML number format shows a date: built-in 14–17, 22, 27–36, 50–58, or a
// format code with a day, a month or a year in it (not in quotes, brackets or escaped; "m" with
// hours or seconds is minutes).
[[nodiscard]] bool IsDateFormat(int id, QStringView code);
