#pragma once

#include <QByteArray>

namespace glyphor::FontResourceLayout {

// The layout of a font resource file (.fot), as the font system writes it
// and the face-name reader reads it: the marker at the start, the full name
// from byte 8, the family from byte 1270, both NUL-ended, and the font's path
// after the first 3000 bytes, in which everything the reader reads lies.
inline const QByteArray Marker = QByteArrayLiteral("FONTRES:");
inline constexpr qsizetype FullNameOffset = 8;
inline constexpr qsizetype FamilyOffset = 1270;
inline constexpr qsizetype PathOffset = 3000;
inline constexpr qsizetype ReadWindow = PathOffset;

} // namespace glyphor::FontResourceLayout
