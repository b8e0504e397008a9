/*
 * Draws each tab of a QTabWidget as a push button, the current one shown pressed. The bar sizes
 * every tab from its text plus fixed margins and a gap, and paints the buttons inside those
 * rectangles with the style's push-button control.
 */
#include "ui/ButtonTabWidget.h"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabBar>
#include <algorithm>

namespace
{

class ButtonTabBar final : public QTabBar
{
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override
    {
        const QSize text = fontMetrics().size(Qt::TextShowMnemonic, tabText(index));
        // For text 40 pixels wide the tab is max(40 + 24, 72) + 4 = 76 wide, so short labels share
        // one least width.
        return {std::max(text.width() + 2 * TextMargin, MinimumWidth) + Gap,
                text.height() + 2 * VerticalMargin + Gap};
    }

    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        for (int i = 0; i < count(); ++i) {
            QStyleOptionButton button;
            button.initFrom(this);
            // Gives back the Gap that tabSizeHint added, at the right and half above and below, so
            // the buttons stand apart.
            button.rect = tabRect(i).adjusted(0, Gap / 2, -Gap, -Gap / 2);
            button.text = tabText(i);
            // initFrom may set focus on every button, so it is cleared and given back only to the
            // current tab.
            button.state &= ~QStyle::State_HasFocus;
            if (i == currentIndex()) {
                button.state |= QStyle::State_Sunken | QStyle::State_On;
                if (hasFocus())
                    button.state |= QStyle::State_HasFocus;
            } else {
                button.state |= QStyle::State_Raised;
            }
            painter.drawControl(QStyle::CE_PushButton, button);
        }
    }

private:
    static constexpr int TextMargin = 12;
    static constexpr int VerticalMargin = 4;
    static constexpr int MinimumWidth = 72;
    static constexpr int Gap = 4;
};

} // namespace

ButtonTabWidget::ButtonTabWidget(QWidget *parent) : QTabWidget(parent)
{
    setTabBar(new ButtonTabBar(this));
}
