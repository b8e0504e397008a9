#pragma once

#include "model/RateTable.h"
#include "platform/Utf8.h"

#include <QString>
#include <array>
#include <optional>
#include <string>
#include <string_view>

// Operators in data order: the order of the rate table, the tariff file and field numbers.
enum class Operator { Eurotel, TMobile, Oskar };
inline constexpr int OperatorCount = 3;

struct OperatorInfo {
    Operator op;
    std::string_view section; // section of the tariff file
    std::string_view name;    // shown in the windows (UTF-8)
};

struct ColumnInfo {
    std::string_view suffix; // last part of the rate's key
};

// How a tariff is paid: a prepaid card, topped up, or a contract billed monthly.
enum class TariffKind { Prepaid, Contract };
inline constexpr int TariffKindCount = 2;

struct Tariff {
    int index; // 0..29, row of the rate table
    Operator op;
    TariffKind kind;
    std::string_view code; // first part of the rate keys, "Er"
    std::string_view name; // UTF-8, the operator's own name of the tariff
    std::optional<double> baseFee;
    std::array<double, RateColumnCount> defaults; // data order
};

[[nodiscard]] const std::array<OperatorInfo, OperatorCount> &Operators();
[[nodiscard]] const OperatorInfo &InfoOf(Operator op);
[[nodiscard]] const std::array<ColumnInfo, RateColumnCount> &Columns(); // indexed by RateColumn
[[nodiscard]] const std::array<Tariff, TariffCount> &Tariffs();         // data order

// The operators as the windows show them: Eurotel, Oskar, T-Mobile.
inline constexpr std::array<Operator, OperatorCount> DisplayOperators = {
    Operator::Eurotel, Operator::Oskar, Operator::TMobile};

// The columns as the settings window shows them (WAP before SMS).
inline constexpr std::array<RateColumn, RateColumnCount> ScreenColumns = {Vs, Vm, Vn, Js, Jm, Jn,
                                                                          Ts, Tm, Tn, W,  S};

// The tariffs in the order of the results window and of the calculation run.
[[nodiscard]] const std::array<const Tariff *, TariffCount> &TariffsInDisplayOrder();

// The built-in rates of all 30 tariffs.
[[nodiscard]] RateTable DefaultRateTable();

// The key of a rate in the tariff file, "Er__Vs".
[[nodiscard]] std::string RateKey(const Tariff &tariff, RateColumn column);

// The number (1..330) of the settings window's rate field that shows a tariff's rate in a
// screen column (an index into ScreenColumns): eleven numbers per tariff in screen column order,
// tariffs in data order. RateOfField is its inverse.
[[nodiscard]] constexpr int FieldNumber(const Tariff &tariff, int screenColumn)
{
    return tariff.index * RateColumnCount + screenColumn + 1;
}

// What the rate field with number k (1..330) of the settings window shows.
struct FieldRate {
    const Tariff *tariff;
    RateColumn column;
    [[nodiscard]] int rateIndex() const { return RateIndex(tariff->index, column); }
};
[[nodiscard]] FieldRate RateOfField(int k);
