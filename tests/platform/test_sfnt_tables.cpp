// The bounds-checked reading of sfnt values and name records, and which
// name record a reader of a language is shown.
#include "platform/sfnt_tables.h"

#include "font_fixtures.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace glyphor::test {
namespace {

TEST(SfntValues, ReadOnlyWhatLiesWhollyInside)
{
    // Five bytes: a 16-bit read fits at offsets 0 to 3, a 32-bit read only at 0 and 1.
    const QByteArray data("\x01\x02\x03\x04\x05", 5);
    EXPECT_EQ(sfntU16(data, 0), std::optional<quint16>(0x0102));
    EXPECT_EQ(sfntU16(data, 3), std::optional<quint16>(0x0405));
    EXPECT_EQ(sfntU16(data, 4), std::nullopt);
    EXPECT_EQ(sfntU32(data, 1), std::optional<quint32>(0x02030405));
    EXPECT_EQ(sfntU32(data, 2), std::nullopt);
    // Offsets near the top of the range must not wrap around.
    EXPECT_EQ(sfntU16(data, ~quint64(0)), std::nullopt);
    // Adding the 4-byte size to this offset wraps around to 1, which lies inside the data, yet the
    // read must still fail.
    EXPECT_EQ(sfntU32(data, ~quint64(0) - 2), std::nullopt);
    EXPECT_EQ(sfntTagText(sfntTag("wght")), QStringLiteral("wght"));
    // Zero bytes of a tag come out as blanks: 0x41 and 0x42 are A and B and the low two bytes are
    // zero.
    EXPECT_EQ(sfntTagText(0x41420000u), QStringLiteral("AB  "));
}

// Builds a format-0 name table from a claimed count, a string offset and records of six 16-bit
// values, all big-endian, with the strings appended; the count need not match the records given.
QByteArray nameTable(quint16 count, quint16 stringOffset, const QList<QList<quint16>> &records,
                     const QByteArray &strings)
{
    QByteArray table;
    const auto put16 = [&table](quint16 v) { table.append(char(v >> 8)).append(char(v & 0xFF)); };
    put16(0);
    put16(count);
    put16(stringOffset);
    for (const QList<quint16> &record : records)
        for (quint16 v : record)
            put16(v);
    return table + strings;
}

TEST(SfntNameRecords, KeepOnlyRecordsWhoseTextLiesInsideTheTable)
{
    const QByteArray strings("\0A\0B", 4);
    // Two records claimed, three given; the third text reaches past the end.
    const QByteArray table = nameTable(3, 6 + 3 * 12,
                                       {{3, 1, 0x409, 1, 4, 0}, {3, 1, 0x409, 2, 2, 2}, {3, 1, 0x409, 4, 8, 0}},
                                       strings);
    const std::vector<SfntNameRecord> records = sfntNameRecords(table);
    // The first two texts, bytes 0–3 and 2–3 of the strings, lie inside; the third asks for 8
    // bytes of a 4-byte area and is dropped.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].nameId, 1);
    EXPECT_EQ(records[0].bytes.size(), 4);
    EXPECT_EQ(records[1].bytes, QByteArrayView("\0B", 2));
    // More records claimed than the table holds: those that fit.
    EXPECT_EQ(sfntNameRecords(nameTable(500, 6 + 12, {{3, 1, 0x409, 1, 2, 0}}, strings)).size(), 1u);
    // Two bytes hold no whole count field, so there are no records.
    EXPECT_TRUE(sfntNameRecords(QByteArray("\0\0", 2)).empty());
}

// Each view points into a NameRecord's text, so names must outlive the result; here it is a row of
// cases, which does.
std::vector<SfntNameRecord> recordsOf(const std::vector<NameRecord> &names)
{
    std::vector<SfntNameRecord> records;
    for (const NameRecord &name : names)
        records.push_back({name.platform, name.encoding, name.language, name.nameId,
                           QByteArrayView(name.text)});
    return records;
}

TEST(PreferredSfntName, TheUsersLanguageElseEnglishElseTheFirst)
{
    const NameRecord usEnglish = windowsName(2, QStringLiteral("Bold"));
    const NameRecord britishEnglish = windowsName(2, QStringLiteral("Bold GB"), 0x0809);
    const NameRecord german = windowsName(2, QStringLiteral("Fett"), 0x0407);
    const NameRecord swissGerman = windowsName(2, QStringLiteral("Fett CH"), 0x0807);
    const NameRecord simplified = windowsName(2, QStringLiteral("粗体"), 0x0804);
    const NameRecord traditional = windowsName(2, QStringLiteral("粗體"), 0x0404);
    const NameRecord macGerman{1, 0, 2, 2, QByteArray("Mac Fett")};
    const NameRecord macEnglish = macName(2, "Mac Bold");
    const NameRecord blank = windowsName(2, QStringLiteral("   "), 0x0407);
    // Windows PRC encoding: not read.
    const NameRecord unknownEncoding{3, 3, 0x0407, 2, QByteArray("\0F", 2)};
    const NameRecord otherName = windowsName(1, QStringLiteral("Family"), 0x0407);

    const struct
    {
        const char *row;
        const char *locale;
        std::vector<NameRecord> names;
        QString expected;
    } cases[] = {
        {"user's language", "de_DE", {usEnglish, german}, QStringLiteral("Fett")},
        {"user's territory first", "de_CH", {german, swissGerman}, QStringLiteral("Fett CH")},
        {"any territory of the language", "de_AT", {usEnglish, swissGerman}, QStringLiteral("Fett CH")},
        {"English without the user's language", "fr_FR", {german, usEnglish}, QStringLiteral("Bold")},
        {"US English before other English", "ja_JP", {britishEnglish, usEnglish}, QStringLiteral("Bold")},
        {"other English before other languages", "ja_JP", {german, britishEnglish}, QStringLiteral("Bold GB")},
        {"the first without English", "ja_JP", {swissGerman, german}, QStringLiteral("Fett CH")},
        {"Windows before Macintosh", "de_DE", {macGerman, german}, QStringLiteral("Fett")},
        {"Macintosh in the user's language", "de_DE", {usEnglish, macGerman}, QStringLiteral("Mac Fett")},
        {"Macintosh English", "it_IT", {macEnglish}, QStringLiteral("Mac Bold")},
        {"traditional Chinese territory", "zh_TW", {simplified, traditional}, QStringLiteral("粗體")},
        {"simplified Chinese territory", "zh_CN", {traditional, simplified}, QStringLiteral("粗体")},
        {"blank and undecodable records pass", "de_DE", {blank, unknownEncoding, usEnglish}, QStringLiteral("Bold")},
        {"other name IDs do not count", "de_DE", {otherName}, QString()},
    };
    // Each row picks among name ID 2 records for one locale; an empty QString means no record
    // qualified.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(preferredSfntName(recordsOf(c.names), 2, QLocale(QString::fromLatin1(c.locale))), c.expected);
    }
}

} // namespace
} // namespace glyphor::test
