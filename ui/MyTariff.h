#pragma once

#include "model/MyTariffSetting.h"

#include <QObject>

class QMenu;
class QWidget;
struct Tariff;

// My tariff's code as the settings file at `path` keeps it (key MujTarif in [Vysledky]), or
// why the file could not be read (in Czech; empty when it was read or does not exist), as
// ReadStoredMyTariff reads it.
struct StoredTariffCode {
    QString code;
    QString problem;
};
[[nodiscard]] StoredTariffCode ReadTariffCode(const QString &path);
// Writes the code (an empty one removes the key) without ever waiting long: what stands in the
// file's place or in its lock's is refused unopened, a lock held by another program is waited
// for a second. Returns why the choice could not be kept (in Czech), or empty.
[[nodiscard]] QString WriteTariffCode(const QString &path, const QString &code);

// The tariff the user has now. It is remembered in the program's own settings file (key
// MujTarif in [Vysledky], the tariff's code); the tariff file is never touched. Start-up owns
// the one instance and hands it to the windows that show it; each listens to Changed. A
// settings file that cannot be read or written never stops the program: the choice holds for
// this run and the user is told why it is not kept.
class MyTariff : public QObject
{
    Q_OBJECT
public:
    // Reads the setting (`path`, by default the program's settings file); an unknown or empty
    // code is no tariff.
    explicit MyTariff(QObject *parent = nullptr, QString path = MyTariffSettingsPath());

    // The chosen tariff, or null when none is chosen.
    [[nodiscard]] const Tariff *Get() const { return tariff_; }
    // Chooses a tariff (null: none), writes the setting and emits Changed when it differs. A
    // failed write is told in a warning over the active window; the choice holds all the same.
    void Set(const Tariff *tariff);
    // Why the setting could not be read at start-up, for the user; empty when it was.
    [[nodiscard]] const QString &ReadProblem() const { return readProblem_; }

signals:
    void Changed();

private:
    QString path_;
    QString readProblem_;
    const Tariff *tariff_ = nullptr;
};

// "Můj tarif": a menu of the 30 tariffs, one submenu per operator, and "Žádný". The chosen one
// is checked, whatever chose it; choosing an entry sets it in `myTariff`, which must outlive
// the menu.
[[nodiscard]] QMenu *NewMyTariffMenu(MyTariff &myTariff, QWidget *parent);
