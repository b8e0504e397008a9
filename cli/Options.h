#pragma once

#include <QString>
#include <array>
#include <optional>
#include <span>

#include "bills/ColumnChoice.h"
#include "model/Catalogue.h"
#include "model/Usage.h"

enum class OutputFormat { Table, Csv, Json };
enum class SortOrder { Price, Catalogue };

// What the command line asks for. Exactly one source of usage: quantities, a profile or bills.
struct CliOptions {
    std::optional<std::array<QString, InputFieldCount>> quantities;
    std::optional<int> profile;          // index into UsageProfiles
    std::optional<QString> billsPath;    // "-" is standard input
    std::optional<ColumnChoice> columns; // --sloupce: the bills file's columns named
    OutputFormat format = OutputFormat::Table;
    SortOrder sort = SortOrder::Price;
    std::optional<QString> ratesPath; // --rates
    bool defaults = false;            // --defaults
    std::optional<int> myTariff;      // --muj-tarif: the tariff's index (data order)
    bool noMyTariff = false;          // --bez-muj-tarif
    std::optional<TariffKind> kind;   // --druh: that kind alone
    bool help = false;
    bool version = false;
};

// Parses the arguments after the program's name; a bad option raises a usage CliFailure.
[[nodiscard]] CliOptions ParseArguments(std::span<const QString> arguments);

// The profile of a Czech name, accents and case optional ("zamestnani").
[[nodiscard]] std::optional<int> FindProfile(const QString &name);

// The tariff of a code ("Er") or a name ("Řekni mi"), case and accents optional ("rekni mi").
[[nodiscard]] const Tariff *FindTariff(const QString &codeOrName);

// The full help (--help) and the short usage shown after a bad option.
[[nodiscard]] QString HelpText();
[[nodiscard]] QString UsageText();
