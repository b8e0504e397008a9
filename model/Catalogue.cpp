/*
 * Holds the fixed catalogue as constexpr tables, returned by reference from plain accessors: three
 * operators, eleven rate columns and thirty tariffs with their default rates. A compile-time check
 * requires each tariff's index field to equal its row, so a row position and a tariff index always
 * name the same tariff. The display order is an array of pointers into the tariff table, grouped
 * by the operators in DisplayOperators. DefaultRateTable spreads each row's defaults into a
 * RateTable. RateKey and RateOfField derive a rate's file key and an input field's tariff and
 * column from these same tables.
 */
#include "model/Catalogue.h"

namespace
{

using enum Operator;

// InfoOf indexes this table by the enum's numeric value, so the rows must stay in the order of
// Operator's enumerators.
constexpr std::array<OperatorInfo, OperatorCount> OperatorTable = {{
    {Eurotel, "EUROTEL", "Eurotel"},
    {TMobile, "T_MOBILE", "T-Mobile"},
    {Oskar, "OSKAR", "Oskar"},
}};

// Column suffixes in rate data order; RateKey appends one after the tariff code and two
// underscores, so tariff "Er" with column 0 gives the key "Er__Vs".
constexpr std::array<ColumnInfo, RateColumnCount> ColumnTable = {{
    {"Vs"},
    {"Vm"},
    {"Vn"},
    {"Js"},
    {"Jm"},
    {"Jn"},
    {"Ts"},
    {"Tm"},
    {"Tn"},
    {"S"},
    {"W"},
}};

// None leaves a tariff row's fifth field without a value; every row that uses it is prepaid, but
// prepaid row 20 carries 59 instead.
constexpr std::optional<double> None = std::nullopt;
constexpr TariffKind Prepaid = TariffKind::Prepaid;
constexpr TariffKind Contract = TariffKind::Contract;

// clang-format off
// Rates in data order: Vs Vm Vn Js Jm Jn Ts Tm Tn S W.
constexpr std::array<Tariff, TariffCount> TariffTable = {{
    { 0, Eurotel, Contract, "Er",    "Relax",          204.75,  {10.4, 2.84, 2.84, 10.4, 6.93, 6.93, 10.4, 2.84, 2.84, 2.63, 2.84}},
    { 1, Eurotel, Contract, "Erp",   "Relax Plus",     267.75,  {5.04, 2.84, 2.84, 10.4, 6.93, 6.93, 10.4, 6.3, 6.3, 2.63, 2.84}},
    { 2, Eurotel, Contract, "Eo",    "Optimum",        582.75,  {5.67, 3.15, 3.15, 6.93, 5.04, 5.04, 6.93, 4.09, 4.09, 2.63, 2.84}},
    { 3, Eurotel, Contract, "Eop",   "Optimum Plus",   1002.72, {3.46, 2.84, 2.84, 7.25, 5.04, 5.04, 7.25, 4.09, 4.09, 2.63, 2.84}},
    { 4, Eurotel, Contract, "Eb2",   "Business 200",   1779.75, {3.15, 2.84, 2.84, 5.04, 4.2, 4.2, 5.04, 4.2, 4.2, 2.63, 2.84}},
    { 5, Eurotel, Contract, "Eb3",   "Business 300",   2199.75, {2.84, 2.84, 2.84, 4.2, 4.2, 4.2, 4.2, 4.2, 4.2, 2.63, 2.84}},
    { 6, Eurotel, Contract, "Eb6",   "Business 600",   3144.75, {2.84, 2.84, 2.84, 4.2, 4.2, 4.2, 4.2, 4.2, 4.2, 2.63, 2.84}},
    { 7, Eurotel, Contract, "Esd",   "SMS/Data",       204.75,  {15.75, 5.25, 5.25, 15.75, 5.25, 5.25, 15.75, 5.25, 5.25, 0.78, 2.1}},
    { 8, Eurotel, Prepaid,  "Ego",   "Go Original",    None,    {6.6, 6.6, 6.6, 6.6, 6.6, 6.6, 6.6, 6.6, 6.6, 3.3, 2.7}},
    { 9, Eurotel, Prepaid,  "Egq",   "Go Quatro",      None,    {6.9, 2.7, 2.7, 9.9, 7.9, 7.9, 9.9, 2.9, 2.9, 3.3, 2.7}},
    {10, Eurotel, Prepaid,  "Egf",   "Go Fun",         None,    {6.6, 6.6, 6.6, 6.6, 6.6, 6.6, 6.6, 6.6, 6.6, 1.8, 2.7}},
    {11, TMobile, Contract, "P2",    "20 Start",       157.5,   {4.2, 4.2, 4.2, 6.83, 6.83, 6.83, 6.83, 6.83, 6.83, 1.79, 2.1}},
    {12, TMobile, Contract, "P2h",   "20 Start HIT",   157.5,   {3.36, 3.36, 3.36, 5.46, 5.46, 5.46, 5.46, 5.46, 5.46, 1.05, 2.1}},
    {13, TMobile, Contract, "P8",    "80",             472.5,   {2.62, 2.62, 2.62, 5.77, 5.77, 5.77, 5.77, 5.77, 5.77, 1.79, 2.1}},
    {14, TMobile, Contract, "P8h",   "80 HIT",         472.5,   {2.1, 2.1, 2.1, 4.62, 4.62, 4.62, 4.62, 4.62, 4.62, 1.05, 2.1}},
    {15, TMobile, Contract, "P200",  "200",            945,     {2.62, 2.62, 2.62, 4.72, 4.72, 4.72, 4.72, 4.72, 4.72, 1.05, 2.1}},
    {16, TMobile, Contract, "P200h", "200 HIT",        945,     {2.1, 2.1, 2.1, 3.78, 3.78, 3.78, 3.78, 3.78, 3.78, 1.05, 2.1}},
    {17, TMobile, Contract, "P400",  "400",            1680,    {2.62, 2.62, 2.62, 3.15, 3.15, 3.15, 3.15, 3.15, 3.15, 1.05, 2.1}},
    {18, TMobile, Contract, "P400h", "400 HIT",        1680,    {2.1, 2.1, 2.1, 2.52, 2.52, 2.52, 2.52, 2.52, 2.52, 1.05, 2.1}},
    {19, TMobile, Prepaid,  "Pts",   "Twist Standart", None,    {5, 5, 2.8, 6.8, 6.8, 6.8, 9.9, 7.9, 5, 2.8, 2.8}},
    {20, TMobile, Prepaid,  "Pte",   "Twist Extra",    59,      {5, 5, 2.2, 6.8, 6.8, 6.8, 9.9, 7.9, 5, 1.4, 2.8}},
    {21, TMobile, Prepaid,  "Ptsm",  "Twist SMS",      None,    {6.6, 6.6, 6.6, 6.6, 6.6, 6.6, 6.6, 6.6, 6.6, 1.7, 2.8}},
    {22, Oskar,   Contract, "Or",    "Řekni mi",       262.5,   {4.2, 4.2, 4.2, 5.25, 5.25, 5.25, 5.25, 5.25, 5.25, 2.1, 2.1}},
    {23, Oskar,   Contract, "Op",    "Povídej",        630,     {3.68, 3.68, 3.68, 4.73, 4.73, 4.73, 4.73, 4.73, 4.73, 1.05, 2.1}},
    {24, Oskar,   Contract, "On",    "Nezavěšuj",      1050,    {3.15, 3.15, 3.15, 4.2, 4.2, 4.2, 4.2, 4.2, 4.2, 1.05, 2.1}},
    {25, Oskar,   Contract, "Oo",    "Odepiš",         10.5,    {6.3, 6.3, 6.3, 10.5, 10.5, 10.5, 10.5, 10.5, 10.5, 0.37, 2.1}},
    {26, Oskar,   Contract, "Om",    "Mezi námi",      577.5,   {3.15, 3.15, 3.15, 5.2, 5.2, 5.2, 5.2, 5.2, 5.2, 0.53, 2.1}},
    {27, Oskar,   Contract, "Onj",   "Na jistotu",     100,     {4.2, 4.2, 4.2, 4.2, 4.2, 4.2, 4.2, 4.2, 4.2, 1.05, 2.1}},
    {28, Oskar,   Contract, "Onz",   "Na zisk",        250,     {3.15, 3.15, 3.15, 3.15, 3.15, 3.15, 3.15, 3.15, 3.15, 1.05, 2.1}},
    {29, Oskar,   Prepaid,  "Ooo",   "Oskarta",        None,    {3.15, 3.15, 3.15, 6.3, 6.3, 6.3, 6.3, 6.3, 6.3, 2.1, 2.63}},
}};
// clang-format on

constexpr std::array<const Tariff *, TariffCount> MakeDisplayOrder()
{
    // Slots fill in the order of DisplayOperators: the first operator's tariffs all come first, in
    // table order, then the next operator's.
    std::array<const Tariff *, TariffCount> order{};
    std::size_t next = 0;
    for (const Operator op : DisplayOperators)
        for (const Tariff &tariff : TariffTable)
            if (tariff.op == op)
                order[next++] = &tariff;
    return order;
}

constexpr auto DisplayOrder = MakeDisplayOrder();

// Row position and index field must agree because RateOfField finds a row by position while
// DefaultRateTable places rates by the index field; a mismatch would tie an input field to one
// tariff's rates and a default to another's.
static_assert([] {
    for (std::size_t i = 0; i < TariffTable.size(); ++i)
        if (TariffTable[i].index != static_cast<int>(i))
            return false;
    return true;
}());

} // namespace

const std::array<OperatorInfo, OperatorCount> &Operators()
{
    return OperatorTable;
}

const OperatorInfo &InfoOf(Operator op)
{
    return OperatorTable[static_cast<std::size_t>(op)];
}

const std::array<ColumnInfo, RateColumnCount> &Columns()
{
    return ColumnTable;
}

const std::array<Tariff, TariffCount> &Tariffs()
{
    return TariffTable;
}

const std::array<const Tariff *, TariffCount> &TariffsInDisplayOrder()
{
    return DisplayOrder;
}

RateTable DefaultRateTable()
{
    // Each of the 30 rows writes its 11 defaults, taken in data order Vs to W, into the slot that
    // RateIndex gives for that tariff and column.
    RateTable rates{};
    for (const Tariff &tariff : TariffTable)
        for (int column = 0; column < RateColumnCount; ++column)
            rates[static_cast<std::size_t>(RateIndex(tariff.index, RateColumn(column)))] =
                tariff.defaults[static_cast<std::size_t>(column)];
    return rates;
}

std::string RateKey(const Tariff &tariff, RateColumn column)
{
    std::string key;
    const std::string_view suffix = ColumnTable[column].suffix;
    // Room for the code, the two underscores and the suffix, so building the key needs at most one
    // allocation.
    key.reserve(tariff.code.size() + 2 + suffix.size());
    key.append(tariff.code).append("__").append(suffix);
    return key;
}

FieldRate RateOfField(int k)
{
    // Field numbers start at 1, eleven per tariff: k = 1 gives row 0 and screen column 0, k = 12
    // gives row 1 and screen column 0, and k = 330 gives row 29 and screen column 10. The column
    // comes from ScreenColumns, so a field's position on screen can name a different data column.
    return {&TariffTable[static_cast<std::size_t>((k - 1) / RateColumnCount)],
            ScreenColumns[static_cast<std::size_t>((k - 1) % RateColumnCount)]};
}
