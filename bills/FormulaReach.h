#pragma once

#include <QString>
#include <QStringView>
#include <limits>

// Which rows of its own sheet a formula's references reach, told apart from the row it stands
// in: a "Celkem" row's =SUM(B2:B13) reaches other rows, a bill's =B5*60 only its own.
struct FormulaReach {
    static constexpr long long None = std::numeric_limits<long long>::max();
    // Rows named absolutely ($5, or any row of an OpenDocument formula).
    long long first = None;
    long long last = 0;
    // Rows relative to the formula's own row (an Office Open XML formula shared down a column).
    long long firstOffset = None;
    long long lastOffset = std::numeric_limits<long long>::min();
    // A name (a named range, a structured reference) whose rows are not known: taken as other rows,
    // since a bill's quantity computed from a range is rarer than a sum over one.
    bool unknown = false;

    [[nodiscard]] bool OverOtherRows(long long row) const;
    void AddRows(long long from, long long to);
    void AddOffsets(long long from, long long to);
};

// An OpenDocument formula, "of:=SUM([.B2:.B13])"; references to other sheets than `sheet`, or to
// other files, do not count.
[[nodiscard]] FormulaReach OdsFormulaReach(QStringView formula, QStringView sheet);

// An Office Open XML formula, "SUM(B2:B13)", written in row `row` of sheet `sheet`: a reference
// with $ before its row is absolute, one without relative to `row`.
[[nodiscard]] FormulaReach A1FormulaReach(QStringView formula, long long row, QStringView sheet);
