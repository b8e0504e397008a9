/*
 * Tells summary rows of a bills table from bills. It does this by their labels (folded summary
 * words, month names and numeric dates) and by their quantities, which are compared against
 * running sums of the bills. SummaryRows holds each row that matches a sum or a mean in a short
 * queue. A later non-matching row, or one labelled like the bills, settles the queue into the
 * bills deque in line order. End decides the rows still waiting. LeaveOut only writes notes and
 * leaves the sums and the queue unchanged.
 */
#include "bills/SummaryRows.h"

#include "bills/Columns.h"
#include "platform/Utf8.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace
{

// Folded, so "Součet" is "soucet" and "Ø" "ø".
constexpr std::array<const char *, 12> SummaryWords = {"celkem", "soucet",  "suma",    "prumer",
                                                       "median", "minimum", "maximum", "total",
                                                       "sum",    "average", "mean",    "ø"};

// The first two letters of the words, lower case, folded or as written (Ø in UTF-8): what a
// label must start with to be worth folding.
constexpr std::array<std::string_view, 11> Starts = {"ce", "so", "su", "pr",       "me",      "mi",
                                                     "ma", "to", "av", "\xC3\x98", "\xC3\xB8"};

constexpr std::array<const char *, 23> Months = {
    "leden",  "unor",   "brezen",   "duben",    "kveten", "cerven",    "cervenec", "srpen",
    "zari",   "rijen",  "listopad", "prosinec", "ledna",  "unora",     "brezna",   "dubna",
    "kvetna", "cervna", "cervence", "srpna",    "rijna",  "listopadu", "prosince"};

// A cheap test on the first two bytes after leading blanks, so that only labels that may hold a
// summary word are folded.
bool MayStartSummaryWord(std::string_view utf8)
{
    const auto first = utf8.find_first_not_of(" \t");
    if (first == std::string_view::npos || utf8.size() - first < 2)
        return false;
    // OR-ing with 0x20 lowercases ASCII letters; the two-byte Ø and ø are matched as written
    // instead.
    const char lower[2] = {static_cast<char>(utf8[first] | 0x20),
                           static_cast<char>(utf8[first + 1] | 0x20)};
    const std::string_view asLower(lower, 2);
    const std::string_view asWritten = utf8.substr(first, 2);
    return std::any_of(Starts.begin(), Starts.end(), [&](std::string_view start) {
        return start == asLower || start == asWritten;
    });
}

} // namespace

bool IsSummaryLabel(std::string_view utf8)
{
    if (!MayStartSummaryWord(utf8))
        return false;
    const QString folded = FoldedUtf8(utf8);
    return std::any_of(SummaryWords.begin(), SummaryWords.end(), [&folded](const char *word) {
        const QString summary = QString::fromUtf8(word);
        // A word counts alone or followed by a space: "sumace" fails because the letter after
        // "suma" is not a space. The at() call cannot run past the end, since startsWith with
        // inequality means folded is longer.
        return folded == summary ||
               (folded.startsWith(summary) && folded.at(summary.size()) == QLatin1Char(' '));
    });
}

bool IsMonthLabel(QStringView label, bool dateCell)
{
    static const QRegularExpression numeric(QStringLiteral(
        R"(^(\d{1,2}\.\s*)?\d{1,2}\.\s*\d{2,4}$|^\d{1,2}\s*/\s*\d{2,4}$|^\d{4}\s*[-/.]\s*\d{1,2}(\s*[-/.]\s*\d{1,2})?$)"));
    const QStringView text = label.trimmed();
    // A date cell is a month label whatever its text.
    if (dateCell)
        return true;
    if (text.isEmpty())
        return false;
    // A label starting with a digit must match one whole alternative: "1.1.2025", "01/2025",
    // "3/25", "2025-01" or "2025.1.15".
    if (text.front().isDigit())
        return numeric.match(text.toString()).hasMatch();
    // Only the leading run of letters is compared, so "leden2025" and "Únor 2025" both give the
    // month word. Months holds the nominative and the genitive forms.
    qsizetype end = 0;
    while (end < text.size() && text[end].isLetter())
        ++end;
    const QString first = Folded(text.first(end));
    return std::any_of(Months.begin(), Months.end(),
                       [&first](const char *month) { return first == QLatin1String(month); });
}

void BillSums::Add(const Quantities &quantities, long long line)
{
    for (std::size_t i = 0; i < sums_.size(); ++i)
        sums_[i] += quantities[i];
    // The first bill added fixes the first line of the range that Text reports.
    if (count_++ == 0)
        firstLine_ = line;
    lastLine_ = line;
}

BillSums::Match BillSums::Compare(const Quantities &quantities, const Places &places) const
{
    // With one bill, its sum and its mean would both equal the row itself.
    if (count_ < 2)
        return Match::None;
    // Equal to the places written: within half a unit of the last place written, and within
    // what the arithmetic of the sums may have lost.
    static constexpr std::array<long double, 16> HalfUnits = {
        0.5L,  0.05L,  5e-3L,  5e-4L,  5e-5L,  5e-6L,  5e-7L,  5e-8L,
        5e-9L, 5e-10L, 5e-11L, 5e-12L, 5e-13L, 5e-14L, 5e-15L, 5e-16L};
    const auto near = [&](long double expected, std::size_t i) {
        // The slack is half a unit of the last place written plus a relative part. For example,
        // with 2 places and an expected 1120, the slack is 0.005 + 1.12e-6. A count of 16 places
        // or more leaves only the relative part.
        const auto written = static_cast<std::size_t>(std::clamp(places[i], 0, 16));
        const long double slack = (written < HalfUnits.size() ? HalfUnits[written] : 0.0L) +
                                  1e-9L * std::max(1.0L, std::fabs(expected));
        return std::fabs(quantities[i] - expected) <= slack;
    };
    bool sum = true;
    bool mean = true;
    // The loop stops once both sum and mean have failed for some quantity.
    for (std::size_t i = 0; i < sums_.size() && (sum || mean); ++i) {
        sum = sum && near(sums_[i], i);
        mean = mean && near(sums_[i] / static_cast<long double>(count_), i);
    }
    // Sum wins when both hold, which with two or more bills happens only when all the sums are
    // zero.
    return sum ? Match::Sum : mean ? Match::Mean : Match::None;
}

QString BillSums::Text(Match match, bool columns) const
{
    const QString what = match == Match::Sum ? QStringLiteral("součet") : QStringLiteral("průměr");
    const QString one = columns ? QStringLiteral("sloupce") : QStringLiteral("řádku");
    const QString many = columns ? QStringLiteral("sloupců") : QStringLiteral("řádků");
    return firstLine_ == lastLine_
               ? QStringLiteral("%1 %2 %3").arg(what, one).arg(firstLine_)
               : QStringLiteral("%1 %2 %3–%4").arg(what, many).arg(firstLine_).arg(lastLine_);
}

void SummaryRows::Release(ReadRow row, std::optional<bool> month, std::deque<ReadRow> &bills)
{
    // A month of nullopt means the label has not been tested yet; Offer tests it lazily when a row
    // first matches.
    sums_.Add(row.quantities, row.bill.line);
    lastLabel_ = row.bill.label;
    lastDateLabel_ = row.dateLabel;
    lastByMonth_ = month;
    bills.push_back(std::move(row));
}

// The first row that waits has a bill after it.
void SummaryRows::Settle(std::deque<ReadRow> &bills)
{
    Waiting &first = waiting_.front();
    if (first.unlikeBills)
        notes_.AddRow(first.row.bill.line, first.row.bill.label,
                      QStringLiteral("může to být %1, čten jako vyúčtování").arg(first.match));
    Release(std::move(first.row), first.month, bills);
    waiting_.pop_front();
}

void SummaryRows::Offer(ReadRow row, std::deque<ReadRow> &bills)
{
    const BillSums::Match match = sums_.Compare(row.quantities, row.places);
    // A row matching nothing is a bill. It means every waiting row has a bill after it, so those
    // rows are settled first to keep line order.
    if (match == BillSums::Match::None) {
        while (!waiting_.empty())
            Settle(bills);
        Release(std::move(row), std::nullopt, bills);
        return;
    }
    if (!lastByMonth_)
        lastByMonth_ = IsMonthLabel(lastLabel_, lastDateLabel_);
    const bool month = IsMonthLabel(row.bill.label, row.dateLabel);
    // Unlike means the bills are labelled by month and this row is not.
    const bool unlike = *lastByMonth_ && !month;
    // A row labelled like the bills settles the rows before it as bills. Reaching MostWaiting
    // settles the oldest row, which keeps the queue at four or fewer.
    while (!waiting_.empty() && (!unlike || waiting_.size() >= MostWaiting))
        Settle(bills);
    // The match text is built from sums that do not include this row.
    waiting_.push_back(
        {std::move(row), sums_.Text(match, notes_.LinesAreColumns()), unlike, month});
}

void SummaryRows::End(std::deque<ReadRow> &bills)
{
    for (Waiting &waiting : waiting_) {
        const Bill &bill = waiting.row.bill;
        // A row that never had a bill after it and is labelled unlike the bills is dropped as a
        // summary. Other waiting rows become bills with a note.
        if (waiting.unlikeBills) {
            notes_.AddRow(bill.line, bill.label,
                          waiting.match + QStringLiteral(", není vyúčtování"));
            continue;
        }
        notes_.AddRow(bill.line, bill.label,
                      QStringLiteral("může to být %1, čten jako vyúčtování").arg(waiting.match));
        Release(std::move(waiting.row), waiting.month, bills);
    }
    waiting_.clear();
}

void SummaryRows::LeaveOut(long long line, std::string_view label,
                           const std::optional<Quantities> &quantities, const Places &places,
                           const QString &why)
{
    QString what;
    if (quantities) {
        // The rows that wait may be bills: with them first, then without.
        BillSums withWaiting = sums_;
        for (const Waiting &waiting : waiting_)
            withWaiting.Add(waiting.row.quantities, waiting.row.bill.line);
        for (const BillSums *sums : {&withWaiting, &sums_}) {
            const BillSums::Match match = sums->Compare(*quantities, places);
            if (match != BillSums::Match::None && what.isEmpty())
                what = sums->Text(match, notes_.LinesAreColumns());
        }
    }
    if (what.isEmpty())
        what = why.isEmpty() ? QStringLiteral("souhrnný řádek") : why;
    notes_.AddRow(line, Utf8(label), what + QStringLiteral(", není vyúčtování"));
}
