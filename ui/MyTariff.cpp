#include "ui/MyTariff.h"

#include "model/Catalogue.h"

#include <QSettings>

namespace
{

const QString Key = QStringLiteral("Vysledky/MujTarif");

QSettings ProgramSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Rodaro"),
                     QStringLiteral("Sazbomer"));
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
