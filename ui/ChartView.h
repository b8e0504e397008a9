#pragma once

#include "ui/ChartPicture.h"

#include <QAccessible>
#include <QWidget>
#include <optional>
#include <vector>

class QPainter;

// The chart's bars for the keyboard and screen readers: the view takes the focus, the arrow
// keys (and Home, End) move it from bar to bar, the focused bar is framed, and each bar is an
// object of its own, named with its rank, tariff, operator and price, its marks its description.
class ChartView : public QWidget
{
public:
    explicit ChartView(QWidget *parent);
    ~ChartView() override;
    ChartView(const ChartView &) = delete;
    ChartView &operator=(const ChartView &) = delete;

    [[nodiscard]] const ChartContent &Content() const { return content_; }
    // Shows new bars under a new title; the keyboard stays on the same place in the ranking.
    void Show(ChartContent content);
    // The bar the keyboard is on; none before the view first had the focus.
    [[nodiscard]] int Focused() const { return focused_; }
    // The accessible object of a bar, made when first asked for and kept until the bars change.
    [[nodiscard]] QAccessibleInterface *Bar(int index) const;
    // Where a bar's row lies in the view.
    [[nodiscard]] QRect RowRect(int index) const;
    // Measured when first needed: a closed chart follows each calculation for next to nothing.
    [[nodiscard]] const ChartPicture &Picture() const;

    [[nodiscard]] QSize sizeHint() const override { return Picture().PreferredSize(); }
    [[nodiscard]] QSize minimumSizeHint() const override { return Picture().MinimumSize(); }

    // The chart without the keyboard's frame, as it is saved.
    void Paint(QPainter &painter) const { Picture().Paint(painter, rect(), palette()); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FocusBar(int index);
    // The bars' objects are the accessibility cache's; they go with the bars they speak of.
    void ForgetBars();

    ChartContent content_;
    mutable std::optional<ChartPicture> picture_;
    int focused_ = -1;
    mutable std::vector<QAccessible::Id> barIds_;
};
