#pragma once

#include <QString>

#include <optional>

namespace glyphor {

class Dialogs;
class FontSystem;

// What installing a font file came to.
enum class AddFontResult {
    Added,    // copied into the font folder
    Kept,     // the font folder holds the very same file already
    Declined, // the user kept the different file of that name
};

// Installs a font file for the user: copies fontPath into fontDir under
// listedName (its own file name, never renamed) and announces the change,
// which brings fontconfig's cache of the folder up to date so that other
// programs see the font. A different file of that name in fontDir is
// replaced only when the user says so (Yes/No, No the default); a file with
// the same bytes is left as it is. Raises RuntimeError when the copy fails
// (nothing is announced then).
AddFontResult AddFontToSystem(FontSystem &fonts, Dialogs &dialogs, const QString &fontDir,
                              const QString &fontPath, const QString &listedName, const QString &crLf);

// The question before a different file of the same name is replaced.
QString ReplaceFontQuestion(const QString &installedPath, const QString &fontPath, const QString &crLf);

// The typeface of the font file the preview shows, from the resource the
// preview made of it; nullopt when there is none of that file (the preview
// could not show it: it is no usable font).
std::optional<QString> ShownFontTypeface(const QString &resourcePath, const QString &fontPath);

// The report when the file shown is no usable font and nothing was added.
QString NotAFontText(const QString &fontPath);

// The status line after an install.
QString FontAddedText(const QString &typefaceName);

} // namespace glyphor
