#pragma once

#include "bills/BillsError.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <optional>
#include <vector>

// What a column of a bills table holds, as the user names it: the label, one of the 14
// quantities in the main window's field order, or nothing.
inline constexpr int LabelRole = -1;
inline constexpr int NoRole = -2;

// The short names people type: "mesic" (the label), "EuS" … "TeN", "WAP", "SMS", and "-" for
// a column left out.
[[nodiscard]] QString ShortName(int role);
// A short name as typed, case aside; no value for anything else.
[[nodiscard]] std::optional<int> RoleOfShortName(QStringView name);

// The roles of a table's columns from the first, as the user chose them (a column beyond the
// last named is left out).
struct ColumnChoice {
    std::vector<int> roles;
    // "mesic,EuS,EuM,…"
    [[nodiscard]] QString Text() const;
    // Every quantity once, the label at most once.
    [[nodiscard]] bool Complete() const;
};

// "mesic,EuS,-,…" read; on a fault no value and `fault` says what is wrong in Czech.
[[nodiscard]] std::optional<ColumnChoice> ParseColumnChoice(const QString &text, QString &fault);

// The first rows of a sheet as the reader found them, to show the user what was read: the
// header's captions (one per column, the two rows of a two-row header combined), the roles the
// reader gave the columns (its best reading where it could not place them) and the texts of the
// first rows below the header.
struct SheetPreview {
    QStringList captions;
    std::vector<int> roles;
    std::vector<QStringList> rows;
    // The header's captions as one key ("Měsíc|Eurotel špička|…"), to remember a choice by;
    // empty without a header.
    [[nodiscard]] QString Key() const
    {
        const bool none = std::all_of(captions.begin(), captions.end(),
                                      [](const QString &caption) { return caption.isEmpty(); });
        return none ? QString() : captions.join(QLatin1Char('|'));
    }
};

// A header whose captions the reader cannot place: the message names them, the preview holds
// the reader's best reading for the user to correct.
class ColumnsUnplaced : public BillsError
{
public:
    ColumnsUnplaced(QString message, long long line, SheetPreview preview)
        : BillsError(std::move(message), line, 0), preview_(std::move(preview))
    {
    }
    [[nodiscard]] const SheetPreview &Preview() const { return preview_; }

private:
    SheetPreview preview_;
};
