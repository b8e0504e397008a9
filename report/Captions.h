#pragma once

#include "model/RateTable.h"
#include "model/Usage.h"

#include <QString>
#include <cstddef>
#include <string_view>

// The names under which every text that leaves the program (accessible names, tooltips,
// exports, the command line and its messages) calls a usage field or a rate: one style, a line
// or network first and its band after a comma in lower case.

// The captions of the main window's grid (UTF-8): "Eurotel" ... "Počet odeslaných SMS"
// down, "Špička", "Mimo špičku", "Noční hodiny" across.
[[nodiscard]] std::string_view Caption(UsageLine line);
[[nodiscard]] std::string_view Caption(Band band);

// The settings window's captions of a rate column (UTF-8): its group, "Vlastní síť", "Jiná síť"
// or "Pevná síť" (empty for WAP and SMS), and its own, "Špička", "Mimo špičku", "Noc", "WAP",
// "SMS".
[[nodiscard]] std::string_view NetworkCaption(RateColumn column);
[[nodiscard]] std::string_view BandCaption(RateColumn column);

// "Eurotel, špička", "Telecom, noční hodiny", "WAP", "Počet odeslaných SMS": the caption of
// input field Edit(index+1) and of quantity index+1 of the command line and of a bills file.
[[nodiscard]] QString FieldCaption(std::size_t index);

// "Jiná síť, špička", "SMS": a rate column in words.
[[nodiscard]] QString ColumnCaption(RateColumn column);
// "jiná síť, špička", "SMS": the same after a tariff's name ("Relax, jiná síť, špička").
[[nodiscard]] QString ColumnCaptionInSentence(RateColumn column);
// "Jiná síť" -> "jiná síť": a caption or name with a capital first letter, inside a sentence.
[[nodiscard]] QString LowerFirst(const QString &text);
