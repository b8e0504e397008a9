#include "ui/MyTariff.h"

#include "model/Catalogue.h"

#include <QActionGroup>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <array>
#include <optional>

namespace
{

const QString Key = QStringLiteral("Vysledky/MujTarif");

// Named by its path: QSettings would call an INI-format file of the program "Sazbomer.ini".
QSettings ProgramSettings()
{
    return QSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/Rodaro/Sazbomer.conf"),
                     QSettings::IniFormat);
}

const Tariff *TariffOfCode(const QString &code)
{
    for (const Tariff &tariff : Tariffs()) {
        if (Utf8(tariff.code) == code)
            return &tariff;
    }
    return nullptr;
}

} // namespace

MyTariff::MyTariff(QObject *parent)
    : QObject(parent), tariff_(TariffOfCode(ProgramSettings().value(Key).toString()))
{
}

void MyTariff::Set(const Tariff *tariff)
{
    if (tariff == tariff_)
        return;
    tariff_ = tariff;
    QSettings settings = ProgramSettings();
    if (tariff)
        settings.setValue(Key, Utf8(tariff->code));
    else
        settings.remove(Key);
    settings.sync();
    emit Changed();
}

QMenu *NewMyTariffMenu(MyTariff &myTariff, QWidget *parent)
{
    auto *menu = new QMenu(QStringLiteral("Můj tarif"), parent);
    menu->setObjectName(QStringLiteral("MyTariffMenu"));
    auto *choices = new QActionGroup(menu); // exclusive: one tariff or none
    const auto addChoice = [&](QMenu *to, const QString &text, const Tariff *tariff) {
        QAction *const action = to->addAction(text);
        action->setCheckable(true);
        choices->addAction(action);
        QObject::connect(action, &QAction::triggered, &myTariff,
                         [&myTariff, tariff] { myTariff.Set(tariff); });
        return action;
    };
    // The operators as the results window groups them.
    std::array<QAction *, TariffCount> byIndex{};
    QMenu *group = nullptr;
    std::optional<Operator> groupOperator;
    for (const Tariff *tariff : TariffsInDisplayOrder()) {
        if (groupOperator != tariff->op) {
            group = menu->addMenu(Utf8(InfoOf(tariff->op).name));
            groupOperator = tariff->op;
        }
        byIndex[std::size_t(tariff->index)] = addChoice(group, Utf8(tariff->name), tariff);
    }
    menu->addSeparator();
    QAction *const none = addChoice(menu, QString::fromUtf8("Žádný"), nullptr);
    none->setObjectName(QStringLiteral("NoTariffAction"));
    const auto check = [&myTariff, byIndex, none] {
        const Tariff *const mine = myTariff.Get();
        (mine ? byIndex[std::size_t(mine->index)] : none)->setChecked(true);
    };
    check();
    QObject::connect(&myTariff, &MyTariff::Changed, menu, check);
    return menu;
}
