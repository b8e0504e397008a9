#include "cli/RatesSource.h"

#include "cli/CliFailure.h"
#include "model/Catalogue.h"
#include "model/SavedRates.h"
#include "model/TariffModel.h"
#include "platform/IniFile.h"
#include "report/Captions.h"
#include "report/Quoting.h"
#include "report/TariffFileTexts.h"

#include <QFileInfo>

namespace
{

[[nodiscard]] CliFailure Unusable(const QString &path, const QString &reason)
{
    return BadInputFailure(
        QStringLiteral("soubor s tarify „%1“ nelze použít: %2").arg(path, reason));
}

// "sazba tarifu „Relax“, vlastní síť, špička (klíč Er__Vs)"
QString RateName(const std::string &key)
{
    for (const Tariff &tariff : Tariffs()) {
        for (int column = 0; column < RateColumnCount; ++column) {
            if (RateKey(tariff, RateColumn(column)) == key)
                return QStringLiteral("sazba tarifu „%1“, %2 (klíč %3)")
                    .arg(Utf8(tariff.name), ColumnCaptionInSentence(RateColumn(column)),
                         QString::fromStdString(key));
        }
    }
    return QString::fromStdString(key);
}

} // namespace

RateTable RatesInForce(const CliOptions &options, QString &warning)
{
    const RateTable defaults = DefaultRateTable();
    if (options.defaults)
        return defaults;
    // A name without a directory given to --rates is a file in the current directory, not the
    // user's file in the configuration folder.
    const bool given = options.ratesPath.has_value();
    const TIniFile file(given ? QFileInfo(*options.ratesPath).absoluteFilePath()
                              : QString::fromLatin1(TariffFileName));
    const QString shownName = given ? *options.ratesPath : file.FileName();
    // Read without waiting: a FIFO or device in the file's place is never opened.
    const IniText text = file.Read();
    if (given && text.Failure())
        throw Unusable(shownName, TariffFileReason(*text.Failure()));
    if (text.Failure() && !text.Failure()->Missing()) {
        warning = QStringLiteral("soubor s tarify „%1“ nelze přečíst: %2; počítá se s výchozími "
                                 "sazbami")
                      .arg(shownName, TariffFileReason(*text.Failure()));
        return defaults;
    }
    // The running windows start with the flag 0: a file without a flag holds no saved rates.
    const SavedRates saved = ReadSavedRates(text, 0, defaults);
    const auto badRate = [&] {
        return QStringLiteral("%1: %2 není číslo")
            .arg(RateName(saved.badKey), Quoted(saved.badText));
    };
    switch (saved.outcome) {
    case SavedRates::Outcome::Loaded:
        return saved.rates;
    case SavedRates::Outcome::NotSaved:
        if (given)
            throw Unusable(shownName, QStringLiteral("neobsahuje uložené sazby (příznak "
                                                     "Zkouska v sekci ZKOUSKA není 1)"));
        return defaults;
    case SavedRates::Outcome::NotANumber:
        if (given)
            throw Unusable(shownName, badRate());
        break;
    }
    warning = QStringLiteral("%1: %2; počítá se s výchozími sazbami (soubor se nemění)")
                  .arg(shownName, badRate());
    return defaults;
}
