/*
 * Shows the settings window modally over the main window, placed by DialogPlacement, and clears
 * Form4 when destroyed.
 */
#include "ui/Unit4.h"

#include "ui/Forms.h"
#include "ui/Unit1.h"

TForm4::TForm4(QWidget *parent) : QDialog(parent) {}

TForm4::~TForm4()
{
    Form4 = nullptr;
}

void TForm4::ShowRates() {}

void TForm4::SaveRates() {}

int TForm4::ShowModal()
{
    return placement_.Exec(*this, reinterpret_cast<const QWidget *>(Form1));
}
