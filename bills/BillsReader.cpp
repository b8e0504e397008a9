#include "bills/BillsReader.h"

#include "bills/Columns.h"
#include "bills/Fields.h"
#include "bills/Quantities.h"
#include "bills/ReaderNotes.h"
#include "bills/SummaryRows.h"
#include "report/Captions.h"
#include "report/Quoting.h"
#include "report/TextEncoding.h"

#include <deque>
#include <optional>

// A million bills should cost little more than reading the file: cells are byte ranges of the
// line, numbers are read from the bytes, and only labels and messages become QStrings.

namespace
{

[[nodiscard]] QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

class BillsReader::Interpreter
{
public:
    Interpreter(SheetRowSource &rows, QString name)
        : rows_(rows), name_(std::move(name)), notes_(name_), summaries_(notes_)
    {
    }

    bool Next(Bill &bill)
    {
        if (failure_)
            throw *failure_;
        try {
            return ReadBill(bill);
        } catch (const SheetFault &fault) {
            failure_ = fault.line == 0
                           ? BillsError(name_ + QStringLiteral(": ") + fault.what, 0, fault.column)
                           : FieldFault(fault.line, fault.column, fault.what);
        } catch (const BillsError &error) {
            failure_ = error;
        }
        throw *failure_;
    }

    [[nodiscard]] bool HasLabels() const { return columns_ && columns_->label >= 0; }
    [[nodiscard]] bool HasHeader() const { return hasHeader_; }
    [[nodiscard]] bool NamesColumns() const { return namesColumns_; }
    [[nodiscard]] QChar DecimalMark() const { return QChar::fromLatin1(mark_); }
    [[nodiscard]] QStringList Notes() const { return notes_.Texts(); }

private:
    bool ReadBill(Bill &bill);
    void TakeRow();
    void TakeHeader();
    [[nodiscard]] bool IsHeader() const;
    [[nodiscard]] Columns LayoutOfFirstBill() const;
    [[nodiscard]] std::string_view LabelText() const;
    [[nodiscard]] bool IsFormulaRow() const;
    void CheckFieldCount() const;
    [[nodiscard]] ReadRow ReadBillRow();
    [[nodiscard]] std::optional<Quantities> TryQuantities(Places &places) const;
    void LeaveOutSummary(const QString &why);
    [[nodiscard]] double QuantityOf(int index, int &places);

    [[nodiscard]] bool LastFieldBlank() const
    {
        return !row_.cells.empty() && IsBlank(row_.cells.back().text) && !row_.cells.back().value;
    }
    [[nodiscard]] QString Place(long long line) const;
    [[nodiscard]] BillsError LineFault(const QString &what) const;
    [[nodiscard]] BillsError FieldFault(long long line, int column, const QString &what) const;
    [[nodiscard]] BillsError CountFault() const;

    SheetRowSource &rows_;
    QString name_;
    SheetRow row_;
    bool headerChecked_ = false;
    bool hasHeader_ = false;
    bool namesColumns_ = false;
    bool labelsUndecided_ = false; // a header of 15 fields, the last empty: the first bill tells
    std::optional<Columns> columns_;
    char mark_ = '\0';
    long long markLine_ = 0;
    int markColumn_ = 0;
    long long billCount_ = 0;
    bool ended_ = false;
    ReaderNotes notes_;
    SummaryRows summaries_;
    std::deque<ReadRow> ready_;
    std::optional<BillsError> failure_;
};

bool BillsReader::Interpreter::ReadBill(Bill &bill)
{
    while (ready_.empty() && !ended_) {
        if (rows_.Next(row_)) {
            TakeRow();
        } else {
            ended_ = true;
            summaries_.End(ready_);
        }
    }
    if (ready_.empty())
        return false;
    if (billCount_ == MostBills)
        throw FieldFault(ready_.front().bill.line, 0,
                         QStringLiteral("soubor má víc než 1\u00A0000\u00A0000 vyúčtování, víc "
                                        "jich program nečte"));
    ++billCount_;
    bill = std::move(ready_.front().bill);
    ready_.pop_front();
    return true;
}

void BillsReader::Interpreter::TakeRow()
{
    bool empty = true;
    for (const SheetCell &cell : row_.cells)
        empty = empty && !cell.value && IsBlank(cell.text);
    if (empty) {
        notes_.AddEmptyRow(row_.line);
        return;
    }
    if (IsSummaryLabel(LabelText())) {
        LeaveOutSummary(QString());
        return;
    }
    if (!headerChecked_) {
        headerChecked_ = true;
        if (IsHeader()) {
            TakeHeader();
            return;
        }
    }
    if (!columns_ || labelsUndecided_) {
        columns_ = LayoutOfFirstBill();
        labelsUndecided_ = false;
    }
    if (IsFormulaRow()) {
        LeaveOutSummary(QStringLiteral("vzorce z jiných řádků"));
        return;
    }
    CheckFieldCount();
    summaries_.Offer(ReadBillRow(), ready_);
}

void BillsReader::Interpreter::LeaveOutSummary(const QString &why)
{
    Places places{};
    const std::optional<Quantities> quantities = columns_ ? TryQuantities(places) : std::nullopt;
    summaries_.LeaveOut(row_.line, Trimmed(LabelText()), quantities, places, why);
}

// The label column's cell, or the first cell where no label column is known.
std::string_view BillsReader::Interpreter::LabelText() const
{
    const int label = columns_ && columns_->label >= 0 ? columns_->label : 0;
    const auto index = static_cast<std::size_t>(label);
    return index < row_.cells.size() ? row_.cells[index].text : std::string_view();
}

bool BillsReader::Interpreter::IsFormulaRow() const
{
    for (const int index : columns_->quantities) {
        const auto i = static_cast<std::size_t>(index);
        if (i < row_.cells.size() && row_.cells[i].formula && row_.cells[i].overOtherRows)
            return true;
    }
    return false;
}

bool BillsReader::Interpreter::IsHeader() const
{
    return IsHeaderRow(row_.cells);
}

void BillsReader::Interpreter::TakeHeader()
{
    hasHeader_ = true;
    if (const std::optional<NamedColumns> named = ColumnsOfHeader(row_.cells)) {
        if (!named->fault.isEmpty())
            throw LineFault(named->fault);
        columns_ = named->columns;
        namesColumns_ = true;
        if (!named->leftOut.isEmpty())
            notes_.AddRow(row_.line, {}, named->leftOut);
        return;
    }
    notes_.AddRow(row_.line, {},
                  QStringLiteral("záhlaví nejmenuje žádný sloupec minut (jako %1), "
                                 "sloupce čteny podle pořadí")
                      .arg(Quoted(FieldCaption(0))));
    switch (LabelsByPosition(row_.cells, true, rows_.GivesEveryField())) {
    case LabelColumn::Yes:
        columns_ = ColumnsByPosition(true);
        break;
    case LabelColumn::No:
        columns_ = ColumnsByPosition(false);
        break;
    case LabelColumn::Undecided:
        labelsUndecided_ = true;
        break;
    case LabelColumn::Unfit:
        throw CountFault();
    }
}

Columns BillsReader::Interpreter::LayoutOfFirstBill() const
{
    switch (LabelsByPosition(row_.cells, false, rows_.GivesEveryField())) {
    case LabelColumn::Yes:
        return ColumnsByPosition(true);
    case LabelColumn::No:
        return ColumnsByPosition(false);
    case LabelColumn::Undecided:
    case LabelColumn::Unfit:
        break;
    }
    throw CountFault();
}

void BillsReader::Interpreter::CheckFieldCount() const
{
    const auto count = row_.cells.size();
    const auto expected = static_cast<std::size_t>(columns_->width);
    if (count == expected || (count == expected + 1 && LastFieldBlank()))
        return;
    if (!rows_.GivesEveryField() && count < expected)
        return; // a sheet leaves the empty cells at a row's end out
    throw CountFault();
}

ReadRow BillsReader::Interpreter::ReadBillRow()
{
    ReadRow read;
    for (std::size_t q = 0; q < InputFieldCount; ++q) {
        const double value = QuantityOf(columns_->quantities[q], read.places[q]);
        read.bill.usage.*InputFields[q].target = value;
        read.quantities[q] = value;
    }
    const auto label = static_cast<std::size_t>(columns_->label);
    if (columns_->label >= 0 && label < row_.cells.size()) {
        read.bill.label = FromUtf8(Trimmed(row_.cells[label].text));
        read.dateLabel = row_.cells[label].date;
    }
    read.bill.line = row_.line;
    return read;
}

// A summary row's quantities where they all read, to say what it sums.
std::optional<Quantities> BillsReader::Interpreter::TryQuantities(Places &places) const
{
    Quantities quantities{};
    for (std::size_t q = 0; q < InputFieldCount; ++q) {
        const auto index = static_cast<std::size_t>(columns_->quantities[q]);
        const Quantity quantity =
            index < row_.cells.size() ? ReadCell(row_.cells[index]) : Quantity{};
        if (quantity.kind != Quantity::Number && quantity.kind != Quantity::Empty)
            return std::nullopt;
        quantities[q] = quantity.value;
        places[q] = quantity.places;
    }
    return quantities;
}

double BillsReader::Interpreter::QuantityOf(int index, int &places)
{
    const auto i = static_cast<std::size_t>(index);
    if (i >= row_.cells.size())
        return 0.0;
    const SheetCell &cell = row_.cells[i];
    const Quantity quantity = ReadCell(cell);
    const int column = index + 1;
    places = quantity.places;
    switch (quantity.kind) {
    case Quantity::Empty:
        return 0.0;
    case Quantity::NotNumber:
        throw FieldFault(
            row_.line, column,
            QStringLiteral("„%1“ není číslo").arg(VisibleText(cell.text, QuotedChars)));
    case Quantity::OutOfRange:
        throw FieldFault(
            row_.line, column,
            QStringLiteral("„%1“ je mimo rozsah čísel").arg(VisibleText(cell.text, QuotedChars)));
    case Quantity::Number:
        break;
    }
    if (quantity.mark == '\0' || quantity.mark == mark_)
        return quantity.value;
    if (mark_ == '\0') {
        mark_ = quantity.mark;
        markLine_ = row_.line;
        markColumn_ = column;
        return quantity.value;
    }
    const auto markName = [](char mark) {
        return mark == '.' ? QStringLiteral("tečku") : QStringLiteral("čárku");
    };
    throw FieldFault(
        row_.line, column,
        QStringLiteral("„%1“ má desetinnou %2, ale čísla před ním desetinnou %3 "
                       "(poprvé na řádku %4, ve sloupci %5): nejde poznat, zda "
                       "jde o desetiny, nebo o tisíce")
            .arg(VisibleText(cell.text, QuotedChars), markName(quantity.mark), markName(mark_))
            .arg(markLine_)
            .arg(markColumn_));
}

// "vyuctovani.csv:5", "vyuctovani.ods:List1:5"
QString BillsReader::Interpreter::Place(long long line) const
{
    const QString sheet = rows_.SheetName();
    return sheet.isEmpty() ? QStringLiteral("%1:%2").arg(name_).arg(line)
                           : QStringLiteral("%1:%2:%3").arg(name_, sheet).arg(line);
}

BillsError BillsReader::Interpreter::LineFault(const QString &what) const
{
    return {Place(row_.line) + QStringLiteral(": ") + what, row_.line, 0};
}

// "sloupec 4 (Oskar, špička)"; without the caption while the columns are not known.
BillsError BillsReader::Interpreter::FieldFault(long long line, int column,
                                                const QString &what) const
{
    QString where = Place(line) + QStringLiteral(": ");
    if (column > 0) {
        const QString caption =
            columns_ && !labelsUndecided_ ? columns_->CaptionOf(column - 1) : QString();
        where += caption.isEmpty() ? QStringLiteral("sloupec %1: ").arg(column)
                                   : QStringLiteral("sloupec %1 (%2): ").arg(column).arg(caption);
    }
    return {where + what, line, column};
}

BillsError BillsReader::Interpreter::CountFault() const
{
    const std::size_t count = row_.cells.size();
    const QString has = QStringLiteral("řádek má %1").arg(FieldCountText(count));
    if (!columns_ || labelsUndecided_)
        return LineFault(has + QStringLiteral(", čekáno %1 nebo %2 (s popiskem %2 nebo %3)")
                                   .arg(InputFieldCount)
                                   .arg(InputFieldCount + 1)
                                   .arg(InputFieldCount + 2));
    const auto expected = static_cast<std::size_t>(columns_->width);
    if (count == expected + 1)
        return LineFault(has + QStringLiteral(", čekáno %1, nebo %2 s prázdným posledním")
                                   .arg(expected)
                                   .arg(expected + 1));
    return LineFault(has + QStringLiteral(", čekáno %1 nebo %2").arg(expected).arg(expected + 1));
}

BillsReader::BillsReader(SheetRowSource &rows, QString name)
    : interpreter_(std::make_unique<Interpreter>(rows, std::move(name)))
{
}

BillsReader::~BillsReader() = default;

bool BillsReader::Next(Bill &bill)
{
    return interpreter_->Next(bill);
}

bool BillsReader::HasLabels() const
{
    return interpreter_->HasLabels();
}

bool BillsReader::HasHeader() const
{
    return interpreter_->HasHeader();
}

bool BillsReader::NamesColumns() const
{
    return interpreter_->NamesColumns();
}

QChar BillsReader::DecimalMark() const
{
    return interpreter_->DecimalMark();
}

QStringList BillsReader::Notes() const
{
    return interpreter_->Notes();
}
