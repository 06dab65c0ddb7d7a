#pragma once

#include <QByteArrayView>
#include <QString>

#include <initializer_list>
#include <optional>
#include <vector>

namespace glyphor {

// The names fontconfig gives a face, taken from its sfnt name table the way
// fontconfig does: Windows names first, then Unicode, Macintosh and ISO;
// within a platform the lowest encoding, English before other languages.
struct SfntNames
{
    QString fullName; // name ID 4
    QString family;   // fontconfig's first family: name ID 21, 16, else 1
};

// One record of a font's name table, its text still encoded.
struct SfntNameRecord
{
    quint16 platform = 0;
    quint16 encoding = 0;
    quint16 language = 0;
    quint16 nameId = 0;
    QByteArrayView bytes;
};

// The first usable name among nameIds in the order given for SfntNames: platform by
// platform, each name ID in turn; blanks trimmed; empty when none is.
QString firstSfntName(const std::vector<SfntNameRecord> &records, std::initializer_list<quint16> nameIds);

// The names of the first face of a TrueType or OpenType file (or
// collection) as readSfntNames gives them, read from the file's name table
// with plain reads: no FreeType face and no memory mapping, which cost far
// more than the names when thousands of files are read. nullopt when the
// file is not a scalable sfnt font (no outline tables) or its tables do not
// lie inside it.
std::optional<SfntNames> readSfntNamesOfFile(const QString &path);

} // namespace glyphor
