#pragma once

#include "model/Profiles.h"
#include "model/Usage.h"
#include "ui/SaveDialog.h"

#include <QString>
#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TariffModel;
struct Calculation;

// The main window (Form1): the 14 usage inputs with the running total of minutes, the buttons
// and the usage profiles. It prices through the model it is given and announces what the other
// windows show; start-up connects them.
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(TariffModel &model, QWidget *parent = nullptr);
    ~TForm1() override;

    // The model this window prices with.
    [[nodiscard]] TariffModel &Model() const { return model_; }

    // Event handlers. Every connection runs them inside Guarded(), so an escaping Exception
    // ends in the general error report and the program goes on.
    void FormCreate(QObject *Sender);
    void Button1Click(QObject *Sender); // "Spočítat": the calculation run
    void Button2Click(QObject *Sender); // "O programu"
    void Button3Click(QObject *Sender); // "Konec"
    void Button4Click(QObject *Sender); // "Vynulovat"
    void Button5Click(QObject *Sender); // "Nastavení"
    void Edit1Change(QObject *Sender);  // any of the 14 inputs changed: the running total
    void CheckBox1Click(QObject *Sender);
    void RadioButton1Click(QObject *Sender);
    // Serves all six radio buttons: writes profile `index` (0..5) into the inputs.
    void ApplyProfile(int index);
    // "Vyúčtování…" (Ctrl+O): asks for a bills file and announces it.
    void OpenBills();
    // Which file to open: the platform's file dialog unless a stand-in is set.
    void SetOpenDialog(OpenDialog openDialog) { openDialog_ = std::move(openDialog); }

signals:
    // "Spočítat" priced the usage: the results are to be shown, modally.
    void Calculated(const Calculation &calculation);
    void AboutRequested();    // "O programu"
    void SettingsRequested(); // "Nastavení"
    // A bills file to price, chosen with "Vyúčtování…" or dropped on the window.
    void BillsRequested(const QString &path);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void BuildInputPanel();
    void BuildButtons();
    void BuildProfileGroup();
    void BuildBillsButton();
    [[nodiscard]] std::array<QString, InputFieldCount> InputTexts() const;

    TariffModel &model_;
    std::array<QLineEdit *, InputFieldCount> inputs_{};
    QLabel *total_ = nullptr;
    QCheckBox *profilesSwitch_ = nullptr;
    std::array<QRadioButton *, ProfileCount> profileButtons_{};
    OpenDialog openDialog_;
};
