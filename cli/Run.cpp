/*
 * Drives one command-line run: parse the options, load the rates and the own-tariff choice, price
 * either a bills file or a single usage, summarize the totals and write them in the chosen format.
 * Each stage reports bad input by throwing CliFailure. RunCli catches it, prints the message and,
 * for a usage failure, the short usage on standard error, and returns the failure's exit code.
 * Warnings from the rates and own-tariff stages go to standard error without stopping the run.
 */
#include "cli/Run.h"

#include "bills/BillsReader.h"
#include "bills/PriceBills.h"
#include "cli/CliFailure.h"
#include "cli/Formats.h"
#include "cli/MyTariffSource.h"
#include "cli/Options.h"
#include "cli/RatesSource.h"
#include "model/Calculation.h"
#include "model/Profiles.h"
#include "platform/Exception.h"
#include "platform/FileError.h"
#include "report/Captions.h"
#include "report/ErrorTexts.h"
#include "report/Quoting.h"
#include "report/UsageTexts.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fstream>

namespace
{

// A message on standard error, after the program's name as every message has it.
void Say(const CliStreams &streams, const QString &message)
{
    // Every message carries the program's prefix and ends its own line.
    streams.err(QStringLiteral("sazbomer-cli: ") + message + QLatin1Char('\n'));
}

// The 14 texts of the quantities or of a profile, as the windows' fields would hold them.
std::array<QString, InputFieldCount> UsageTexts(const CliOptions &options)
{
    // Quantities win. Otherwise options.profile must be set, since it is dereferenced unchecked;
    // Run calls this only when there is no bills path.
    if (options.quantities)
        return *options.quantities;
    return ProfileFieldTexts(UsageProfiles[static_cast<std::size_t>(*options.profile)]);
}

void PriceUsage(const CliOptions &options, const RateTable &rates, BillsPrices &prices)
{
    const std::array<QString, InputFieldCount> texts = UsageTexts(options);
    UsageRecord usage;
    for (std::size_t i = 0; i < InputFieldCount; ++i) {
        const std::optional<double> value = ReadQuantityText(texts[i]);
        // The first bad text stops the run, with fields numbered from 1: index 12 is reported as
        // "množství 13".
        if (!value)
            throw BadInputFailure(QStringLiteral("množství %1 (%2): %3 není číslo")
                                      .arg(i + 1)
                                      .arg(FieldCaption(i), Quoted(texts[i])));
        usage.*InputFields[i].target = *value;
    }
    // AllPrices throws Exception for a price beyond the range of numbers, which becomes exit code
    // 1.
    try {
        prices.Add(QString(), AllPrices(usage, rates));
    } catch (const Exception &error) { // a price beyond the range of numbers
        throw BadInputFailure(ErrorText(error));
    }
}

void PriceBillsOf(std::istream &in, const QString &name, const RateTable &rates,
                  const CliOptions &options, BillsPrices &prices, const CliStreams &streams)
{
    BillsReading reading;
    try {
        // PriceBills replaces `prices` as a whole; `reading` is filled for the messages below.
        prices = PriceBills(in, name, rates, options.columns, reading);
    } catch (const ColumnsUnplaced &error) {
        // The reader's best reading, ready to correct and pass back.
        ColumnChoice best{error.Preview().roles};
        throw BadInputFailure(ErrorText(error) +
                              QStringLiteral("\nsloupce pojmenujte volbou, např.: --sloupce ") +
                              best.Text());
    } catch (const BillsError &error) {
        throw BadInputFailure(ErrorText(error));
    }
    // The summary and notes are printed only after the bills priced without error.
    Say(streams, name + QStringLiteral(": ") + reading.summary);
    for (const QString &note : reading.notes)
        Say(streams, note);
}

// The bills file as messages name it.
QString BillsName(const QString &path)
{
    return path == QLatin1String("-") ? QStringLiteral("<stdin>") : path;
}

void PriceBillsFile(const QString &path, const RateTable &rates, const CliOptions &options,
                    BillsPrices &prices, const CliStreams &streams)
{
    // "-" reads the run's standard input, and messages call it "<stdin>".
    if (path == QLatin1String("-")) {
        PriceBillsOf(streams.in, BillsName(path), rates, options, prices, streams);
        return;
    }
    // A directory is rejected up front with its own reason.
    if (QFileInfo(path).isDir())
        throw BadInputFailure(QStringLiteral("soubor „%1“ nelze číst: je to složka").arg(path));
    // Binary mode hands the bytes to the reader without newline translation.
    std::ifstream file(QFile::encodeName(path).toStdString(), std::ios::binary);
    // The errno left by the failed open supplies the system's reason.
    if (!file)
        throw BadInputFailure(
            QStringLiteral("soubor „%1“ nelze číst: %2").arg(path, SystemErrorText(errno)));
    PriceBillsOf(file, path, rates, options, prices, streams);
}

int Run(std::span<const QString> arguments, const CliStreams &streams)
{
    const CliOptions options = ParseArguments(arguments);
    Output out(streams.out);
    // --help takes precedence over --version.
    if (options.help || options.version) {
        out << (options.help ? HelpText() : QStringLiteral("sazbomer-cli " SAZBOMER_VERSION "\n"));
        // Flushing here lets a write failure throw inside RunCli and end as exit code 1.
        out.Flush();
        return 0;
    }
    QString warning;
    const RateTable rates = RatesInForce(options, warning);
    if (!warning.isEmpty())
        Say(streams, warning);
    QString myTariffWarning;
    const std::optional<std::size_t> myPosition = MyTariffPosition(options, myTariffWarning);
    if (!myTariffWarning.isEmpty())
        Say(streams, myTariffWarning);

    BillsPrices prices;
    if (options.billsPath)
        PriceBillsFile(*options.billsPath, rates, options, prices, streams);
    else
        PriceUsage(options, rates, prices);
    Summary summary;
    try {
        // Totals, Summarize and CheckDifferences can throw Exception; it is reported as bad input.
        const std::array<double, TariffCount> totals = prices.Totals();
        summary = Summarize(totals, options.kind);
        CheckDifferences(summary);
    } catch (const Exception &error) {
        throw BadInputFailure(ErrorText(error));
    }
    Write(out, options.format,
          {prices, summary, options.sort, options.billsPath.has_value(), myPosition, options.kind});
    // The final flush sends the rest of the report, and any write error still reaches RunCli.
    out.Flush();
    return 0;
}

} // namespace

int RunCli(std::span<const QString> arguments, const CliStreams &streams)
{
    try {
        return Run(arguments, streams);
    } catch (const CliFailure &failure) {
        Say(streams, failure.message);
        // Only a usage failure adds the short usage text after the message.
        if (failure.exitCode == CliFailure::BadUsage)
            streams.err(UsageText());
        return failure.exitCode;
    }
}
