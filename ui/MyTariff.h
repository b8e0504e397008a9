#pragma once

#include <QObject>

class QMenu;
class QWidget;
struct Tariff;

// The tariff the user has now. It is remembered in the program's own settings file
// (~/.config/Rodaro/Sazbomer.conf, key MujTarif in [Vysledky], the tariff's code); the tariff
// file is never touched. Start-up owns the one instance and hands it to the windows that show
// it; each listens to Changed.
class MyTariff : public QObject
{
    Q_OBJECT
public:
    // Reads the setting; an unknown or empty code is no tariff.
    explicit MyTariff(QObject *parent = nullptr);

    // The chosen tariff, or null when none is chosen.
    [[nodiscard]] const Tariff *Get() const { return tariff_; }
    // Chooses a tariff (null: none), writes the setting and emits Changed when it differs.
    void Set(const Tariff *tariff);

signals:
    void Changed();

private:
    const Tariff *tariff_ = nullptr;
};

// "Můj tarif": a menu of the 30 tariffs, one submenu per operator, and "Žádný". The chosen one
// is checked, whatever chose it; choosing an entry sets it in `myTariff`, which must outlive
// the menu.
[[nodiscard]] QMenu *NewMyTariffMenu(MyTariff &myTariff, QWidget *parent);
