#pragma once

#include <QChar>
#include <QString>

// Amounts of money as people read them, in one place: a price as the windows show it, and sums
// rounded to haléře.

// "Kč": the currency, the one place it is written.
[[nodiscard]] QString CurrencyName();
// "226,63 Kč": an amount's text with the currency after a non-breaking space.
[[nodiscard]] QString WithCurrency(const QString &amount);

// "226,63 Kč": an amount as the windows show it, a non-breaking space before the currency.
[[nodiscard]] QString AmountText(double value);

// "2 719,56": an amount with its thousands grouped by non-breaking spaces, for sentences.
[[nodiscard]] QString GroupedNumber(double value);

// "10 230,83": a sum of money (over bills, a difference of sums, a saving) rounded to haléře,
// half away from zero on the 15 digits the windows show ("10230,825" gives "10 230,83"), always
// two decimals, thousands grouped by non-breaking spaces, a true minus sign "−". `decimal` is the
// decimal separator (the windows' by default; the command line's table passes '.').
[[nodiscard]] QString MoneyNumber(double value, QChar decimal);
[[nodiscard]] QString MoneyNumber(double value);
// A sum of money as MoneyNumber shows it: rounded to haléře.
[[nodiscard]] double ToHalere(double value);
// The difference of two sums as they are shown, each rounded to haléře first, so that a
// difference shown beside the sums is what the reader gets by subtracting them (25 819,274 −
// 12 329,784 shows 25 819,27 − 12 329,78 = 13 489,49, not 13 489,50).
[[nodiscard]] double ShownDifference(double amount, double other);
// "10 230,83 Kč": MoneyNumber with the currency after a non-breaking space.
[[nodiscard]] QString MoneyText(double value);
