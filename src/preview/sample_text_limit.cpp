/*
 * Cuts sample texts to SampleTextLimit characters without splitting a surrogate pair, and finds
 * runs without a line-breaking space that are long enough to need wrapping anywhere instead of at
 * word boundaries.
 */
#include "preview/sample_text_limit.h"

namespace glyphor {

QString LimitedSampleText(const QString &text)
{
    if (text.size() <= SampleTextLimit)
        return text;
    qsizetype end = SampleTextLimit;
    // When the last kept character is a high surrogate, only SampleTextLimit - 1 characters are
    // kept, so its pair is not split.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

bool HasLongUnbrokenRun(QStringView text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        // No-break spaces do not break a line.
        const bool breaks = c.isSpace() && c != QChar(0x00A0) && c != QChar(0x2007)
                            && c != QChar(0x202F);
        // Any breaking white space resets the count, so 1001 letters in a row give true and 1000
        // do not.
        run = breaks ? 0 : run + 1;
        if (run > LongestWordWrapRun)
            return true;
    }
    return false;
}

} // namespace glyphor
