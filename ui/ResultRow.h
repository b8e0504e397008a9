#pragma once

#include <QString>

class QLabel;
class QWidget;
struct Tariff;

// Where a row stands in its group: the name from the left, the price from RowPriceLeft to the
// group's edge.
inline constexpr int RowNameLeft = 8, RowPriceLeft = 92, RowHeight = 15;

// The frame that shows which row has the keyboard focus: a dotted line around the row, which
// takes no mouse events. Hidden until ResultRow::ShowFocus places it.
[[nodiscard]] QWidget *NewFocusFrame(QWidget *parent);

// How a row of the results window is marked.
struct RowMarks {
    bool cheapest = false;   // of all 30: on the highlight band, the price in bold
    bool ofOperator = false; // of its operator's group: the price in bold
    bool mine = false;       // the user's own tariff: framed, the name in italics
    bool operator==(const RowMarks &) const = default;
};

// One tariff's row in a group of the results window: the name in bold, the price beside it,
// and the marks drawn around them. Each mark is a shape or a typeface as well as a colour, and
// is said in the price label's accessible description. The price label stands for the row: it
// takes the keyboard focus, and a screen reader meets the row there alone.
class ResultRow
{
public:
    ResultRow() = default;
    // Makes the two labels at `top` of the group; the price reads "Kč" until the first
    // calculation.
    ResultRow(const Tariff &tariff, QWidget *group, int top);

    [[nodiscard]] QLabel *Name() const { return name_; }
    [[nodiscard]] QLabel *Price() const { return price_; }
    // The row's labels and its marks.
    [[nodiscard]] bool Holds(const QWidget *widget) const;

    // Shows the marks. Only what changed is redone: a calculation seldom moves a mark, and the
    // widgets of a mark are made when first needed.
    void Mark(RowMarks marks);

    // The window's one focus frame (NewFocusFrame) drawn around this row, in the colour of its
    // text.
    void ShowFocus(QWidget *frame) const;

private:
    const Tariff *tariff_ = nullptr;
    QLabel *name_ = nullptr;
    QLabel *price_ = nullptr;
    QWidget *band_ = nullptr;
    QWidget *frame_ = nullptr;
    RowMarks marks_;
};
