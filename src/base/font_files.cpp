/*
 * Tells whether the last part of a path has one of the font file extensions.
 */
#include "base/font_files.h"

#include "platform/files.h"

namespace glyphor {

bool IsFontFileName(const QString &name)
{
    return matchesPattern(name.mid(name.lastIndexOf(QLatin1Char('/')) + 1), FontFilePattern);
}

} // namespace glyphor
