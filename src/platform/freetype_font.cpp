#include "platform/freetype_font.h"

#include "platform/files.h"

#include <QFileInfo>

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <array>
#include <iconv.h>
#include <optional>
#include <tuple>
#include <vector>

namespace glyphor {

namespace {

quint32 readBE32(const uchar *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

quint16 readBE16(const uchar *p)
{
    return quint16((quint16(p[0]) << 8) | quint16(p[1]));
}

QString fromUtf16BE(const FT_Byte *bytes, FT_UInt length)
{
    if (length % 2 != 0)
        return QString();
    QString text;
    text.reserve(length / 2);
    for (FT_UInt i = 0; i < length; i += 2)
        text.append(QChar(char16_t((char16_t(bytes[i]) << 8) | bytes[i + 1])));
    return text;
}

QString fromLatin1(const FT_Byte *bytes, FT_UInt length)
{
    return QString::fromLatin1(reinterpret_cast<const char *>(bytes), qsizetype(length));
}

// Mac Roman through the C library's converter; a name it cannot convert
// counts as absent.
QString fromMacRoman(const FT_Byte *bytes, FT_UInt length)
{
    struct Converter
    {
        iconv_t cd = iconv_open("UTF-8", "MACINTOSH");
        ~Converter()
        {
            if (cd != reinterpret_cast<iconv_t>(-1))
                iconv_close(cd);
        }
    } converter;
    if (converter.cd == reinterpret_cast<iconv_t>(-1))
        return fromLatin1(bytes, length);

    // Every Mac Roman byte becomes at most three UTF-8 bytes.
    QByteArray out(qsizetype(length) * 3, Qt::Uninitialized);
    QByteArray in(reinterpret_cast<const char *>(bytes), qsizetype(length));
    char *inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    if (iconv(converter.cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
        return QString();
    return QString::fromUtf8(out.constData(), out.size() - qsizetype(outLeft));
}

bool isEnglish(FT_UShort platform, FT_UShort language)
{
    return (platform == TT_PLATFORM_MACINTOSH && language == TT_MAC_LANGID_ENGLISH)
           || (platform == TT_PLATFORM_MICROSOFT && language == TT_MS_LANGID_ENGLISH_UNITED_STATES);
}

// The text of a name record in the encodings fontconfig reads without a
// converter of its own; nullopt for records in other encodings.
std::optional<QString> decodeRecord(const FT_SfntName &name)
{
    switch (name.platform_id) {
    case TT_PLATFORM_APPLE_UNICODE:
        return fromUtf16BE(name.string, name.string_len);
    case TT_PLATFORM_MICROSOFT:
        if (name.encoding_id == TT_MS_ID_SYMBOL_CS || name.encoding_id == TT_MS_ID_UNICODE_CS
            || name.encoding_id == TT_MS_ID_UCS_4)
            return fromUtf16BE(name.string, name.string_len);
        return std::nullopt;
    case TT_PLATFORM_MACINTOSH:
        // Language IDs of 0x100 and above are Windows IDs misused on Mac
        // records; their encoding is unknown.
        if (name.encoding_id == TT_MAC_ID_ROMAN && name.language_id < 0x100)
            return fromMacRoman(name.string, name.string_len);
        return std::nullopt;
    case TT_PLATFORM_ISO:
        if (name.encoding_id == TT_ISO_ID_10646)
            return fromUtf16BE(name.string, name.string_len);
        return fromLatin1(name.string, name.string_len);
    default:
        return std::nullopt;
    }
}

struct RecordKey
{
    FT_UShort platform = 0;
    FT_UShort nameId = 0;
    FT_UShort encoding = 0;
    FT_UShort language = 0;
    FT_UInt index = 0;
};

bool recordBefore(const RecordKey &a, const RecordKey &b)
{
    if (a.encoding != b.encoding)
        return a.encoding < b.encoding;
    if (a.language != b.language) {
        if (isEnglish(a.platform, a.language))
            return true;
        if (isEnglish(b.platform, b.language))
            return false;
        return a.language < b.language;
    }
    return a.index < b.index;
}

class NameTable
{
public:
    explicit NameTable(FT_Face face) : m_face(face)
    {
        const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
        m_records.reserve(count);
        for (FT_UInt i = 0; i < count; ++i) {
            FT_SfntName name{};
            if (FT_Get_Sfnt_Name(face, i, &name) == 0)
                m_records.push_back({name.platform_id, name.name_id, name.encoding_id,
                                     name.language_id, i});
        }
    }

    // The first usable name among nameIds, searched platform by platform.
    QString first(std::initializer_list<FT_UShort> nameIds) const
    {
        static constexpr std::array<FT_UShort, 4> platformOrder = {
            TT_PLATFORM_MICROSOFT, TT_PLATFORM_APPLE_UNICODE, TT_PLATFORM_MACINTOSH, TT_PLATFORM_ISO};
        for (const FT_UShort platform : platformOrder) {
            for (const FT_UShort nameId : nameIds) {
                std::vector<RecordKey> candidates;
                for (const RecordKey &record : m_records) {
                    if (record.platform == platform && record.nameId == nameId)
                        candidates.push_back(record);
                }
                std::sort(candidates.begin(), candidates.end(), recordBefore);
                for (const RecordKey &candidate : candidates) {
                    FT_SfntName name{};
                    if (FT_Get_Sfnt_Name(m_face, candidate.index, &name) != 0)
                        continue;
                    const std::optional<QString> text = decodeRecord(name);
                    if (!text)
                        continue;
                    const QString trimmed = trimBlanks(*text);
                    if (!trimmed.isEmpty())
                        return trimmed;
                }
            }
        }
        return QString();
    }

private:
    // Only blanks are trimmed, as fontconfig does.
    static QString trimBlanks(const QString &text)
    {
        qsizetype begin = 0;
        qsizetype end = text.size();
        while (begin < end && text.at(begin) == QLatin1Char(' '))
            ++begin;
        while (end > begin && text.at(end - 1) == QLatin1Char(' '))
            --end;
        return text.mid(begin, end - begin);
    }

    FT_Face m_face;
    std::vector<RecordKey> m_records;
};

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
    return nameId == TT_NAME_ID_FONT_FAMILY || nameId == TT_NAME_ID_FULL_NAME
           || nameId == TT_NAME_ID_TYPOGRAPHIC_FAMILY || nameId == TT_NAME_ID_MAC_FULL_NAME
           || nameId == TT_NAME_ID_WWS_FAMILY;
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
    for (const quint16 nameId : {quint16(TT_NAME_ID_FONT_FAMILY), quint16(TT_NAME_ID_FULL_NAME)})
        records.push_back({TT_PLATFORM_MICROSOFT, TT_MS_ID_UNICODE_CS, TT_MS_LANGID_ENGLISH_UNITED_STATES,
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

FreeTypeLibrary::FreeTypeLibrary()
{
    if (FT_Init_FreeType(&m_library) != 0)
        m_library = nullptr;
}

FreeTypeLibrary::~FreeTypeLibrary()
{
    if (m_library)
        FT_Done_FreeType(m_library);
}

bool sfntTablesInside(const uchar *data, qint64 size)
{
    if (!data || size < 12)
        return false;
    quint64 directory = 0;
    if (readBE32(data) == 0x74746366u) { // 'ttcf'
        if (size < 16 || readBE32(data + 8) == 0)
            return false;
        directory = readBE32(data + 12);
    }
    const auto fileSize = quint64(size);
    if (directory + 12 > fileSize)
        return false;
    const quint64 tableCount = readBE16(data + directory + 4);
    if (tableCount == 0 || directory + 12 + tableCount * 16 > fileSize)
        return false;
    for (quint64 i = 0; i < tableCount; ++i) {
        const uchar *record = data + directory + 12 + i * 16;
        const quint64 offset = readBE32(record + 8);
        const quint64 length = readBE32(record + 12);
        if (offset > fileSize || length > fileSize - offset)
            return false;
    }
    return true;
}

bool ScalableFontFile::open(const FreeTypeLibrary &library, const QString &path)
{
    m_face.reset();
    m_data.clear();
    if (m_file.isOpen())
        m_file.close();
    if (!library.isReady())
        return false;
    if (!regularFileExists(path) || !openFile(m_file, path, QIODevice::ReadOnly))
        return false;
    const qint64 size = m_file.size();
    if (size <= 0)
        return false;
    return openMemory(library, m_file.map(0, size), size);
}

bool ScalableFontFile::openData(const FreeTypeLibrary &library, const QByteArray &data)
{
    m_face.reset();
    if (m_file.isOpen())
        m_file.close();
    m_data = data;
    if (!library.isReady())
        return false;
    return openMemory(library, reinterpret_cast<const uchar *>(m_data.constData()), m_data.size());
}

bool ScalableFontFile::openMemory(const FreeTypeLibrary &library, const uchar *data, qint64 size)
{
    if (!data || !sfntTablesInside(data, size))
        return false;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library.handle(), data, FT_Long(size), 0, &face) != 0)
        return false;
    m_face.reset(face);
    return FT_IS_SFNT(face) && FT_IS_SCALABLE(face);
}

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

SfntNames readSfntNames(FT_Face face, const QString &filePath)
{
    const NameTable table(face);
    SfntNames names;
    names.family = table.first({TT_NAME_ID_WWS_FAMILY, TT_NAME_ID_TYPOGRAPHIC_FAMILY,
                                TT_NAME_ID_FONT_FAMILY});
    if (names.family.isEmpty() && face->family_name)
        names.family = QString::fromUtf8(face->family_name).trimmed();
    if (names.family.isEmpty())
        names.family = QFileInfo(filePath).completeBaseName();

    names.fullName = table.first({TT_NAME_ID_FULL_NAME});
    if (names.fullName.isEmpty()) {
        const QString style = face->style_name ? QString::fromUtf8(face->style_name) : QString();
        names.fullName = style.isEmpty() || style.compare(QLatin1String("Regular"), Qt::CaseInsensitive) == 0
                             ? names.family
                             : names.family + QLatin1Char(' ') + style;
    }
    return names;
}

} // namespace glyphor
