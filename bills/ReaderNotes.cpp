#include "bills/ReaderNotes.h"

#include <algorithm>

void LineList::Add(long long line)
{
    ++count_;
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
    if (unlisted_ > 0)
        text += (unlisted_ <= 4 ? QStringLiteral(" a další %1") : QStringLiteral(" a dalších %1"))
                    .arg(unlisted_);
    return text;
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
    if (emptyRows_.Count() == 1)
        all.emplace_back(
            emptyRows_.First(),
            QStringLiteral("%1:%2: prázdný řádek přeskočen").arg(name_).arg(emptyRows_.First()));
    else if (emptyRows_.Count() > 1)
        all.emplace_back(
            emptyRows_.First(),
            QStringLiteral("%1: prázdné řádky %2 přeskočeny").arg(name_, emptyRows_.Text()));
    std::stable_sort(all.begin(), all.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList texts;
    for (auto &[line, text] : all)
        texts << text;
    if (unkept_ > 0)
        texts << QStringLiteral("%1: a %2 dalších poznámek").arg(name_).arg(unkept_);
    return texts;
}
