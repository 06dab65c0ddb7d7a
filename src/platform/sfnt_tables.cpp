/*
 * Reads sfnt font files with plain positioned reads. SfntFile::open checks the header and keeps
 * one table-directory offset per face, several for a ttcf collection and offset 0 otherwise.
 * tables reads one face's directory and drops the whole list if any table lies outside the file,
 * and read fetches a bounded range or nothing. sfntU16 and sfntU32 read big-endian numbers and
 * give nullopt past the end. sfntNameRecords splits a name table into records that view its bytes,
 * and preferredSfntName picks among them by the user's locale.
 */
#include "platform/sfnt_tables.h"

#include "platform/files.h"
#include "platform/freetype_font.h"

#include <QLocale>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphor {

namespace {

// More faces than this in one collection is no real font's.
constexpr quint32 MaxCollectionFaces = 4096;

} // namespace

std::optional<quint16> sfntU16(QByteArrayView data, quint64 at)
{
    const auto size = quint64(data.size());
    // at is checked against size first so size - at cannot wrap; for example size 5 and at 4 leave
    // one byte, which is too few, so the result is nullopt.
    if (at > size || size - at < 2)
        return std::nullopt;
    const auto *u = reinterpret_cast<const uchar *>(data.data()) + at;
    // Big-endian: the bytes 0x12 0x34 give 0x1234.
    return quint16((quint16(u[0]) << 8) | quint16(u[1]));
}

std::optional<quint32> sfntU32(QByteArrayView data, quint64 at)
{
    const auto size = quint64(data.size());
    if (at > size || size - at < 4)
        return std::nullopt;
    const auto *u = reinterpret_cast<const uchar *>(data.data()) + at;
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

QString sfntTagText(quint32 tag)
{
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        // Bytes are taken from the highest down; a zero byte shows as a blank and a byte outside
        // printable ASCII as "?", so the text always has four characters.
        const auto c = char((tag >> shift) & 0xFF);
        if (c == 0)
            text.append(QLatin1Char(' '));
        else
            text.append(c >= 0x20 && c < 0x7F ? QLatin1Char(c) : QLatin1Char('?'));
    }
    return text;
}

SfntFile::~SfntFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SfntFile::open(const QString &path)
{
    // Reopening closes the earlier descriptor and clears the directory list and size, so nothing
    // of the earlier file survives a failed open.
    if (m_fd >= 0)
        ::close(m_fd);
    m_directories.clear();
    m_collection = false;
    m_size = 0;
    m_fd = ::open(encodeFileName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    struct stat st {};
    // Only regular files are accepted; their size, kept in m_size, bounds every later read and
    // every table.
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    m_size = quint64(st.st_size);

    // A file shorter than 12 bytes reads as empty, so sfntU32 gives nullopt and open fails.
    const QByteArray header = read(0, 12);
    const std::optional<quint32> version = sfntU32(header, 0);
    if (!version)
        return false;
    if (*version == sfntTag("ttcf")) {
        const std::optional<quint32> count = sfntU32(header, 8);
        // The face count at offset 8 must lie in 1..MaxCollectionFaces; the cap keeps the offsets
        // read to at most 16 KiB.
        if (!count || *count == 0 || *count > MaxCollectionFaces)
            return false;
        // One 32-bit directory offset per face follows the 12-byte header. read gives all the
        // bytes or none, so an empty result fails here, and the dereferences below always find
        // four bytes.
        const QByteArray offsets = read(12, quint64(*count) * 4);
        if (offsets.isEmpty())
            return false;
        m_collection = true;
        for (quint32 i = 0; i < *count; ++i)
            m_directories.push_back(*sfntU32(offsets, quint64(i) * 4));
        return true;
    }
    if (*version != 0x00010000u && *version != sfntTag("true") && *version != sfntTag("OTTO"))
        return false;
    m_directories.push_back(0);
    return true;
}

std::optional<std::vector<SfntTable>> SfntFile::tables(int face) const
{
    // Collection offsets are taken unchecked; a directory past the end of the file reads as an
    // empty header and gives nullopt.
    if (face < 0 || face >= faceCount())
        return std::nullopt;
    const quint64 directory = m_directories[std::size_t(face)];
    const QByteArray header = read(directory, 12);
    const std::optional<quint32> version = sfntU32(header, 0);
    const std::optional<quint16> count = sfntU16(header, 4);
    if (!version || !count || *count == 0)
        return std::nullopt;
    if (*version != 0x00010000u && *version != sfntTag("true") && *version != sfntTag("OTTO"))
        return std::nullopt;
    // The 16-byte records follow the 12-byte directory header, and the whole block must lie inside
    // the file or the face has no tables.
    const QByteArray records = read(directory + 12, quint64(*count) * 16);
    if (records.isEmpty())
        return std::nullopt;
    std::vector<SfntTable> tables;
    tables.reserve(*count);
    for (quint16 i = 0; i < *count; ++i) {
        const quint64 at = quint64(i) * 16;
        // Each record's words at 0, 8 and 12 are used, and bytes 4 to 7 are skipped.
        SfntTable table{*sfntU32(records, at), *sfntU32(records, at + 8), *sfntU32(records, at + 12)};
        // A single table outside the file rejects the whole face. The offset is checked first so
        // m_size - offset cannot wrap; for example, with m_size 1000, offset 900 and length 200,
        // 200 exceeds 100 and the result is nullopt.
        if (table.offset > m_size || table.length > m_size - table.offset)
            return std::nullopt;
        tables.push_back(table);
    }
    return tables;
}

QByteArray SfntFile::read(quint64 offset, quint64 length, quint64 maxLength) const
{
    // Bounds are checked before allocating, so a corrupt length never allocates more than
    // maxLength or past the file. A zero length also gives an empty array, which looks the same as
    // a failure.
    if (m_fd < 0 || length > maxLength || offset > m_size || length > m_size - offset)
        return QByteArray();
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        // pread may return fewer bytes than asked, so the loop keeps reading at the advanced
        // offset. EINTR retries, while an error or an early end of file (0) gives an empty array,
        // never a partial one.
        const ssize_t got = ::pread(m_fd, bytes.data() + done, size_t(bytes.size() - done),
                                    off_t(offset + quint64(done)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return QByteArray();
        done += got;
    }
    return bytes;
}

const SfntTable *findSfntTable(const std::vector<SfntTable> &tables, quint32 tag)
{
    // The first table with the tag wins. The pointer points into tables and holds only while that
    // vector lives unchanged.
    for (const SfntTable &table : tables)
        if (table.tag == tag)
            return &table;
    return nullptr;
}

std::vector<SfntNameRecord> sfntNameRecords(const QByteArray &nameTable)
{
    std::vector<SfntNameRecord> records;
    // The name table header has the record count at 2 and the string storage offset at 4; 12-byte
    // records start at 6.
    const std::optional<quint16> count = sfntU16(nameTable, 2);
    const std::optional<quint16> strings = sfntU16(nameTable, 4);
    if (!count || !strings)
        return records;
    const auto tableSize = quint64(nameTable.size());
    for (quint16 i = 0; i < *count; ++i) {
        const quint64 at = 6 + quint64(i) * 12;
        // A count larger than the records present stops at the last whole record.
        if (at > tableSize || tableSize - at < 12)
            break;
        const quint64 length = *sfntU16(nameTable, at + 8);
        const quint64 offset = quint64(*strings) + *sfntU16(nameTable, at + 10);
        // String offsets count from the storage offset, and a string outside the table drops only
        // that record; for example storage 54, offset 10 and length 8 cover bytes 64 to 71.
        if (offset > tableSize || length > tableSize - offset)
            continue;
        // The bytes are views into nameTable, so the records hold only while that array lives
        // unchanged.
        records.push_back(SfntNameRecord{*sfntU16(nameTable, at), *sfntU16(nameTable, at + 2),
                                         *sfntU16(nameTable, at + 4), *sfntU16(nameTable, at + 6),
                                         QByteArrayView(nameTable.constData() + offset,
                                                        qsizetype(length))});
    }
    return records;
}

} // namespace glyphor

namespace glyphor {

namespace {

struct LanguageIds
{
    const char *iso;   // ISO 639-1 code
    quint16 windows;   // Windows primary language (low ten bits of a language id)
    int mac;           // Macintosh language code, -1 when it has none
};

// The Windows primary language ids and Macintosh language codes of the
// languages font names are most often given in.
constexpr LanguageIds Languages[] = {
    {"ar", 0x01, 12}, {"bg", 0x02, 44}, {"ca", 0x03, 130}, {"zh", 0x04, 33}, {"cs", 0x05, 38},
    {"da", 0x06, 7},  {"de", 0x07, 2},  {"el", 0x08, 14},  {"en", 0x09, 0},  {"es", 0x0A, 6},
    {"fi", 0x0B, 13}, {"fr", 0x0C, 1},  {"he", 0x0D, 10},  {"hu", 0x0E, 26}, {"is", 0x0F, 15},
    {"it", 0x10, 3},  {"ja", 0x11, 11}, {"ko", 0x12, 23},  {"nl", 0x13, 4},  {"nb", 0x14, 9},
    {"nn", 0x14, 9},  {"no", 0x14, 9},  {"pl", 0x15, 25},  {"pt", 0x16, 8},  {"ro", 0x18, 37},
    {"ru", 0x19, 32}, {"hr", 0x1A, 18}, {"sr", 0x1A, 42},  {"bs", 0x1A, -1}, {"sk", 0x1B, 39},
    {"sq", 0x1C, 36}, {"sv", 0x1D, 5},  {"th", 0x1E, 22},  {"tr", 0x1F, 17}, {"ur", 0x20, 20},
    {"id", 0x21, 81}, {"uk", 0x22, 45}, {"be", 0x23, 46},  {"sl", 0x24, 40}, {"et", 0x25, 27},
    {"lv", 0x26, 28}, {"lt", 0x27, 24}, {"fa", 0x29, 31},  {"vi", 0x2A, 80}, {"hy", 0x2B, 51},
    {"az", 0x2C, 49}, {"eu", 0x2D, 129}, {"mk", 0x2F, 43}, {"af", 0x36, 141}, {"ka", 0x37, 52},
    {"hi", 0x39, 21}, {"ga", 0x3C, 35}, {"ms", 0x3E, 83},  {"kk", 0x3F, 48}, {"sw", 0x41, 89},
    {"bn", 0x45, 67}, {"pa", 0x46, 70}, {"gu", 0x47, 69},  {"ta", 0x49, 74}, {"te", 0x4A, 75},
    {"kn", 0x4B, 73}, {"ml", 0x4C, 72}, {"mr", 0x4E, 66},  {"mn", 0x50, 57}, {"cy", 0x52, 128},
    {"km", 0x53, 78}, {"lo", 0x54, 79}, {"gl", 0x56, 140}, {"si", 0x5B, 76}, {"am", 0x5E, 85},
    {"ne", 0x61, 64},
};

// Windows language ids of a language in a territory where the territory
// decides the text (Chinese script, Portuguese and English spelling).
struct TerritoryId
{
    const char *locale;
    quint16 windows;
};
constexpr TerritoryId Territories[] = {
    {"zh_CN", 0x0804}, {"zh_SG", 0x1004}, {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_MO", 0x1404},
    {"pt_BR", 0x0416}, {"pt_PT", 0x0816}, {"en_US", 0x0409}, {"en_GB", 0x0809}, {"fr_FR", 0x040C},
    {"fr_CA", 0x0C0C}, {"de_DE", 0x0407}, {"de_AT", 0x0C07}, {"de_CH", 0x0807}, {"es_ES", 0x0C0A},
    {"es_MX", 0x080A}, {"sr_RS", 0x281A}, {"nb_NO", 0x0414}, {"nn_NO", 0x0814},
};

// Macintosh Traditional Chinese; Simplified is 33.
constexpr int MacTraditionalChinese = 19;

// The user's language as record language ids: windowsPrimary comes from the ISO code, windowsExact
// only for locales listed in Territories, and mac is the Macintosh code; each is -1 where none
// applies.
struct UserLanguage
{
    int windowsPrimary = -1;
    int windowsExact = -1;
    int mac = -1;
};

UserLanguage userLanguage(const QLocale &user)
{
    UserLanguage language;
    const QString name = user.name(); // "de_DE"
    // The language part of the locale name: "de_DE" gives "de", and a name without "_" is kept
    // whole.
    const QString iso = name.section(QLatin1Char('_'), 0, 0);
    for (const LanguageIds &ids : Languages) {
        if (iso == QLatin1String(ids.iso)) {
            language.windowsPrimary = ids.windows;
            language.mac = ids.mac;
            break;
        }
    }
    for (const TerritoryId &territory : Territories) {
        if (name == QLatin1String(territory.locale)) {
            language.windowsExact = territory.windows;
            break;
        }
    }
    // A Traditional Chinese script overrides the Macintosh code; the Windows ids come from the
    // language and territory alone.
    if (iso == QLatin1String("zh") && user.script() == QLocale::TraditionalChineseScript)
        language.mac = MacTraditionalChinese;
    return language;
}

// 0 the user's language in the user's territory, 1 the user's language,
// 2 US English, 3 English, 4 anything else. Unicode platform records carry
// no language.
int languageRank(const SfntNameRecord &record, const UserLanguage &user)
{
    constexpr quint16 Unicode = 0, Macintosh = 1, Windows = 3;
    constexpr quint16 WindowsUsEnglish = 0x0409, WindowsEnglish = 0x09, MacEnglish = 0;
    if (record.platform == Windows) {
        // The exact territory id comes first: a de_CH user ranks a 0x0807 record 0 and a 0x0407
        // record 1.
        if (user.windowsExact >= 0 && record.language == user.windowsExact)
            return 0;
        // The low ten bits of a Windows language id hold the primary language, so 0x0809 & 0x3FF
        // is 0x09 and matches any English.
        if (user.windowsPrimary >= 0 && (record.language & 0x3FF) == user.windowsPrimary)
            return 1;
        if (record.language == WindowsUsEnglish)
            return 2;
        if ((record.language & 0x3FF) == WindowsEnglish)
            return 3;
        return 4;
    }
    if (record.platform == Macintosh) {
        // A Macintosh language code carries no territory, so the best rank here is 1; Macintosh
        // English ranks 3 like any English.
        if (user.mac >= 0 && record.language == user.mac)
            return 1;
        return record.language == MacEnglish ? 3 : 4;
    }
    // Unicode records carry no language and rank as English; any other platform ranks last.
    return record.platform == Unicode ? 3 : 4;
}

QString trimmedBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).isSpace())
        ++begin;
    while (end > begin && text.at(end - 1).isSpace())
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString preferredSfntName(const std::vector<SfntNameRecord> &records, quint16 nameId,
                          const QLocale &user)
{
    constexpr quint16 Macintosh = 1;
    const UserLanguage language = userLanguage(user);
    QString best;
    // bestRank only matters once best is set, and best is empty until the first accepted record.
    int bestRank = 0;
    for (const SfntNameRecord &record : records) {
        if (record.nameId != nameId)
            continue;
        // Records that fail to decode or hold only blanks are skipped rather than chosen.
        const std::optional<QString> text = decodeSfntNameRecord(record);
        if (!text)
            continue;
        const QString trimmed = trimmedBlanks(*text);
        if (trimmed.isEmpty())
            continue;
        // Doubling the rank leaves room for a tie-break, so at equal language rank a Windows or
        // Unicode record beats a Macintosh one: Unicode 3*2=6 comes before Macintosh English
        // 3*2+1=7.
        const int rank = languageRank(record, language) * 2 + (record.platform == Macintosh ? 1 : 0);
        // The strict comparison keeps the earliest record among equal ranks.
        if (best.isEmpty() || rank < bestRank) {
            best = trimmed;
            bestRank = rank;
        }
    }
    // Empty when no record of nameId is usable.
    return best;
}

} // namespace glyphor
