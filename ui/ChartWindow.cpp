#include "ui/ChartWindow.h"

#include "platform/Conversions.h"
#include "report/UsageTexts.h"
#include "ui/ErrorReport.h"
#include "ui/WholeFile.h"

#include <QBuffer>
#include <QDate>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

constexpr int Margin = 10, Gap = 6, RowHeight = 17, MinRowHeight = 12, DefaultWidth = 520;

// Mid-tone colours that read on light and dark backgrounds alike; indexed by Operator.
constexpr std::array<QRgb, OperatorCount> OperatorColours = {
    qRgb(0x2f, 0x9e, 0x5a), // Eurotel
    qRgb(0xc8, 0x3e, 0x8f), // T-Mobile
    qRgb(0xe3, 0x8b, 0x22), // Oskar
};

QColor ColourOf(Operator op)
{
    return QColor::fromRgb(OperatorColours[static_cast<std::size_t>(op)]);
}

QFont Bold(QFont font)
{
    font.setBold(true);
    return font;
}

int LegendHeight(const QFont &font)
{
    return QFontMetrics(font).height() + Gap;
}

// A legend entry: a swatch and its text; returns the x after it.
int DrawLegendEntry(QPainter &painter, int x, int y, const QColor &swatch, const QString &text,
                    const QFontMetrics &metrics)
{
    const int side = metrics.ascent();
    painter.fillRect(QRect(x, y + (metrics.height() - side) / 2, side, side), swatch);
    x += side + 4;
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
    return x + metrics.horizontalAdvance(text) + 3 * Gap;
}

void DrawLegend(QPainter &painter, const QRect &area, const QPalette &palette)
{
    const QFontMetrics metrics(painter.font());
    int x = area.left() + Margin;
    const int y = area.top() + Margin;
    painter.setPen(palette.color(QPalette::Text));
    for (const Operator op : DisplayOperators)
        x = DrawLegendEntry(painter, x, y, ColourOf(op), Utf8(InfoOf(op).name), metrics);
    DrawLegendEntry(painter, x, y, palette.color(QPalette::Highlight),
                    QStringLiteral("nejlevnější"), metrics);
}

// The title's lines, each wrapped to the width: the first in bold.
int TitleHeight(const QStringList &title, const QFont &font, int width)
{
    int height = 0;
    for (qsizetype i = 0; i < title.size(); ++i) {
        const QFontMetrics metrics(i == 0 ? Bold(font) : font);
        height += metrics.boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, title[i]).height();
    }
    return height;
}

// Draws the title at the top of the area and returns its height with the gap below it.
int DrawTitle(QPainter &painter, const QRect &area, const QStringList &title, const QFont &font)
{
    if (title.isEmpty())
        return 0;
    const int width = area.width() - 2 * Margin;
    int y = area.top() + Margin;
    for (qsizetype i = 0; i < title.size(); ++i) {
        painter.setFont(i == 0 ? Bold(font) : font);
        const QRect box =
            painter.fontMetrics().boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, title[i]);
        painter.drawText(QRect(area.left() + Margin, y, width, box.height()), Qt::TextWordWrap,
                         title[i]);
        y += box.height();
    }
    painter.setFont(font);
    return y - area.top() - Margin + Gap;
}

// Everything is placed on whole logical pixels, so edges stay sharp at every scale factor.
void PaintChart(QPainter &painter, QRect area, const std::vector<ChartBar> &bars,
                const QStringList &title, const QPalette &palette, const QFont &font)
{
    painter.fillRect(area, palette.color(QPalette::Base));
    painter.setPen(palette.color(QPalette::Text));
    area.setTop(area.top() + DrawTitle(painter, area, title, font));
    painter.setFont(font);
    DrawLegend(painter, area, palette);
    if (bars.empty())
        return;

    const QFont bold = Bold(font);
    const QFontMetrics metrics(bold);
    int labelWidth = 0, priceWidth = 0;
    double low = 0, high = 0;
    for (const ChartBar &bar : bars) {
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(bar.tariff));
        priceWidth = std::max(priceWidth, metrics.horizontalAdvance(bar.priceText));
        low = std::min(low, bar.price);
        high = std::max(high, bar.price);
    }
    if (high == low)
        high = low + 1;

    const int top = area.top() + Margin + LegendHeight(font) + Gap;
    const int rows = static_cast<int>(bars.size());
    const int rowHeight =
        std::max(MinRowHeight / 2, (area.top() + area.height() - Margin - top) / rows);
    const int barLeft = area.left() + Margin + labelWidth + Gap;
    const int barWidth = std::max(1, area.right() - Margin - priceWidth - Gap - barLeft);
    const auto xOf = [&](double value) {
        return barLeft + static_cast<int>(std::lround((value - low) / (high - low) * barWidth));
    };
    const int zero = xOf(0);
    const int barHeight = std::max(4, rowHeight * 2 / 3);

    for (int i = 0; i < rows; ++i) {
        const ChartBar &bar = bars[static_cast<std::size_t>(i)];
        const QRect row(area.left() + Margin / 2, top + i * rowHeight, area.width() - Margin,
                        rowHeight);
        if (bar.cheapest)
            painter.fillRect(row, palette.color(QPalette::Highlight));
        painter.setPen(palette.color(bar.cheapest ? QPalette::HighlightedText : QPalette::Text));
        painter.setFont(bar.cheapest ? bold : font);
        const QRect label(area.left() + Margin, row.top(), labelWidth, rowHeight);
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, bar.tariff);

        const int end = xOf(bar.price);
        const QRect body(std::min(zero, end), row.top() + (rowHeight - barHeight) / 2,
                         std::max(1, std::abs(end - zero)), barHeight);
        painter.fillRect(body, ColourOf(bar.op));
        if (bar.cheapest) // the bar's edge, whatever the highlight's colour
            painter.drawRect(body.adjusted(0, 0, -1, -1));
        const QRect price(std::max(zero, end) + Gap / 2, row.top(), priceWidth + Gap, rowHeight);
        painter.drawText(price, Qt::AlignLeft | Qt::AlignVCenter, bar.priceText);
    }
}

QString Description(const std::vector<ChartBar> &bars)
{
    QStringList lines;
    int rank = 0;
    for (const ChartBar &bar : bars)
        lines << QStringLiteral("%1. %2 (%3): %4")
                     .arg(++rank)
                     .arg(bar.tariff, Utf8(InfoOf(bar.op).name), bar.priceText);
    return lines.join(QStringLiteral("; "));
}

} // namespace

class ChartView : public QWidget
{
public:
    explicit ChartView(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("ChartView"));
        setAccessibleName(QStringLiteral("Graf cen tarifů"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    std::vector<ChartBar> bars;
    QStringList title; // what the chart shows: the prices in Kč, the date, the usage

    [[nodiscard]] QSize sizeHint() const override { return HeightFor(RowHeight, DefaultWidth); }
    [[nodiscard]] QSize minimumSizeHint() const override
    {
        return HeightFor(MinRowHeight, DefaultWidth / 2);
    }

    void Paint(QPainter &painter) const
    {
        PaintChart(painter, rect(), bars, title, palette(), font());
    }

private:
    [[nodiscard]] QSize HeightFor(int rowHeight, int width) const
    {
        return {width, 2 * Margin + TitleHeight(title, font(), width - 2 * Margin) + Gap +
                           LegendHeight(font()) + Gap + TariffCount * rowHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Paint(painter);
    }
};

std::vector<ChartBar> ChartBars(const Summary &summary)
{
    std::vector<ChartBar> bars;
    bars.reserve(TariffCount);
    for (const TariffLine *line : summary.InOrder(Summary::Order::Price))
        bars.push_back({line->tariff->op, Utf8(line->tariff->name), line->price,
                        FloatToStr(line->price), line->cheapest});
    return bars;
}

ChartWindow::ChartWindow(SaveDialog saveDialog, QWidget *parent)
    : QDialog(parent), view_(new ChartView(this)), saveDialog_(std::move(saveDialog))
{
    setObjectName(QStringLiteral("ChartWindow"));
    setWindowTitle(QStringLiteral("Graf"));
    setAccessibleName(QStringLiteral("Graf cen tarifů"));

    auto *save = new QPushButton(QStringLiteral("Uložit obrázek…"), this);
    save->setObjectName(QStringLiteral("SaveImageButton"));
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, [this] { Guarded([this] { SaveImage(); }); });
    auto *close = new QPushButton(QStringLiteral("Zavřít"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, Margin);
    layout->addWidget(view_);
    buttons->setContentsMargins(Margin, 0, Margin, 0);
    layout->addLayout(buttons);
    close->setFocus();
    // Qt would make a new window at most two thirds of the screen high, too little for 30 rows.
    if (const QScreen *screen = parent ? parent->screen() : nullptr)
        resize(sizeHint().boundedTo(screen->availableGeometry().size()));
}

void ChartWindow::ShowResults(const Calculation &calculation, const Summary &summary)
{
    view_->bars = ChartBars(summary);
    view_->title = {QStringLiteral("Měsíční ceny tarifů v Kč, %1")
                        .arg(QLocale(QLocale::Czech)
                                 .toString(QDate::currentDate(), QStringLiteral("d. M. yyyy"))),
                    QStringLiteral("Využití: ") + UsageText(calculation.usage)};
    view_->setAccessibleDescription(Description(view_->bars));
    view_->update();
}

const std::vector<ChartBar> &ChartWindow::Bars() const
{
    return view_->bars;
}

void ChartWindow::ShowSummary(const Summary &summary, QStringList title)
{
    view_->bars = ChartBars(summary);
    view_->title = std::move(title);
    view_->setAccessibleDescription(Description(view_->bars));
    view_->update();
}

const QStringList &ChartWindow::Title() const
{
    return view_->title;
}

void ChartWindow::SetSaveDialog(SaveDialog saveDialog)
{
    saveDialog_ = std::move(saveDialog);
}

QImage ChartWindow::Picture(qreal pixelRatio) const
{
    QImage picture(view_->size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(pixelRatio);
    QPainter painter(&picture);
    view_->Paint(painter);
    return picture;
}

void ChartWindow::SaveImage()
{
    const QString path = AskSavePath(
        this, saveDialog_, QStringLiteral("Uložit obrázek"),
        QStringLiteral("sazbomer-graf-%1.png").arg(QDate::currentDate().toString(Qt::ISODate)),
        QStringLiteral("Obrázky PNG (*.png)"), QStringLiteral("png"));
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Picture(devicePixelRatioF()).save(&buffer, "PNG");
    WriteWholeFile(path, bytes);
}
