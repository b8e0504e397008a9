/*
 * Collects the bills reader's notes. Each note is stored with its line, up to MostKept, and the
 * rest are only counted. Empty rows go to a LineList and become a single note when the texts are
 * asked for. Texts sorts by line; the sort is stable, so notes of one line keep the order they
 * were added. columns_ changes the wording from rows to columns.
 */
#include "bills/ReaderNotes.h"

#include "report/Quoting.h"

#include <algorithm>

void LineList::Add(long long line)
{
    ++count_;
    // A line next to the last range extends it only while no line has gone uncounted, so unlisted_
    // counts every line the text leaves out. For example, 14, 15, 16, 20 gives "14–16, 20".
    if (!ranges_.empty() && unlisted_ == 0 && ranges_.back().second + 1 == line)
        ranges_.back().second = line;
    else if (ranges_.size() < MaxRanges)
        ranges_.push_back({line, line});
    else
        ++unlisted_;
}

QString LineList::Text() const
{
    QStringList parts;
    for (const auto &[first, last] : ranges_)
        parts << (first == last ? QString::number(first)
                                : QStringLiteral("%1–%2").arg(first).arg(last));
    QString text = parts.join(QStringLiteral(", "));
    // The wording takes "další" for counts up to four and "dalších" above them.
    if (unlisted_ > 0)
        text += (unlisted_ <= 4 ? QStringLiteral(" a další %1") : QStringLiteral(" a dalších %1"))
                    .arg(unlisted_);
    return text;
}

void ReaderNotes::AddRow(long long line, const QString &label, const QString &what)
{
    const QString trimmed = label.trimmed();
    Add(line, QStringLiteral("%1: %2 %3%4: %5")
                  .arg(name_, columns_ ? QStringLiteral("sloupec") : QStringLiteral("řádek"))
                  .arg(line)
                  .arg(trimmed.isEmpty() ? QString() : QLatin1Char(' ') + Quoted(trimmed), what));
}

void ReaderNotes::AddRun(long long first, long long last, const QString &firstLabel,
                         const QString &lastLabel, const QString &what)
{
    if (first == last) {
        AddRow(first, firstLabel, what);
        return;
    }
    // A run shows its labels only when both of its ends have one.
    const QString labels = firstLabel.trimmed().isEmpty() || lastLabel.trimmed().isEmpty()
                               ? QString()
                               : QLatin1Char(' ') + Quoted(firstLabel.trimmed()) +
                                     QStringLiteral("–") + Quoted(lastLabel.trimmed());
    Add(first, QStringLiteral("%1: %2 %3–%4%5: %6")
                   .arg(name_, columns_ ? QStringLiteral("sloupce") : QStringLiteral("řádky"))
                   .arg(first)
                   .arg(last)
                   .arg(labels, what));
}

void ReaderNotes::Add(long long line, QString text)
{
    if (notes_.size() < MostKept)
        notes_.emplace_back(line, std::move(text));
    else
        ++unkept_;
}

QStringList ReaderNotes::Texts() const
{
    std::vector<std::pair<long long, QString>> all = notes_;
    // One empty row is named by its line, and several by their LineList text. Either way, the note
    // sorts at the first empty line.
    if (emptyRows_.Count() == 1)
        all.emplace_back(emptyRows_.First(),
                         QStringLiteral("%1:%2: prázdný %3 přeskočen")
                             .arg(name_)
                             .arg(emptyRows_.First())
                             .arg(columns_ ? QStringLiteral("sloupec") : QStringLiteral("řádek")));
    else if (emptyRows_.Count() > 1)
        all.emplace_back(emptyRows_.First(),
                         QStringLiteral("%1: prázdné %2 %3 přeskočeny")
                             .arg(name_,
                                  columns_ ? QStringLiteral("sloupce") : QStringLiteral("řádky"),
                                  emptyRows_.Text()));
    std::stable_sort(all.begin(), all.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList texts;
    for (auto &[line, text] : all)
        texts << text;
    // The notes that were counted but not kept come last, after the sorted ones.
    if (unkept_ > 0)
        texts << QStringLiteral("%1: a %2 dalších poznámek").arg(name_).arg(unkept_);
    return texts;
}
