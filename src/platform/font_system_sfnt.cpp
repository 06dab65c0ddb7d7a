#include "platform/font_system_sfnt.h"

#include <algorithm>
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

void appendBE32(QByteArray &to, quint32 value)
{
    appendBE16(to, quint16(value >> 16));
    appendBE16(to, quint16(value & 0xFFFF));
}

quint32 tableChecksum(QByteArrayView table)
{
    quint32 sum = 0;
    const auto *bytes = reinterpret_cast<const uchar *>(table.data());
    const qsizetype whole = table.size() / 4 * 4;
    for (qsizetype i = 0; i < whole; i += 4)
        sum += readBE32(bytes + i);
    if (whole < table.size()) {
        uchar last[4] = {0, 0, 0, 0};
        std::copy(bytes + whole, bytes + table.size(), last);
        sum += readBE32(last);
    }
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

// The name table of old without its family names, with family as the
// family and full name (Windows, Unicode, US English). Records that point
// outside the table, and language-tag records, are left out.
QByteArray nameTableWithFamily(QByteArrayView old, const QString &family)
{
    std::vector<NameRecord> records;
    const auto *bytes = reinterpret_cast<const uchar *>(old.data());
    if (old.size() >= 6) {
        const qsizetype count = readBE16(bytes + 2);
        const qsizetype storage = readBE16(bytes + 4);
        for (qsizetype i = 0; i < count && 6 + (i + 1) * 12 <= old.size(); ++i) {
            const uchar *record = bytes + 6 + i * 12;
            NameRecord name{readBE16(record), readBE16(record + 2), readBE16(record + 4),
                            readBE16(record + 6), {}};
            const qsizetype length = readBE16(record + 8);
            const qsizetype start = storage + readBE16(record + 10);
            if (isFamilyNameId(name.nameId) || name.language >= 0x8000 || start + length > old.size())
                continue;
            name.text = old.sliced(start, length);
            records.push_back(name);
        }
    }
    QByteArray familyText;
    for (const QChar c : family)
        appendBE16(familyText, c.unicode());
    for (const quint16 nameId : {quint16(NameFamily), quint16(NameFullName)})
        records.push_back({PlatformWindows, EncodingUnicodeBmp, LanguageUsEnglish,
                           nameId, QByteArrayView(familyText)});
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
        // String offsets are 16-bit; what no longer fits is left out.
        if (strings.size() + record.text.size() > 0xFFFF)
            continue;
        appendBE16(table, record.platform);
        appendBE16(table, record.encoding);
        appendBE16(table, record.language);
        appendBE16(table, record.nameId);
        appendBE16(table, quint16(record.text.size()));
        appendBE16(table, quint16(strings.size()));
        strings.append(record.text);
    }
    // The count must match the records actually written.
    const quint16 written = quint16((table.size() - 6) / 12);
    table[2] = char(written >> 8);
    table[3] = char(written & 0xFF);
    table[4] = char((6 + 12 * written) >> 8);
    table[5] = char((6 + 12 * written) & 0xFF);
    return table + strings;
}

} // namespace

QByteArray sfntWithFamily(QByteArrayView data, int faceIndex, const QString &family)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.data());
    const auto size = quint64(data.size());
    if (size < 12 || faceIndex < 0)
        return QByteArray();
    quint64 directory = 0;
    if (readBE32(bytes) == 0x74746366u) { // 'ttcf'
        if (size < 16 || quint64(faceIndex) >= readBE32(bytes + 8)
            || 12 + 4 * (quint64(faceIndex) + 1) > size)
            return QByteArray();
        directory = readBE32(bytes + 12 + 4 * quint64(faceIndex));
    } else if (faceIndex != 0) {
        return QByteArray();
    }
    if (directory + 12 > size)
        return QByteArray();
    const quint64 tableCount = readBE16(bytes + directory + 4);
    if (tableCount == 0 || directory + 12 + tableCount * 16 > size)
        return QByteArray();

    struct Table
    {
        quint32 tag = 0;
        QByteArrayView content;
    };
    std::vector<Table> tables;
    tables.reserve(tableCount + 1);
    QByteArrayView oldNames;
    const quint32 nameTag = 0x6E616D65u; // 'name'
    for (quint64 i = 0; i < tableCount; ++i) {
        const uchar *record = bytes + directory + 12 + i * 16;
        const quint32 tag = readBE32(record);
        const quint64 offset = readBE32(record + 8);
        const quint64 length = readBE32(record + 12);
        if (offset > size || length > size - offset)
            return QByteArray();
        const QByteArrayView content = data.sliced(qsizetype(offset), qsizetype(length));
        if (tag == nameTag)
            oldNames = content;
        else
            tables.push_back({tag, content});
    }
    const QByteArray names = nameTableWithFamily(oldNames, family);
    tables.push_back({nameTag, QByteArrayView(names)});
    std::sort(tables.begin(), tables.end(),
              [](const Table &a, const Table &b) { return a.tag < b.tag; });

    const auto count = quint16(tables.size());
    quint16 entrySelector = 0;
    while ((2u << entrySelector) <= count)
        ++entrySelector;
    const auto searchRange = quint16((1u << entrySelector) * 16);

    QByteArray font;
    qsizetype total = 12 + 16 * qsizetype(count);
    for (const Table &table : tables)
        total += (table.content.size() + 3) / 4 * 4;
    font.reserve(total);
    font.append(data.sliced(qsizetype(directory), 4));
    appendBE16(font, count);
    appendBE16(font, searchRange);
    appendBE16(font, entrySelector);
    appendBE16(font, quint16(count * 16 - searchRange));
    quint32 offset = 12 + 16 * quint32(count);
    for (const Table &table : tables) {
        appendBE32(font, table.tag);
        appendBE32(font, tableChecksum(table.content));
        appendBE32(font, offset);
        appendBE32(font, quint32(table.content.size()));
        offset += quint32((table.content.size() + 3) / 4 * 4);
    }
    for (const Table &table : tables) {
        font.append(table.content);
        while (font.size() % 4 != 0)
            font.append('\0');
    }
    return font;
}

} // namespace glyphor
