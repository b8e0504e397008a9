#pragma once

#include "model/Calculation.h"
#include "model/Catalogue.h"
#include "ui/DialogPlacement.h"

#include <QDialog>
#include <array>

class QLabel;

// The results window (Form2): the prices of the 30 tariffs of the last calculation, by
// operator.
class TForm2 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    // Shows the window modally: centred over the main window the first time, later where it
    // was last.
    int ShowModal();

    // Shows the prices of a calculation in their labels.
    void ShowCalculation(const Calculation &calculation);
    // ShowCalculation, then ShowModal.
    void ShowResults(const Calculation &calculation);
    // Sets the price text of one tariff; the label sizes itself to its text.
    void SetResult(const Tariff &tariff, const QString &text);
    [[nodiscard]] QLabel *ResultLabel(const Tariff &tariff) const;

    void Button1Click(QObject *Sender); // "Zpět"

private:
    std::array<QLabel *, TariffCount> results_{};
    DialogPlacement placement_;
};
