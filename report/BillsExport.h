#pragma once

#include "report/BillsPrices.h"
#include "report/Ranking.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

// A run of bills as the bills window shows it and as its copy and CSV export write it: one row
// per tariff with the operator, the tariff, each bill's price, the total, the difference to the
// cheapest total, the difference to my tariff's total (when one is chosen; negative where a
// tariff is cheaper) and the rank. Numbers as the windows show them, in the current decimal
// separator.

// The header and the rows in the given order (positions in display order), tab-separated.
[[nodiscard]] QString TabSeparatedBills(const BillsPrices &prices, const Summary &totals,
                                        std::span<const std::size_t> order,
                                        std::optional<std::size_t> myPosition);

// A CSV file as the results window writes one (CsvResults): the header line, the 30 tariffs,
// and below the table, after an empty line, the bills file, the number of bills, the date and
// the decimal separator.
[[nodiscard]] QByteArray CsvBills(const BillsPrices &prices, const Summary &totals,
                                  std::span<const std::size_t> order,
                                  std::optional<std::size_t> myPosition, const QString &fileName,
                                  QDate date);

// "sazbomer-vyuctovani-2026-12-17.csv"
[[nodiscard]] QString DefaultBillsCsvName(QDate date);
