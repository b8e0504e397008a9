// Which formulas reach rows other than their own: the mark of a summary row in a spreadsheet.

#include "bills/FormulaReach.h"

#include <gtest/gtest.h>

namespace
{

struct Case {
    const char16_t *formula;
    long long row;
    bool otherRows;
};

TEST(FormulaReach, OpenDocument)
{
    const Case cases[] = {
        {u"of:=SUM([.B2:.B13])", 15, true},
        {u"of:=AVERAGE([.B2:.B13])", 16, true},
        {u"of:=SUBTOTAL(9;[.C2:.C13])", 15, true},
        {u"of:=[.C4]+80", 4, false},
        {u"of:=[.$C$4]*2", 4, false},
        {u"of:=[.C4]+[.C5]", 4, true},
        {u"of:=['Ceník'.A1]", 5, false},                // another sheet
        {u"of:=[$Ceník.A1:.A9]", 5, false},             // another sheet, a range on it
        {u"of:=[$List1.B2:.B13]", 15, true},            // its own sheet by name
        {u"of:=SUM([.B:.B])", 15, true},                // a whole column
        {u"of:=['file:///x.ods'#$List1.B2]", 2, false}, // another file
        {u"of:=Sazby*[.B5]", 5, true},                  // a named range: unknown rows
        {u"of:=\"[.B2]\"&[.A5]", 5, false},             // a reference in a text is text
        {u"of:=1+2", 5, false},
        {u"of:=TRUE()", 5, false},
        {u"oooc:=SUM([.B2:.B13])", 15, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OdsFormulaReach(QStringView(c.formula), u"List1").OverOtherRows(c.row),
                  c.otherRows)
            << QString::fromUtf16(c.formula).toStdString();
}

TEST(FormulaReach, A1)
{
    const Case cases[] = {
        {u"SUM(B2:B13)", 15, true},
        {u"AVERAGE(B2:B13)", 16, true},
        {u"C4+80", 4, false},
        {u"$C$4*2", 4, false},
        {u"C4+C5", 4, true},
        {u"Ceník!A1", 5, false},
        {u"'Ceník 2025'!A1:A9", 5, false},
        {u"List1!B2:B13", 15, true}, // its own sheet by name
        {u"SUM(B:B)", 15, true},
        {u"SUM(2:13)", 15, true},
        {u"SUM(5:5)", 5, false},
        {u"[1]List1!B2", 2, false}, // another workbook
        {u"LOG10(B5)", 5, false},   // a function's name is no reference
        {u"Sazby*B5", 5, true},     // a named range
        {u"Tabulka1[SMS]", 5, true},
        {u"\"B2\"&A5", 5, false},
        {u"1E+5*B5+2.5", 5, false},
        {u"IF(TRUE,B5,0)", 5, false},
        {u"#REF!+B5", 5, false},
        {u"_xlfn.STDEV.S(B2:B13)", 15, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(A1FormulaReach(QStringView(c.formula), c.row, u"List1").OverOtherRows(c.row),
                  c.otherRows)
            << QString::fromUtf16(c.formula).toStdString();
}

// A formula shared down a column (written once, in row 2) reaches relative rows moved with it
// and absolute rows where they are.
TEST(FormulaReach, SharedAlongAColumn)
{
    const FormulaReach ownRow = A1FormulaReach(u"B2+C2", 2, u"List1");
    EXPECT_FALSE(ownRow.OverOtherRows(7));
    const FormulaReach fixed = A1FormulaReach(u"B2*$B$2", 2, u"List1");
    EXPECT_FALSE(fixed.OverOtherRows(2));
    EXPECT_TRUE(fixed.OverOtherRows(3));
    const FormulaReach running = A1FormulaReach(u"SUM($B$2:B2)", 2, u"List1");
    EXPECT_FALSE(running.OverOtherRows(2));
    EXPECT_TRUE(running.OverOtherRows(13));
}

} // namespace
