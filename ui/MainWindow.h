#pragma once

#include "model/Profiles.h"
#include "model/TariffModel.h"
#include "model/Usage.h"

#include <QString>
#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The main window: the 14 usage inputs with the running total of minutes, the buttons and the
// usage profiles. It owns the program's model for the whole run.
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    // The tariff file name: without a directory it lives in the configuration folder; tests
    // pass a path in a temporary directory.
    explicit TForm1(const QString &tariffFileName = QString::fromLatin1(TariffFileName),
                    QWidget *parent = nullptr);
    ~TForm1() override;

    [[nodiscard]] TariffModel &Model() { return model_; }

    // The model's operations, with the signature of event handlers.
    void SetDefaultRates(QObject *Sender);
    void LoadRates(QObject *Sender);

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

private:
    void BuildInputPanel();
    void BuildButtons();
    void BuildProfileGroup();
    [[nodiscard]] std::array<QString, InputFieldCount> InputTexts() const;

    TariffModel model_;
    std::array<QLineEdit *, InputFieldCount> inputs_{};
    QLabel *total_ = nullptr;
    QCheckBox *profilesSwitch_ = nullptr;
    std::array<QRadioButton *, ProfileCount> profileButtons_{};
};
