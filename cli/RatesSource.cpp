#include "cli/RatesSource.h"

#include "cli/CliFailure.h"
#include "model/Catalogue.h"
#include "model/SavedRates.h"
#include "model/TariffModel.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>

namespace
{

// The file of --rates, which must be there: a name without a directory is a file in the
// current directory, not the user's file.
QString GivenFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BadInputFailure(
            QStringLiteral("soubor s tarify „%1“ nelze číst: %2").arg(path, file.errorString()));
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

RateTable RatesInForce(const CliOptions &options, QString &warning)
{
    const RateTable defaults = DefaultRateTable();
    if (options.defaults)
        return defaults;
    TIniFile file(options.ratesPath ? GivenFile(*options.ratesPath)
                                    : QString::fromLatin1(TariffFileName));
    SavedRates saved;
    try {
        // The running windows start with the flag 0: a file without a flag holds no saved rates.
        saved = ReadSavedRates(file, 0, defaults);
    } catch (const Exception &error) {
        throw BadInputFailure(error.Message());
    }
    switch (saved.outcome) {
    case SavedRates::Outcome::NotSaved:
        return defaults;
    case SavedRates::Outcome::Loaded:
        return saved.rates;
    case SavedRates::Outcome::NotANumber:
        break;
    }
    warning =
        QStringLiteral("%1: sazba %2: %3; počítá se s výchozími sazbami (soubor se nemění)")
            .arg(file.FileName(), QString::fromStdString(saved.badKey), NotANumber(saved.badText));
    return defaults;
}
