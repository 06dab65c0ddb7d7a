/*
 * Test helpers that rewrite sfnt font bytes in big-endian form. They read the table count at byte
 * 4 and walk the 16-byte directory records that start at byte 12, each holding a tag, checksum,
 * offset and length. withTableInPlaceOf appends new bytes and repoints a record, while
 * withTableRenamed changes only a tag. collectionOf builds a ttcf file whose face directories
 * point into one shared table area. No checksum is recomputed.
 */
#include "sfnt_builders.h"

namespace glyphor::test {

namespace {

// Reads four bytes at at, high byte first; the caller keeps at+3 inside data.
quint32 get32(const QByteArray &data, qsizetype at)
{
    return (quint32(uchar(data[at])) << 24) | (quint32(uchar(data[at + 1])) << 16)
           | (quint32(uchar(data[at + 2])) << 8) | quint32(uchar(data[at + 3]));
}

quint16 get16(const QByteArray &data, qsizetype at)
{
    return quint16((uchar(data[at]) << 8) | uchar(data[at + 1]));
}

// Writes value high byte first, so 0x00010000 becomes the bytes 00 01 00 00.
void set32(QByteArray &data, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
}

void append32(QByteArray &data, quint32 value)
{
    data.append(4, '\0');
    set32(data, data.size() - 4, value);
}

// Pads with zeros so that the next table appended starts on a four-byte boundary.
void padToFour(QByteArray &data)
{
    while (data.size() % 4 != 0)
        data.append('\0');
}

} // namespace

QByteArray withTableInPlaceOf(const QByteArray &font, const char *oldTag, const char *newTag,
                              const QByteArray &data)
{
    QByteArray result = font;
    const int count = get16(font, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 12 + qsizetype(i) * 16;
        if (font.mid(record, 4) != QByteArray(oldTag))
            continue;
        padToFour(result);
        // The new table starts at the padded end of the font: a 1001-byte font gets three zero
        // bytes and offset 1004.
        const auto offset = quint32(result.size());
        result.append(data);
        result.replace(record, 4, QByteArray(newTag, 4));
        set32(result, record + 8, offset);
        set32(result, record + 12, quint32(data.size()));
        return result;
    }
    return QByteArray();
}

QByteArray withTableRenamed(const QByteArray &font, const char *oldTag, const char *newTag)
{
    // A font shorter than six bytes has no count to read and gives an empty result.
    const int count = font.size() >= 6 ? get16(font, 4) : 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 12 + qsizetype(i) * 16;
        if (font.mid(record, 4) == QByteArray(oldTag, 4))
            return QByteArray(font).replace(record, 4, QByteArray(newTag, 4));
    }
    return QByteArray();
}

QByteArray collectionOf(const QList<QByteArray> &fonts)
{
    // Header, then each face's directory, then the tables.
    QByteArray header("ttcf");
    // Collection version 1.0, then the number of faces.
    append32(header, 0x00010000);
    append32(header, quint32(fonts.size()));
    qsizetype directoriesSize = 0;
    for (const QByteArray &font : fonts)
        directoriesSize += 12 + qsizetype(get16(font, 4)) * 16;
    // Counts one four-byte directory offset per face before they are appended: with two faces, 12
    // + 8 = 20.
    const qsizetype headerSize = header.size() + qsizetype(fonts.size()) * 4;

    QByteArray directories;
    QByteArray tables;
    const qsizetype tablesStart = headerSize + directoriesSize;
    for (const QByteArray &font : fonts) {
        // Where this face's directory starts in the collection.
        append32(header, quint32(headerSize + directories.size()));
        const int count = get16(font, 4);
        QByteArray directory = font.left(12 + qsizetype(count) * 16);
        for (int i = 0; i < count; ++i) {
            const qsizetype record = 12 + qsizetype(i) * 16;
            const quint32 offset = get32(font, record + 8);
            const quint32 length = get32(font, record + 12);
            padToFour(tables);
            // Record offsets become positions in the whole collection; lengths stay as they were.
            set32(directory, record + 8, quint32(tablesStart + tables.size()));
            tables.append(font.mid(offset, length));
        }
        directories.append(directory);
    }
    return header + directories + tables;
}

} // namespace glyphor::test
