/*
 * Supplies the shared program font, its bold form, and text widths rounded up to whole pixels.
 */
#include "ui/Style.h"

#include <QFontMetricsF>
#include <cmath>

QFont ProgramFont()
{
    QFont font(QStringLiteral("Liberation Sans"), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont Bold(QFont font)
{
    font.setBold(true);
    return font;
}

int WidthOf(const QFontMetrics &metrics, const QString &text)
{
    // For example, an advance of 40.3 pixels gives 41.
    return static_cast<int>(std::ceil(QFontMetricsF(metrics).horizontalAdvance(text)));
}
