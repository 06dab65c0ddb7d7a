/*
 * Reads numbers from text and tidies it. Val and IsNumeric share one scanner that measures the
 * number at a position, so both accept the same forms.
 */
#include "base/conversions.h"

#include <cmath>
#include <limits>

namespace glyphor {

namespace {

// Length of the number that starts at position start, 0 when none does.
qsizetype numberLength(const QString &text, qsizetype start)
{
    // Only ASCII digits count, and digits before and after the point are counted together: "+" or
    // "." gives 0, ".4" gives 2. An exponent is taken only with a digit, so "-3.5e2x" gives 6 but
    // "2e+" gives 1.
    qsizetype i = start;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        const qsizetype expStart = j;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128)
            ++j;
        if (j > expStart)
            i = j;
    }
    return i - start;
}

qsizetype skipBlanks(const QString &text, qsizetype i)
{
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    return i;
}

} // namespace

double Val(const QString &text)
{
    const qsizetype start = skipBlanks(text, 0);
    const qsizetype length = numberLength(text, start);
    if (length == 0)
        return 0.0;
    bool ok = false;
    const double value = text.mid(start, length).toDouble(&ok);
    // A failed conversion, or an overflow such as "1e999", gives 0.
    return ok && std::isfinite(value) ? value : 0.0;
}

bool IsNumeric(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    // The number must fill the trimmed text: "12abc" is false.
    return numberLength(trimmed, 0) == trimmed.size();
}

QString Trim(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == u' ')
        ++start;
    while (end > start && text.at(end - 1) == u' ')
        --end;
    return text.sliced(start, end - start);
}

int RoundHalfEven(double value)
{
    // nearbyint rounds in the current rounding mode, which by default sends halves to the even
    // neighbour. The negated tests below also send NaN to the int minimum, and values outside the
    // int range are clamped.
    const double rounded = std::nearbyint(value);
    if (!(rounded > -2147483648.0))
        return std::numeric_limits<int>::min();
    if (!(rounded < 2147483647.0))
        return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

} // namespace glyphor
