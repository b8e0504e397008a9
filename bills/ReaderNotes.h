#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// Line numbers for a note: runs of neighbours as ranges, the first few listed, the rest counted.
class LineList
{
public:
    void Add(long long line);
    [[nodiscard]] long long Count() const { return count_; }
    [[nodiscard]] long long First() const { return ranges_.front().first; }
    // "14–16, 20, 31 a dalších 12"
    [[nodiscard]] QString Text() const;

private:
    static constexpr std::size_t MaxRanges = 10;
    std::vector<std::pair<long long, long long>> ranges_;
    long long count_ = 0;
    long long unlisted_ = 0;
};

// What the reader left out or doubts, each note at its line, given in the order of the lines.
// Empty rows make one note; the others are kept up to a limit and then counted, so that a file
// of a million summary rows costs no more than a few.
class ReaderNotes
{
public:
    explicit ReaderNotes(QString name) : name_(std::move(name)) {}

    void AddEmptyRow(long long line) { emptyRows_.Add(line); }
    // "vyuctovani.csv: řádek 16 „Průměr“: " + `what`; without the label where it is empty.
    void AddRow(long long line, const QString &label, const QString &what);
    // "vyuctovani.csv: řádky 11–13 „říjen 2025“–„prosinec 2025“: " + `what`.
    void AddRun(long long first, long long last, const QString &firstLabel,
                const QString &lastLabel, const QString &what);
    // A turned table's bills are the sheet's columns: the notes call them so.
    void CallLinesColumns() { columns_ = true; }
    [[nodiscard]] bool LinesAreColumns() const { return columns_; }
    [[nodiscard]] QStringList Texts() const;

private:
    void Add(long long line, QString text);

    static constexpr std::size_t MostKept = 50;
    QString name_;
    LineList emptyRows_;
    std::vector<std::pair<long long, QString>> notes_;
    long long unkept_ = 0;
    bool columns_ = false;
};
