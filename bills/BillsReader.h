#pragma once

#include "bills/BillsError.h"
#include "bills/ColumnChoice.h"
#include "bills/SheetRows.h"
#include "model/Usage.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// One bill of a bills file.
struct Bill {
    QString label;      // empty when the file has no label column
    UsageRecord usage;  // the 14 quantities
    long long line = 0; // 1-based line number in the file
};

// Reads the bills of a table, one bill at a time, from the rows any kind of file hands it
// (CSV, a spreadsheet's sheet): the same rules for every kind.
//
// Where the table stands. The first rows (SurveyRows) are looked at before they are read: the
// header is the row, or the pair of rows combined (an operator's caption spanning the empty cells
// after it over a row of bands: how a merged cell arrives from every kind of file), above the
// first row holding a number that names the most quantities; rows above it (titles, empty rows)
// are left out with a note. Quantity captions down the first column of several rows make the
// table turned: it is read whole and its columns become the bills.
//
// The header. A header that names any of the twelve columns of minutes ("Eurotel, špička",
// "T-Mobile noc (min)", "pevná síť – mimo špičku", "Eurotel - noční", "WAP minuty"; accents,
// case, spaces, punctuation and units in brackets aside) names the columns: each of the 14
// quantities must be named exactly once, in any order; the label column is "měsíc", "období" or
// "datum", or else the first column before the quantities; other columns are left out with a
// note. The documented short form in its order ("mesic;EuS;EuM;…;WAP;SMS") is read by position,
// with a note. A header that cannot be placed (captions naming nothing, a quantity missing or
// doubled) raises ColumnsUnplaced naming the captions, with the reader's best reading: never a
// silent guess. A choice of columns given by the user (ColumnChoice) replaces the header: the
// rows above the first that holds a number are its header.
//
// Rows. A row whose quantities are all empty is no bill: a month prepared in advance (labelled
// by a month) or a text (a title, a caption), each left out with a note; a row of written zeros
// or "-" is a bill. A file without a single bill is a fault ("v souboru není žádné vyúčtování").
//
// By position: an optional label, then the 14 quantities in the main window's field order. A row
// of 15 fields has a label; of 16 with an empty last one, a label and a trailing separator. A
// row of 15 fields with an empty last one is a label with an empty SMS count or 14 quantities
// and a trailing separator: a header of 14 or 15 fields, 15 with a non-empty last, tells;
// otherwise the first such row does, by its first field: a text that is no number and not empty
// is a label. Once decided, every row of a source that gives every field (CSV) has that many
// fields, one more when the extra last one is empty (a trailing separator).
//
// A quantity: a number cell of a spreadsheet is its value; a text is empty (nothing, blanks or
// "-", read as 0) or a number with a decimal comma or point, spaces, sign and exponent allowed,
// thousands grouped by a space, a no-break or a narrow no-break space ("1 120,5"), read exactly as
// the number fields read it. The decimal mark is the file's: the first number with a mark fixes
// it, and a later number with the other one is a fault, never a guess ("1.500" among decimal
// commas may mean fifteen hundred).
//
// Summary rows are no bills (bills/SummaryRows.h): a row whose quantities are formulas over other
// rows, a row labelled by a summary word ("Celkem", "Průměr za rok"), and a row after the last
// bill that holds the sum or the mean of the bills above it and is not labelled as they are.
// Each is left out with a note naming its line and why; empty rows are left out with a note.
//
// At most MostBills bills: past them a fault, never an exhausted memory. Faults raise BillsError;
// after one the reader is spent and raises it again.
class BillsReader
{
public:
    static constexpr long long MostBills = 1'000'000;

    // `name`: the file as messages call it ("vyuctovani.csv", "<stdin>"). `rows` must outlive
    // the reader.
    // `choice`: the columns as the user named them, which the header is then not asked about.
    BillsReader(SheetRowSource &rows, QString name, std::optional<ColumnChoice> choice = {});
    ~BillsReader();
    BillsReader(const BillsReader &) = delete;
    BillsReader &operator=(const BillsReader &) = delete;

    // The next bill; false at the end. A fault raises BillsError.
    [[nodiscard]] bool Next(Bill &bill);

    [[nodiscard]] bool HasLabels() const;
    [[nodiscard]] bool HasHeader() const;
    // The header named the columns (rather than the columns read by position).
    [[nodiscard]] bool NamesColumns() const;
    // The decimal mark found so far ('.' or ','; null until a number with one).
    [[nodiscard]] QChar DecimalMark() const;

    // What was left out so far, in Czech, in the order of the lines, e.g.
    // "vyuctovani.csv: prázdné řádky 14–16 přeskočeny",
    // "vyuctovani.csv: řádek 16 „Průměr“: průměr řádků 2–13, není vyúčtování".
    [[nodiscard]] QStringList Notes() const;

    // How the table was read, in one line for people, after the last bill:
    // "list „Vyúčtování 2025“, záhlaví na řádcích 3–4, 9 vyúčtování leden–září 2025,
    // 3 nevyplněné měsíce vynechány".
    [[nodiscard]] QString Summary() const;
    // The header and the first rows with the role of each column, once the first bill was asked
    // for (a header the reader cannot place raises ColumnsUnplaced, which holds it too).
    [[nodiscard]] const SheetPreview &Preview() const;
    // The table is turned: each bill is a column, and Bill::line is its column's number.
    [[nodiscard]] bool Turned() const;

private:
    class Interpreter;
    std::unique_ptr<Interpreter> interpreter_;
};
