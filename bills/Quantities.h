#pragma once

#include "bills/SheetRows.h"

// How a cell reads as a quantity: a spreadsheet's number cell is its value; a text is empty
// (nothing, blanks or "-"), or a number as platform/Conversions reads a file's numbers.
struct Quantity {
    enum Kind { Empty, Number, NotNumber, OutOfRange } kind = Empty;
    double value = 0.0;
    char mark = 0;  // the decimal mark the number was written with, 0 for none
    int places = 0; // how many places it was written with (WholeValue for a number cell)
};

inline constexpr int WholeValue = 99;

[[nodiscard]] Quantity ReadCell(const SheetCell &cell);
