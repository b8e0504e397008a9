// sazbomer-cli: prices a usage, a profile or a file of bills under the 30 tariffs, as the
// windows do, and prints the prices as a table, CSV or JSON.

#include "cli/BillsReader.h"
#include "cli/CliFailure.h"
#include "cli/Options.h"
#include "cli/OutputFormats.h"
#include "cli/PriceTable.h"
#include "cli/Quantities.h"
#include "cli/RatesSource.h"
#include "model/Calculation.h"
#include "model/Profiles.h"
#include "model/TariffModel.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"

#include <QCoreApplication>
#include <QLocale>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <span>

namespace
{

void PrintTo(std::FILE *stream, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stream);
}

// The 14 texts of the quantities or of a profile, as the windows' fields would hold them.
std::array<QString, InputFieldCount> UsageTexts(const CliOptions &options)
{
    if (options.quantities)
        return *options.quantities;
    std::array<QString, InputFieldCount> texts;
    const UsageProfile &profile = UsageProfiles[static_cast<std::size_t>(*options.profile)];
    for (std::size_t i = 0; i < InputFieldCount; ++i)
        texts[i] = QString::number(profile.fieldValues[i]);
    return texts;
}

void PriceUsage(const CliOptions &options, const RateTable &rates, PriceTable &table)
{
    const std::array<QString, InputFieldCount> texts = UsageTexts(options);
    const UsageRecord usage = ReadUsageTexts(
        [&](std::size_t i) { return QStringView(texts[i]); },
        [&](std::size_t i) {
            throw BadInputFailure(QStringLiteral("množství %1 (%2): %3")
                                      .arg(i + 1)
                                      .arg(Utf8(QuantityNames[i]), NotANumber(texts[i])));
        });
    try {
        table.Add(QString(), PriceAllPrices(usage, rates));
    } catch (const Exception &error) { // a price beyond the range of numbers
        throw BadInputFailure(error.Message());
    }
}

void PriceBills(std::istream &in, const QString &name, const RateTable &rates, PriceTable &table)
{
    BillsReader reader(in, name);
    BillRow row;
    while (reader.Next(row)) {
        const QString label =
            row.label.isEmpty() ? QString::number(table.RowCount() + 1) : row.label;
        try {
            table.Add(label, PriceAllPrices(row.usage, rates));
        } catch (const Exception &error) { // a price beyond the range of numbers
            throw BadInputAt(QStringLiteral("%1:%2:1").arg(name).arg(row.line), error.Message());
        }
    }
    if (table.RowCount() == 0)
        throw BadInputAt(name, QStringLiteral("žádný řádek s vyúčtováním"));
}

// The bills file as messages name it.
QString BillsName(const QString &path)
{
    return path == QLatin1String("-") ? QStringLiteral("<stdin>") : path;
}

void PriceBillsFile(const QString &path, const RateTable &rates, PriceTable &table)
{
    if (path == QLatin1String("-")) {
        PriceBills(std::cin, BillsName(path), rates, table);
        return;
    }
    std::ifstream file(path.toLocal8Bit().toStdString(), std::ios::binary);
    if (!file)
        throw BadInputFailure(QStringLiteral("soubor „%1“ nelze otevřít").arg(path));
    PriceBills(file, path, rates, table);
}

int Run(std::span<char *const> arguments)
{
    const CliOptions options = ParseArguments(arguments);
    if (options.help) {
        PrintTo(stdout, HelpText());
        return 0;
    }
    if (options.version) {
        PrintTo(stdout, QStringLiteral("sazbomer-cli " SAZBOMER_VERSION "\n"));
        return 0;
    }
    QString warning;
    const RateTable rates = RatesInForce(options, warning);
    if (!warning.isEmpty())
        PrintTo(stderr, QStringLiteral("sazbomer-cli: ") + warning + QLatin1Char('\n'));

    PriceTable table;
    if (options.billsPath)
        PriceBillsFile(*options.billsPath, rates, table);
    else
        PriceUsage(options, rates, table);
    const auto ranked =
        Rank(table, options.sort, options.billsPath ? BillsName(*options.billsPath) : QString());

    Output out(stdout);
    Write(out, options.format, {table, ranked, options.billsPath.has_value()});
    out.Flush();
    if (std::fflush(stdout) != 0)
        throw BadInputFailure(QStringLiteral("zápis na standardní výstup selhal"));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    std::ios::sync_with_stdio(false);
    // The user's tariff file lives in the folder named after the application, as for the windows.
    QCoreApplication::setApplicationName(QString::fromLatin1(ApplicationName));
    SetDecimalSeparator(QLocale::system().decimalPoint().front());
    try {
        return Run(std::span<char *const>(argv + 1, static_cast<std::size_t>(argc - 1)));
    } catch (const CliFailure &failure) {
        PrintTo(stderr, (failure.located ? QString() : QStringLiteral("sazbomer-cli: ")) +
                            failure.message + QLatin1Char('\n'));
        if (failure.exitCode == CliFailure::BadUsage)
            PrintTo(stderr, UsageText());
        return failure.exitCode;
    }
}
