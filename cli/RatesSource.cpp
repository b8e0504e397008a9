#include "cli/RatesSource.h"

#include "cli/CliFailure.h"
#include "cli/SystemReason.h"
#include "model/Catalogue.h"
#include "model/SavedRates.h"
#include "model/TariffModel.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "report/Captions.h"
#include "report/Quoting.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QString KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("je to složka");
    if (S_ISFIFO(mode))
        return QStringLiteral("není to obyčejný soubor, ale pojmenovaná roura (FIFO)");
    if (S_ISSOCK(mode))
        return QStringLiteral("není to obyčejný soubor, ale socket");
    return QStringLiteral("není to obyčejný soubor, ale zařízení");
}

[[nodiscard]] CliFailure Unusable(const QString &path, const QString &reason)
{
    return BadInputFailure(
        QStringLiteral("soubor s tarify „%1“ nelze použít: %2").arg(path, reason));
}

// The file of --rates must be there, readable and a regular file: opened without waiting (a
// FIFO without a writer would block an ordinary open) and looked at before anything is read.
// A name without a directory is a file in the current directory, not the user's file.
QString GivenFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw Unusable(path, SystemReason(errno));
    struct stat status {
    };
    const int statResult = ::fstat(fd, &status);
    const int statError = errno;
    ::close(fd);
    if (statResult != 0)
        throw Unusable(path, SystemReason(statError));
    if (!S_ISREG(status.st_mode))
        throw Unusable(path, KindOf(status.st_mode));
    return QFileInfo(path).absoluteFilePath();
}

// "sazba tarifu „Relax“, Vlastní síť, špička (Er__Vs)"
QString RateName(const std::string &key)
{
    for (const Tariff &tariff : Tariffs()) {
        for (int column = 0; column < RateColumnCount; ++column) {
            if (RateKey(tariff, RateColumn(column)) == key)
                return QStringLiteral("sazba tarifu „%1“, %2 (klíč %3)")
                    .arg(Utf8(tariff.name), ColumnCaption(RateColumn(column)),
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
    const bool given = options.ratesPath.has_value();
    TIniFile file(given ? GivenFile(*options.ratesPath) : QString::fromLatin1(TariffFileName));
    const QString shownName = given ? *options.ratesPath : file.FileName();
    SavedRates saved;
    try {
        // The running windows start with the flag 0: a file without a flag holds no saved rates.
        saved = ReadSavedRates(file, 0, defaults);
    } catch (const Exception &error) {
        throw Unusable(shownName, error.Message());
    }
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
