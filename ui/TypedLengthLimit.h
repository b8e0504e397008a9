#pragma once

class QLineEdit;

inline constexpr int TypedLengthLimit = 5;

// Lets the user type, paste, drop or compose at most `limit` characters into the field, while
// text set by the program (setText) is never cut. A field holding a longer text accepts no
// further character until the user shortens it.
void LimitTypedLength(QLineEdit *field, int limit = TypedLengthLimit);
