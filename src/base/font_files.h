#pragma once

#include <QString>

namespace glyphor {

// The scalable font files the system can install and the program lists,
// previews, prints, finds and copies wherever it speaks of TrueType files:
// TrueType and OpenType fonts and their collections, matched without regard
// to case. The views keep their "TTF" captions.
inline const QString FontFilePattern = QStringLiteral("*.ttf;*.otf;*.ttc;*.otc");

// True when the file name (with or without its folder) has one of the font
// file extensions above.
bool IsFontFileName(const QString &name);

} // namespace glyphor
