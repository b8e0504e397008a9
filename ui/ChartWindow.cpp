/*
 * Hosts the chart view in a dialog with Save and Close buttons and feeds it bars built from the
 * last summary. ShowSummary stores the summary, the kind of amounts and the title, then Redraw
 * rebuilds the bars with the user's tariff marked; Redraw also runs whenever the tariff set
 * through SetMyTariff announces a change. Open sizes and places the window beside its owner only
 * the first time, then shows it. Saving paints the view into an image at the screen's pixel ratio
 * and writes the PNG bytes to the chosen path.
 */
#include "ui/ChartWindow.h"

#include "report/Amounts.h"
#include "report/UsageTexts.h"
#include "ui/ChartView.h"
#include "ui/ErrorReport.h"
#include "ui/MyTariff.h"
#include "ui/WholeFile.h"

#include <QBuffer>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

constexpr int ButtonsMargin = 10, BesideGap = 6;

} // namespace

QStringList CalculationChartTitle(const Calculation &calculation)
{
    // The first (bold) line names the currency and today's date with day and month unpadded; the
    // second line gives the usage.
    return {QStringLiteral("Měsíční ceny tarifů v %1, %2")
                .arg(CurrencyName())
                .arg(QLocale(QLocale::Czech)
                         .toString(QDate::currentDate(), QStringLiteral("d. M. yyyy"))),
            QStringLiteral("Využití: ") + UsageText(calculation.usage)};
}

ChartWindow::ChartWindow(SaveDialog saveDialog, QWidget *parent)
    : QDialog(parent), view_(new ChartView(this)), saveDialog_(std::move(saveDialog))
{
    setObjectName(QStringLiteral("ChartWindow"));
    FollowOwnersTitle();
    setAccessibleName(QStringLiteral("Graf cen tarifů"));

    auto *save = new QPushButton(QStringLiteral("Uložit obrázek…"), this);
    save->setObjectName(QStringLiteral("SaveImageButton"));
    // Not auto-default, so focusing a button does not make it the dialog's default.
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
    // No side or top margins, so the chart reaches the window's edges; the buttons get their own
    // side margins below.
    layout->setContentsMargins(0, 0, 0, ButtonsMargin);
    layout->addWidget(view_);
    buttons->setContentsMargins(ButtonsMargin, 0, ButtonsMargin, 0);
    layout->addLayout(buttons);
    close->setFocus();
}

void ChartWindow::ShowSummary(const Summary &summary, QStringList title, ChartAmounts amounts)
{
    summary_ = summary;
    amounts_ = amounts;
    title_ = std::move(title);
    FollowOwnersTitle();
    Redraw();
}

// "Graf – Výpočet", "Graf – Vyúčtování": two charts open at once are told apart by their owners.
void ChartWindow::FollowOwnersTitle()
{
    const QWidget *const owner = parentWidget();
    setWindowTitle(owner && !owner->windowTitle().isEmpty()
                       ? QStringLiteral("Graf – %1").arg(owner->windowTitle())
                       : QStringLiteral("Graf"));
}

void ChartWindow::SetMyTariff(const MyTariff *myTariff)
{
    // The old tariff's signal is cut first; otherwise its changes would still redraw this chart.
    disconnect(myTariffChanged_);
    myTariff_ = myTariff;
    if (myTariff)
        myTariffChanged_ = connect(myTariff, &MyTariff::Changed, this, &ChartWindow::Redraw);
    Redraw();
}

void ChartWindow::Redraw()
{
    // Until ShowSummary has run there is nothing to build bars from.
    if (!summary_)
        return;
    view_->Show({ChartBars(*summary_, myTariff_ ? myTariff_->Get() : nullptr, amounts_), title_});
}

void ChartWindow::Open()
{
    // Only the first opening sizes and places the window; later openings leave it where the user
    // put it.
    if (!placed_) {
        // Qt would make a new window at most two thirds of the screen high, too little for 30
        // rows.
        if (const QScreen *screen = this->screen())
            resize(sizeHint().boundedTo(screen->availableGeometry().size()));
        PlaceBesideOwner();
        placed_ = true;
    }
    show();
    raise();
    activateWindow();
}

// Right of the owner, else left of it, at its height; over it (where Qt puts a dialog) when
// the screen has no room beside it.
void ChartWindow::PlaceBesideOwner()
{
    const QWidget *const owner = parentWidget();
    // A hidden owner, or one without a screen, gives nothing to place beside, so Qt's placement
    // stands.
    if (!owner || !owner->isVisible() || !owner->screen())
        return;
    const QRect screen = owner->screen()->availableGeometry();
    const QRect beside = owner->frameGeometry();
    // Not shown yet, this window has no frame: take it as thick as its owner's.
    const QSize frame = size() + beside.size() - owner->size();
    int x = beside.right() + 1 + BesideGap;
    if (x + frame.width() > screen.right() + 1)
        x = beside.left() - BesideGap - frame.width();
    // Neither side has room, so the window stays where Qt puts it.
    if (x < screen.left())
        return;
    // Aligned with the owner's top but kept on screen. The max keeps the upper bound from falling
    // below the lower, so a window taller than the screen pins to its top: with top 0, bottom 1079
    // and height 1200, y is 0.
    const int y = std::clamp(beside.top(), screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - frame.height()));
    move(x, y);
}

const std::vector<ChartBar> &ChartWindow::Bars() const
{
    return view_->Content().bars;
}

const QStringList &ChartWindow::Title() const
{
    return view_->Content().title;
}

ChartPlaces ChartWindow::Places() const
{
    return view_->Picture().LayOut(view_->rect());
}

void ChartWindow::SetSaveDialog(SaveDialog saveDialog)
{
    saveDialog_ = std::move(saveDialog);
}

QImage ChartWindow::Picture(qreal pixelRatio) const
{
    // Sized in device pixels (a 600×900 view at 1.5 gives 900×1350); the ratio set on the image
    // lets the painter work in widget coordinates.
    QImage picture(view_->size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(pixelRatio);
    QPainter painter(&picture);
    // Painted without the keyboard's focus frame.
    view_->Paint(painter);
    return picture;
}

void ChartWindow::SaveImage()
{
    const QString path = AskSavePath(
        this, saveDialog_, QStringLiteral("Uložit obrázek"),
        QStringLiteral("sazbomer-graf-%1.png").arg(QDate::currentDate().toString(Qt::ISODate)),
        QStringLiteral("Obrázky PNG (*.png)"), QStringLiteral("png"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // The PNG is encoded into memory first, then handed to WriteWholeFile as one block.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Picture(devicePixelRatioF()).save(&buffer, "PNG");
    WriteWholeFile(path, bytes);
}
