#pragma once

#include <QString>

namespace glyphor {

class FontSystem;

// Installs a font file for the user: copies fontPath into fontDir under
// listedName (its own file name, never renamed; a file of that name is
// replaced) and announces the change, which brings fontconfig's cache of
// the folder up to date so that other programs see the font. Raises
// RuntimeError when the copy fails (nothing is announced then).
void AddFontToSystem(FontSystem &fonts, const QString &fontDir, const QString &fontPath,
                     const QString &listedName);

// The status line after an install.
QString FontAddedText(const QString &typefaceName);

} // namespace glyphor
