/*
 * Shows the about window modally over the main window and clears Form3 when destroyed.
 */
#include "ui/Unit3.h"

#include "ui/Forms.h"
#include "ui/Unit1.h"

TForm3::TForm3(QWidget *parent) : QDialog(parent) {}

TForm3::~TForm3()
{
    Form3 = nullptr;
}

int TForm3::ShowModal()
{
    return placement_.Exec(*this, reinterpret_cast<const QWidget *>(Form1));
}
