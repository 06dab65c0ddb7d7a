#pragma once

#include <QByteArray>
#include <QString>

namespace glyphor {

// The two names a font resource file carries.
struct FOTNames
{
    QString typefaceName; // the 40 characters after "FONTRES:", cut at NUL
    QString secondName;   // from byte offset 1270 to 3000, cut at NUL
};

// The reading rule on the first 3000 bytes of a resource file (a shorter
// buffer reads as if padded with NULs). Without the marker, the typeface
// name is the text at positions 8 to 47.
FOTNames ParseFOTNames(const QByteArray &firstBytes);

// Reads path's first 3000 bytes and applies the rule; the second name is
// left in secondName (the caller's hidden text box). Raises RuntimeError when
// the file is missing or unreadable.
QString ReadFOTFaceName(const QString &path, QString &secondName);

// The resource file name for a font file name: its name without the last
// three characters, then ext ("arial.ttf" and "fot" give "arial.fot").
QString ResourceFileName(const QString &fontFileName, const QString &ext = QStringLiteral("fot"));

} // namespace glyphor
