#include "ui/ResultRow.h"

#include "model/Catalogue.h"
#include "report/Amounts.h"
#include "report/ResultTexts.h"
#include "report/TariffTable.h"
#include "ui/TariffLabels.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <utility>

namespace
{

// The band behind a marked row and my tariff's frame reach past its labels but stay inside the
// group's frame.
constexpr int MarkerInset = 5;

QLabel *MakeRowLabel(QWidget *group, const QString &name, const QString &text, bool bold)
{
    auto *label = new QLabel(text, group);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    return label;
}

QFont WithStyle(QFont font, bool bold, bool italic)
{
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Where a row's marks stand: its line of the group, a pixel above its labels.
QRect RowRect(const QLabel *name)
{
    return QRect(MarkerInset, name->y() - 1, name->parentWidget()->width() - 2 * MarkerInset,
                 RowHeight + 1);
}

QWidget *NewBand(QLabel *name, const QString &objectName)
{
    auto *band = new QWidget(name->parentWidget());
    band->setObjectName(objectName);
    band->setBackgroundRole(QPalette::Highlight);
    band->setAutoFillBackground(true);
    band->setGeometry(RowRect(name));
    band->lower();
    return band;
}

// A line in the text's colour around the row: seen on any palette, on the band as well.
QWidget *NewFrame(QLabel *name, const QString &objectName)
{
    auto *frame = new QFrame(name->parentWidget());
    frame->setObjectName(objectName);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setGeometry(RowRect(name));
    frame->stackUnder(name); // above the band, below the labels
    return frame;
}

// A dotted line, as focus is drawn on classic desktops: it stays visible over the band and
// beside my tariff's solid frame, just inside it.
class FocusFrame : public QWidget
{
public:
    explicit FocusFrame(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("FocusFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(foregroundRole()), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

QWidget *NewFocusFrame(QWidget *parent)
{
    return new FocusFrame(parent);
}

ResultRow::ResultRow(const Tariff &tariff, QWidget *group, int top)
    : tariff_(&tariff),
      name_(MakeRowLabel(group, Utf8(LabelNamesOf(tariff).name), Utf8(tariff.name), true)),
      price_(MakeRowLabel(group, Utf8(LabelNamesOf(tariff).price), CurrencyName(), false))
{
    name_->setGeometry(RowNameLeft, top, RowPriceLeft - RowNameLeft - 2, RowHeight);
    // A price label reaches to its group's edge, which clips it anyway. Transparent and
    // left-aligned, it shows any price just as a label sized to the text would, and no price
    // has to be measured, at creation or at each of the 30 prices of a calculation (measuring
    // them was half the time of a calculation run).
    price_->setGeometry(RowPriceLeft, top, group->width() - RowPriceLeft, RowHeight);
    price_->setFocusPolicy(Qt::StrongFocus);
}

bool ResultRow::Holds(const QWidget *widget) const
{
    return widget && (widget == name_ || widget == price_ || widget == band_ || widget == frame_);
}

void ResultRow::Mark(RowMarks marks)
{
    if (marks == marks_)
        return;
    const RowMarks shown = std::exchange(marks_, marks);
    const QString suffix = price_->objectName();
    if (marks.cheapest != shown.cheapest) {
        if (!band_)
            band_ = NewBand(name_, QStringLiteral("Marker") + suffix);
        band_->setVisible(marks.cheapest);
        for (QLabel *label : {name_, price_})
            label->setForegroundRole(marks.cheapest ? QPalette::HighlightedText
                                                    : QPalette::WindowText);
    }
    if (marks.mine != shown.mine) {
        if (!frame_)
            frame_ = NewFrame(name_, QStringLiteral("MyTariffMarker") + suffix);
        frame_->setVisible(marks.mine);
        name_->setFont(WithStyle(name_->font(), true, marks.mine));
    }
    price_->setFont(WithStyle(price_->font(), marks.cheapest || marks.ofOperator, false));
    const QString description =
        MarkWords(
            {.tariff = tariff_, .cheapest = marks.cheapest, .cheapestOfOperator = marks.ofOperator},
            marks.mine)
            .join(QLatin1Char('\n'));
    price_->setAccessibleDescription(description);
}

void ResultRow::ShowFocus(QWidget *frame) const
{
    if (frame->parentWidget() != name_->parentWidget())
        frame->setParent(name_->parentWidget());
    frame->setGeometry(RowRect(name_).adjusted(1, 1, -1, -1));
    frame->setForegroundRole(price_->foregroundRole());
    frame->raise();
    frame->show();
}
