#pragma once

#include <QPoint>
#include <optional>

class QDialog;
class QWidget;

// Shows a dialog modally: centred over the main window at its first showing, and from then on
// where it was when it was last hidden (Qt would centre it anew at every exec()).
class DialogPlacement
{
public:
    int Exec(QDialog &dialog, const QWidget *mainWindow);

private:
    std::optional<QPoint> lastPosition_;
};
