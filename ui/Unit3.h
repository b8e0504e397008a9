#pragma once

#include "ui/DialogPlacement.h"

#include <QDialog>

// The about window.
class TForm3 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);
    ~TForm3() override;

    // Shows the window modally: centred over the main window the first time, later where it
    // was last.
    int ShowModal();

private:
    DialogPlacement placement_;
};
