#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

namespace glyphor::test {

// One record of a font's name table; text in the record's own encoding.
struct NameRecord
{
    quint16 platform = 3;
    quint16 encoding = 1;
    quint16 language = 0x409;
    quint16 nameId = 1;
    QByteArray text;
};

QByteArray utf16BE(const QString &text);

// A Windows (Unicode) record, US English unless language says otherwise.
NameRecord windowsName(quint16 nameId, const QString &text, quint16 language = 0x409);

// A Macintosh Roman record.
NameRecord macName(quint16 nameId, const QByteArray &macRoman);

// The bytes of a font package's file.
QByteArray readFontFile(const QString &path);

// A copy of the font file source with its name table replaced by records:
// the new table is appended and the table directory points at it; every
// other byte stays as it was.
QByteArray withNameTable(const QString &source, const std::vector<NameRecord> &records);

// A copy of the font file source that is the family `family` alone: family,
// subfamily "Regular", full name and PostScript name in Windows records.
// Such a copy, made in a temporary folder from a real font, stands for a
// font of any name without a font file of unknown origin.
QByteArray withFamily(const QString &source, const QString &family);

// A copy of the font file source re-laid with recordCount table records
// and no name table: its other tables, then empty tables of made-up tags
// that sort after every real one. With 65,535 records the directory is
// full, and a name table added to it no longer fits.
QByteArray withoutNamesInTableRecords(const QString &source, int recordCount);

// A font collection (.ttc) of the given font files, in that order: each
// face's table directory copied after the collection's header, its tables'
// offsets moved to where the file's bytes now lie.
QByteArray collectionOf(const QStringList &paths);

// Which face is drawn: the advances of a sample's glyphs, unhinted at
// 64 pixels, in the face Qt selects for font (its family, bold and italic)
// and in a font file itself, read apart from any font database. Equal
// advances for a text of many letters tell one face of a family from
// another (Light, Condensed, Bold, ...).
std::vector<qreal> drawnAdvances(const QFont &font);
std::vector<qreal> fileAdvances(const QString &fontPath);

// The same sample's glyphs drawn side by side, unhinted at 64 pixels, each
// at its own advance: in the face Qt selects for font, and by the font file
// itself. Equal images tell that the face drawn is the file's, outline for
// outline.
QImage drawnGlyphs(const QFont &font);
QImage fileGlyphs(const QString &fontPath);

} // namespace glyphor::test

// Shows an image in GoogleTest's failure messages by its size and how many
// of its pixels are not white.
inline void PrintTo(const QImage &image, std::ostream *out)
{
    qsizetype inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixel(x, y) != 0xFFFFFFFFu ? 1 : 0;
    }
    *out << image.width() << 'x' << image.height() << " image, " << inked << " pixels inked";
}
