#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <string_view>

// Number <-> text conversions of the program. Both use one process-wide decimal separator,
// '.' until SetDecimalSeparator is called (start-up takes it from the system locale).

void SetDecimalSeparator(QChar separator);
[[nodiscard]] QChar DecimalSeparator();

// Accepts: optional spaces, optional sign, digits with at most one decimal separator (at least
// one digit in all), optional exponent (E/e, optional sign, digits), optional spaces.
// Anything else, and values beyond the range of a double, raise EConvertError with the message
// "'<text>' is not a valid floating point value". An underflow gives 0.
[[nodiscard]] double StrToFloat(QStringView text);
// The same grammar without an exception: no value for a text that is no number.
[[nodiscard]] std::optional<double> TryStrToFloat(QStringView text);
// ... with a decimal separator of the caller's choice instead of the process-wide one.
[[nodiscard]] std::optional<double> TryStrToFloat(QStringView text, QChar separator);
// ... accepting the process-wide separator, a comma or a point (one of them, at most once), for
// texts that may have been written under another locale.
[[nodiscard]] std::optional<double> TryStrToFloatAnySeparator(QStringView text);

// A number as a file of other programs writes it, in UTF-8: the grammar above with a decimal
// comma or a point (not both), and the whole part's digits grouped by threes with a space, a
// no-break space or a narrow no-break space ("1 120,5"; "1 12" and "1234 567" are no numbers).
struct FileNumber {
    enum class Form { NotNumber, Number, OutOfRange } form = Form::NotNumber;
    double value = 0.0;
    char mark = 0;    // the decimal mark written, 0 for none
    int decimals = 0; // the places written after the mark, less the exponent: its precision
};
[[nodiscard]] FileNumber ReadFileNumber(std::string_view utf8);

using FloatBuffer = std::array<char, 32>;
// FloatToStr's text with a decimal point, whatever the process-wide separator: the same 15
// significant digits for files other programs read. Written into `buffer`.
[[nodiscard]] std::string_view FormatFloat(double value, FloatBuffer &buffer);
// The length of FormatFloat's text, for aligning columns: most numbers need no text for it.
[[nodiscard]] std::size_t FormatFloatLength(double value);

// General format with at most 15 significant digits, trailing zeros dropped, no thousands
// separator, the current decimal separator; scientific ("1,5E-7") outside fixed range.
[[nodiscard]] QString FloatToStr(double value);
