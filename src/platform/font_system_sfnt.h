#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace glyphor {

// The most tables an sfnt font can list: its table count is 16 bits wide.
inline constexpr quint32 MaxSfntTables = 0xFFFF;

// Face faceIndex of a font file or collection as a font file of its own in
// which every family name (name IDs 1, 4, 16, 18 and 21, in every platform
// and language) is replaced by family; the style names, the PostScript name
// and all other tables are kept. Empty when data is not a well-formed sfnt
// font, has no such face or has no font header ('head', or 'bhed' in a font
// of bitmaps alone), without which FreeType would not read the new names. A
// family registered from the result is this face
// alone, whatever other fonts share its own family name. Empty also when
// the new font would not fit the format: a face already listing
// MaxSfntTables tables other than its name table.
QByteArray sfntWithFamily(QByteArrayView data, int faceIndex, const QString &family);

// The same for the font file open in file, read table by table straight
// into the new font. Empty also when the file ends before a table does (a
// file cut short while it is read).
QByteArray sfntFileWithFamily(QFile &file, int faceIndex, const QString &family);

} // namespace glyphor
