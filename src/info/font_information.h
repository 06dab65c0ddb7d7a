#pragma once

#include <QLocale>
#include <QString>

#include <vector>

namespace glyphor {

class FontInfoSource;
struct FontFaceInfo;

// One line of the Font Information dialog: its caption without the colon
// and its text; long ones get a box of several lines.
struct InfoField
{
    QString name;
    QString value;
    bool multiLine = false;
};

// One face as the dialog shows it: its row in the list of faces and its
// fields, or for a face that cannot be read only the file's path and size
// and a note.
struct InfoFace
{
    QString label;
    std::vector<InfoField> fields;
    bool readable = false;
    QString path;
};

// The note shown for a face that cannot be read.
QString CannotReadText();

// The format line: "TrueType" or "OpenType with PostScript outlines", then
// ", face n of m of a collection" and ", variable: ..." with each axis.
QString FormatText(const FontFaceInfo &face, const QLocale &locale);

// "759,720 bytes (742 kB)"; empty when the size is not known.
QString SizeText(qint64 bytes, const QLocale &locale);

// The fields of a face in the dialog's order.
std::vector<InfoField> InfoFields(const FontFaceInfo &face, const QLocale &locale);

// The fields every face is shown with, in order, their values empty.
std::vector<InfoField> InfoFieldNames();

// The faces of a font file: each face of a collection, else the file's one
// face (also when it cannot be read).
std::vector<InfoFace> FacesOfFontFile(FontInfoSource &source, const QString &path,
                                      const QLocale &locale);

// The faces of an installed typeface as fontconfig lists them under that
// name (its first family, compared without regard to case): upright before
// slanted, then nearest to normal width and regular weight first, then by
// file and face. Empty when it lists none.
std::vector<InfoFace> FacesOfTypeface(FontInfoSource &source, const QString &typeface,
                                      const QLocale &locale);

// All fields as plain text, one "Name: value" line each (line breaks inside
// a value become blanks, so every field stays one line), each line ended by
// a line feed; for a face that cannot be read, its path, size and the note.
QString InfoClipboardText(const InfoFace &face);

} // namespace glyphor
