#pragma once

#include <QTabWidget>

// A tab widget whose tabs are drawn as a row of push buttons, the active page's button pressed
// in. Painted by hand rather than by a style sheet, which would cost the start-up Qt's whole
// style-sheet machinery.
class ButtonTabWidget final : public QTabWidget
{
public:
    explicit ButtonTabWidget(QWidget *parent);
};
