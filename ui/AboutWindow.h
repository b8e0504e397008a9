#pragma once

#include "ui/DialogPlacement.h"

#include <QDialog>
#include <QPixmap>

class QLabel;
class QPushButton;

// The about window (Form3).
class TForm3 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);
    ~TForm3() override;

    // Shows the window modally: centred over the main window the first time, later where it
    // was last.
    int ShowModal();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormPaint();
    void Button1Click();

    QPushButton *const button1_;
    QPixmap bannerBitmap_;
    DialogPlacement placement_;
};
