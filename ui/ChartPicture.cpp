#include "ui/ChartPicture.h"

#include "platform/Conversions.h"
#include "report/ResultTexts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>

namespace
{

constexpr int Margin = 10, Gap = 6, KeyGap = 4, DefaultWidth = 520, MinBarWidth = 60;
constexpr int FrameWidth = 2; // of my tariff's row
constexpr int RowSpacing = 2; // added to the least row height when the window opens

// Colours of the Okabe–Ito palette, told apart with every kind of colour blindness, each
// against white and against a dark grey at a contrast of 3:1 or more; the initial on each is
// black or white, whichever stands out more. Indexed by Operator.
struct OperatorStyle {
    QRgb colour;
    QRgb initial;
};
constexpr std::array<OperatorStyle, OperatorCount> OperatorStyles = {{
    {qRgb(0x00, 0x9e, 0x73), qRgb(0, 0, 0)},       // Eurotel: bluish green
    {qRgb(0x00, 0x72, 0xb2), qRgb(255, 255, 255)}, // T-Mobile: blue
    {qRgb(0xd5, 0x5e, 0x00), qRgb(0, 0, 0)},       // Oskar: vermillion
}};

const OperatorStyle &StyleOf(Operator op)
{
    return OperatorStyles[static_cast<std::size_t>(op)];
}

QString OperatorName(Operator op)
{
    return Utf8(InfoOf(op).name);
}

// The letter a bar starts with: the operator's initial, a cue beside the colour.
QString InitialOf(Operator op)
{
    return OperatorName(op).left(1);
}

const QString MineTag = QStringLiteral("Můj tarif");

QFont Bold(QFont font)
{
    font.setBold(true);
    return font;
}

// The sizes every place is measured in, from the font.
struct Measures {
    explicit Measures(const QFont &font)
        : normal(font), bold(Bold(font)), normalMetrics(normal), boldMetrics(bold),
          side(boldMetrics.ascent() + 1), markWidth(side / 2 + 2),
          rowHeight(std::max(boldMetrics.height(), side + 2 * FrameWidth)),
          keyLine(std::max(normalMetrics.height(), side))
    {
    }
    QFont normal, bold;
    QFontMetrics normalMetrics, boldMetrics;
    int side;      // the height of a bar and the side of its start and of a legend's sample
    int markWidth; // of an operator's cheapest mark
    int rowHeight; // the least
    int keyLine;   // the height of a line of the legend
};

// The columns of the rows: fixed but for the bars' scale, which takes what the width leaves.
struct Columns {
    int labelWidth = 0; // the longest name, in bold (the cheapest is bold)
    int priceWidth = 0; // the longest price, in bold
    int tagWidth = 0;
    [[nodiscard]] int Fixed(const Measures &m) const
    {
        return 2 * Margin + m.markWidth + Gap / 2 + labelWidth + Gap + m.side + Gap / 2 +
               priceWidth + Gap + tagWidth;
    }
};

Columns ColumnsOf(const std::vector<ChartBar> &bars, const Measures &m)
{
    Columns columns;
    columns.tagWidth = m.normalMetrics.horizontalAdvance(MineTag);
    for (const ChartBar &bar : bars) {
        columns.labelWidth =
            std::max(columns.labelWidth, m.boldMetrics.horizontalAdvance(bar.tariff));
        columns.priceWidth =
            std::max(columns.priceWidth, m.boldMetrics.horizontalAdvance(bar.priceText));
    }
    return columns;
}

struct LegendItem {
    ChartLegendEntry::Key key;
    Operator op;
    QString text;
};

std::vector<LegendItem> LegendItems()
{
    std::vector<LegendItem> items;
    for (const Operator op : DisplayOperators)
        items.push_back({ChartLegendEntry::Key::Operator, op, OperatorName(op)});
    items.push_back({ChartLegendEntry::Key::Cheapest, {}, QStringLiteral("Nejlevnější")});
    items.push_back(
        {ChartLegendEntry::Key::CheapestOfOperator, {}, QStringLiteral("Nejlevnější u operátora")});
    items.push_back({ChartLegendEntry::Key::Mine, {}, MineTag});
    return items;
}

int LegendEntryWidth(const LegendItem &item, const Measures &m)
{
    return m.side + KeyGap + m.normalMetrics.horizontalAdvance(item.text);
}

// The title's lines, each wrapped to the width: the first in bold.
QRect TitleRect(const QStringList &title, const Measures &m, int left, int top, int width)
{
    int height = 0;
    for (qsizetype i = 0; i < title.size(); ++i)
        height += (i == 0 ? m.boldMetrics : m.normalMetrics)
                      .boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, title[i])
                      .height();
    return {left, top, width, height};
}

// The widest word of the title: the title cannot wrap narrower.
int WidestTitleWord(const QStringList &title, const Measures &m)
{
    int widest = 0;
    for (qsizetype i = 0; i < title.size(); ++i)
        for (const QString &word : title[i].split(QLatin1Char(' ')))
            widest = std::max(widest,
                              (i == 0 ? m.boldMetrics : m.normalMetrics).horizontalAdvance(word));
    return widest;
}

// The legend flows from left to right and wraps to a new line where an entry would not fit.
std::vector<ChartLegendEntry> LayOutLegend(const Measures &m, int left, int top, int width)
{
    std::vector<ChartLegendEntry> entries;
    int x = left, y = top;
    for (const LegendItem &item : LegendItems()) {
        const int entryWidth = LegendEntryWidth(item, m);
        if (x > left && x + entryWidth > left + width) {
            x = left;
            y += m.keyLine + Gap / 2;
        }
        const QRect rect(x, y, entryWidth, m.keyLine);
        const QRect key(x, y + (m.keyLine - m.side) / 2, m.side, m.side);
        entries.push_back({item.key, item.op, item.text, key, rect});
        x += entryWidth + 2 * Gap;
    }
    return entries;
}

// The title and the legend at the top of the area; returns where the rows begin.
int LayOutHeader(const QRect &area, const ChartContent &content, const Measures &m,
                 ChartPlaces &places)
{
    const int left = area.left() + Margin, width = area.width() - 2 * Margin;
    places.title = TitleRect(content.title, m, left, area.top() + Margin, width);
    const int legendTop = places.title.bottom() + 1 + (content.title.isEmpty() ? 0 : Gap);
    places.legend = LayOutLegend(m, left, legendTop, width);
    return places.legend.back().rect.bottom() + 1 + Gap;
}

// Where a price falls on the scale [low, high] of `width` pixels; halved so that no difference
// of two finite numbers overflows.
int Offset(double value, double low, double high, int width)
{
    const double fraction = (value / 2 - low / 2) / (high / 2 - low / 2);
    if (!(fraction > 0))
        return 0;
    return static_cast<int>(std::lround(std::min(1.0, fraction) * width));
}

void LayOutRows(const QRect &area, int top, const ChartContent &content, const Measures &m,
                ChartPlaces &places)
{
    const std::vector<ChartBar> &bars = content.bars;
    if (bars.empty())
        return;
    const Columns columns = ColumnsOf(bars, m);
    const bool anyMine =
        std::any_of(bars.begin(), bars.end(), [](const auto &b) { return b.mine; });
    double low = 0, high = 0;
    for (const ChartBar &bar : bars) {
        low = std::min(low, bar.price);
        high = std::max(high, bar.price);
    }
    if (!(high > low))
        high = low + 1;

    const int rows = static_cast<int>(bars.size());
    const int rowHeight = std::max(m.rowHeight, (area.bottom() + 1 - Margin - top) / rows);
    const int markLeft = area.left() + Margin;
    const int labelLeft = markLeft + m.markWidth + Gap / 2;
    const int cueLeft = labelLeft + columns.labelWidth + Gap;
    const int scaleLeft = cueLeft + m.side;
    const int reserved = Gap / 2 + columns.priceWidth + (anyMine ? Gap + columns.tagWidth : 0);
    const int scaleWidth = std::max(1, area.right() + 1 - Margin - reserved - scaleLeft);
    const int zero = scaleLeft + Offset(0, low, high, scaleWidth);

    for (int i = 0; i < rows; ++i) {
        const ChartBar &bar = bars[static_cast<std::size_t>(i)];
        const QFontMetrics &metrics = bar.cheapest ? m.boldMetrics : m.normalMetrics;
        const int rowTop = top + i * rowHeight;
        const int barTop = rowTop + (rowHeight - m.side) / 2;
        const int end = scaleLeft + Offset(bar.price, low, high, scaleWidth);
        ChartRowPlaces row;
        row.row = QRect(area.left() + Margin / 2, rowTop, area.width() - Margin, rowHeight);
        row.mark = QRect(markLeft, barTop, m.markWidth, m.side);
        const int labelWidth = metrics.horizontalAdvance(bar.tariff);
        row.label = QRect(cueLeft - Gap - labelWidth, rowTop, labelWidth, rowHeight);
        row.cue = QRect(cueLeft, barTop, m.side, m.side);
        row.bar = QRect(std::min(zero, end), barTop, std::abs(end - zero), m.side);
        row.price = QRect(std::max(zero, end) + Gap / 2, rowTop,
                          metrics.horizontalAdvance(bar.priceText), rowHeight);
        if (bar.mine)
            row.tag = QRect(row.price.right() + 1 + Gap, rowTop, columns.tagWidth, rowHeight);
        places.rows.push_back(row);
    }
}

ChartPlaces LayOut(const QRect &area, const ChartContent &content, const Measures &m)
{
    ChartPlaces places;
    const int top = LayOutHeader(area, content, m, places);
    LayOutRows(area, top, content, m, places);
    return places;
}

// The height of everything above the rows, at the given width.
int HeaderHeight(const ChartContent &content, const Measures &m, int width)
{
    ChartPlaces places;
    return LayOutHeader(QRect(0, 0, width, 0), content, m, places);
}

// The start of a bar: the operator's colour with its initial on it.
void PaintCue(QPainter &painter, const QRect &rect, Operator op, const Measures &m)
{
    painter.fillRect(rect, QColor::fromRgb(StyleOf(op).colour));
    painter.setPen(QColor::fromRgb(StyleOf(op).initial));
    painter.setFont(m.bold);
    painter.drawText(rect, Qt::AlignCenter, InitialOf(op));
}

// An operator's cheapest: a small triangle pointing at the name.
void PaintOperatorMark(QPainter &painter, const QRect &rect, const QColor &colour)
{
    const QRectF box =
        QRectF(rect).adjusted(0.5, rect.height() * 0.15, -0.5, -rect.height() * 0.15);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(
        QPolygonF{box.topLeft(), QPointF(box.right(), box.center().y()), box.bottomLeft()});
    painter.restore();
}

// My tariff: a frame inside the rectangle.
void PaintFrame(QPainter &painter, const QRect &rect, const QColor &colour)
{
    painter.save();
    painter.setPen(QPen(colour, FrameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    const int inset = FrameWidth / 2;
    painter.drawRect(rect.adjusted(inset, inset, -inset, -inset));
    painter.restore();
}

void PaintTitle(QPainter &painter, const ChartPlaces &places, const QStringList &title,
                const QPalette &palette, const Measures &m)
{
    painter.setPen(palette.color(QPalette::Text));
    int y = places.title.top();
    for (qsizetype i = 0; i < title.size(); ++i) {
        painter.setFont(i == 0 ? m.bold : m.normal);
        const QRect box =
            (i == 0 ? m.boldMetrics : m.normalMetrics)
                .boundingRect(QRect(0, 0, places.title.width(), 0), Qt::TextWordWrap, title[i]);
        painter.drawText(QRect(places.title.left(), y, places.title.width(), box.height()),
                         Qt::TextWordWrap, title[i]);
        y += box.height();
    }
}

void PaintLegend(QPainter &painter, const ChartPlaces &places, const QPalette &palette,
                 const Measures &m)
{
    const QColor text = palette.color(QPalette::Text);
    for (const ChartLegendEntry &entry : places.legend) {
        switch (entry.key) {
        case ChartLegendEntry::Key::Operator:
            PaintCue(painter, entry.keyRect, entry.op, m);
            break;
        case ChartLegendEntry::Key::Cheapest:
            painter.fillRect(entry.keyRect, palette.color(QPalette::Highlight));
            break;
        case ChartLegendEntry::Key::CheapestOfOperator:
            PaintOperatorMark(
                painter, QRect(entry.keyRect.topLeft(), QSize(m.markWidth, entry.keyRect.height())),
                text);
            break;
        case ChartLegendEntry::Key::Mine:
            PaintFrame(painter, entry.keyRect, text);
            break;
        }
        painter.setPen(text);
        painter.setFont(m.normal);
        painter.drawText(entry.rect.adjusted(entry.keyRect.width() + KeyGap, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, entry.text);
    }
}

void PaintRow(QPainter &painter, const ChartRowPlaces &row, const ChartBar &bar,
              const QPalette &palette, const Measures &m)
{
    if (bar.cheapest)
        painter.fillRect(row.row, palette.color(QPalette::Highlight));
    const QColor text = palette.color(bar.cheapest ? QPalette::HighlightedText : QPalette::Text);
    if (bar.cheapestOfOperator)
        PaintOperatorMark(painter, row.mark, text);
    if (bar.mine)
        PaintFrame(painter, row.row, palette.color(QPalette::Text));

    PaintCue(painter, row.cue, bar.op, m);
    painter.fillRect(row.bar, QColor::fromRgb(StyleOf(bar.op).colour));
    painter.setPen(text);
    if (bar.cheapest) { // an edge around the bar, whatever the highlight's colour
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(row.cue.united(row.bar).adjusted(-1, -1, 0, 0));
    }
    painter.setFont(bar.cheapest ? m.bold : m.normal);
    painter.drawText(row.label, Qt::AlignRight | Qt::AlignVCenter, bar.tariff);
    painter.drawText(row.price, Qt::AlignLeft | Qt::AlignVCenter, bar.priceText);
    if (bar.mine) {
        painter.setFont(m.normal);
        painter.drawText(row.tag, Qt::AlignLeft | Qt::AlignVCenter, MineTag);
    }
}

} // namespace

std::vector<ChartBar> ChartBars(const Summary &summary, const Tariff *mine)
{
    std::vector<ChartBar> bars;
    bars.reserve(TariffCount);
    for (const TariffLine *line : summary.InOrder(Summary::Order::Price))
        bars.push_back({Utf8(line->tariff->name), line->tariff->op, line->price,
                        FloatToStr(line->price), line->rank, line->cheapest,
                        line->cheapestOfOperator, line->tariff == mine});
    return bars;
}

ChartPlaces LayOutChart(const QRect &area, const ChartContent &content, const QFont &font)
{
    return LayOut(area, content, Measures(font));
}

QSize ChartMinimumSize(const ChartContent &content, const QFont &font)
{
    const Measures m(font);
    int width = ColumnsOf(content.bars, m).Fixed(m) + MinBarWidth;
    for (const LegendItem &item : LegendItems())
        width = std::max(width, 2 * Margin + LegendEntryWidth(item, m));
    width = std::max(width, 2 * Margin + WidestTitleWord(content.title, m));
    const int rows = static_cast<int>(content.bars.size());
    return {width, HeaderHeight(content, m, width) + rows * m.rowHeight + Margin};
}

QSize ChartPreferredSize(const ChartContent &content, const QFont &font)
{
    const Measures m(font);
    const int width = std::max(DefaultWidth, ChartMinimumSize(content, font).width());
    const int rows = static_cast<int>(content.bars.size());
    return {width, HeaderHeight(content, m, width) + rows * (m.rowHeight + RowSpacing) + Margin};
}

// Everything is placed on whole logical pixels, so edges stay sharp at every scale factor.
void PaintChart(QPainter &painter, const QRect &area, const ChartContent &content,
                const QPalette &palette, const QFont &font)
{
    const Measures m(font);
    const ChartPlaces places = LayOut(area, content, m);
    painter.save();
    painter.fillRect(area, palette.color(QPalette::Base));
    PaintTitle(painter, places, content.title, palette, m);
    PaintLegend(painter, places, palette, m);
    for (std::size_t i = 0; i < places.rows.size(); ++i)
        PaintRow(painter, places.rows[i], content.bars[i], palette, m);
    painter.restore();
}

QString ChartDescription(const std::vector<ChartBar> &bars)
{
    QStringList lines;
    for (const ChartBar &bar : bars) {
        QString line = QStringLiteral("%1. %2 (%3): %4")
                           .arg(bar.rank)
                           .arg(bar.tariff, OperatorName(bar.op), AmountText(bar.price));
        if (bar.cheapest)
            line += QStringLiteral(", Nejlevnější tarif");
        else if (bar.cheapestOfOperator)
            line += QStringLiteral(", ") + CheapestOfOperatorText(bar.op);
        if (bar.mine)
            line += QStringLiteral(", ") + MineTag;
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}
