#include "bills/XlsxRows.h"

#include "model/Usage.h"

#include <QDate>
#include <cmath>

namespace
{

constexpr long long SharedFormulaLimit = 1 << 20;

// The column of a cell reference ("B5" is 1); -1 when it names none.
long long ColumnOf(QStringView reference)
{
    long long column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && i < 4 && reference[i] >= u'A' && reference[i] <= u'Z'; ++i)
        column = column * 26 + (reference[i].unicode() - u'A' + 1);
    return i == 0 ? -1 : column - 1;
}

// A date's serial number (days since the workbook's epoch) as its year and month.
std::optional<QDate> DateOf(double serial, bool date1904)
{
    if (!(serial >= 1 && serial < 2958466))
        return std::nullopt;
    const auto days = static_cast<qint64>(std::floor(serial));
    if (date1904)
        return QDate(1904, 1, 1).addDays(days);
    // The 1900 system counts a 29 February 1900 that never was.
    return days < 61 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
}

} // namespace

XlsxRows::XlsxRows(std::unique_ptr<ZipArchive> zip)
    : zip_(std::move(zip)), workbook_(XlsxWorkbook::Read(*zip_))
{
    if (workbook_.sheets.empty())
        zip_->Fail(QStringLiteral("sešit neobsahuje žádný list"));
    for (std::size_t sheet = 0; sheet < workbook_.sheets.size(); ++sheet) {
        Open(sheet);
        bool found = false;
        while (!found && ReadRow(true))
            found = cells_.Numbers() >= InputFieldCount;
        if (found)
            break;
        sheet_ = 0;
    }
    Open(sheet_);
}

XlsxRows::~XlsxRows() = default;

QString XlsxRows::SheetName() const
{
    return workbook_.sheets[sheet_].name;
}

void XlsxRows::Fail(long long row, const QString &what) const
{
    throw SheetFault{row, 0, what};
}

void XlsxRows::Open(std::size_t sheet)
{
    sheet_ = sheet;
    xml_.reset();
    xml_ = std::make_unique<XmlPart>(*zip_, workbook_.sheets[sheet].part);
    shared_.clear();
    row_ = 0;
}

// The next <row> with its cells into cells_ and row_; false at the end of the sheet.
bool XlsxRows::ReadRow(bool scan)
{
    for (;;) {
        const QXmlStreamReader::TokenType token = xml_->Next();
        if (token == QXmlStreamReader::EndDocument)
            return false;
        if (token != QXmlStreamReader::StartElement || xml_->Xml().name() != u"row")
            continue;
        ++rowsRead_;
        const long long row = Count(xml_->Attribute(u"r"), row_ + 1, SheetRowLimit + 1);
        if (row <= row_)
            Fail(0, QStringLiteral("řádek %1 stojí v listu za řádkem %2").arg(row).arg(row_));
        row_ = row;
        cells_.Clear();
        while (xml_->Next() != QXmlStreamReader::EndElement)
            if (xml_->Xml().isStartElement())
                ReadCell(scan);
        return true;
    }
}

void XlsxRows::ReadCell(bool scan)
{
    if (xml_->Xml().name() != u"c") {
        xml_->SkipElement();
        return;
    }
    const QStringView reference = xml_->Attribute(u"r");
    const long long column = reference.isEmpty() ? -1 : ColumnOf(reference);
    if (column >= 0 && !cells_.SkipTo(column) && !scan)
        Fail(row_, QStringLiteral("buňky řádku nejdou po sobě"));
    const QString type = xml_->Attribute(u"t").toString();
    const long long style = Count(xml_->Attribute(u"s"), 0, 1LL << 40);
    cell_.Clear();
    QString value;
    for (int depth = 1; depth > 0;) {
        const QXmlStreamReader::TokenType token = xml_->Next();
        depth += token == QXmlStreamReader::StartElement;
        depth -= token == QXmlStreamReader::EndElement;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml_->Xml().name();
        if (name == u"rPh") {
            xml_->SkipElement();
            --depth;
        } else if (name == u"v" || (name == u"t" && !scan)) { // <t>: an inline string's runs
            value += xml_->ElementText();
            --depth;
        } else if (name == u"f" && !scan) {
            const QString index = xml_->Attribute(u"si").toString();
            const bool shared = xml_->Attribute(u"t") == u"shared";
            const QString text = xml_->ElementText();
            --depth;
            cell_.formula =
                shared ? SharedFormula(index, text) : A1FormulaReach(text, row_, SheetName());
        }
        if (value.size() > qsizetype(CellTextLimit))
            Fail(row_, QStringLiteral("buňka je delší než %1 KB").arg(CellTextLimit / 1024));
    }
    Interpret(type, style, value, scan);
    if (!cells_.Add(cell_) && !scan)
        Fail(row_, QStringLiteral("řádek má víc než %1 sloupců").arg(SheetColumnLimit));
}

// A cell's text and value from its type, its style and its <v> (or inline text).
void XlsxRows::Interpret(QStringView type, long long style, const QString &value, bool scan)
{
    if (type == u"s") {
        bool ok = false;
        const long long index = value.toLongLong(&ok);
        if (!ok || index < 0 || static_cast<std::size_t>(index) >= workbook_.StringCount()) {
            if (!scan)
                Fail(row_, QStringLiteral("buňka odkazuje na text, který v sešitu není"));
            return;
        }
        cell_.text = workbook_.String(static_cast<std::size_t>(index));
    } else if (type.isEmpty() || type == u"n") {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return;
        const auto date = workbook_.IsDateStyle(static_cast<std::size_t>(style))
                              ? DateOf(number, workbook_.date1904)
                              : std::nullopt;
        if (date) {
            cell_.text = MonthLabel(date->year(), date->month());
            cell_.date = true;
        } else {
            cell_.value = number;
            cell_.text = NumberText(number);
        }
    } else if (type == u"d") {
        const QDate date = QDate::fromString(value.left(10), Qt::ISODate);
        cell_.text = date.isValid() ? MonthLabel(date.year(), date.month()) : value.toStdString();
        cell_.date = date.isValid();
    } else if (!scan) { // str (a formula's text), inlineStr, e (an error), b
        cell_.text = value.toStdString();
    }
}

FormulaReach XlsxRows::SharedFormula(QStringView index, const QString &text)
{
    bool ok = false;
    const long long si = index.toLongLong(&ok);
    if (!ok || si < 0 || si >= SharedFormulaLimit) {
        FormulaReach unknown;
        unknown.unknown = true;
        return unknown;
    }
    if (static_cast<std::size_t>(si) >= shared_.size())
        shared_.resize(static_cast<std::size_t>(si) + 1);
    auto &formula = shared_[static_cast<std::size_t>(si)];
    if (!text.isEmpty() || !formula) { // its first cell holds the text
        formula = A1FormulaReach(text, row_, SheetName());
        formula->unknown = formula->unknown || text.isEmpty();
    }
    return *formula;
}

bool XlsxRows::Next(SheetRow &row)
{
    while (ReadRow(false)) {
        if (cells_.Empty())
            continue;
        if (row_ > SheetRowLimit)
            Fail(row_, QStringLiteral("řádek za posledním řádkem listu (%1)").arg(SheetRowLimit));
        cells_.Fill(row_, row);
        return true;
    }
    return false;
}
