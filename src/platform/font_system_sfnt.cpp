#include "platform/font_system_sfnt.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <tuple>
#include <vector>

namespace glyphor {

namespace {

// Name IDs, platform, encoding and language of the sfnt name table.
constexpr quint16 NameFamily = 1;
constexpr quint16 NameFullName = 4;
constexpr quint16 NameTypographicFamily = 16;
constexpr quint16 NameMacFullName = 18;
constexpr quint16 NameWwsFamily = 21;
constexpr quint16 PlatformWindows = 3;
constexpr quint16 EncodingUnicodeBmp = 1;
constexpr quint16 LanguageUsEnglish = 0x409;

quint32 readBE32(const uchar *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

quint16 readBE16(const uchar *p)
{
    return quint16((quint16(p[0]) << 8) | quint16(p[1]));
}

void appendBE16(QByteArray &to, quint16 value)
{
    to.append(char(value >> 8));
    to.append(char(value & 0xFF));
}

void writeBE16(uchar *to, quint16 value)
{
    to[0] = uchar(value >> 8);
    to[1] = uchar(value & 0xFF);
}

void writeBE32(uchar *to, quint32 value)
{
    writeBE16(to, quint16(value >> 16));
    writeBE16(to + 2, quint16(value & 0xFFFF));
}

// The checksum of a table padded with zeros to whole words.
quint32 paddedChecksum(const uchar *table, quint64 paddedLength)
{
    quint32 sum = 0;
    for (quint64 i = 0; i < paddedLength; i += 4)
        sum += readBE32(table + i);
    return sum;
}

bool isFamilyNameId(quint16 nameId)
{
    return nameId == NameFamily || nameId == NameFullName
           || nameId == NameTypographicFamily || nameId == NameMacFullName
           || nameId == NameWwsFamily;
}

struct NameRecord
{
    quint16 platform = 0;
    quint16 encoding = 0;
    quint16 language = 0;
    quint16 nameId = 0;
    QByteArrayView text;
};

// The name table's count, storage offset and string offsets are 16 bits
// wide, and the storage follows the records: at most this many records,
// with at most this many bytes of strings.
constexpr qsizetype MaxNameRecords = (0xFFFF - 6) / 12;
constexpr qsizetype MaxNameStorage = 0xFFFF;

// The name table of old without its family names, with family as the
// family and full name (Windows, Unicode, US English). Records that point
// outside the table, and language-tag records, are left out, and so are
// those that no longer fit (the new family's always do).
QByteArray nameTableWithFamily(QByteArrayView old, const QString &family)
{
    QByteArray familyText;
    for (const QChar c : family)
        appendBE16(familyText, c.unicode());
    std::vector<NameRecord> records;
    for (const quint16 nameId : {quint16(NameFamily), quint16(NameFullName)})
        records.push_back({PlatformWindows, EncodingUnicodeBmp, LanguageUsEnglish,
                           nameId, QByteArrayView(familyText)});
    qsizetype storage = 2 * familyText.size();

    const auto *bytes = reinterpret_cast<const uchar *>(old.data());
    if (old.size() >= 6) {
        const qsizetype count = readBE16(bytes + 2);
        const qsizetype oldStorage = readBE16(bytes + 4);
        for (qsizetype i = 0; i < count && 6 + (i + 1) * 12 <= old.size(); ++i) {
            if (qsizetype(records.size()) == MaxNameRecords)
                break;
            const uchar *record = bytes + 6 + i * 12;
            NameRecord name{readBE16(record), readBE16(record + 2), readBE16(record + 4),
                            readBE16(record + 6), {}};
            const qsizetype length = readBE16(record + 8);
            const qsizetype start = oldStorage + readBE16(record + 10);
            if (isFamilyNameId(name.nameId) || name.language >= 0x8000 || start + length > old.size())
                continue;
            // Whatever order the records take, every string then begins
            // at a 16-bit offset.
            if (storage + length > MaxNameStorage)
                continue;
            name.text = old.sliced(start, length);
            records.push_back(name);
            storage += length;
        }
    }
    std::stable_sort(records.begin(), records.end(), [](const NameRecord &a, const NameRecord &b) {
        return std::tie(a.platform, a.encoding, a.language, a.nameId)
               < std::tie(b.platform, b.encoding, b.language, b.nameId);
    });

    QByteArray table;
    QByteArray strings;
    appendBE16(table, 0);
    appendBE16(table, quint16(records.size()));
    appendBE16(table, quint16(6 + 12 * records.size()));
    for (const NameRecord &record : records) {
        appendBE16(table, record.platform);
        appendBE16(table, record.encoding);
        appendBE16(table, record.language);
        appendBE16(table, record.nameId);
        appendBE16(table, quint16(record.text.size()));
        appendBE16(table, quint16(strings.size()));
        strings.append(record.text);
    }
    return table + strings;
}

// Reads length bytes at offset of a font into to; false when they are not
// all there.
using ReadAt = std::function<bool(quint64 offset, char *to, quint64 length)>;

// sfntWithFamily over a font of size bytes read through read: each table is
// read once, straight into its place in the new font.
constexpr quint32 headTag = 0x68656164u; // 'head'
constexpr quint32 bhedTag = 0x62686564u; // 'bhed', the header of bitmap-only fonts
constexpr quint32 glyfTag = 0x676C7966u; // 'glyf'
constexpr quint32 cffTag = 0x43464620u;  // 'CFF '
constexpr quint32 cff2Tag = 0x43464632u; // 'CFF2'
constexpr quint64 MinHeaderLength = 54;

QByteArray withFamily(quint64 size, const ReadAt &read, int faceIndex, const QString &family)
{
    if (size < 12 || faceIndex < 0)
        return QByteArray();
    uchar word[4];
    const auto readBE32At = [&](quint64 offset, quint32 &value) {
        if (offset + 4 > size || !read(offset, reinterpret_cast<char *>(word), 4))
            return false;
        value = readBE32(word);
        return true;
    };
    quint32 tag = 0;
    if (!readBE32At(0, tag))
        return QByteArray();
    quint64 directory = 0;
    if (tag == 0x74746366u) { // 'ttcf'
        quint32 faces = 0;
        quint32 start = 0;
        if (size < 16 || !readBE32At(8, faces) || quint64(faceIndex) >= faces
            || 12 + 4 * (quint64(faceIndex) + 1) > size || !readBE32At(12 + 4 * quint64(faceIndex), start))
            return QByteArray();
        directory = start;
    } else if (faceIndex != 0) {
        return QByteArray();
    }
    if (directory + 12 > size)
        return QByteArray();
    uchar header[12];
    if (!read(directory, reinterpret_cast<char *>(header), 12))
        return QByteArray();
    // The face's own version heads the new font: only a font's will do (a
    // face of a collection can point at the collection's header).
    const quint32 version = readBE32(header);
    if (version != 0x00010000u && version != 0x74727565u && version != 0x4F54544Fu) // 'true', 'OTTO'
        return QByteArray();
    const quint64 tableCount = readBE16(header + 4);
    if (tableCount == 0 || directory + 12 + tableCount * 16 > size)
        return QByteArray();
    std::vector<uchar> records(tableCount * 16);
    if (!read(directory + 12, reinterpret_cast<char *>(records.data()), records.size()))
        return QByteArray();

    struct Table
    {
        quint32 tag = 0;
        quint64 offset = 0; // in the font read; the name table is made anew
        quint64 length = 0;
    };
    std::vector<Table> tables;
    tables.reserve(tableCount + 1);
    QByteArray oldNames;
    bool haveNames = false;
    bool haveHead = false;
    bool haveBitmapHead = false;
    bool haveOutlines = false;
    const quint32 nameTag = 0x6E616D65u; // 'name'
    for (quint64 i = 0; i < tableCount; ++i) {
        const uchar *record = records.data() + i * 16;
        const quint32 tableTag = readBE32(record);
        const quint64 offset = readBE32(record + 8);
        const quint64 length = readBE32(record + 12);
        if (offset > size || length > size - offset)
            return QByteArray();
        if (tableTag == headTag && length >= MinHeaderLength)
            haveHead = true;
        else if (tableTag == bhedTag && length >= MinHeaderLength)
            haveBitmapHead = true;
        else if (tableTag == glyfTag || tableTag == cffTag || tableTag == cff2Tag)
            haveOutlines = true;
        if (tableTag == nameTag) {
            // A second name table is left out with the first.
            if (haveNames)
                continue;
            haveNames = true;
            oldNames.resize(qsizetype(length));
            if (!read(offset, oldNames.data(), length))
                return QByteArray();
        } else {
            tables.push_back({tableTag, offset, length});
        }
    }
    // FreeType reads an sfnt's name table only when the font has its header
    // ('bhed' stands for it in a font of bitmaps alone); without one it
    // opens a CFF font by the CFF's own names, so a face renamed here would
    // be known by its old family (or none) and could stand for an installed
    // font.
    if (!haveHead && !(haveBitmapHead && !haveOutlines))
        return QByteArray();
    // The table count is 16 bits wide: a directory already full of other
    // tables has no room for the name table. Each table is copied apart,
    // so tables that overlap would make the copy larger than the file.
    if (tables.size() + 1 > MaxSfntTables)
        return QByteArray();
    quint64 copied = 0;
    for (const Table &table : tables)
        copied += table.length;
    if (copied > size)
        return QByteArray();
    const QByteArray names = nameTableWithFamily(oldNames, family);
    tables.push_back({nameTag, 0, quint64(names.size())});
    std::sort(tables.begin(), tables.end(),
              [](const Table &a, const Table &b) { return a.tag < b.tag; });

    const auto count = quint16(tables.size());
    quint16 entrySelector = 0;
    while ((2u << entrySelector) <= count)
        ++entrySelector;
    const auto searchRange = quint16((1u << entrySelector) * 16);

    quint64 total = 12 + 16 * quint64(count);
    for (const Table &table : tables)
        total += (table.length + 3) / 4 * 4;
    if (total > quint64(std::numeric_limits<quint32>::max())
        || total > quint64(std::numeric_limits<qsizetype>::max()))
        return QByteArray();
    QByteArray font(qsizetype(total), Qt::Uninitialized);
    auto *out = reinterpret_cast<uchar *>(font.data());
    std::copy(header, header + 4, out);
    writeBE16(out + 4, count);
    writeBE16(out + 6, searchRange);
    writeBE16(out + 8, entrySelector);
    writeBE16(out + 10, quint16(count * 16 - searchRange));
    quint64 offset = 12 + 16 * quint64(count);
    uchar *entry = out + 12;
    for (const Table &table : tables) {
        uchar *content = out + offset;
        if (table.tag == nameTag)
            std::copy(names.cbegin(), names.cend(), reinterpret_cast<char *>(content));
        else if (!read(table.offset, reinterpret_cast<char *>(content), table.length))
            return QByteArray();
        const quint64 padded = (table.length + 3) / 4 * 4;
        std::fill(content + table.length, content + padded, uchar(0));
        writeBE32(entry, table.tag);
        writeBE32(entry + 4, paddedChecksum(content, padded));
        writeBE32(entry + 8, quint32(offset));
        writeBE32(entry + 12, quint32(table.length));
        entry += 16;
        offset += padded;
    }
    return font;
}

} // namespace

QByteArray sfntWithFamily(QByteArrayView data, int faceIndex, const QString &family)
{
    const auto size = quint64(data.size());
    return withFamily(
        size,
        [&](quint64 offset, char *to, quint64 length) {
            if (offset > size || length > size - offset)
                return false;
            std::copy_n(data.data() + offset, length, to);
            return true;
        },
        faceIndex, family);
}

QByteArray sfntFileWithFamily(QFile &file, int faceIndex, const QString &family)
{
    const qint64 size = file.size();
    if (size <= 0)
        return QByteArray();
    return withFamily(
        quint64(size),
        [&](quint64 offset, char *to, quint64 length) {
            if (!file.seek(qint64(offset)))
                return false;
            quint64 done = 0;
            while (done < length) {
                const qint64 got = file.read(to + done, qint64(length - done));
                if (got <= 0)
                    return false;
                done += quint64(got);
            }
            return true;
        },
        faceIndex, family);
}

} // namespace glyphor
