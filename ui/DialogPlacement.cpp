#include "ui/DialogPlacement.h"

#include <QDialog>
#include <QWidget>
#include <algorithm>

namespace
{

QPoint CentredOver(const QWidget &dialog, const QWidget *mainWindow)
{
    const QRect frame = dialog.frameGeometry();
    const QPoint centre = mainWindow ? mainWindow->frameGeometry().center() : frame.center();
    const QPoint topLeft = centre - QPoint(frame.width() / 2, frame.height() / 2);
    return {std::max(0, topLeft.x()), std::max(0, topLeft.y())};
}

} // namespace

int DialogPlacement::Exec(QDialog &dialog, const QWidget *mainWindow)
{
    // The frame's size is known only once the window exists.
    dialog.ensurePolished();
    dialog.winId();
    dialog.move(lastPosition_ ? *lastPosition_ : CentredOver(dialog, mainWindow));
    // Qt's exec() would centre the dialog over its parent again.
    dialog.setAttribute(Qt::WA_Moved, true);
    const int result = dialog.exec();
    lastPosition_ = dialog.pos();
    return result;
}
