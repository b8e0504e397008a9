/*
 * Turns the chart into a focusable widget whose bars the keyboard walks through and screen readers
 * read as list items. ChartView keeps the content, a lazily built ChartPicture that is dropped
 * whenever the content or font changes, the focused index, and the ids of the per-bar accessible
 * interfaces. ChartViewAccessible presents the view as a list whose children come from Bar, which
 * registers a BarAccessible on first request and caches its id. Show and the destructor drop those
 * ids through ForgetBars before the bars they describe change or go. Every row rectangle, whether
 * for the focus frame, a hit test or a screen position, comes from laying the picture out over the
 * widget's rect.
 */
#include "ui/ChartView.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWindow>
#include <algorithm>
#include <iterator>

namespace
{

// One bar as a screen reader meets it: an item of the view's list.
class BarAccessible : public QAccessibleInterface
{
public:
    BarAccessible(const ChartView *view, int index) : view_(view), index_(index) {}

    [[nodiscard]] bool isValid() const override
    {
        // The QPointer becomes null once the view is destroyed, so every query checks this before
        // touching the view or its bars.
        return view_ && index_ < std::ssize(view_->Content().bars);
    }
    [[nodiscard]] QObject *object() const override { return nullptr; }
    [[nodiscard]] QWindow *window() const override
    {
        return view_ ? view_->window()->windowHandle() : nullptr;
    }
    [[nodiscard]] QAccessibleInterface *parent() const override
    {
        // The view's own interface comes from the installed factory, so a bar's parent is the
        // ChartViewAccessible list.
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
        // Name gives the ranked line from ChartBarName, Description joins the marks with commas
        // (two marks read "a, b"), and any other kind is empty.
        return kind == QAccessible::Description ? bar.marks.join(QStringLiteral(", ")) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    [[nodiscard]] QRect rect() const override
    {
        if (!isValid())
            return {};
        // RowRect is in the view's coordinates, while screen readers want global ones, so only the
        // top-left corner is mapped and the size is kept.
        const QRect row = view_->RowRect(index_);
        return QRect(view_->mapToGlobal(row.topLeft()), row.size());
    }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::ListItem; }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.selectable = true;
        // The bar the keyboard is on reads as selected even while the view lacks focus, but as
        // focused only when the view also holds the focus.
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
        // Bar hands out the cached interface, so comparing pointers finds the child; the search
        // registers interfaces for every bar before the match.
        for (int i = 0; i < childCount(); ++i)
            if (View()->Bar(i) == child)
                return i;
        return -1;
    }
    [[nodiscard]] QAccessibleInterface *focusChild() const override
    {
        // Before the first focus Focused is -1, and Bar turns that into null.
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

// Qt asks this for every object needing an interface; returning null for anything but a ChartView
// leaves other objects to other factories.
QAccessibleInterface *ChartAccessible(const QString &, QObject *object)
{
    auto *view = dynamic_cast<ChartView *>(object);
    return view ? new ChartViewAccessible(view) : nullptr;
}

} // namespace

ChartView::ChartView(QWidget *parent) : QWidget(parent)
{
    // Before anything of the view is told to screen readers: the first telling makes its
    // interface, which Qt keeps.
    QAccessible::installFactory(ChartAccessible); // once: Qt keeps no duplicates
    setObjectName(QStringLiteral("ChartView"));
    setAccessibleName(QStringLiteral("Sloupce grafu"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Strong focus lets both Tab and a click reach the view, which the arrow keys need.
    setFocusPolicy(Qt::StrongFocus);
}

ChartView::~ChartView()
{
    ForgetBars();
}

void ChartView::Show(ChartContent content)
{
    // The cached interfaces hold indices into the old bars, so they go before the content is
    // replaced.
    ForgetBars();
    content_ = std::move(content);
    // The measures belong to the old texts; Picture rebuilds them on next use.
    picture_.reset();
    setAccessibleDescription(content_.title.value(0));
    // A focused index that still fits is kept; one past the end moves to the first bar, or to -1
    // with no bars. For example, 29 with 10 new bars becomes 0.
    if (focused_ >= std::ssize(content_.bars))
        focused_ = content_.bars.empty() ? -1 : 0;
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&changed);
    }
    updateGeometry(); // the least size follows the names, the prices and the title
    update();
}

QRect ChartView::RowRect(int index) const
{
    // The whole chart is laid out anew on each call; an index out of range, including -1, gives an
    // empty rect.
    const ChartPlaces places = Picture().LayOut(rect());
    return index >= 0 && index < std::ssize(places.rows) ? places.rows[std::size_t(index)].row
                                                         : QRect();
}

const ChartPicture &ChartView::Picture() const
{
    // Mutable, so const callers such as sizeHint can build it, measured in the current font.
    if (!picture_)
        picture_.emplace(content_, font());
    return *picture_;
}

void ChartView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Paint(painter);
    if (hasFocus() && focused_ >= 0) { // the saved picture has no focus
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        // Inset one pixel so the frame sits inside the row's band.
        frame.rect = RowRect(focused_).adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
}

void ChartView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The first focus lands on bar 0; FocusBar ignores that when there are no bars, leaving -1.
    FocusBar(focused_ < 0 ? 0 : focused_);
}

void ChartView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void ChartView::keyPressEvent(QKeyEvent *event)
{
    // With no bars, last is -1, and FocusBar rejects every move. Before the first focus (focused_
    // -1), Up gives max(-2, 0) = 0 and Down gives min(0, last) = 0.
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

void ChartView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // The measured texts no longer match the new font.
        picture_.reset();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void ChartView::FocusBar(int index)
{
    if (index < 0 || index >= std::ssize(content_.bars))
        return;
    focused_ = index;
    update();
    // The Focus event carries the bar's index so a reader announces the bar, and only while the
    // view really has focus.
    if (QAccessible::isActive() && hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(index);
        QAccessible::updateAccessibility(&focus);
    }
}

void ChartView::ForgetBars()
{
    for (const QAccessible::Id id : barIds_)
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
    barIds_.clear();
}

QAccessibleInterface *ChartView::Bar(int index) const
{
    if (index < 0 || index >= std::ssize(content_.bars))
        return nullptr;
    // Grows the table to the bar count, with zeros for bars not yet registered; the accessibility
    // cache owns each interface, and the view keeps only its id.
    barIds_.resize(content_.bars.size(), 0);
    QAccessible::Id &id = barIds_[std::size_t(index)];
    if (id == 0)
        id = QAccessible::registerAccessibleInterface(new BarAccessible(this, index));
    return QAccessible::accessibleInterface(id);
}
