#include "ui/ChartPicture.h"

#include "platform/Conversions.h"
#include "report/Amounts.h"
#include "report/ResultTexts.h"
#include "report/TariffTable.h"
#include "ui/Style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>
#include <QRegularExpression>
#include <QStaticText>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <numeric>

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

const QString MineTag = MineMark();

struct LegendItem {
    ChartLegendEntry::Key key;
    Operator op;
    QString text;
};

const std::vector<LegendItem> &LegendItems()
{
    static const std::vector<LegendItem> items = [] {
        std::vector<LegendItem> list;
        for (const Operator op : DisplayOperators)
            list.push_back({ChartLegendEntry::Key::Operator, op, OperatorName(op)});
        list.push_back({ChartLegendEntry::Key::Cheapest, {}, CheapestLegend()});
        list.push_back({ChartLegendEntry::Key::CheapestOfOperator, {}, CheapestOfOperatorLegend()});
        list.push_back({ChartLegendEntry::Key::Mine, {}, MineTag});
        return list;
    }();
    return items;
}

// The pieces of a text between the places where a line may break, without their spaces.
QStringList UnbrokenPieces(const QString &text)
{
    QStringList pieces;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    for (qsizetype end = breaks.toNextBoundary(); end != -1; end = breaks.toNextBoundary()) {
        pieces << text.mid(start, end - start).trimmed();
        start = end;
    }
    return pieces;
}

// The title as painted: a word joiner after a hyphen inside a word keeps "T-Mobile" on one line.
QStringList KeepHyphenatedWordsWhole(QStringList title)
{
    static const QRegularExpression innerHyphen(QStringLiteral("(?<=\\w)-(?=\\w)"));
    for (QString &line : title)
        line.replace(innerHyphen, QStringLiteral("-\u2060"));
    return title;
}

} // namespace

// The sizes every place is measured in: the font's, and the texts' measured once (measuring
// text is what laying out costs most).
struct ChartMeasures {
    ChartMeasures(const ChartContent &content, const QFont &font);

    // The height of each of the title's lines wrapped to the width.
    [[nodiscard]] const std::vector<int> &TitleLines(int width) const;
    [[nodiscard]] int RowsFixedWidth() const
    {
        return 2 * Margin + markWidth + Gap / 2 + labelWidth + Gap + side + Gap / 2 + priceWidth +
               Gap + tagWidth;
    }

    QStringList title; // as painted
    QFont normal, bold;
    QFontMetrics normalMetrics, boldMetrics;
    int side;      // the height of a bar and the side of its start and of a legend's sample
    int markWidth; // of an operator's cheapest mark
    int rowHeight; // the least
    int keyLine;   // the height of a line of the legend
    // The columns of the rows, in bold (the cheapest is bold); the bars' scale takes the rest.
    int labelWidth = 0;
    int priceWidth = 0;
    int tagWidth;
    std::vector<int> legendWidths; // as LegendItems()
    int widestTitlePiece = 0;      // the title cannot wrap narrower
    // The operators' initials, each laid out once for all its bars: the cue beside the colour.
    std::array<QStaticText, OperatorCount> initials;

private:
    // The least, the preferred and the present width come back again and again.
    static constexpr std::size_t TitleWidthsKept = 4;
    mutable std::deque<std::pair<int, std::vector<int>>> titleLines_;
};

ChartMeasures::ChartMeasures(const ChartContent &content, const QFont &font)
    : title(KeepHyphenatedWordsWhole(content.title)), normal(font), bold(Bold(font)),
      normalMetrics(normal), boldMetrics(bold), side(boldMetrics.ascent() + 1),
      markWidth(side / 2 + 2), rowHeight(std::max(boldMetrics.height(), side + 2 * FrameWidth)),
      keyLine(std::max(normalMetrics.height(), side)), tagWidth(WidthOf(normalMetrics, MineTag))
{
    for (const ChartBar &bar : content.bars) {
        labelWidth = std::max(labelWidth, WidthOf(boldMetrics, bar.tariff));
        priceWidth = std::max(priceWidth, WidthOf(boldMetrics, bar.priceText));
    }
    for (const LegendItem &item : LegendItems())
        legendWidths.push_back(side + KeyGap + WidthOf(normalMetrics, item.text));
    // Only a piece that may be wider than the rows is measured: most titles have none.
    const int rowsWidth = RowsFixedWidth() + MinBarWidth - 2 * Margin;
    for (qsizetype i = 0; i < title.size(); ++i) {
        const QFontMetrics &metrics = i == 0 ? boldMetrics : normalMetrics;
        for (const QString &piece : UnbrokenPieces(title[i])) {
            if (piece.size() * metrics.maxWidth() > rowsWidth)
                widestTitlePiece = std::max(widestTitlePiece, WidthOf(metrics, piece));
        }
    }
    for (const Operator op : DisplayOperators) {
        QStaticText &initial = initials[static_cast<std::size_t>(op)];
        initial.setText(OperatorName(op).left(1));
        initial.setTextFormat(Qt::PlainText);
        initial.prepare(QTransform(), bold);
    }
}

const std::vector<int> &ChartMeasures::TitleLines(int width) const
{
    for (const auto &[knownWidth, lines] : titleLines_)
        if (knownWidth == width)
            return lines;
    std::vector<int> lines;
    for (qsizetype i = 0; i < title.size(); ++i)
        lines.push_back((i == 0 ? boldMetrics : normalMetrics)
                            .boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, title[i])
                            .height());
    if (titleLines_.size() == TitleWidthsKept)
        titleLines_.pop_front();
    titleLines_.emplace_back(width, std::move(lines));
    return titleLines_.back().second;
}

namespace
{

// The legend flows from left to right and wraps to a new line where an entry would not fit.
std::vector<ChartLegendEntry> LayOutLegend(const ChartMeasures &m, int left, int top, int width)
{
    std::vector<ChartLegendEntry> entries;
    int x = left, y = top;
    for (std::size_t i = 0; i < LegendItems().size(); ++i) {
        const LegendItem &item = LegendItems()[i];
        const int entryWidth = m.legendWidths[i];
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
int LayOutHeader(const QRect &area, const ChartMeasures &m, ChartPlaces &places)
{
    const int left = area.left() + Margin, width = area.width() - 2 * Margin;
    const std::vector<int> &lines = m.TitleLines(width);
    places.title =
        QRect(left, area.top() + Margin, width, std::accumulate(lines.begin(), lines.end(), 0));
    const int legendTop = places.title.bottom() + 1 + (m.title.isEmpty() ? 0 : Gap);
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

void LayOutRows(const QRect &area, int top, const std::vector<ChartBar> &bars,
                const ChartMeasures &m, ChartPlaces &places)
{
    if (bars.empty())
        return;
    const bool anyMine =
        std::any_of(bars.begin(), bars.end(), [](const ChartBar &bar) { return bar.mine; });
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
    const int cueLeft = labelLeft + m.labelWidth + Gap;
    const int scaleLeft = cueLeft + m.side;
    const int reserved = Gap / 2 + m.priceWidth + (anyMine ? Gap + m.tagWidth : 0);
    const int scaleWidth = std::max(1, area.right() + 1 - Margin - reserved - scaleLeft);
    const int zero = scaleLeft + Offset(0, low, high, scaleWidth);

    for (int i = 0; i < rows; ++i) {
        const ChartBar &bar = bars[static_cast<std::size_t>(i)];
        const int rowTop = top + i * rowHeight;
        const int barTop = rowTop + (rowHeight - m.side) / 2;
        const int end = scaleLeft + Offset(bar.price, low, high, scaleWidth);
        ChartRowPlaces row;
        row.row = QRect(area.left() + Margin / 2, rowTop, area.width() - Margin, rowHeight);
        row.mark = QRect(markLeft, barTop, m.markWidth, m.side);
        row.label = QRect(labelLeft, rowTop, m.labelWidth, rowHeight);
        row.cue = QRect(cueLeft, barTop, m.side, m.side);
        row.bar = QRect(std::min(zero, end), barTop, std::abs(end - zero), m.side);
        row.price = QRect(std::max(zero, end) + Gap / 2, rowTop, m.priceWidth, rowHeight);
        if (bar.mine)
            row.tag = QRect(row.price.right() + 1 + Gap, rowTop, m.tagWidth, rowHeight);
        places.rows.push_back(row);
    }
}

ChartPlaces LayOut(const QRect &area, const ChartContent &content, const ChartMeasures &m)
{
    ChartPlaces places;
    const int top = LayOutHeader(area, m, places);
    LayOutRows(area, top, content.bars, m, places);
    return places;
}

// The height of everything above the rows, at the given width.
int HeaderHeight(const ChartMeasures &m, int width)
{
    ChartPlaces places;
    return LayOutHeader(QRect(0, 0, width, 0), m, places);
}

// The start of a bar: the operator's colour with its initial on it.
void PaintCue(QPainter &painter, const QRect &rect, Operator op, const ChartMeasures &m)
{
    painter.fillRect(rect, QColor::fromRgb(StyleOf(op).colour));
    painter.setPen(QColor::fromRgb(StyleOf(op).initial));
    painter.setFont(m.bold);
    const QStaticText &initial = m.initials[static_cast<std::size_t>(op)];
    const QSizeF size = initial.size();
    painter.drawStaticText(QPointF(rect.left() + std::round((rect.width() - size.width()) / 2),
                                   rect.top() + std::round((rect.height() - size.height()) / 2)),
                           initial);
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

void PaintTitle(QPainter &painter, const ChartPlaces &places, const QPalette &palette,
                const ChartMeasures &m)
{
    const QStringList &title = m.title;
    painter.setPen(palette.color(QPalette::Text));
    const std::vector<int> &lines = m.TitleLines(places.title.width());
    int y = places.title.top();
    for (qsizetype i = 0; i < title.size(); ++i) {
        const int height = lines[static_cast<std::size_t>(i)];
        painter.setFont(i == 0 ? m.bold : m.normal);
        painter.drawText(QRect(places.title.left(), y, places.title.width(), height),
                         Qt::TextWordWrap, title[i]);
        y += height;
    }
}

void PaintLegend(QPainter &painter, const ChartPlaces &places, const QPalette &palette,
                 const ChartMeasures &m)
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
              const QPalette &palette, const ChartMeasures &m)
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

std::vector<ChartBar> ChartBars(const Summary &summary, const Tariff *mine, ChartAmounts amounts)
{
    std::vector<ChartBar> bars;
    bars.reserve(summary.ranking.count);
    for (const TariffLine *line : summary.InOrder(Summary::Order::Price)) {
        if (line->ranked)
            bars.push_back(
                {Utf8(line->tariff->name), line->tariff->op, line->price,
                 amounts == ChartAmounts::Sums ? MoneyNumber(line->price) : FloatToStr(line->price),
                 line->rank, line->cheapest, line->cheapestOfOperator, line->tariff == mine,
                 MarkWords(*line, line->tariff == mine)});
    }
    return bars;
}

ChartPicture::ChartPicture(ChartContent content, const QFont &font)
    : content_(std::move(content)), measures_(std::make_unique<ChartMeasures>(content_, font))
{
}

ChartPicture::~ChartPicture() = default;
ChartPicture::ChartPicture(ChartPicture &&) noexcept = default;
ChartPicture &ChartPicture::operator=(ChartPicture &&) noexcept = default;

ChartPlaces ChartPicture::LayOut(const QRect &area) const
{
    return ::LayOut(area, content_, *measures_);
}

QSize ChartPicture::MinimumSize() const
{
    const ChartMeasures &m = *measures_;
    int width = m.RowsFixedWidth() + MinBarWidth;
    for (const int legendWidth : m.legendWidths)
        width = std::max(width, 2 * Margin + legendWidth);
    width = std::max(width, 2 * Margin + m.widestTitlePiece);
    const int rows = static_cast<int>(content_.bars.size());
    return {width, HeaderHeight(m, width) + rows * m.rowHeight + Margin};
}

QSize ChartPicture::PreferredSize() const
{
    const int width = std::max(DefaultWidth, MinimumSize().width());
    const int rows = static_cast<int>(content_.bars.size());
    return {width,
            HeaderHeight(*measures_, width) + rows * (measures_->rowHeight + RowSpacing) + Margin};
}

// Everything is placed on whole logical pixels, so edges stay sharp at every scale factor.
void ChartPicture::Paint(QPainter &painter, const QRect &area, const QPalette &palette) const
{
    const ChartMeasures &m = *measures_;
    const ChartPlaces places = LayOut(area);
    painter.save();
    painter.fillRect(area, palette.color(QPalette::Base));
    PaintTitle(painter, places, palette, m);
    PaintLegend(painter, places, palette, m);
    for (std::size_t i = 0; i < places.rows.size(); ++i)
        PaintRow(painter, places.rows[i], content_.bars[i], palette, m);
    painter.restore();
}

QString ChartBarName(const ChartBar &bar)
{
    return QStringLiteral("%1. %2 (%3): %4")
        .arg(bar.rank)
        .arg(bar.tariff, OperatorName(bar.op), WithCurrency(bar.priceText));
}
