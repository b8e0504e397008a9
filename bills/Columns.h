#pragma once

#include "bills/SheetRows.h"
#include "model/Usage.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// A caption or a label as the reader compares it: what stands in brackets left out ("(min)",
// "(Kč)"), accents and case aside, every run of other characters than letters and digits one
// space, none at the ends: "T-Mobile, noc (min)" -> "t mobile noc".
[[nodiscard]] QString Folded(QStringView text);
[[nodiscard]] QString FoldedUtf8(std::string_view utf8);

// Where a table's label and its 14 quantities stand, as indexes of a row's cells.
struct Columns {
    int label = -1;                                // -1: no label column
    std::array<int, InputFieldCount> quantities{}; // in the main window's field order
    int width = 0; // the fields of a whole row (without a trailing separator)

    // What stands in the cell at `index`: the label (-1), quantity 0..13, or -2 for nothing.
    [[nodiscard]] int RoleOf(int index) const;
    // The caption of the column at `index` in a message: "popisek", "Oskar, špička", or empty.
    [[nodiscard]] QString CaptionOf(int index) const;
};

// The label at 0 and the quantities after it, or the quantities from 0.
[[nodiscard]] Columns ColumnsByPosition(bool labels);

// What a header names.
struct NamedColumns {
    Columns columns;
    QString leftOut; // "sloupec „Poznámka“ vynechán", "sloupce „Poznámka“, „Kč“ vynechány"
    QString fault;       // what is missing or doubled: "chybí sloupec „Oskar, noční hodiny“"
    int named = 0;       // how many of the 14 quantities it names
    QStringList unknown; // the captions that name nothing, as written
};

// The columns a header names; no value when it names none of the twelve columns of minutes.
[[nodiscard]] std::optional<NamedColumns> ColumnsOfHeader(std::span<const SheetCell> header);

// The documented short form ("mesic;EuS;EuM;…;WAP;SMS", the label's caption optional): every
// caption a short name in its place of the documented order.
[[nodiscard]] bool IsShortFormHeader(std::span<const SheetCell> cells);

// The columns of a choice of roles (bills/ColumnChoice.h); a quantity it leaves out is -1.
[[nodiscard]] Columns ColumnsOfChoice(const std::vector<int> &roles);

// The role of each of a header's columns as far as its captions tell, the rest filled in by the
// documented order where the width fits it: what the user is offered to correct.
[[nodiscard]] std::vector<int> BestReading(std::span<const SheetCell> header);

// Whether a caption names one of the twelve quantities of minutes ("Eurotel špička").
[[nodiscard]] bool NamesQuantity(std::string_view caption);

// The first row that is not empty is a header when it holds no number and some text beyond its
// first cell.
[[nodiscard]] bool IsHeaderRow(std::span<const SheetCell> cells);

// Whether a table read by position has a label column, from a header (`header`) or from its
// first bill. `everyField`: the source gives every field (CSV), so the count of fields tells;
// otherwise a sheet's row has 15 cells or its first cell is a text. No value where a header of
// 15 fields with an empty last one leaves it to the first bill, or where the count of fields
// fits no layout.
enum class LabelColumn { Yes, No, Undecided, Unfit };
[[nodiscard]] LabelColumn LabelsByPosition(std::span<const SheetCell> cells, bool header,
                                           bool everyField);
