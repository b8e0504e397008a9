#include "ui/Unit3.h"

#include "ui/Forms.h"

TForm3::TForm3(QWidget *parent) : QDialog(parent) {}

TForm3::~TForm3()
{
    Form3 = nullptr;
}
