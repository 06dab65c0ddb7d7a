#pragma once

#include <QByteArray>
#include <QString>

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

} // namespace glyphor::test
