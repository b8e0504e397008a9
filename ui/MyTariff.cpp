#include "ui/MyTariff.h"

#include "model/Catalogue.h"

#include <QSettings>
#include <QStandardPaths>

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
