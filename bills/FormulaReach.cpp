/*
 * Scans a formula's text for references and gathers the rows they name into a FormulaReach:
 * absolute rows as a first..last span, rows relative to the formula's own row as an offset span,
 * and unknown when a name hides its rows. Quoted texts are skipped whole. ReadCell parses one end
 * of a reference and AddRange files a pair of ends under rows or offsets; OverOtherRows then asks
 * whether either span leaves the formula's own row.
 */
#include "bills/FormulaReach.h"

#include <algorithm>
#include <optional>

// Both grammars are read leniently: what is not a reference is skipped, and a formula the
// spreadsheet wrote is never refused here. Only rows matter, columns are read over.

namespace
{

// Whole columns reach rows 1..MaxRow; ReadCell also stops reading digits here, so a longer row
// number leaves digits unread and fails instead of overflowing.
constexpr long long MaxRow = 1LL << 40;

bool IsLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsNameChar(QChar c)
{
    return IsLetter(c) || IsDigit(c) || c == u'_' || c == u'.' || c == u'\\' || c.unicode() > 127;
}

// Past a quoted text starting at `i` ('…' or "…", the quote doubled inside).
qsizetype SkipQuoted(QStringView text, qsizetype i)
{
    // Returns the index past the closing quote, or the text's size when none closes it: 'a''b'x
    // read from 0 gives 6.
    const QChar quote = text[i];
    for (++i; i < text.size(); ++i) {
        if (text[i] == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote)
                ++i;
            else
                return i + 1;
        }
    }
    return i;
}

// One end of a reference: $?COLUMN?$?ROW? (at least one of them).
struct Cell {
    std::optional<long long> row;
    bool absoluteRow = false;
    bool column = false;
};

std::optional<Cell> ReadCell(QStringView text)
{
    Cell cell;
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'$')
        ++i;
    const qsizetype letters = i;
    while (i < text.size() && IsLetter(text[i]))
        ++i;
    cell.column = i > letters;
    // More than three letters make a name, not a column.
    if (i - letters > 3)
        return std::nullopt;
    if (i < text.size() && text[i] == u'$') {
        cell.absoluteRow = true;
        ++i;
    }
    const qsizetype digits = i;
    long long row = 0;
    while (i < text.size() && IsDigit(text[i]) && row < MaxRow)
        row = row * 10 + text[i++].unicode() - u'0';
    // Fails on anything left over, on neither column nor row, and on row 0: B2 gives a column and
    // row 2, B$5 an absolute row 5, B a column only, 5 a row only, B0 nothing.
    if (i != text.size() || (i == digits && !cell.column) || (i > digits && row == 0))
        return std::nullopt;
    if (i > digits)
        cell.row = row;
    return cell;
}

// A range of two ends (or one cell twice) into `reach`; false when it is no reference.
bool AddRange(FormulaReach &reach, const Cell &from, const Cell &to, long long ownRow,
              bool relativeRows)
{
    // One end with a row and the other without, as in B2:C, is no reference.
    if (from.row.has_value() != to.row.has_value())
        return false;
    if (!from.row) { // whole columns
        reach.AddRows(1, MaxRow);
        return true;
    }
    for (const Cell *end : {&from, &to}) {
        // Relative ends are filed as offsets from the own row: in row 5, B4:B6 gives offsets -1..1
        // and B5 alone 0..0; absolute ends, and every OpenDocument end (relativeRows false), are
        // filed as rows.
        if (relativeRows && !end->absoluteRow)
            reach.AddOffsets(*end->row - ownRow, *end->row - ownRow);
        else
            reach.AddRows(*end->row, *end->row);
    }
    return true;
}

// "Sheet.B2", "$'My sheet'.B2", ".B2": the sheet (empty for the formula's own) and the cell.
std::optional<Cell> OdsEnd(QStringView end, QString &sheet)
{
    if (end.startsWith(u'$'))
        end = end.mid(1);
    qsizetype dot = -1;
    if (end.startsWith(u'\'')) {
        const qsizetype close = SkipQuoted(end, 0);
        sheet = end.mid(1, close - 2).toString().replace(QStringLiteral("''"), QStringLiteral("'"));
        dot = close;
    } else {
        // Without quotes the sheet runs to the last dot, so a name holding dots stays whole; after
        // a quoted name the dot must follow the closing quote at once.
        dot = end.lastIndexOf(u'.');
        if (dot >= 0)
            sheet = end.left(dot).toString();
    }
    if (dot < 0 || dot >= end.size() || end[dot] != u'.')
        return std::nullopt;
    return ReadCell(end.mid(dot + 1));
}

void AddOdsReference(FormulaReach &reach, QStringView inside, QStringView ownSheet)
{
    if (inside.contains(u'#')) // another file
        return;
    qsizetype colon = -1;
    // The colon of a range is sought outside quoted sheet names, which may hold colons.
    for (qsizetype i = 0; i < inside.size(); ++i) {
        if (inside[i] == u'\'')
            i = SkipQuoted(inside, i) - 1;
        else if (inside[i] == u':')
            colon = i;
    }
    QString sheet;
    QString secondSheet;
    const auto from = OdsEnd(colon < 0 ? inside : inside.left(colon), sheet);
    const auto to = colon < 0 ? from : OdsEnd(inside.mid(colon + 1), secondSheet);
    // The range is left out when its second end names a sheet other than the first's, or its first
    // end one other than ownSheet; an end without a sheet belongs to the formula's own.
    if (!secondSheet.isEmpty() && secondSheet != sheet)
        return; // a range across sheets
    if (!sheet.isEmpty() && sheet != ownSheet)
        return;
    // An end that does not parse makes the reach unknown.
    if (!from || !to || !AddRange(reach, *from, *to, 0, false))
        reach.unknown = true;
}

// A name in a formula, or the end of a reference: letters, digits, '$', '.', '_'.
qsizetype TokenEnd(QStringView text, qsizetype i)
{
    while (i < text.size() && (IsNameChar(text[i]) || text[i] == u'$'))
        ++i;
    return i;
}

} // namespace

bool FormulaReach::OverOtherRows(long long row) const
{
    if (unknown)
        return true;
    // first <= last holds only once AddRows ran, since first starts at None and last at 0;
    // likewise for the offsets. Example: in row 14, rows 2..13 give first < 14, so other rows.
    const bool rows = first <= last && (first < row || last > row);
    const bool offsets = firstOffset <= lastOffset && (firstOffset < 0 || lastOffset > 0);
    return rows || offsets;
}

void FormulaReach::AddRows(long long from, long long to)
{
    first = std::min({first, from, to});
    last = std::max({last, from, to});
}

void FormulaReach::AddOffsets(long long from, long long to)
{
    firstOffset = std::min({firstOffset, from, to});
    lastOffset = std::max({lastOffset, from, to});
}

FormulaReach OdsFormulaReach(QStringView formula, QStringView sheet)
{
    FormulaReach reach;
    // Only bracketed text holds references in this grammar; a letter outside brackets starts a
    // function, TRUE or FALSE, the grammar's prefix, or a name.
    for (qsizetype i = 0; i < formula.size();) {
        const QChar c = formula[i];
        if (c == u'"') {
            i = SkipQuoted(formula, i);
        } else if (c == u'[') {
            qsizetype end = i + 1;
            while (end < formula.size() && formula[end] != u']')
                end = formula[end] == u'\'' ? SkipQuoted(formula, end) : end + 1;
            AddOdsReference(reach, formula.mid(i + 1, end - i - 1), sheet);
            i = end + 1;
        } else if (IsLetter(c) || c == u'_') {
            const qsizetype end = TokenEnd(formula, i);
            const QStringView name = formula.mid(i, end - i);
            const bool call = end < formula.size() && formula[end] == u'(';
            // "of:=" and "oooc:=" name the grammar; anything else but a call is a named range.
            if (!call && !(end < formula.size() && formula[end] == u':' && i == 0) &&
                name.compare(u"TRUE", Qt::CaseInsensitive) != 0 &&
                name.compare(u"FALSE", Qt::CaseInsensitive) != 0)
                reach.unknown = true;
            i = end;
        } else {
            // A token starting with a digit is skipped whole, so 1E5 is not read as a name.
            i = IsDigit(c) ? TokenEnd(formula, i) : i + 1;
        }
    }
    return reach;
}

FormulaReach A1FormulaReach(QStringView formula, long long row, QStringView sheet)
{
    FormulaReach reach;
    bool otherSheet = false; // the next reference follows a sheet's name "Sheet2!"
    for (qsizetype i = 0; i < formula.size();) {
        const QChar c = formula[i];
        if (c == u'"') {
            i = SkipQuoted(formula, i);
            continue;
        }
        // Table1 before it, a token with more than three letters that ReadCell refuses, has
        // already set unknown; the brackets are skipped by depth so that #This Row and SMS inside
        // are not read as cells.
        if (c == u'[' && i > 0 && IsNameChar(formula[i - 1])) { // Table1[[#This Row],[SMS]]
            for (int depth = 0; i < formula.size(); ++i) {
                depth += formula[i] == u'[';
                depth -= formula[i] == u']';
                if (depth == 0)
                    break;
            }
            ++i;
            continue;
        }
        if (c == u'\'' || c == u'[') { // 'My sheet'!A1, [1]Sheet1!A1 (another workbook)
            const qsizetype end = c == u'[' ? formula.indexOf(u']', i) : SkipQuoted(formula, i);
            // For '[' the name is the text between the brackets and always counts as another
            // workbook; a quoted name is unquoted and compared with sheet. The flag holds until
            // the reference after the '!'.
            const qsizetype next = end < 0 ? formula.size() : end + (c == u'[');
            const QString name = formula.mid(i + 1, next - i - 2)
                                     .toString()
                                     .replace(QStringLiteral("''"), QStringLiteral("'"));
            otherSheet = otherSheet || c == u'[' || name != sheet;
            i = next;
            if (i < formula.size() && formula[i] == u'!')
                ++i;
            continue;
        }
        if (c == u'#') { // #REF!, #N/A
            for (++i; i < formula.size() && (IsLetter(formula[i]) || formula[i] == u'/'); ++i) {
            }
            // Error literals such as #REF! and #N/A are skipped together with their ending mark.
            i += i < formula.size() && (formula[i] == u'!' || formula[i] == u'?');
            continue;
        }
        if (!IsNameChar(c) && c != u'$') {
            ++i;
            continue;
        }
        qsizetype end = TokenEnd(formula, i);
        const QStringView token = formula.mid(i, end - i);
        if (end < formula.size() && formula[end] == u'!') { // Sheet2!A1
            otherSheet = otherSheet || token != sheet;
            i = end + 1;
            continue;
        }
        const bool call = end < formula.size() && formula[end] == u'(';
        std::optional<Cell> from = call ? std::nullopt : ReadCell(token);
        std::optional<Cell> to = from;
        const bool range = from && end + 1 < formula.size() && formula[end] == u':';
        if (range) { // B2:B13, B:B, 2:13
            const qsizetype secondEnd = TokenEnd(formula, end + 1);
            to = ReadCell(formula.mid(end + 1, secondEnd - end - 1));
            end = secondEnd;
        }
        // A lone column or row is a name or a number: only ranges name whole columns or rows.
        if (!range && from && !(from->row && from->column))
            from.reset();
        // Example: in row 5, =B5*60 reads B5 as offset 0..0 and skips 60, so it stays on its own
        // row; a lone B, dropped above, falls to the named-range branch and makes the reach
        // unknown. References after another sheet's name are ignored.
        if (from && to) {
            if (!otherSheet && !AddRange(reach, *from, *to, row, true))
                reach.unknown = true;
        } else if (!call && !IsDigit(c) && !otherSheet &&
                   token.compare(u"TRUE", Qt::CaseInsensitive) != 0 &&
                   token.compare(u"FALSE", Qt::CaseInsensitive) != 0) {
            reach.unknown = true; // a named range
        }
        // A sheet prefix applies to the one reference after it only.
        otherSheet = false;
        i = end;
    }
    return reach;
}
