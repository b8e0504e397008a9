#include "bills/SheetXml.h"

#include <array>
#include <charconv>

namespace
{

constexpr qint64 PartBlockSize = 64 * 1024;

constexpr std::array<const char *, 12> CzechMonths = {"leden",  "únor",   "březen",   "duben",
                                                      "květen", "červen", "červenec", "srpen",
                                                      "září",   "říjen",  "listopad", "prosinec"};

} // namespace

XmlPart::XmlPart(ZipArchive &zip, const QString &part, bool kept)
    : zip_(zip), entry_(zip, part, kept)
{
}

QXmlStreamReader::TokenType XmlPart::Next()
{
    for (;;) {
        const QXmlStreamReader::TokenType token = xml_.readNext();
        if (token != QXmlStreamReader::Invalid)
            return token;
        if (xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError || ended_)
            break;
        QByteArray block(PartBlockSize, Qt::Uninitialized);
        const qint64 n = entry_.Read(block.data(), PartBlockSize);
        block.truncate(n);
        ended_ = n == 0;
        xml_.addData(block);
    }
    zip_.Fail(QStringLiteral("část „%1“ není platné XML (řádek %2: %3)")
                  .arg(entry_.Part())
                  .arg(xml_.lineNumber())
                  .arg(xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError
                           ? QStringLiteral("nečekaný konec")
                           : QStringLiteral("chybný zápis")));
}

void XmlPart::SkipElement()
{
    for (int depth = 1; depth > 0;) {
        const QXmlStreamReader::TokenType token = Next();
        depth += token == QXmlStreamReader::StartElement;
        depth -= token == QXmlStreamReader::EndElement;
    }
}

QString XmlPart::ElementText()
{
    QString text;
    for (int depth = 1; depth > 0;) {
        const QXmlStreamReader::TokenType token = Next();
        depth += token == QXmlStreamReader::StartElement;
        depth -= token == QXmlStreamReader::EndElement;
        if (token == QXmlStreamReader::Characters && text.size() < qsizetype(CellTextLimit))
            text += xml_.text();
    }
    return text;
}

QStringView XmlPart::Attribute(QStringView name) const
{
    // Const, so that walking it does not copy the reader's list (a deep copy per lookup).
    const QXmlStreamAttributes attributes = xml_.attributes();
    for (const QXmlStreamAttribute &attribute : attributes)
        if (attribute.name() == name)
            return attribute.value();
    return {};
}

long long Count(QStringView text, long long fallback, long long most)
{
    bool ok = false;
    const long long n = text.toLongLong(&ok);
    return !ok || n < 0 ? fallback : std::min(n, most);
}

std::string MonthLabel(int year, int month)
{
    return std::string(CzechMonths.at(static_cast<std::size_t>(month - 1))) + ' ' +
           std::to_string(year);
}

std::string NumberText(double value)
{
    std::array<char, 32> text;
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return {text.data(), end};
}

void CellDraft::Clear()
{
    text.clear();
    value.reset();
    date = false;
    formula.reset();
}

void RowCells::Clear()
{
    texts_.clear();
    kept_.clear();
    cells_.clear();
    emptyBefore_ = 0;
    numbers_ = 0;
}

bool RowCells::Add(const CellDraft &cell, long long repeat)
{
    if (cell.Empty()) {
        emptyBefore_ += repeat;
        return true;
    }
    const long long column = static_cast<long long>(cells_.size()) + emptyBefore_;
    if (column + repeat > SheetColumnLimit)
        return false;
    cells_.insert(cells_.end(), static_cast<std::size_t>(emptyBefore_), std::size_t{0});
    emptyBefore_ = 0;
    if (kept_.empty())
        kept_.push_back({}); // an empty cell, for the gaps
    kept_.push_back({texts_.size(), cell.text.size(), cell.value, cell.date, cell.formula});
    texts_ += cell.text;
    cells_.insert(cells_.end(), static_cast<std::size_t>(repeat), kept_.size() - 1);
    if (cell.value && !cell.date)
        numbers_ += repeat;
    return true;
}

bool RowCells::SkipTo(long long column)
{
    const long long next = static_cast<long long>(cells_.size()) + emptyBefore_;
    if (column < next)
        return false;
    emptyBefore_ += column - next;
    return true;
}

void RowCells::Fill(long long row, SheetRow &out)
{
    out_.resize(cells_.size());
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const Kept &kept = kept_[cells_[i]];
        out_[i] = SheetCell{std::string_view(texts_).substr(kept.text, kept.size), kept.value,
                            kept.formula.has_value(),
                            kept.formula && kept.formula->OverOtherRows(row), kept.date};
    }
    out.line = row;
    out.cells = out_;
}
