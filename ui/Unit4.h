#pragma once

#include "ui/DialogPlacement.h"

#include <QDialog>

// The settings window: the 330 rates on three pages.
class TForm4 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm4(QWidget *parent = nullptr);
    ~TForm4() override;

    // Shows the window modally: centred over the main window the first time, later where it
    // was last.
    int ShowModal();

    // Fills the 330 fields from the main window's current rates.
    void ShowRates();
    // Writes the flag and the 330 field texts to the tariff file.
    void SaveRates();

private:
    DialogPlacement placement_;
};
