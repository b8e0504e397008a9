// The OpenDocument rows on arbitrary content. Input: one byte of mode, then content.xml (mode
// bit 0: the input is the archive itself, for the zip layer and its limits; bit 1: the rows go
// through the bills reader; bit 2: the part is stored, not deflated). Properties: see
// FuzzSpreadsheet.h.

#include "FuzzSpreadsheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t mode = input.Byte();
    const std::string_view rest = input.Rest();
    QByteArray zip = (mode & 1) != 0
                         ? QByteArray(rest.data(), static_cast<qsizetype>(rest.size()))
                         : ZipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                  {"content.xml", rest}},
                                 (mode & 4) == 0);
    CheckSpreadsheet(std::move(zip), mode);
    return 0;
}
