/*
 * Builds the reference tariff file through the program's own model: the default rates are
 * formatted as field texts, saved with TariffModel::SaveRates, and the written bytes are read back
 * for comparison.
 */
#include "bench/TariffFileFixture.h"

#include "model/Catalogue.h"
#include "model/TariffModel.h"
#include "platform/Conversions.h"

#include <QFile>

std::array<QString, RateCount> DefaultFieldTexts()
{
    TariffModel defaults(QStringLiteral("/nonexistent-directory/RODARO.INI"));
    defaults.SetDefaultRates();
    std::array<QString, RateCount> texts;
    // Field numbers run from 1 and the array from 0; RateOfField maps each field to the rate it
    // shows.
    for (int k = 1; k <= RateCount; ++k)
        texts[static_cast<std::size_t>(k - 1)] =
            FloatToStr(defaults.Rates()[static_cast<std::size_t>(RateOfField(k).rateIndex())]);
    return texts;
}

QByteArray WriteFullTariffFile(const QString &path)
{
    QFile::remove(path);
    TariffModel model(path);
    model.SaveRates(DefaultFieldTexts());
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly))
        qFatal("cannot read back %s", qPrintable(path));
    return written.readAll();
}
