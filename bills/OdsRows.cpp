#include "bills/OdsRows.h"

#include "model/Usage.h"

#include <cmath>

namespace
{

const QString Content = QStringLiteral("content.xml");
constexpr long long RepeatLimit = 1LL << 31;

// "2025-01-01" or "2025-01-01T00:00:00": the year and the month.
std::optional<std::pair<int, int>> YearMonth(QStringView date)
{
    if (date.size() < 7 || date[4] != u'-')
        return std::nullopt;
    bool yearOk = false;
    bool monthOk = false;
    const int year = date.left(4).toInt(&yearOk);
    const int month = date.mid(5, 2).toInt(&monthOk);
    if (!yearOk || !monthOk || month < 1 || month > 12)
        return std::nullopt;
    return std::pair{year, month};
}

bool IsNumberType(QStringView type)
{
    return type == u"float" || type == u"percentage" || type == u"currency";
}

} // namespace

OdsRows::OdsRows(std::unique_ptr<ZipArchive> zip) : zip_(std::move(zip))
{
    const int index = FindSheet();
    xml_ = std::make_unique<XmlPart>(*zip_, Content);
    if (!EnterTable(index))
        zip_->Fail(QStringLiteral("sešit neobsahuje žádný list"));
}

OdsRows::~OdsRows() = default;

void OdsRows::Fail(long long row, const QString &what) const
{
    throw SheetFault{row, 0, what};
}

// The first sheet with a row of 14 numbers, read once up to that row.
int OdsRows::FindSheet()
{
    xml_ = std::make_unique<XmlPart>(*zip_, Content);
    for (int index = 0; EnterTable(0); ++index) {
        long long repeat = 0;
        while (ReadRow(repeat, true))
            if (cells_.Numbers() >= InputFieldCount)
                return index;
    }
    return 0;
}

// Goes into the sheet `index` counted from the next one in the part; false when there is none.
bool OdsRows::EnterTable(int index)
{
    for (;;) {
        const QXmlStreamReader::TokenType token = xml_->Next();
        if (token == QXmlStreamReader::EndDocument)
            return false;
        if (token != QXmlStreamReader::StartElement || xml_->Xml().name() != u"table")
            continue;
        if (index-- > 0) {
            xml_->SkipElement();
            continue;
        }
        sheet_ = xml_->Attribute(u"name").toString();
        ended_ = false;
        return true;
    }
}

// The next row of the sheet into cells_; false at the sheet's end. `scan`: numbers only.
bool OdsRows::ReadRow(long long &repeat, bool scan)
{
    for (int depth = 0; !ended_;) {
        const QXmlStreamReader::TokenType token = xml_->Next();
        if (token == QXmlStreamReader::EndElement && depth-- == 0)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml_->Xml().name();
        if (name == u"table") { // a sheet within a sheet's cell
            xml_->SkipElement();
            continue;
        }
        if (name != u"table-row") {
            ++depth;
            continue;
        }
        ++rowsRead_;
        repeat = Count(xml_->Attribute(u"number-rows-repeated"), 1, RepeatLimit);
        cells_.Clear();
        while (xml_->Next() != QXmlStreamReader::EndElement) {
            if (xml_->Xml().isStartElement())
                ReadCell(scan);
        }
        return true;
    }
    ended_ = true;
    return false;
}

void OdsRows::ReadCell(bool scan)
{
    const QStringView name = xml_->Xml().name();
    if (name != u"table-cell" && name != u"covered-table-cell") {
        xml_->SkipElement();
        return;
    }
    cell_.Clear();
    const long long repeat = Count(xml_->Attribute(u"number-columns-repeated"), 1, RepeatLimit);
    const QStringView type = xml_->Attribute(u"value-type");
    const QStringView formula = xml_->Attribute(u"formula");
    if (!formula.isEmpty())
        cell_.formula = OdsFormulaReach(formula, sheet_);
    bool ok = false;
    if (IsNumberType(type)) {
        const double value = xml_->Attribute(u"value").toDouble(&ok);
        if (ok && std::isfinite(value)) {
            cell_.value = value;
            cell_.text = NumberText(value);
        }
        ok = ok && std::isfinite(value);
    } else if (type == u"date") {
        if (const auto date = YearMonth(xml_->Attribute(u"date-value"))) {
            cell_.text = MonthLabel(date->first, date->second);
            cell_.date = ok = true;
        }
    }
    if (ok || scan)
        xml_->SkipElement();
    else
        ReadText();
    if (!cells_.Add(cell_, repeat) && !scan)
        Fail(row_ + 1, QStringLiteral("řádek má víc než %1 sloupců").arg(SheetColumnLimit));
}

// The text of a cell: its paragraphs, one a line, with their spaces, tabs and line breaks;
// comments and drawings in the cell are not its text.
void OdsRows::ReadText()
{
    QString text;
    int paragraphs = 0;
    int inParagraph = 0;
    for (int depth = 1; depth > 0;) {
        const QXmlStreamReader::TokenType token = xml_->Next();
        if (token == QXmlStreamReader::EndElement) {
            if (--depth < inParagraph)
                inParagraph = 0;
            continue;
        }
        if (text.size() > qsizetype(CellTextLimit))
            Fail(row_ + 1, QStringLiteral("buňka je delší než %1 KB").arg(CellTextLimit / 1024));
        if (token == QXmlStreamReader::Characters && inParagraph > 0) {
            text += xml_->Xml().text();
        } else if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml_->Xml().name();
            if (name == u"annotation" || xml_->Xml().prefix() == u"draw") {
                xml_->SkipElement();
                continue;
            }
            ++depth;
            if ((name == u"p" || name == u"h") && inParagraph == 0) {
                if (paragraphs++ > 0)
                    text += u'\n';
                inParagraph = depth;
            } else if (name == u"s" && inParagraph > 0) {
                const long long spaces = Count(xml_->Attribute(u"c"), 1, CellTextLimit + 1);
                text += QString(static_cast<qsizetype>(spaces), u' ');
            } else if (name == u"tab" && inParagraph > 0) {
                text += u'\t';
            } else if (name == u"line-break" && inParagraph > 0) {
                text += u'\n';
            }
        }
    }
    cell_.text = text.toStdString();
}

bool OdsRows::Next(SheetRow &row)
{
    for (;;) {
        if (repeatLeft_ > 0) {
            --repeatLeft_;
            cells_.Fill(++row_, row);
            return true;
        }
        long long repeat = 0;
        if (!ReadRow(repeat, false))
            return false;
        if (cells_.Empty()) {
            row_ = std::min(row_ + repeat, RepeatLimit * 4);
            continue;
        }
        if (row_ + repeat > SheetRowLimit)
            Fail(std::max(row_ + 1, SheetRowLimit + 1),
                 QStringLiteral("řádek za posledním řádkem listu (%1)").arg(SheetRowLimit));
        repeatLeft_ = repeat;
    }
}
