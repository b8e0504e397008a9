/*
 * Checks whether a stream is a zip, reads it whole into memory under a size limit, and opens it as
 * a row source for an OpenDocument spreadsheet or an Office Open XML workbook. OpenSpreadsheet
 * hands the bytes to a ZipArchive and then chooses the reader. A "mimetype" part starting with the
 * OpenDocument type means OpenDocument, after a manifest check for a password. Without a mimetype,
 * a content-types or relationships part means Office Open XML; anything else fails.
 */
#include "bills/Spreadsheet.h"

#include "bills/OdsRows.h"
#include "bills/SheetXml.h"
#include "bills/XlsxRows.h"

namespace
{

constexpr std::string_view ZipMagic("PK\3\4", 4);
constexpr std::string_view OdsMimeType = "application/vnd.oasis.opendocument.spreadsheet";
constexpr qint64 InputBlockSize = 64 * 1024;
const QString Manifest = QStringLiteral("META-INF/manifest.xml");

// An OpenDocument file saved with a password says so in its manifest: its parts are encrypted
// (and would read as damaged).
bool IsPasswordProtected(ZipArchive &zip)
{
    if (!zip.Has(Manifest))
        return false;
    XmlPart manifest(zip, Manifest, true);
    // The scan returns at the first encryption-data start element it meets, so the rest of the
    // manifest is not read.
    for (XmlToken token; (token = manifest.Next()) != XmlToken::EndOfPart;)
        if (token == XmlToken::Start && manifest.Is("encryption-data"))
            return true;
    return false;
}

} // namespace

bool IsZip(std::string_view head)
{
    return head.starts_with(ZipMagic);
}

QByteArray ReadZipWhole(std::istream &in, std::string_view head, qint64 limit)
{
    QByteArray bytes(head.data(), static_cast<qsizetype>(head.size()));
    // The loop goes on while the size is at most the limit, so it reads at most one block past it.
    // That is enough to tell an oversized file: with a 1 MB limit it stops at the first size above
    // 1 MB.
    while (in && bytes.size() <= limit) {
        const qsizetype size = bytes.size();
        bytes.resize(size + InputBlockSize);
        in.read(bytes.data() + size, InputBlockSize);
        // This trims the block to what was actually read. A short read at end of file sets the
        // stream's failbit, which ends the loop without a fault.
        bytes.resize(size + static_cast<qsizetype>(in.gcount()));
    }
    // Only a hard read error counts here; an end of file is the normal way out of the loop.
    if (in.bad())
        throw SheetFault{0, 0, QStringLiteral("soubor nelze přečíst")};
    if (bytes.size() > limit)
        throw SheetFault{0, 0, QStringLiteral("soubor přesahuje %1 MB").arg(limit >> 20)};
    return bytes;
}

std::unique_ptr<SheetRowSource> OpenSpreadsheet(QByteArray bytes, ZipLimits limits)
{
    auto zip = std::make_unique<ZipArchive>(std::move(bytes), limits);
    const QByteArray mimeType = zip->ReadSmall(QStringLiteral("mimetype"), 256);
    // This is a prefix comparison, so bytes that follow the type in the part still match.
    if (mimeType.startsWith(QByteArray(OdsMimeType.data(), OdsMimeType.size()))) {
        if (IsPasswordProtected(*zip))
            zip->Fail(QStringLiteral("tabulka je chráněná heslem: uložte ji bez hesla"));
        return std::make_unique<OdsRows>(std::move(zip));
    }
    // An Office Open XML workbook is taken only when no mimetype text was read.
    if (mimeType.isEmpty() && (zip->Has(QStringLiteral("[Content_Types].xml")) ||
                               zip->Has(QStringLiteral("_rels/.rels"))))
        return std::make_unique<XlsxRows>(std::move(zip));
    zip->Fail(QStringLiteral("soubor není tabulka OpenDocument ani Office Open XML"));
}
