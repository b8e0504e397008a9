// The Office Open XML rows on arbitrary parts. Input: one byte of mode, then the parts split by
// 0xFF bytes (no byte of UTF-8): the first worksheet, the shared strings, the styles, the
// workbook (a default one naming both worksheets when it is missing or empty), the second
// worksheet. Mode bit 0: the input is the archive itself, for the zip layer and its limits;
// bit 1: the rows go through the bills reader; bit 2: the parts are stored, not deflated.
// Properties: see FuzzSpreadsheet.h.

#include "FuzzSpreadsheet.h"

namespace
{

constexpr std::string_view Relationships =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://x/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";
constexpr std::string_view WorkbookRelationships =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://x/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://x/worksheet" Target="/xl/worksheets/sheet2.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://x/sharedStrings" Target="sharedStrings.xml"/>)"
    R"(<Relationship Id="rId4" Type="http://x/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";
constexpr std::string_view Workbook =
    R"(<workbook xmlns:r="r"><workbookPr date1904="false"/><sheets>)"
    R"(<sheet name="List1" sheetId="1" r:id="rId1"/><sheet name="List2" sheetId="2" r:id="rId2"/>)"
    R"(</sheets></workbook>)";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t mode = input.Byte();
    std::string_view rest = input.Rest();
    QByteArray zip;
    if ((mode & 1) != 0) {
        zip = QByteArray(rest.data(), static_cast<qsizetype>(rest.size()));
    } else {
        std::array<std::string_view, 5> parts{};
        for (std::string_view &part : parts) {
            const std::size_t end = std::min(rest.find('\xff'), rest.size());
            part = rest.substr(0, end);
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        zip = ZipOf({{"_rels/.rels", Relationships},
                     {"xl/_rels/workbook.xml.rels", WorkbookRelationships},
                     {"xl/workbook.xml", parts[3].empty() ? Workbook : parts[3]},
                     {"xl/worksheets/sheet1.xml", parts[0]},
                     {"xl/sharedStrings.xml", parts[1]},
                     {"xl/styles.xml", parts[2]},
                     {"xl/worksheets/sheet2.xml", parts[4]}},
                    (mode & 4) == 0);
    }
    CheckSpreadsheet(std::move(zip), mode);
    return 0;
}
