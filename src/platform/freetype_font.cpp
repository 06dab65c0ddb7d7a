/*
 * Opens memory-mapped sfnt font files with FreeType and picks a face's family and full names from
 * its name table, decoding each record by platform and encoding. A file is mapped whole and its
 * table directory is checked against the file size before FreeType reads it as a memory face.
 * readSfntNames collects the raw records, firstSfntName ranks them by platform, name ID, encoding
 * and language, and FreeType's own names and the file name serve as fallbacks. A mutex-guarded
 * list keeps the facts of the eight most recently remembered faces, keyed by identity.
 */
#include "platform/freetype_font.h"

#include "platform/files.h"

#include <QFileInfo>

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <array>
#include <deque>
#include <mutex>
#include <iconv.h>
#include <optional>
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

// Reads one big-endian UTF-16 unit per byte pair, so surrogate pairs pass through as two units; an
// odd length such as 3 bytes gives an empty string, which firstSfntName skips as blank.
QString fromUtf16BE(QByteArrayView bytes)
{
    if (bytes.size() % 2 != 0)
        return QString();
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i < bytes.size(); i += 2)
        text.append(QChar(char16_t((char16_t(uchar(bytes[i])) << 8) | uchar(bytes[i + 1]))));
    return text;
}

QString fromLatin1(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes);
}

// Mac Roman through the C library's converter; a name it cannot convert
// counts as absent.
QString fromMacRoman(QByteArrayView bytes)
{
    struct Converter
    {
        // iconv_open yields (iconv_t)-1 on failure, which the destructor checks so it closes only
        // a real descriptor; a converter is opened for every call.
        iconv_t cd = iconv_open("UTF-8", "MACINTOSH");
        ~Converter()
        {
            if (cd != reinterpret_cast<iconv_t>(-1))
                iconv_close(cd);
        }
    } converter;
    // Without a Mac Roman converter the bytes are read as Latin-1 rather than dropping the name.
    if (converter.cd == reinterpret_cast<iconv_t>(-1))
        return fromLatin1(bytes);

    // Every Mac Roman byte becomes at most three UTF-8 bytes.
    QByteArray out(bytes.size() * 3, Qt::Uninitialized);
    // iconv takes non-const input pointers, so the view is copied into a buffer it may advance
    // through.
    QByteArray in = bytes.toByteArray();
    char *inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    if (iconv(converter.cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
        return QString();
    // The bytes written are the buffer size minus what iconv left unused: 4 input bytes give a
    // 12-byte buffer, and 8 left over means 4 bytes of UTF-8.
    return QString::fromUtf8(out.constData(), out.size() - qsizetype(outLeft));
}

bool isEnglish(quint16 platform, quint16 language)
{
    return (platform == TT_PLATFORM_MACINTOSH && language == TT_MAC_LANGID_ENGLISH)
           || (platform == TT_PLATFORM_MICROSOFT && language == TT_MS_LANGID_ENGLISH_UNITED_STATES);
}

} // namespace

std::optional<QString> decodeSfntNameRecord(const SfntNameRecord &name)
{
    switch (name.platform) {
    case TT_PLATFORM_APPLE_UNICODE:
        return fromUtf16BE(name.bytes);
    case TT_PLATFORM_MICROSOFT:
        // Symbol, Unicode BMP and UCS-4 records are all read as UTF-16BE; any other Microsoft
        // encoding gives nullopt, so the caller moves on to the next candidate.
        if (name.encoding == TT_MS_ID_SYMBOL_CS || name.encoding == TT_MS_ID_UNICODE_CS
            || name.encoding == TT_MS_ID_UCS_4)
            return fromUtf16BE(name.bytes);
        return std::nullopt;
    case TT_PLATFORM_MACINTOSH:
        // Language IDs of 0x100 and above are Windows IDs misused on Mac
        // records; their encoding is unknown.
        if (name.encoding == TT_MAC_ID_ROMAN && name.language < 0x100)
            return fromMacRoman(name.bytes);
        return std::nullopt;
    case TT_PLATFORM_ISO:
        if (name.encoding == TT_ISO_ID_10646)
            return fromUtf16BE(name.bytes);
        // ISO 10646 records are UTF-16BE; every other ISO encoding is taken as Latin-1.
        return fromLatin1(name.bytes);
    default:
        return std::nullopt;
    }
}

namespace {

// Within a platform: the lowest encoding, English before other languages,
// then the table's order.
bool recordBefore(const std::vector<SfntNameRecord> &records, std::size_t a, std::size_t b)
{
    // Example: encodings 1 and 10 put 1 first; with equal encodings on Microsoft, 0x409 precedes
    // 0x407, two non-English languages go by smaller ID, and equal ones by index, which keeps the
    // sort deterministic.
    const SfntNameRecord &x = records[a];
    const SfntNameRecord &y = records[b];
    if (x.encoding != y.encoding)
        return x.encoding < y.encoding;
    if (x.language != y.language) {
        if (isEnglish(x.platform, x.language))
            return true;
        if (isEnglish(y.platform, y.language))
            return false;
        return x.language < y.language;
    }
    return a < b;
}

// Only blanks are trimmed, as fontconfig does.
QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only U+0020 is stripped, so "  Sans " becomes "Sans" while tabs or other spaces stay.
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

FreeTypeLibrary::FreeTypeLibrary()
{
    // A failed init leaves m_library null, and the destructor then skips FT_Done_FreeType.
    if (FT_Init_FreeType(&m_library) != 0)
        m_library = nullptr;
}

FreeTypeLibrary::~FreeTypeLibrary()
{
    if (m_library)
        FT_Done_FreeType(m_library);
}

// Checks that the table directory and every table's offset and length lie inside size, so FreeType
// never reads past the mapping; for a collection only the first face's directory, at the offset
// stored at byte 12, is checked. Example: a table at 100 with length 50 in a 120-byte file fails,
// since 50 exceeds 20.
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
    // The face is dropped before the file closes because it reads the file's mapped memory.
    m_face.reset();
    if (m_file.isOpen())
        m_file.close();
    if (!library.isReady())
        return false;
    if (!regularFileExists(path) || !openFile(m_file, path, QIODevice::ReadOnly))
        return false;
    const qint64 size = m_file.size();
    if (size <= 0)
        return false;
    // FreeType reads the mapping in place, so it must stay mapped while m_face lives.
    const uchar *data = m_file.map(0, size);
    if (!data || !sfntTablesInside(data, size))
        return false;

    FT_Face face = nullptr;
    // Face index 0, the first face of a collection, matching the directory sfntTablesInside
    // checked.
    if (FT_New_Memory_Face(library.handle(), data, FT_Long(size), 0, &face) != 0)
        return false;
    m_face.reset(face);
    // Only scalable sfnt faces count as opened; a bitmap-only face gives false.
    return FT_IS_SFNT(face) && FT_IS_SCALABLE(face);
}

QString firstSfntName(const std::vector<SfntNameRecord> &records, std::initializer_list<quint16> nameIds)
{
    // Platform outranks name ID: a Microsoft family record (ID 1) wins over a Mac WWS family
    // record (ID 21).
    static constexpr std::array<quint16, 4> platformOrder = {
        TT_PLATFORM_MICROSOFT, TT_PLATFORM_APPLE_UNICODE, TT_PLATFORM_MACINTOSH, TT_PLATFORM_ISO};
    for (const quint16 platform : platformOrder) {
        for (const quint16 nameId : nameIds) {
            std::vector<std::size_t> candidates;
            for (std::size_t i = 0; i < records.size(); ++i) {
                if (records[i].platform == platform && records[i].nameId == nameId)
                    candidates.push_back(i);
            }
            std::sort(candidates.begin(), candidates.end(),
                      [&](std::size_t a, std::size_t b) { return recordBefore(records, a, b); });
            // Records that fail to decode or are blank after trimming fall through to the next
            // candidate, then the next name ID and platform.
            for (const std::size_t candidate : candidates) {
                const std::optional<QString> text = decodeSfntNameRecord(records[candidate]);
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

SfntNames readSfntNames(FT_Face face, const QString &filePath)
{
    // The records' texts stay in the face's memory while it lives.
    std::vector<SfntNameRecord> records;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    records.reserve(count);
    for (FT_UInt i = 0; i < count; ++i) {
        // Records FreeType cannot fetch are skipped, not stored empty.
        FT_SfntName name{};
        if (FT_Get_Sfnt_Name(face, i, &name) == 0)
            records.push_back({name.platform_id, name.encoding_id, name.language_id, name.name_id,
                               QByteArrayView(reinterpret_cast<const char *>(name.string),
                                              qsizetype(name.string_len))});
    }
    SfntNames names;
    // Within each platform WWS family comes first, then typographic family, then the legacy
    // family.
    names.family = firstSfntName(records, {TT_NAME_ID_WWS_FAMILY, TT_NAME_ID_TYPOGRAPHIC_FAMILY,
                                           TT_NAME_ID_FONT_FAMILY});
    if (names.family.isEmpty() && face->family_name)
        names.family = QString::fromUtf8(face->family_name).trimmed();
    // Last resort, so the family is empty only when the file name is: "/fonts/My.Font.ttf" gives
    // "My.Font".
    if (names.family.isEmpty())
        names.family = QFileInfo(filePath).completeBaseName();

    names.fullName = firstSfntName(records, {TT_NAME_ID_FULL_NAME});
    if (names.fullName.isEmpty()) {
        const QString style = face->style_name ? QString::fromUtf8(face->style_name) : QString();
        // Family "Sans" with style "Bold" gives "Sans Bold"; a "regular" style in any case gives
        // just "Sans".
        names.fullName = style.isEmpty() || style.compare(QLatin1String("Regular"), Qt::CaseInsensitive) == 0
                             ? names.family
                             : names.family + QLatin1Char(' ') + style;
    }
    return names;
}

namespace {

std::mutex knownFactsMutex;
struct KnownFacts
{
    QString identity;
    FaceFacts facts;
};
// Newest first, so a lookup finds the latest facts for an identity before any older duplicate.
std::deque<KnownFacts> knownFacts; // newest first
constexpr std::size_t KnownFactsKept = 8;

} // namespace

std::optional<FaceFacts> knownFaceFacts(const QString &identity)
{
    // Empty identities are never stored or matched.
    if (identity.isEmpty())
        return std::nullopt;
    const std::lock_guard<std::mutex> lock(knownFactsMutex);
    for (const KnownFacts &known : knownFacts)
        if (known.identity == identity)
            return known.facts;
    return std::nullopt;
}

void rememberFaceFacts(const QString &identity, const FaceFacts &facts)
{
    if (identity.isEmpty())
        return;
    const std::lock_guard<std::mutex> lock(knownFactsMutex);
    // An older entry for the same identity stays until it drops off the end; a ninth entry evicts
    // the oldest.
    knownFacts.push_front({identity, facts});
    if (knownFacts.size() > KnownFactsKept)
        knownFacts.pop_back();
}

} // namespace glyphor
