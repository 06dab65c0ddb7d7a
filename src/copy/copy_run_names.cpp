/*
 * Picks the name each file of a copy run gets in its destination, tracking which files the run
 * wrote by identity, and builds numbered names like "Name (2).ext".
 */
#include "copy/copy_run_names.h"

#include <algorithm>

namespace glyphor {

std::optional<QString> CopyRunNames::NameFor(const QString &source, const QString &folder,
                                             const QString &name) const
{
    const QString base = withTrailingSlash(folder);
    for (int n = 1;; ++n) {
        const QString candidate = n == 1 ? name : NumberedFileName(name, n);
        const std::optional<FileIdentity> there = fileIdentity(base + candidate);
        // A name is free when nothing is there or the file there was not written by this run.
        if (!there || std::find(m_written.cbegin(), m_written.cend(), *there) == m_written.cend())
            return candidate;
        // Same content means this run already copied these bytes; otherwise the next number is
        // tried.
        if (sameFileContent(source, base + candidate))
            return std::nullopt;
    }
}

void CopyRunNames::Written(const QString &path)
{
    if (const std::optional<FileIdentity> identity = fileIdentity(path))
        m_written.push_back(*identity);
}

QString NumberedFileName(const QString &name, int n)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = QStringLiteral(" (%1)").arg(n);
    // No dot, or a dot only at the start, puts the number at the end: ".fonts" gives ".fonts (2)".
    if (dot <= 0)
        return name + suffix;
    return name.first(dot) + suffix + name.sliced(dot);
}

} // namespace glyphor
