/*
 * Turns a sheet's rows into bills, one per call, with BillsReader forwarding every call to a
 * private Interpreter that holds all the state. On the first call, Survey keeps up to 20 rows. It
 * turns the table if its quantities run down the first column, then places the columns by the
 * user's choice or by a header, filling the preview. Each later row comes from Pull (held rows
 * first, then the source) and goes through TakeRow. TakeRow sorts it into empty, title, summary,
 * unfilled month, text or bill, and bill rows pass through summaries_ into the ready_ queue.
 * Counts and notes gathered on the way feed Summary(), and a fault, once raised, is kept and
 * rethrown by every later Next.
 */
#include "bills/BillsReader.h"

#include "bills/ColumnChoice.h"
#include "bills/Columns.h"
#include "bills/Fields.h"
#include "bills/HeldRows.h"
#include "bills/Quantities.h"
#include "bills/ReaderNotes.h"
#include "bills/SummaryRows.h"
#include "platform/Utf8.h"
#include "report/Captions.h"
#include "report/Quoting.h"
#include "report/TextEncoding.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <optional>
#include <vector>

// A million bills should cost little more than reading the file: cells are byte ranges of the
// line, numbers are read from the bytes, and only labels and messages become QStrings.

namespace
{

// A table's first rows, where the header and the titles above it are looked for.
constexpr std::size_t SurveyRows = 20;
// A turned table holds its quantities in rows: a few dozen at most, read whole.
constexpr std::size_t MostTurnedRows = 200;
// Captions of quantities in the first column of this many rows make a table turned.
constexpr int TurnedCaptions = 3;
// A row without numbers and with this many captions is a header, placed or not; fewer is a title.
constexpr int HeaderCaptions = 4;

// A cell holding a value counts as filled even when its text is blank.
[[nodiscard]] bool IsBlankCell(const SheetCell &cell)
{
    return !cell.value && IsBlank(cell.text);
}

// A row with no cells at all counts as empty, since all_of over an empty span is true.
[[nodiscard]] bool IsEmptyRow(std::span<const SheetCell> cells)
{
    return std::all_of(cells.begin(), cells.end(), IsBlankCell);
}

// A number, or a text read as one: what a bill holds and a header or a title does not.
[[nodiscard]] bool HoldsNumber(std::span<const SheetCell> cells)
{
    // OutOfRange counts too, so a row with an oversized number still ends the search for a header
    // above it.
    return std::any_of(cells.begin(), cells.end(), [](const SheetCell &cell) {
        const Quantity::Kind kind = ReadCell(cell).kind;
        return kind == Quantity::Number || kind == Quantity::OutOfRange;
    });
}

// A number or a "-": a cell written as a quantity.
[[nodiscard]] bool HoldsWrittenQuantity(std::span<const SheetCell> cells)
{
    // Blank cells are skipped first; any other cell whose reading is not NotNumber counts, so a
    // cell read as Empty or OutOfRange makes the row hold a quantity where HoldsNumber would not.
    return std::any_of(cells.begin(), cells.end(), [](const SheetCell &cell) {
        return !IsBlankCell(cell) && ReadCell(cell).kind != Quantity::NotNumber;
    });
}

// Counts every non-blank cell, text or number alike.
[[nodiscard]] int CaptionCount(std::span<const SheetCell> cells)
{
    return static_cast<int>(std::count_if(
        cells.begin(), cells.end(), [](const SheetCell &cell) { return !IsBlankCell(cell); }));
}

// Gives the trimmed text of the first non-blank cell, or an empty view when every cell is blank; a
// cell holding only a value gives its blank text trimmed.
[[nodiscard]] std::string_view FirstText(std::span<const SheetCell> cells)
{
    for (const SheetCell &cell : cells) {
        if (!IsBlankCell(cell))
            return Trimmed(cell.text);
    }
    return {};
}

// "1 nevyplněný měsíc vynechán", "3 nevyplněné měsíce vynechány", "5 … vynecháno".
[[nodiscard]] QString CountedText(long long count, const char *one, const char *few,
                                  const char *many)
{
    // Czech counting: 1 takes the first form, 2 to 4 the second, and 0 or 5 and up the third; e.g.
    // 3 gives "3 nevyplněné měsíce vynechány".
    const char *words = count == 1 ? one : count >= 2 && count <= 4 ? few : many;
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(words));
}

// "leden 2025", "září 2025" -> "leden–září 2025"; others joined whole.
[[nodiscard]] QString LabelRange(const QString &first, const QString &last)
{
    // Equal labels are not made into a range.
    if (first == last)
        return first;
    // Compares what follows each label's last space. For "leden 2025" and "září 2025", a = 5 and b
    // = 4, both tails are " 2025", and the result keeps only the first word of the first label. A
    // space at position 0 or none at all joins the labels whole.
    const qsizetype a = first.lastIndexOf(QLatin1Char(' '));
    const qsizetype b = last.lastIndexOf(QLatin1Char(' '));
    if (a > 0 && b > 0 && first.mid(a) == last.mid(b))
        return first.left(a) + QStringLiteral("–") + last;
    return first + QStringLiteral("–") + last;
}

// Held rows are in the order they were read, so this is the index of the first row at or below
// bodyLine; it is held.size() when none is, and 0 when bodyLine is 0.
[[nodiscard]] std::size_t FirstBodyIndex(const std::vector<HeldRow> &held, long long bodyLine)
{
    std::size_t i = 0;
    while (i < held.size() && held[i].Line() < bodyLine)
        ++i;
    return i;
}

} // namespace

// Holds every step of reading; BillsReader only owns it and forwards to it.
class BillsReader::Interpreter
{
public:
    Interpreter(SheetRowSource &rows, QString name, std::optional<ColumnChoice> choice)
        : rows_(rows), name_(std::move(name)), choice_(std::move(choice)), notes_(name_),
          summaries_(notes_)
    {
    }

    bool Next(Bill &bill)
    {
        // A fault stays: once Next has thrown, every later call throws the same exception without
        // reading further.
        if (failure_)
            std::rethrow_exception(failure_);
        try {
            return ReadBill(bill);
        } catch (const SheetFault &fault) {
            // A fault with no line concerns the whole file and is named by the file; one with a
            // line is placed by line and field like any other field fault.
            failure_ = std::make_exception_ptr(
                fault.line == 0
                    ? BillsError(name_ + QStringLiteral(": ") + fault.what, 0, fault.column)
                    : FieldFault(fault.line, fault.column, fault.what));
        } catch (const BillsError &) {
            // Kept whole: a header that cannot be placed carries what the user is shown.
            failure_ = std::current_exception();
        }
        std::rethrow_exception(failure_);
    }

    // A negative label index means the columns hold no label; before the columns are known there
    // are no labels either.
    [[nodiscard]] bool HasLabels() const { return columns_ && columns_->label >= 0; }
    [[nodiscard]] bool HasHeader() const { return hasHeader_; }
    [[nodiscard]] bool NamesColumns() const { return namesColumns_; }
    [[nodiscard]] QChar DecimalMark() const { return QChar::fromLatin1(mark_); }
    [[nodiscard]] QStringList Notes() const { return notes_.Texts(); }
    [[nodiscard]] QString Summary() const;
    [[nodiscard]] const SheetPreview &Preview() const { return preview_; }
    [[nodiscard]] bool Turned() const { return turned_; }

private:
    // How a row below the header is taken: a bill, a month left unfilled, or text that is left
    // out.
    enum class RowKind { Bill, Unfilled, Text };

    bool ReadBill(Bill &bill);
    [[nodiscard]] bool Pull();
    void Survey();
    [[nodiscard]] std::optional<std::size_t> TurnedStart() const;
    void Turn(std::size_t start);
    void PlanHeader();
    void PlanChoice();
    void TakeNamedHeader(const SheetRow &header, const NamedColumns &named);
    void TakeHeaderByPosition(const SheetRow &header);
    [[noreturn]] void ThrowUnplaced(const SheetRow &header, const QString &fault,
                                    const QStringList &unknown);
    void Preview(const SheetRow &header, std::size_t firstBody);
    void RolesOfPreview();
    void TakeRow();
    [[nodiscard]] RowKind KindOfRow() const;
    void LeaveOutText();
    void AddUnfilled();
    void FlushUnfilled();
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
    std::optional<ColumnChoice> choice_;
    // The row being handled, whether replayed from held_ or read from the source.
    SheetRow row_;
    bool surveyed_ = false;
    std::vector<HeldRow> held_; // the first rows, or a turned table whole
    // The index of the next held row that Pull replays.
    std::size_t nextHeld_ = 0;
    bool sourceDone_ = false; // the source is read through (a turned table)
    // A fault the source raised while surveying, thrown by Pull only after the rows held before it
    // are taken.
    std::optional<SheetFault> pendingFault_;
    bool turned_ = false;
    std::vector<long long> turnedLines_; // a turned table's rows: the sheet's lines
    // 0 when no header was placed, so every row counts as body.
    long long bodyLine_ = 0;             // the first line below the header and the titles
    // The header's first and last lines; equal for a header of one row.
    long long headerFirst_ = 0;
    long long headerLast_ = 0;
    SheetPreview preview_;
    // The current run of consecutive unfilled months; FlushUnfilled clears the count and notes the
    // run, while unfilledTotal_ keeps every such row for Summary.
    long long unfilledFirst_ = 0, unfilledLast_ = 0, unfilledCount_ = 0;
    QString unfilledFirstLabel_, unfilledLastLabel_;
    long long unfilledTotal_ = 0;
    long long textRows_ = 0;
    QString firstLabel_, lastLabel_;
    bool hasHeader_ = false;
    bool namesColumns_ = false;
    bool labelsUndecided_ = false; // a header of 15 fields, the last empty: the first bill tells
    std::optional<Columns> columns_;
    // '\0' until a number with a decimal mark is read; after that, every number must use the same
    // mark, and markLine_ and markColumn_ say where it first appeared.
    char mark_ = '\0';
    long long markLine_ = 0;
    int markColumn_ = 0;
    long long billCount_ = 0;
    // Set once the source is read through and the last unfilled run and summaries are flushed.
    bool ended_ = false;
    ReaderNotes notes_;
    SummaryRows summaries_;
    // Bills ready to be handed out, in order; rows reach it only through summaries_.
    std::deque<ReadRow> ready_;
    std::exception_ptr failure_;
};

bool BillsReader::Interpreter::ReadBill(Bill &bill)
{
    // The survey runs on the first call only, before any row is taken.
    if (!surveyed_)
        Survey();
    // A row may produce no bill (empty, text, unfilled, held back by summaries_), so rows are
    // pulled until one is ready or the source ends.
    while (ready_.empty() && !ended_) {
        if (Pull()) {
            TakeRow();
        } else {
            ended_ = true;
            // The last run of unfilled months is noted before the summaries are closed, since no
            // later row would end it.
            FlushUnfilled();
            summaries_.End(ready_);
        }
    }
    if (ready_.empty()) {
        // A file that yields no bill at all is a fault rather than an empty result.
        if (billCount_ == 0)
            throw BillsError(name_ + QStringLiteral(": v souboru není žádné vyúčtování"), 0, 0);
        return false;
    }
    // Checked before counting, so once MostBills bills were handed out the next ready one throws
    // instead of being returned.
    if (billCount_ == MostBills)
        throw FieldFault(ready_.front().bill.line, 0,
                         QStringLiteral("soubor má víc než 1\u00A0000\u00A0000 vyúčtování, víc "
                                        "jich program nečte"));
    ++billCount_;
    bill = std::move(ready_.front().bill);
    ready_.pop_front();
    // The first and last bills' labels give the range that Summary shows.
    if (billCount_ == 1)
        firstLabel_ = bill.label;
    lastLabel_ = bill.label;
    return true;
}

// The held rows first, then the source's.
bool BillsReader::Interpreter::Pull()
{
    // Rows held by Survey, or the whole turned table, are replayed before the source is read
    // again.
    if (nextHeld_ < held_.size()) {
        row_ = held_[nextHeld_++].View();
        return true;
    }
    // A fault caught during the survey surfaces here, after the rows above it were taken, so the
    // columns are known when it is placed.
    if (pendingFault_) {
        const SheetFault fault = *pendingFault_;
        pendingFault_.reset();
        throw fault;
    }
    // A turned table was read through by Turn, so the source is not asked again.
    return !sourceDone_ && rows_.Next(row_);
}

// Where the table stands, from its first rows: below titles and empty rows, under a header of
// one or two rows, or turned with its bills in columns.
void BillsReader::Interpreter::Survey()
{
    // Set first so the survey runs once, even when planning the columns throws.
    surveyed_ = true;
    SheetRow row;
    try {
        // Stops at SurveyRows rows or at the end of the source; a fault keeps whatever rows were
        // already held.
        while (held_.size() < SurveyRows && rows_.Next(row))
            held_.emplace_back(row);
    } catch (const SheetFault &fault) {
        // Raised where its row comes, once the rows above it told the columns.
        pendingFault_ = fault;
    }
    // A turned table is turned before its columns are named, by the user or by its header: its
    // bills' columns are then named as the sheet's rows, from the first.
    if (const std::optional<std::size_t> start = TurnedStart())
        Turn(*start);
    // A choice by the user takes the place of any header the file has.
    if (choice_)
        PlanChoice();
    else
        PlanHeader();
}

// A turned table: captions of quantities down its first column. Its first row is the row of
// the bills' labels where one stands just above the first caption.
std::optional<std::size_t> BillsReader::Interpreter::TurnedStart() const
{
    // Counts rows of at least two cells whose first cell names a quantity. With three such rows in
    // held rows 2 to 4, first is 2; if row 1 has two or more non-blank cells, it is the labels'
    // row and the table starts at 1.
    int captions = 0;
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < held_.size(); ++i) {
        const auto &cells = held_[i].Cells();
        if (cells.size() < 2 || !NamesQuantity(cells.front().text))
            continue;
        ++captions;
        if (!first)
            first = i;
    }
    // Fewer than TurnedCaptions captions leaves the table as it stands.
    if (captions < TurnedCaptions)
        return std::nullopt;
    if (*first > 0 && CaptionCount(held_[*first - 1].Cells()) >= 2)
        return *first - 1;
    return first;
}

void BillsReader::Interpreter::Turn(std::size_t start)
{
    // Rows above the turned table are noted as left out, as empty rows or as text.
    for (std::size_t i = 0; i < start; ++i) {
        const auto &cells = held_[i].Cells();
        if (IsEmptyRow(cells))
            notes_.AddRow(held_[i].Line(), {}, QStringLiteral("prázdný řádek přeskočen"));
        else
            notes_.AddRow(held_[i].Line(), Utf8(FirstText(cells)),
                          QStringLiteral("text bez čísel, není vyúčtování"));
    }
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(start));
    SheetRow row;
    // The rest of the source is read in too, since a turned table's bills can only be made once
    // all its rows are at hand; MostTurnedRows counts the held rows as well.
    while (rows_.Next(row)) {
        if (held_.size() == MostTurnedRows)
            throw BillsError(Place(row.line) +
                                 QStringLiteral(": tabulka s vyúčtováními ve sloupcích má víc "
                                                "než %1 řádků")
                                     .arg(MostTurnedRows),
                             row.line, 0);
        held_.emplace_back(row);
    }
    sourceDone_ = true;
    // The sheet's lines are kept before turning, since each turned column's position maps back to
    // one of them in FieldFault.
    for (const HeldRow &held : held_)
        turnedLines_.push_back(held.Line());
    // The :: picks the free function Turned, which the member Turned() would otherwise hide.
    held_ = ::Turned(held_);
    turned_ = true;
    notes_.CallLinesColumns();
}

// The header among the rows above the first that holds a number: the row, or the pair of rows
// combined, that names the most quantities. Without one, the last row there with captions in
// most of its cells is a header the reader cannot place; with none, the table is read by
// position.
void BillsReader::Interpreter::PlanHeader()
{
    // end is the first held row holding a number, or the count of held rows when none does.
    std::size_t end = 0;
    while (end < held_.size() && !HoldsNumber(held_[end].Cells()))
        ++end;
    // Only non-empty rows above the first number can be a header.
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < end; ++i) {
        if (!IsEmptyRow(held_[i].Cells()))
            candidates.push_back(i);
    }
    // From the bottom up, the nearest row that is a header in short form is taken, and the columns
    // are read by position.
    for (auto c = candidates.rbegin(); c != candidates.rend(); ++c) {
        const HeldRow &row = held_[*c];
        if (IsHeaderRow(row.Cells()) && IsShortFormHeader(row.Cells())) {
            headerFirst_ = headerLast_ = row.Line();
            bodyLine_ = headerLast_ + 1;
            TakeHeaderByPosition(row.View());
            return;
        }
    }
    // Otherwise every candidate row is scored alone and joined with the next candidate (empty rows
    // between them skipped), by how many quantities it names; the strict > lets the upper of two
    // equal scores win.
    int bestNamed = 0;
    std::optional<HeldRow> best;
    std::optional<NamedColumns> bestColumns;
    long long bestFirst = 0;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const HeldRow &row = held_[candidates[c]];
        const auto consider = [&](HeldRow header, long long first) {
            const std::optional<NamedColumns> named = ColumnsOfHeader(header.Cells());
            if (named && named->named > bestNamed) {
                bestNamed = named->named;
                bestColumns = named;
                best = std::move(header);
                bestFirst = first;
            }
        };
        consider(row, row.Line());
        if (c + 1 < candidates.size())
            consider(CombinedHeader(row, held_[candidates[c + 1]]), row.Line());
    }
    // bestFirst is the upper row's line, so a two-row header spans both lines.
    if (best) {
        headerFirst_ = bestFirst;
        headerLast_ = best->Line();
        bodyLine_ = headerLast_ + 1;
        TakeNamedHeader(best->View(), *bestColumns);
        return;
    }
    // With no header naming quantities, the lowest header-like row with at least HeaderCaptions
    // captions stops reading, listing its captions as unknown.
    for (auto c = candidates.rbegin(); c != candidates.rend(); ++c) {
        const HeldRow &row = held_[*c];
        if (!IsHeaderRow(row.Cells()))
            continue;
        if (CaptionCount(row.Cells()) >= HeaderCaptions) {
            QStringList unknown;
            for (const SheetCell &cell : row.Cells()) {
                if (!IsBlankCell(cell))
                    unknown << Utf8(Trimmed(cell.text));
            }
            row_ = row.View();
            ThrowUnplaced(row.View(), QString(), unknown);
        }
    }
    // No header: the first rows as they stand, their roles once the first bill tells them.
    Preview(SheetRow{}, 0);
}

// The user's choice of columns: the rows above the first that holds a number are the header.
void BillsReader::Interpreter::PlanChoice()
{
    // first is the first held row with a number, or the count of held rows when none has one.
    std::size_t first = 0;
    while (first < held_.size() && !HoldsNumber(held_[first].Cells()))
        ++first;
    columns_ = ColumnsOfChoice(choice_->roles);
    namesColumns_ = true;
    // With no number among the held rows, no header or preview is set and bodyLine_ stays 0.
    if (first == held_.size())
        return;
    bodyLine_ = held_[first].Line();
    // The i-- > 0 loop walks from first - 1 down to 0 without wrapping the unsigned index; the
    // nearest non-empty row above the numbers is the header.
    for (std::size_t i = first; i-- > 0;) {
        if (!IsEmptyRow(held_[i].Cells())) {
            headerFirst_ = headerLast_ = held_[i].Line();
            hasHeader_ = true;
            preview_.captions.clear();
            Preview(held_[i].View(), first);
            break;
        }
    }
    // Without a header, the preview starts at the first row holding a number.
    if (!hasHeader_)
        Preview(SheetRow{}, first);
    // Set after Preview, so the user's roles are shown for each column.
    preview_.roles = choice_->roles;
}

// The roles the columns were read by, one for each column the preview shows.
void BillsReader::Interpreter::RolesOfPreview()
{
    // One role for each preview column; a column whose role is -2 is shown as NoRole. columns_
    // must be set before this runs.
    preview_.roles.assign(static_cast<std::size_t>(preview_.captions.size()), NoRole);
    for (int i = 0; i < static_cast<int>(preview_.roles.size()); ++i) {
        const int role = columns_->RoleOf(i);
        preview_.roles[static_cast<std::size_t>(i)] = role == -2 ? NoRole : role;
    }
}

// What a view of the sheet shows: the header's captions and the first rows below it.
void BillsReader::Interpreter::Preview(const SheetRow &header, std::size_t firstBody)
{
    // The width is the widest of the header and the held rows from firstBody on, and every row is
    // padded with empty texts to it. At most PreviewRows non-empty rows are shown.
    constexpr std::size_t PreviewRows = 12;
    preview_.captions.clear();
    std::size_t width = header.cells.size();
    for (std::size_t i = firstBody; i < held_.size(); ++i)
        width = std::max(width, held_[i].Cells().size());
    for (std::size_t i = 0; i < width; ++i)
        preview_.captions << (i < header.cells.size() ? Utf8(Trimmed(header.cells[i].text))
                                                      : QString());
    preview_.rows.clear();
    for (std::size_t i = firstBody; i < held_.size() && preview_.rows.size() < PreviewRows; ++i) {
        const auto &cells = held_[i].Cells();
        if (IsEmptyRow(cells))
            continue;
        QStringList texts;
        for (std::size_t c = 0; c < width; ++c)
            texts << (c < cells.size() ? Utf8(Trimmed(cells[c].text)) : QString());
        preview_.rows.push_back(texts);
    }
}

// Preview and roles are filled before the fault is checked, so ColumnsUnplaced carries them to the
// user.
void BillsReader::Interpreter::TakeNamedHeader(const SheetRow &header, const NamedColumns &named)
{
    hasHeader_ = true;
    Preview(header, FirstBodyIndex(held_, bodyLine_));
    preview_.roles = BestReading(header.cells);
    if (!named.fault.isEmpty())
        ThrowUnplaced(header, named.fault, named.unknown);
    columns_ = named.columns;
    namesColumns_ = true;
    // Once the columns are known, the roles they were read by replace BestReading's.
    RolesOfPreview();
    if (!named.leftOut.isEmpty())
        notes_.AddRow(header.line, {}, named.leftOut);
}

// Builds the preview only when none exists yet, pads the roles to its column count, and throws
// ColumnsUnplaced with that preview.
void BillsReader::Interpreter::ThrowUnplaced(const SheetRow &header, const QString &fault,
                                             const QStringList &unknown)
{
    hasHeader_ = true;
    if (preview_.captions.isEmpty())
        Preview(header, FirstBodyIndex(held_, header.line + 1));
    preview_.roles = BestReading(header.cells);
    preview_.roles.resize(static_cast<std::size_t>(preview_.captions.size()), NoRole);
    // Two captions named, shortly, the rest counted: the message stays a line.
    constexpr qsizetype MostUnknownNamed = 2;
    constexpr int CaptionChars = 15;
    QStringList named;
    // Only the first two unknown captions are quoted, each cut to CaptionChars; with five unknown,
    // two are named and "3 dalších" counts the rest.
    for (qsizetype i = 0; i < unknown.size() && i < MostUnknownNamed; ++i)
        named << Quoted(unknown[i], CaptionChars);
    QStringList parts;
    if (unknown.size() > MostUnknownNamed)
        parts << QStringLiteral("nepoznané popisky %1 a %2 dalších")
                     .arg(named.join(QStringLiteral(", ")),
                          QString::number(unknown.size() - MostUnknownNamed));
    else if (!unknown.isEmpty())
        parts << QStringLiteral("nepoznané popisky ") + named.join(QStringLiteral(", "));
    if (!fault.isEmpty())
        parts << fault;
    throw ColumnsUnplaced(Place(header.line) +
                              QStringLiteral(": sloupce nejde podle záhlaví určit (") +
                              parts.join(QStringLiteral("; ")) + QLatin1Char(')'),
                          header.line, preview_);
}

void BillsReader::Interpreter::TakeRow()
{
    // Empty rows are noted before anything else, so they never end the header or count as text.
    if (IsEmptyRow(row_.cells)) {
        notes_.AddEmptyRow(row_.line);
        return;
    }
    // Rows above the body are header or titles: rows of the header pass silently, and rows above
    // it are noted as text.
    if (row_.line < bodyLine_) {
        if (row_.line < headerFirst_)
            LeaveOutText();
        return;
    }
    // A summary row is caught before the layout is set, so a total never sets the columns.
    if (IsSummaryLabel(LabelText())) {
        LeaveOutSummary(QString());
        return;
    }
    // With no layout yet, or a label column still undecided, the first row holding a written
    // quantity sets it; rows before it are text.
    if (!columns_ || labelsUndecided_) {
        if (!HoldsWrittenQuantity(row_.cells)) {
            LeaveOutText();
            return;
        }
        columns_ = LayoutOfFirstBill();
        labelsUndecided_ = false;
        if (!hasHeader_)
            RolesOfPreview();
    }
    // A row whose quantities are formulas over other rows is taken as a summary, not a bill.
    if (IsFormulaRow()) {
        LeaveOutSummary(QStringLiteral("vzorce z jiných řádků"));
        return;
    }
    switch (KindOfRow()) {
    case RowKind::Unfilled:
        AddUnfilled();
        return;
    case RowKind::Text:
        LeaveOutText();
        return;
    case RowKind::Bill:
        break;
    }
    // A bill ends any run of unfilled months before it.
    FlushUnfilled();
    // With a user's choice, a row's field count is not checked.
    if (!choice_)
        CheckFieldCount();
    summaries_.Offer(ReadBillRow(), ready_);
}

// A bill has a quantity written (a number or a "-"); a row with none is a month not filled in
// when labelled by a month, else a text (a title, a caption, a remark).
BillsReader::Interpreter::RowKind BillsReader::Interpreter::KindOfRow() const
{
    // Any quantity cell that reads (a number or not NotNumber) makes a bill. A quantity cell with
    // text that is no number makes the row text. Cells outside the row or blank are skipped, and
    // with none filled, a month label makes the row an unfilled month.
    bool text = false;
    for (const int index : columns_->quantities) {
        const auto i = static_cast<std::size_t>(index);
        if (index < 0 || i >= row_.cells.size() || IsBlankCell(row_.cells[i]))
            continue;
        if (ReadCell(row_.cells[i]).kind != Quantity::NotNumber)
            return RowKind::Bill;
        text = true;
    }
    if (text)
        return RowKind::Text;
    const auto label = static_cast<std::size_t>(columns_->label);
    const bool month = columns_->label >= 0 && label < row_.cells.size() &&
                       IsMonthLabel(Utf8(Trimmed(row_.cells[label].text)), row_.cells[label].date);
    return month ? RowKind::Unfilled : RowKind::Text;
}

// A text row also ends a run of unfilled months.
void BillsReader::Interpreter::LeaveOutText()
{
    FlushUnfilled();
    ++textRows_;
    notes_.AddRow(row_.line, Utf8(FirstText(row_.cells)),
                  QStringLiteral("text bez čísel, není vyúčtování"));
}

// A run continues only on the very next line: unfilled rows 8, 9 and 10 make one run 8–10, while
// row 12 flushes it and starts another.
void BillsReader::Interpreter::AddUnfilled()
{
    const QString label = Utf8(Trimmed(LabelText()));
    if (unfilledCount_ > 0 && row_.line != unfilledLast_ + 1)
        FlushUnfilled();
    if (unfilledCount_ == 0) {
        unfilledFirst_ = row_.line;
        unfilledFirstLabel_ = label;
    }
    unfilledLast_ = row_.line;
    unfilledLastLabel_ = label;
    ++unfilledCount_;
    ++unfilledTotal_;
}

void BillsReader::Interpreter::FlushUnfilled()
{
    // With no run open, nothing is noted.
    if (unfilledCount_ == 0)
        return;
    notes_.AddRun(unfilledFirst_, unfilledLast_, unfilledFirstLabel_, unfilledLastLabel_,
                  QStringLiteral("nevyplněno, vynecháno"));
    // Only the run's count is cleared; its lines and labels are overwritten when the next run
    // starts.
    unfilledCount_ = 0;
}

// "list „Vyúčtování 2025“, záhlaví na řádcích 3–4, 9 vyúčtování leden–září 2025,
// 3 nevyplněné měsíce vynechány"
QString BillsReader::Interpreter::Summary() const
{
    QStringList parts;
    const QString sheet = rows_.SheetName();
    if (!sheet.isEmpty())
        parts << QStringLiteral("list ") + Quoted(sheet);
    if (turned_)
        parts << QStringLiteral("vyúčtování ve sloupcích");
    // In a turned table the header's "lines" are the sheet's columns, so the wording changes.
    const QString lines = turned_ ? QStringLiteral("sloupci") : QStringLiteral("řádku");
    const QString linesMany = turned_ ? QStringLiteral("sloupcích") : QStringLiteral("řádcích");
    if (!hasHeader_)
        parts << QStringLiteral("bez záhlaví");
    else if (headerFirst_ == headerLast_)
        parts << QStringLiteral("záhlaví na %1 %2").arg(lines).arg(headerLast_);
    else
        parts << QStringLiteral("záhlaví na %1 %2–%3")
                     .arg(linesMany)
                     .arg(headerFirst_)
                     .arg(headerLast_);
    if (choice_)
        parts << QStringLiteral("sloupce podle volby");
    else if (!namesColumns_)
        parts << QStringLiteral("sloupce podle pořadí");
    QString bills = QStringLiteral("%1 vyúčtování").arg(billCount_);
    // The range is added only when both the first and the last bill have a label.
    if (billCount_ > 0 && !firstLabel_.isEmpty() && !lastLabel_.isEmpty())
        bills += QLatin1Char(' ') + LabelRange(firstLabel_, lastLabel_);
    parts << bills;
    if (unfilledTotal_ > 0)
        parts << CountedText(unfilledTotal_, "nevyplněný měsíc vynechán",
                             "nevyplněné měsíce vynechány", "nevyplněných měsíců vynecháno");
    if (textRows_ > 0)
        parts << CountedText(textRows_, "řádek s textem vynechán", "řádky s textem vynechány",
                             "řádků s textem vynecháno");
    return parts.join(QStringLiteral(", "));
}

void BillsReader::Interpreter::LeaveOutSummary(const QString &why)
{
    FlushUnfilled();
    Places places{};
    // Before the layout is known, no quantities are read for the summary row.
    const std::optional<Quantities> quantities = columns_ ? TryQuantities(places) : std::nullopt;
    summaries_.LeaveOut(row_.line, Trimmed(LabelText()), quantities, places, why);
}

// The label column's cell, or the first cell where no label column is known.
std::string_view BillsReader::Interpreter::LabelText() const
{
    // Column 0 stands in until a label column is known.
    const int label = columns_ && columns_->label >= 0 ? columns_->label : 0;
    const auto index = static_cast<std::size_t>(label);
    return index < row_.cells.size() ? row_.cells[index].text : std::string_view();
}

bool BillsReader::Interpreter::IsFormulaRow() const
{
    // Only quantity cells inside the row are looked at; a formula must also be over other rows to
    // count.
    for (const int index : columns_->quantities) {
        const auto i = static_cast<std::size_t>(index);
        if (index >= 0 && i < row_.cells.size() && row_.cells[i].formula &&
            row_.cells[i].overOtherRows)
            return true;
    }
    return false;
}

void BillsReader::Interpreter::TakeHeaderByPosition(const SheetRow &header)
{
    hasHeader_ = true;
    // The header is noted as naming no minutes column before the columns are taken by position.
    notes_.AddRow(header.line, {},
                  QStringLiteral("záhlaví nejmenuje žádný sloupec minut (jako %1), "
                                 "sloupce čteny podle pořadí")
                      .arg(Quoted(FieldCaption(0))));
    // row_ is set to the header, so a CountFault raised below reports the header's line and field
    // count.
    row_ = header;
    switch (LabelsByPosition(header.cells, true, rows_.GivesEveryField())) {
    case LabelColumn::Yes:
        columns_ = ColumnsByPosition(true);
        break;
    case LabelColumn::No:
        columns_ = ColumnsByPosition(false);
        break;
    // An undecided label column leaves columns_ empty; the first bill's row decides it in TakeRow.
    case LabelColumn::Undecided:
        labelsUndecided_ = true;
        break;
    case LabelColumn::Unfit:
        throw CountFault();
    }
    // The preview is built after the layout, so the roles are added only when columns_ was set.
    Preview(header, FirstBodyIndex(held_, bodyLine_));
    if (columns_)
        RolesOfPreview();
}

Columns BillsReader::Interpreter::LayoutOfFirstBill() const
{
    // The first bill's row sets the layout by position; a bill row that leaves it undecided or
    // unfit is a field-count fault.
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
    // A width of 14 accepts 14 fields, or 15 with the last blank. Fewer than 14 passes only when
    // the source does not give every field, and anything else throws.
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
    // Each input field's value goes into the bill through its member pointer and into
    // read.quantities; its decimal places go to read.places. columns_->quantities must have
    // InputFieldCount entries.
    for (std::size_t q = 0; q < InputFieldCount; ++q) {
        const double value = QuantityOf(columns_->quantities[q], read.places[q]);
        read.bill.usage.*InputFields[q].target = value;
        read.quantities[q] = value;
    }
    const auto label = static_cast<std::size_t>(columns_->label);
    // Rows too short to reach the label column keep an empty label.
    if (columns_->label >= 0 && label < row_.cells.size()) {
        read.bill.label = Utf8(Trimmed(row_.cells[label].text));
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
        // A negative index becomes a huge size_t, so a missing column reads as a default Quantity,
        // just as a cell beyond the row's end does.
        const auto index = static_cast<std::size_t>(columns_->quantities[q]);
        const Quantity quantity =
            index < row_.cells.size() ? ReadCell(row_.cells[index]) : Quantity{};
        // One quantity that is text or out of range means the row's quantities are not given at
        // all.
        if (quantity.kind != Quantity::Number && quantity.kind != Quantity::Empty)
            return std::nullopt;
        quantities[q] = quantity.value;
        places[q] = quantity.places;
    }
    return quantities;
}

double BillsReader::Interpreter::QuantityOf(int index, int &places)
{
    // A negative or past-the-end index gives 0.0, as a missing cell does; places is then left as
    // it was.
    const auto i = static_cast<std::size_t>(index);
    if (i >= row_.cells.size())
        return 0.0;
    const SheetCell &cell = row_.cells[i];
    const Quantity quantity = ReadCell(cell);
    // Fault messages count columns from 1.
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
    // Numbers without a mark, or with the mark seen before, pass as they are.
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
    // In a turned table, `line` is a column of the sheet, so it is named as one.
    if (turned_)
        return sheet.isEmpty() ? QStringLiteral("%1: sloupec %2").arg(name_).arg(line)
                               : QStringLiteral("%1:%2: sloupec %3").arg(name_, sheet).arg(line);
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
    if (turned_ && column > 0 && static_cast<std::size_t>(column) <= turnedLines_.size()) {
        // The sheet's row is the quantity, its column the bill.
        const QString sheet = rows_.SheetName();
        const long long sheetLine = turnedLines_[static_cast<std::size_t>(column) - 1];
        const QString caption = columns_ ? columns_->CaptionOf(column - 1) : QString();
        return {(sheet.isEmpty() ? QStringLiteral("%1:%2").arg(name_).arg(sheetLine)
                                 : QStringLiteral("%1:%2:%3").arg(name_, sheet).arg(sheetLine)) +
                    (caption.isEmpty()
                         ? QStringLiteral(": sloupec %1: ").arg(line)
                         : QStringLiteral(": sloupec %1 (%2): ").arg(line).arg(caption)) +
                    what,
                sheetLine, static_cast<int>(line)};
    }
    QString where = Place(line) + QStringLiteral(": ");
    if (column > 0) {
        // No caption is named while the label column is undecided, since the columns may still
        // shift by one.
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
    // Without a layout, the expected counts come from InputFieldCount, with one more field for a
    // label.
    if (!columns_ || labelsUndecided_)
        return LineFault(has + QStringLiteral(", čekáno %1 nebo %2 (s popiskem %2 nebo %3)")
                                   .arg(InputFieldCount)
                                   .arg(InputFieldCount + 1)
                                   .arg(InputFieldCount + 2));
    const auto expected = static_cast<std::size_t>(columns_->width);
    // One field too many means the extra last field was not blank.
    if (count == expected + 1)
        return LineFault(has + QStringLiteral(", čekáno %1, nebo %2 s prázdným posledním")
                                   .arg(expected)
                                   .arg(expected + 1));
    return LineFault(has + QStringLiteral(", čekáno %1 nebo %2").arg(expected).arg(expected + 1));
}

BillsReader::BillsReader(SheetRowSource &rows, QString name, std::optional<ColumnChoice> choice)
    : interpreter_(std::make_unique<Interpreter>(rows, std::move(name), std::move(choice)))
{
}

// Defined here, where Interpreter is complete, as unique_ptr's deleter requires.
BillsReader::~BillsReader() = default;

bool BillsReader::Next(Bill &bill)
{
    // Any fault the interpreter raised is thrown again here on every later call.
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

QString BillsReader::Summary() const
{
    return interpreter_->Summary();
}

const SheetPreview &BillsReader::Preview() const
{
    return interpreter_->Preview();
}

bool BillsReader::Turned() const
{
    return interpreter_->Turned();
}
