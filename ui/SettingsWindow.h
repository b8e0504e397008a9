#pragma once

#include "model/Catalogue.h"
#include "model/RateTable.h"
#include "ui/DialogPlacement.h"

#include <QDialog>
#include <QString>
#include <array>

class QLineEdit;
class QPushButton;
class QTabWidget;
class TariffModel;

// The settings window (Form4): the 330 rates on three pages. It shows the model's rates and
// saves through the model; it never writes the rates in force itself.
class TForm4 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm4(TariffModel &model, QWidget *parent = nullptr);
    ~TForm4() override;

    // Shows the window modally: centred over the main window the first time, later where it
    // was last.
    int ShowModal();

    // Builds the three pages' grids (labels, lines, the 330 fields) unless built already. The
    // first showing does it; so does anything that reads or writes a field.
    void BuildGrids();
    void setVisible(bool visible) override;

    // Fills the 330 fields from the model's current rates (at once if the grids are built,
    // else when they are).
    void ShowRates();
    // Writes the flag and the 330 field texts to the tariff file.
    void SaveRates();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    // Returns whether the key was taken away from the field.
    bool Edit1KeyDown(QEvent *event);

    void BuildPages();
    void FillFields();
    // The 330 fields, the grids built first.
    const std::array<QLineEdit *, RateCount> &Fields();
    [[nodiscard]] std::array<QString, RateCount> FieldTexts();
    void ShowField(int fieldIndex);

    TariffModel &model_;
    QTabWidget *const tab_;
    QPushButton *const button1_;                   // "Storno"
    QPushButton *const button3_;                   // "Obnovit"
    QPushButton *const button2_;                   // "Uložit"
    std::array<QWidget *, OperatorCount> pages_{}; // TabSheet1..TabSheet3, in screen order
    std::array<QLineEdit *, RateCount> fields_{};  // Edit1..Edit330, in field number order
    bool gridsBuilt_ = false;
    RateTable shownRates_{}; // what the fields show, or will show once built
    DialogPlacement placement_;
};
