#pragma once

#include "bills/Quantities.h"
#include "model/Usage.h"

#include <QString>
#include <array>
#include <string_view>

// What tells a summary row of a table of bills from a bill.

// "Celkem", "součet:", "Průměr za rok", "TOTAL 2025", "Ø": a label that starts with a summary word
// (case, accents and punctuation aside), alone or followed by more words.
[[nodiscard]] bool IsSummaryLabel(std::string_view utf8);

// "leden 2025", "Únor", "01/2025", "2025-01", "1.1.2025", "3/25": a label of a month or a day, as
// bills are labelled; `dateCell`: a spreadsheet's date cell, always one.
[[nodiscard]] bool IsMonthLabel(std::string_view utf8, bool dateCell);

using Quantities = std::array<double, InputFieldCount>;
// How many places after the decimal mark each quantity was written with; WholeValue for a
// spreadsheet's number cell, which holds its value whole.
using Places = std::array<int, InputFieldCount>;

// The sums of the bills read so far, to tell a row that repeats them: every quantity of it equal
// to the sum, or every one to the mean, of all bills above it, each to the places it was written
// with. Bounded: 14 sums, whatever the count of bills.
class BillSums
{
public:
    enum class Match { None, Sum, Mean };

    void Add(const Quantities &quantities, long long line);
    // No match with fewer than two bills, where a sum or a mean is no summary.
    [[nodiscard]] Match Compare(const Quantities &quantities, const Places &places) const;
    // "součet řádků 2–13", "průměr řádků 2–13"
    [[nodiscard]] QString Text(Match match) const;

private:
    std::array<long double, InputFieldCount> sums_{};
    long long count_ = 0;
    long long firstLine_ = 0;
    long long lastLine_ = 0;
};
