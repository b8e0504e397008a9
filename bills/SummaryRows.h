#pragma once

#include "bills/BillsReader.h"
#include "bills/Quantities.h"
#include "bills/ReaderNotes.h"
#include "model/Usage.h"

#include <QString>
#include <QStringView>
#include <array>
#include <deque>
#include <optional>
#include <string_view>

// What tells a summary row of a table of bills from a bill.

// "Celkem", "součet:", "Průměr za rok", "TOTAL 2025", "Ø": a label that starts with a summary word
// (case, accents and punctuation aside), alone or followed by more words.
[[nodiscard]] bool IsSummaryLabel(std::string_view utf8);

// "leden 2025", "Únor", "01/2025", "2025-01", "1.1.2025", "3/25": a label of a month or a day, as
// bills are labelled; `dateCell`: a spreadsheet's date cell, always one.
[[nodiscard]] bool IsMonthLabel(QStringView label, bool dateCell);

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
    // "součet řádků 2–13", "průměr řádků 2–13"; `columns`: "součet sloupců 2–13"
    [[nodiscard]] QString Text(Match match, bool columns = false) const;

private:
    std::array<long double, InputFieldCount> sums_{};
    long long count_ = 0;
    long long firstLine_ = 0;
    long long lastLine_ = 0;
};

// A row read as a bill, with what tells a summary: how exactly its quantities were written and
// whether its label is a spreadsheet's date.
struct ReadRow {
    Bill bill;
    Quantities quantities{};
    Places places{};
    bool dateLabel = false;
};

// Tells the rows that repeat the bills' sum or mean. Such a row waits until the next rows tell
// whether a bill follows: one labelled as the bills are counts as a bill that follows the rows
// before it. At the end, the rows that wait are summaries when labelled unlike the bills (which
// are labelled by month), else bills with a note; a row that waits and has a bill after it is a
// bill, with a note where it is labelled unlike the bills. At most a few rows wait.
class SummaryRows
{
public:
    explicit SummaryRows(ReaderNotes &notes) : notes_(notes) {}

    // A row read as a bill; the bills it settles go to `bills`, in the order of their lines.
    void Offer(ReadRow row, std::deque<ReadRow> &bills);
    void End(std::deque<ReadRow> &bills);
    // A row left out for its label or its formulas: its note, saying what it sums or averages
    // where its quantities (when they all read) tell.
    void LeaveOut(long long line, std::string_view label,
                  const std::optional<Quantities> &quantities, const Places &places,
                  const QString &why);

private:
    struct Waiting {
        ReadRow row;
        QString match; // "průměr řádků 2–13"
        bool unlikeBills;
        bool month; // its label is a month's
    };
    static constexpr std::size_t MostWaiting = 4;

    void Settle(std::deque<ReadRow> &bills);
    void Release(ReadRow row, std::optional<bool> month, std::deque<ReadRow> &bills);

    ReaderNotes &notes_;
    BillSums sums_;
    QString lastLabel_; // of the last bill
    bool lastDateLabel_ = false;
    std::optional<bool> lastByMonth_; // whether its label is a month's, once asked
    std::deque<Waiting> waiting_;
};
