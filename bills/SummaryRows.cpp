#include "bills/SummaryRows.h"

#include "bills/Columns.h"

#include <QRegularExpression>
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

bool MayStartSummaryWord(std::string_view utf8)
{
    const auto first = utf8.find_first_not_of(" \t");
    if (first == std::string_view::npos || utf8.size() - first < 2)
        return false;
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
        const QLatin1String summary(word);
        return folded == summary ||
               (folded.startsWith(summary) && folded.at(summary.size()) == QLatin1Char(' '));
    });
}

bool IsMonthLabel(std::string_view utf8, bool dateCell)
{
    static const QRegularExpression numeric(QStringLiteral(
        R"(^(\d{1,2}\.\s*)?\d{1,2}\.\s*\d{2,4}$|^\d{1,2}\s*/\s*\d{2,4}$|^\d{4}\s*[-/.]\s*\d{1,2}(\s*[-/.]\s*\d{1,2})?$)"));
    if (dateCell)
        return true;
    const QString text =
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).trimmed();
    if (numeric.match(text).hasMatch())
        return true;
    const QString folded = Folded(text);
    const QString first = folded.section(QLatin1Char(' '), 0, 0);
    return std::any_of(Months.begin(), Months.end(),
                       [&first](const char *month) { return first == QLatin1String(month); });
}

void BillSums::Add(const Quantities &quantities, long long line)
{
    for (std::size_t i = 0; i < sums_.size(); ++i)
        sums_[i] += quantities[i];
    if (count_++ == 0)
        firstLine_ = line;
    lastLine_ = line;
}

BillSums::Match BillSums::Compare(const Quantities &quantities, const Places &places) const
{
    if (count_ < 2)
        return Match::None;
    // Equal to the places written: within half a unit of the last place written, and within
    // what the arithmetic of the sums may have lost.
    const auto near = [&](long double expected, std::size_t i) {
        const long double slack =
            (places[i] >= WholeValue ? 0.0L : 0.5L * std::pow(10.0L, -places[i])) +
            1e-9L * std::max(1.0L, std::fabs(expected));
        return std::fabs(quantities[i] - expected) <= slack;
    };
    bool sum = true;
    bool mean = true;
    for (std::size_t i = 0; i < sums_.size() && (sum || mean); ++i) {
        sum = sum && near(sums_[i], i);
        mean = mean && near(sums_[i] / static_cast<long double>(count_), i);
    }
    return sum ? Match::Sum : mean ? Match::Mean : Match::None;
}

QString BillSums::Text(Match match) const
{
    const QString what = match == Match::Sum ? QStringLiteral("součet") : QStringLiteral("průměr");
    return firstLine_ == lastLine_
               ? QStringLiteral("%1 řádku %2").arg(what).arg(firstLine_)
               : QStringLiteral("%1 řádků %2–%3").arg(what).arg(firstLine_).arg(lastLine_);
}
