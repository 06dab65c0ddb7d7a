#pragma once

#include <QString>
#include <QStringView>

namespace glyphor {

// The most characters a sample-text box holds (the classic text box's
// limit). Longer texts are cut to their first SampleTextLimit characters.
inline constexpr qsizetype SampleTextLimit = 65535;

// Text laid out at word boundaries takes time that grows with the square of
// its longest unbroken run; a text with a run longer than this wraps
// anywhere instead, which stays fast at the box's limit.
inline constexpr qsizetype LongestWordWrapRun = 1000;

// text cut to SampleTextLimit characters (never inside a surrogate pair).
QString LimitedSampleText(const QString &text);

// True when text holds a run of more than LongestWordWrapRun characters
// without a blank, tab or line break.
bool HasLongUnbrokenRun(QStringView text);

} // namespace glyphor
