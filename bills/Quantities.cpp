/*
 * Reads a cell as a quantity. A number cell is its value with WholeValue places. Otherwise, the
 * text goes through ReadFileNumber; text that is not a number is Empty when blank or "-" after
 * trimming, and NotNumber when it is anything else.
 */
#include "bills/Quantities.h"

#include "bills/Fields.h"
#include "platform/Conversions.h"

Quantity ReadCell(const SheetCell &cell)
{
    if (cell.value)
        return {Quantity::Number, *cell.value, 0, WholeValue};
    if (cell.text.empty())
        return {};
    const FileNumber number = ReadFileNumber(cell.text);
    switch (number.form) {
    case FileNumber::Form::Number:
        return {Quantity::Number, number.value, number.mark, number.decimals};
    case FileNumber::Form::OutOfRange:
        return {Quantity::OutOfRange};
    case FileNumber::Form::NotNumber:
        break;
    }
    const std::string_view trimmed = Trimmed(cell.text);
    return {trimmed.empty() || trimmed == "-" ? Quantity::Empty : Quantity::NotNumber};
}
