/*
 * Reads what a workbook's XML parts say before any sheet is read. Read follows the package
 * relationships to the workbook part, or to xl/workbook.xml when none names it. From that part it
 * takes the date system and each sheet whose relationship is a worksheet, then reads the shared
 * strings and the cell styles the workbook's relationships point to, skipping either when absent.
 * Shared strings are kept end to end in one string with their end offsets. Styles become one flag
 * per cell style telling whether it shows a date.
 */
#include "bills/XlsxParts.h"

#include "bills/SheetXml.h"
#include "platform/Utf8.h"

#include <QDir>
#include <QHash>
#include <charconv>

namespace
{

struct Relationship {
    QString type; // its last word: "officeDocument", "worksheet", "sharedStrings", "styles"
    QString target;
};

// A relationship's target as a part's name, resolved against the folder of its source part.
QString Resolve(const QString &folder, QStringView target)
{
    // Example: folder "xl" and target "worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml";
    // target "/xl/styles.xml" starts at the package root and gives "xl/styles.xml"; "../x.xml"
    // from "xl" cleans to "x.xml".
    const QString path = target.startsWith(u'/') || folder.isEmpty()
                             ? target.toString()
                             : folder + u'/' + target.toString();
    if (path.startsWith(u'/'))
        return QDir::cleanPath(path.mid(1));
    return QDir::cleanPath(path);
}

QString FolderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    // The part's folder without its trailing slash; empty for a part at the root.
    return slash < 0 ? QString() : part.left(slash);
}

// The relationships of `part` by their ids ("_rels/.rels" for the package, "" as its part).
QHash<QString, Relationship> ReadRelationships(ZipArchive &zip, const QString &part)
{
    const QString folder = FolderOf(part);
    // Example: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the package, as "", gives
    // "_rels/.rels".
    const QString rels = (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") +
                         part.mid(folder.isEmpty() ? 0 : folder.size() + 1) +
                         QStringLiteral(".rels");
    QHash<QString, Relationship> relationships;
    // A part with no relationships part simply has no relationships.
    if (!zip.Has(rels))
        return relationships;
    XmlPart xml(zip, rels, true);
    for (XmlToken token; (token = xml.Next()) != XmlToken::EndOfPart;) {
        // External targets name no part in the archive, so they are left out.
        if (token != XmlToken::Start || !xml.Is("Relationship") ||
            xml.Attribute("TargetMode") == "External")
            continue;
        const QString type = Utf8(xml.Attribute("Type"));
        // Of two relationships with one id, the later one is kept, because QHash::insert replaces.
        relationships.insert(
            Utf8(xml.Attribute("Id")),
            {type.mid(type.lastIndexOf(u'/') + 1), Resolve(folder, Utf8(xml.Attribute("Target")))});
    }
    return relationships;
}

QString PartOfType(const QHash<QString, Relationship> &relationships, QStringView type,
                   const QString &fallback)
{
    // QHash order is not the file's order, so when several relationships share the type, any one
    // of them may be returned.
    for (const Relationship &relationship : relationships)
        if (relationship.type == type)
            return relationship.target;
    return fallback;
}

} // namespace

bool IsDateFormat(int id, QStringView code)
{
    // Built-in formats are judged by id alone. Ids below 164 outside these ranges are built-in
    // formats without a date, so their codes are not read.
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    if (id < 164)
        return false;
    bool day = false, month = false, time = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == u'"') {
            const qsizetype close = code.indexOf(u'"', i + 1);
            // Quoted literal text is passed over up to its closing quote, and the loop's increment
            // then steps past the quote; an unclosed quote ends the scan.
            i = close < 0 ? code.size() : close;
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i + 1);
            // Bracketed sections, such as a colour, a condition or an elapsed [h], are passed over
            // the same way.
            i = close < 0 ? code.size() : close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // an escaped character, a space as wide as one, a fill
        } else {
            day = day || c == u'd' || c == u'y';
            month = month || c == u'm';
            time = time || c == u'h' || c == u's';
        }
    }
    // Example: "yyyy-mm-dd" has a day and counts; "h:mm" has its m beside an hour, so the m is
    // minutes and it does not count; "mmm" alone counts.
    return day || (month && !time);
}

std::string_view XlsxWorkbook::String(std::size_t index) const
{
    // Example: with ends {3, 7}, string 1 starts at 3 and is 4 bytes long. The index must be below
    // StringCount.
    const std::size_t begin = index == 0 ? 0 : stringEnds_[index - 1];
    return std::string_view(strings_).substr(begin, stringEnds_[index] - begin);
}

XlsxWorkbook XlsxWorkbook::Read(ZipArchive &zip)
{
    const auto package = ReadRelationships(zip, QString());
    const QString workbookPart =
        PartOfType(package, u"officeDocument", QStringLiteral("xl/workbook.xml"));
    if (!zip.Has(workbookPart))
        zip.Fail(QStringLiteral("soubor není tabulka OpenDocument ani Office Open XML"));
    const auto relationships = ReadRelationships(zip, workbookPart);

    XlsxWorkbook workbook;
    XmlPart xml(zip, workbookPart, true);
    for (XmlToken token; (token = xml.Next()) != XmlToken::EndOfPart;) {
        if (token != XmlToken::Start)
            continue;
        if (xml.Is("workbookPr")) {
            const std::string_view date1904 = xml.Attribute("date1904");
            // Both spellings of a true XML boolean are accepted.
            workbook.date1904 = date1904 == "1" || date1904 == "true";
        } else if (xml.Is("sheet")) {
            const auto found = relationships.constFind(Utf8(xml.Attribute("id")));
            // Only worksheets are kept; a sheet whose id names no relationship, or names one of
            // another type, is left out.
            if (found != relationships.cend() && found->type == u"worksheet")
                workbook.sheets.push_back({Utf8(xml.Attribute("name")), found->target});
        }
    }
    const QString strings = PartOfType(relationships, u"sharedStrings", {});
    if (!strings.isEmpty() && zip.Has(strings))
        workbook.ReadSharedStrings(zip, strings);
    const QString styles = PartOfType(relationships, u"styles", {});
    if (!styles.isEmpty() && zip.Has(styles))
        workbook.ReadStyles(zip, styles);
    return workbook;
}

// Each <si>: its text runs (<t>, within rich text's <r> too), without the phonetic ones (<rPh>).
void XlsxWorkbook::ReadSharedStrings(ZipArchive &zip, const QString &part)
{
    XmlPart xml(zip, part, true);
    std::string text;
    for (XmlToken token; (token = xml.Next()) != XmlToken::EndOfPart;) {
        if (token == XmlToken::Start && xml.Is("si")) {
            // A new string starts; the runs of the same <si> are appended to it until its end.
            text.clear();
        } else if (token == XmlToken::Start && xml.Is("rPh")) {
            xml.SkipElement();
        } else if (token == XmlToken::Start && xml.Is("t")) {
            xml.AppendElementText(text);
        } else if (token == XmlToken::End && xml.Is("si")) {
            if (text.size() > CellTextLimit)
                xml.Fail(QStringLiteral("text je delší než %1 KB").arg(CellTextLimit / 1024));
            strings_ += text;
            // Each end is the running length, so the last entry equals strings_.size().
            stringEnds_.push_back(static_cast<std::uint32_t>(strings_.size()));
        }
    }
}

// The number format of each cell style (<cellXfs><xf numFmtId=…>), and the custom formats.
void XlsxWorkbook::ReadStyles(ZipArchive &zip, const QString &part)
{
    XmlPart xml(zip, part, true);
    QHash<int, QString> codes;
    std::vector<int> formats;
    bool cellStyles = false;
    const auto id = [&xml] {
        // The result is -1 when the attribute is missing or not a number, because from_chars
        // leaves n unchanged on failure.
        int n = -1;
        const std::string_view text = xml.Attribute("numFmtId");
        std::from_chars(text.data(), text.data() + text.size(), n);
        return n;
    };
    for (XmlToken token; (token = xml.Next()) != XmlToken::EndOfPart;) {
        if (token != XmlToken::Start && token != XmlToken::End)
            continue;
        if (xml.Is("cellXfs"))
            cellStyles = token == XmlToken::Start;
        if (token != XmlToken::Start)
            continue;
        if (xml.Is("numFmt"))
            codes.insert(id(), Utf8(xml.Attribute("formatCode")));
        else if (xml.Is("xf") && cellStyles)
            formats.push_back(id());
    }
    dateStyles_.reserve(formats.size());
    for (const int format : formats)
        dateStyles_.push_back(IsDateFormat(format, codes.value(format)));
}
