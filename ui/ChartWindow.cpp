#include "ui/ChartWindow.h"

#include "report/UsageTexts.h"
#include "ui/ErrorReport.h"
#include "ui/MyTariff.h"
#include "ui/WholeFile.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBuffer>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

constexpr int ButtonsMargin = 10, BesideGap = 6;

QAccessibleInterface *ChartAccessible(const QString &className, QObject *object);

} // namespace

// The chart's bars for the keyboard and screen readers: the view takes the focus, the arrow
// keys (and Home, End) move it from bar to bar, the focused bar is framed, and each bar is an
// object of its own, named with its rank, tariff, operator and price, its marks its description.
class ChartView : public QWidget
{
public:
    explicit ChartView(QWidget *parent) : QWidget(parent)
    {
        // Before anything of the view is told to screen readers: the first telling makes its
        // interface, which Qt keeps.
        QAccessible::installFactory(ChartAccessible); // once: Qt keeps no duplicates
        setObjectName(QStringLiteral("ChartView"));
        setAccessibleName(QStringLiteral("Sloupce grafu"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setFocusPolicy(Qt::StrongFocus);
    }
    ~ChartView() override { ForgetBars(); }
    ChartView(const ChartView &) = delete;
    ChartView &operator=(const ChartView &) = delete;

    [[nodiscard]] const ChartContent &Content() const { return content_; }
    void Show(ChartContent content)
    {
        ForgetBars();
        content_ = std::move(content);
        picture_.reset();
        setAccessibleDescription(content_.title.value(0));
        if (focused_ >= std::ssize(content_.bars))
            focused_ = content_.bars.empty() ? -1 : 0;
        if (QAccessible::isActive()) {
            QAccessibleEvent changed(this, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&changed);
        }
        updateGeometry(); // the least size follows the names, the prices and the title
        update();
    }
    // The bar the keyboard is on; none before the view first had the focus.
    [[nodiscard]] int Focused() const { return focused_; }
    // The accessible object of a bar, made when first asked for and kept until the bars change.
    [[nodiscard]] QAccessibleInterface *Bar(int index) const;
    // Where a bar's row lies in the view.
    [[nodiscard]] QRect RowRect(int index) const
    {
        const ChartPlaces places = Picture().LayOut(rect());
        return index >= 0 && index < std::ssize(places.rows) ? places.rows[std::size_t(index)].row
                                                             : QRect();
    }
    // Measured when first needed: a closed chart follows each calculation for next to nothing.
    [[nodiscard]] const ChartPicture &Picture() const
    {
        if (!picture_)
            picture_.emplace(content_, font());
        return *picture_;
    }

    [[nodiscard]] QSize sizeHint() const override { return Picture().PreferredSize(); }
    [[nodiscard]] QSize minimumSizeHint() const override { return Picture().MinimumSize(); }

    void Paint(QPainter &painter) const { Picture().Paint(painter, rect(), palette()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Paint(painter);
        if (hasFocus() && focused_ >= 0) { // the saved picture has no focus
            QStyleOptionFocusRect frame;
            frame.initFrom(this);
            frame.rect = RowRect(focused_).adjusted(1, 1, -1, -1);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
        }
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QWidget::focusInEvent(event);
        FocusBar(focused_ < 0 ? 0 : focused_);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        const int last = int(content_.bars.size()) - 1;
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            FocusBar(std::max(focused_ - 1, 0));
            return;
        case Qt::Key_Down:
        case Qt::Key_Right:
            FocusBar(std::min(focused_ + 1, last));
            return;
        case Qt::Key_Home:
            FocusBar(0);
            return;
        case Qt::Key_End:
            FocusBar(last);
            return;
        default:
            QWidget::keyPressEvent(event);
        }
    }
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange) {
            picture_.reset();
            updateGeometry();
        }
        QWidget::changeEvent(event);
    }

private:
    void FocusBar(int index)
    {
        if (index < 0 || index >= std::ssize(content_.bars))
            return;
        focused_ = index;
        update();
        if (QAccessible::isActive() && hasFocus()) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(index);
            QAccessible::updateAccessibility(&focus);
        }
    }
    // The bars' objects are the accessibility cache's; they go with the bars they speak of.
    void ForgetBars()
    {
        for (const QAccessible::Id id : barIds_)
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
        barIds_.clear();
    }

    ChartContent content_;
    mutable std::optional<ChartPicture> picture_;
    int focused_ = -1;
    mutable std::vector<QAccessible::Id> barIds_;
};

namespace
{

// One bar as a screen reader meets it: an item of the view's list.
class BarAccessible : public QAccessibleInterface
{
public:
    BarAccessible(const ChartView *view, int index) : view_(view), index_(index) {}

    [[nodiscard]] bool isValid() const override
    {
        return view_ && index_ < std::ssize(view_->Content().bars);
    }
    [[nodiscard]] QObject *object() const override { return nullptr; }
    [[nodiscard]] QWindow *window() const override
    {
        return view_ ? view_->window()->windowHandle() : nullptr;
    }
    [[nodiscard]] QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(const_cast<ChartView *>(view_.data()));
    }
    [[nodiscard]] QAccessibleInterface *child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    [[nodiscard]] QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        const ChartBar &bar = view_->Content().bars[std::size_t(index_)];
        if (kind == QAccessible::Name)
            return ChartBarName(bar);
        return kind == QAccessible::Description ? bar.marks.join(QStringLiteral(", ")) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    [[nodiscard]] QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect row = view_->RowRect(index_);
        return QRect(view_->mapToGlobal(row.topLeft()), row.size());
    }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::ListItem; }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.selectable = true;
        const bool here = isValid() && view_->Focused() == index_;
        state.selected = here;
        state.focused = here && view_->hasFocus();
        return state;
    }

private:
    QPointer<const ChartView> view_;
    int index_;
};

// The view as a list of its bars.
class ChartViewAccessible : public QAccessibleWidget
{
public:
    explicit ChartViewAccessible(ChartView *view) : QAccessibleWidget(view, QAccessible::List) {}

    [[nodiscard]] int childCount() const override { return int(View()->Content().bars.size()); }
    [[nodiscard]] QAccessibleInterface *child(int index) const override
    {
        return View()->Bar(index);
    }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (View()->Bar(i) == child)
                return i;
        return -1;
    }
    [[nodiscard]] QAccessibleInterface *focusChild() const override
    {
        return View()->hasFocus() ? View()->Bar(View()->Focused()) : nullptr;
    }
    [[nodiscard]] QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = View()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i)
            if (View()->RowRect(i).contains(at))
                return View()->Bar(i);
        return nullptr;
    }

private:
    [[nodiscard]] const ChartView *View() const { return static_cast<const ChartView *>(widget()); }
};

QAccessibleInterface *ChartAccessible(const QString &, QObject *object)
{
    auto *view = dynamic_cast<ChartView *>(object);
    return view ? new ChartViewAccessible(view) : nullptr;
}

} // namespace

QAccessibleInterface *ChartView::Bar(int index) const
{
    if (index < 0 || index >= std::ssize(content_.bars))
        return nullptr;
    barIds_.resize(content_.bars.size(), 0);
    QAccessible::Id &id = barIds_[std::size_t(index)];
    if (id == 0)
        id = QAccessible::registerAccessibleInterface(new BarAccessible(this, index));
    return QAccessible::accessibleInterface(id);
}

QStringList CalculationChartTitle(const Calculation &calculation)
{
    return {QStringLiteral("Měsíční ceny tarifů v Kč, %1")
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
    disconnect(myTariffChanged_);
    myTariff_ = myTariff;
    if (myTariff)
        myTariffChanged_ = connect(myTariff, &MyTariff::Changed, this, &ChartWindow::Redraw);
    Redraw();
}

void ChartWindow::Redraw()
{
    if (!summary_)
        return;
    view_->Show({ChartBars(*summary_, myTariff_ ? myTariff_->Get() : nullptr, amounts_), title_});
}

void ChartWindow::Open()
{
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
    if (!owner || !owner->isVisible() || !owner->screen())
        return;
    const QRect screen = owner->screen()->availableGeometry();
    const QRect beside = owner->frameGeometry();
    // Not shown yet, this window has no frame: take it as thick as its owner's.
    const QSize frame = size() + beside.size() - owner->size();
    int x = beside.right() + 1 + BesideGap;
    if (x + frame.width() > screen.right() + 1)
        x = beside.left() - BesideGap - frame.width();
    if (x < screen.left())
        return;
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
