#pragma once

#include <QString>

namespace glyphor {

// The leading number of a text: blanks skipped, digits with an optional sign
// and decimal point (and exponent); 0 when the text does not start with one.
// "12abc" gives 12, ".4" gives 0.4, "ab" gives 0.
double Val(const QString &text);

// True when the whole text, blanks around it aside, is a number.
bool IsNumeric(const QString &text);

// The text without its leading and trailing spaces; other white space (line
// breaks, tabs) is text.
QString Trim(const QString &text);

// Rounds to the nearest whole number, halves to the even neighbour
// (1.5 gives 2, 2.5 gives 2).
int RoundHalfEven(double value);

} // namespace glyphor
