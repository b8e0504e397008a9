#pragma once

#include "model/RateTable.h"

#include <QString>
#include <cstddef>

// The names under which every text that leaves the program (accessible names, tooltips,
// exports, the command line and its messages) calls a usage field or a rate: one style, a line
// or network first and its band after a comma in lower case.

// "Eurotel, špička", "Telecom, noční hodiny", "WAP", "Počet odeslaných SMS": the caption of
// input field Edit(index+1) and of quantity index+1 of the command line and of a bills file.
[[nodiscard]] QString FieldCaption(std::size_t index);

// "Jiná síť, špička", "SMS": a rate column in words.
[[nodiscard]] QString ColumnCaption(RateColumn column);
// "jiná síť, špička", "SMS": the same after a tariff's name ("Relax, jiná síť, špička").
[[nodiscard]] QString ColumnCaptionInSentence(RateColumn column);
