#include "ui/Unit4.h"

#include "ui/Forms.h"

TForm4::TForm4(QWidget *parent) : QDialog(parent) {}

TForm4::~TForm4()
{
    Form4 = nullptr;
}

void TForm4::ShowRates() {}

void TForm4::SaveRates() {}
