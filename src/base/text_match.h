#pragma once

#include <QString>
#include <QStringList>

namespace glyphor {

// The lists' case-blind comparison: simple case folding, the same on every
// machine whatever the user's language settings. Two texts are equal
// ignoring case exactly when their keys are equal.
inline QString CaseBlindKey(const QString &text)
{
    return text.toCaseFolded();
}

inline bool EqualIgnoringCase(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// The list boxes' exact-match search: the index of the first entry equal to
// text as a whole, ignoring case; -1 when none is.
inline int FindStringExact(const QStringList &entries, const QString &text)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (EqualIgnoringCase(entries.at(i), text))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace glyphor
