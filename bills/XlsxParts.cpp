#include "bills/XlsxParts.h"

#include "bills/SheetXml.h"

#include <QDir>
#include <QHash>

namespace
{

struct Relationship {
    QString type; // its last word: "officeDocument", "worksheet", "sharedStrings", "styles"
    QString target;
};

// A relationship's target as a part's name, resolved against the folder of its source part.
QString Resolve(const QString &folder, QStringView target)
{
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
    return slash < 0 ? QString() : part.left(slash);
}

// The relationships of `part` by their ids ("_rels/.rels" for the package, "" as its part).
QHash<QString, Relationship> ReadRelationships(ZipArchive &zip, const QString &part)
{
    const QString folder = FolderOf(part);
    const QString rels = (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") +
                         part.mid(folder.isEmpty() ? 0 : folder.size() + 1) +
                         QStringLiteral(".rels");
    QHash<QString, Relationship> relationships;
    if (!zip.Has(rels))
        return relationships;
    XmlPart xml(zip, rels, true);
    while (xml.Next() != QXmlStreamReader::EndDocument) {
        if (!xml.Xml().isStartElement() || xml.Xml().name() != u"Relationship" ||
            xml.Attribute(u"TargetMode") == u"External")
            continue;
        const QStringView type = xml.Attribute(u"Type");
        relationships.insert(xml.Attribute(u"Id").toString(),
                             {type.mid(type.lastIndexOf(u'/') + 1).toString(),
                              Resolve(folder, xml.Attribute(u"Target"))});
    }
    return relationships;
}

QString PartOfType(const QHash<QString, Relationship> &relationships, QStringView type,
                   const QString &fallback)
{
    for (const Relationship &relationship : relationships)
        if (relationship.type == type)
            return relationship.target;
    return fallback;
}

} // namespace

bool IsDateFormat(int id, QStringView code)
{
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    if (id < 164)
        return false;
    bool day = false, month = false, time = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == u'"') {
            const qsizetype close = code.indexOf(u'"', i + 1);
            i = close < 0 ? code.size() : close;
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i + 1);
            i = close < 0 ? code.size() : close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // an escaped character, a space as wide as one, a fill
        } else {
            day = day || c == u'd' || c == u'y';
            month = month || c == u'm';
            time = time || c == u'h' || c == u's';
        }
    }
    return day || (month && !time);
}

std::string_view XlsxWorkbook::String(std::size_t index) const
{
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
    while (xml.Next() != QXmlStreamReader::EndDocument) {
        if (!xml.Xml().isStartElement())
            continue;
        if (xml.Xml().name() == u"workbookPr") {
            const QStringView date1904 = xml.Attribute(u"date1904");
            workbook.date1904 = date1904 == u"1" || date1904 == u"true";
        } else if (xml.Xml().name() == u"sheet") {
            const auto found = relationships.constFind(xml.Attribute(u"id").toString());
            if (found != relationships.cend() && found->type == u"worksheet")
                workbook.sheets.push_back({xml.Attribute(u"name").toString(), found->target});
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

// Each <si>: its text runs (<t>), without the phonetic ones (<rPh>).
void XlsxWorkbook::ReadSharedStrings(ZipArchive &zip, const QString &part)
{
    XmlPart xml(zip, part, true);
    QString text;
    while (xml.Next() != QXmlStreamReader::EndDocument) {
        const QStringView name = xml.Xml().name();
        if (xml.Xml().isStartElement() && name == u"si") {
            text.clear();
        } else if (xml.Xml().isStartElement() && name == u"rPh") {
            xml.SkipElement();
        } else if (xml.Xml().isStartElement() && name == u"t") {
            text += xml.ElementText();
        } else if (xml.Xml().isEndElement() && name == u"si") {
            if (text.size() > qsizetype(CellTextLimit))
                zip.Fail(QStringLiteral("text v části „%1“ je delší než %2 KB")
                             .arg(part)
                             .arg(CellTextLimit / 1024));
            strings_ += text.toStdString();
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
    while (xml.Next() != QXmlStreamReader::EndDocument) {
        const QStringView name = xml.Xml().name();
        if (name == u"cellXfs")
            cellStyles = xml.Xml().isStartElement();
        if (!xml.Xml().isStartElement())
            continue;
        if (name == u"numFmt")
            codes.insert(xml.Attribute(u"numFmtId").toInt(),
                         xml.Attribute(u"formatCode").toString());
        else if (name == u"xf" && cellStyles)
            formats.push_back(xml.Attribute(u"numFmtId").toInt());
    }
    dateStyles_.reserve(formats.size());
    for (const int id : formats)
        dateStyles_.push_back(IsDateFormat(id, codes.value(id)));
}
