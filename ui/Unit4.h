#pragma once

#include "model/RateTable.h"
#include "ui/DialogPlacement.h"

#include <QDialog>
#include <QString>
#include <array>

class QLineEdit;
class QPushButton;
class QTabWidget;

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
    [[nodiscard]] std::array<QString, RateCount> FieldTexts() const;
    void ShowField(int fieldIndex);

    QTabWidget *const Tab;
    QPushButton *const Button1;
    QPushButton *const Button3;
    QPushButton *const Button2;
    std::array<QLineEdit *, RateCount> fields_{}; // Edit1..Edit330, in field number order
    DialogPlacement placement_;
};
