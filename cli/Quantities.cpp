/*
 * Reads one quantity; empty text and "-" count as zero.
 */
#include "cli/Quantities.h"

#include "platform/Conversions.h"

std::optional<double> ReadQuantityText(QStringView text)
{
    if (text.isEmpty() || text == u"-")
        return 0.0;
    return TryStrToFloatAnySeparator(text);
}
