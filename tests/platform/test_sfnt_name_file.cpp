// Reading a font file's names straight from its name table gives what the
// FreeType reading gives, for every font file of the Debian packages
// installed, and nothing for files that are no scalable font.
#include "platform/sfnt_name_file.h"

#include "platform/freetype_font.h"
#include "test_environment.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace glyphor {
namespace {

// An empty array when the file cannot be opened; callers check isEmpty before use.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Big-endian, as sfnt values are; each byte goes through uchar so values above 0x7f do not
// sign-extend. Bytes 00 00 01 0C give 268.
quint32 be32(const QByteArray &data, qsizetype at)
{
    return (quint32(uchar(data[at])) << 24) | (quint32(uchar(data[at + 1])) << 16)
           | (quint32(uchar(data[at + 2])) << 8) | quint32(uchar(data[at + 3]));
}

// Most significant byte first, the inverse of be32.
void putBe32(QByteArray &data, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = char((value >> (24 - 8 * i)) & 0xff);
}

// The offset of the table record of tag in an sfnt's directory, or -1.
qsizetype tableRecord(const QByteArray &font, const char *tag)
{
    // numTables is the big-endian 16-bit value at offset 4; records are 16 bytes each after the
    // 12-byte offset table, so record 2 begins at 44 with its tag.
    const int count = (uchar(font[4]) << 8) | uchar(font[5]);
    for (int i = 0; i < count; ++i) {
        const qsizetype at = 12 + qsizetype(i) * 16;
        if (font.mid(at, 4) == QByteArray(tag))
            return at;
    }
    return -1;
}

// Every .ttf and .otf under /usr/share/fonts is read both ways; whether FreeType opens the file
// decides whether a result is expected at all.
TEST(SfntNameFile, GivesTheNamesFreeTypeGivesForEveryFontFileOfThisMachine)
{
    const FreeTypeLibrary library;
    ASSERT_TRUE(library.isReady());
    int compared = 0;
    QDirIterator it(QStringLiteral("/usr/share/fonts"), {QStringLiteral("*.ttf"), QStringLiteral("*.otf")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        ScalableFontFile font;
        const bool opens = font.open(library, path);
        const std::optional<SfntNames> names = readSfntNamesOfFile(path);
        ASSERT_EQ(names.has_value(), opens);
        if (!opens)
            continue;
        const SfntNames expected = readSfntNames(font.face(), path);
        EXPECT_EQ(names->fullName, expected.fullName);
        EXPECT_EQ(names->family, expected.family);
        ++compared;
    }
    // A floor on the count keeps the test from passing with few or no fonts compared.
    EXPECT_GT(compared, 20) << "the Debian font packages the tests use are installed";
}

TEST(SfntNameFile, DamagedFilesAndFontsWithoutOutlinesGiveNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray sans = fileBytes(test::DejaVuDir + QStringLiteral("DejaVuSans.ttf"));
    ASSERT_FALSE(sans.isEmpty());

    QByteArray beyondEnd = sans;
    // In a table record the offset is at +8 and the length at +12; a length equal to the file size
    // makes the name table run past the end.
    putBe32(beyondEnd, tableRecord(sans, "name") + 12, quint32(sans.size()));
    QByteArray noOutlines = sans;
    // Renaming the glyf tag leaves the font without TrueType outlines.
    noOutlines.replace(tableRecord(sans, "glyf"), 4, "xxxx");
    QByteArray badVersion = sans;
    // Overwrites the sfnt version at offset 0.
    putBe32(badVersion, 0, 0x12345678);

    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"truncated in its header", sans.left(11)},
        {"truncated in its table directory", sans.left(40)},
        {"truncated in its tables", sans.left(sans.size() / 2)},
        {"a table beyond the end", beyondEnd},
        {"no outlines", noOutlines},
        {"not an sfnt", badVersion},
        {"text", QByteArray("this is not a font at all, only some text")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reuses the same file name and removes it after the check.
        const QString path = test::writeFixture(dir.path(), QStringLiteral("damaged.ttf"), c.bytes);
        EXPECT_FALSE(readSfntNamesOfFile(path).has_value());
        QFile::remove(path);
    }
    EXPECT_FALSE(readSfntNamesOfFile(dir.path()).has_value()) << "a folder";
    EXPECT_FALSE(readSfntNamesOfFile(dir.path() + QStringLiteral("/missing.ttf")).has_value());
}

TEST(SfntNameFile, ACollectionGivesItsFirstFacesNamesAndAFontWithoutNamesItsFileName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray mono = fileBytes(test::DejaVuDir + QStringLiteral("DejaVuSansMono.ttf"));
    ASSERT_FALSE(mono.isEmpty());

    // A collection of one face: its tables move by the 16 bytes of the
    // collection's header.
    QByteArray collection("ttcf\0\1\0\0\0\0\0\1\0\0\0\x10", 16);
    QByteArray face = mono;
    const int count = (uchar(mono[4]) << 8) | uchar(mono[5]);
    for (int i = 0; i < count; ++i)
        putBe32(face, 12 + qsizetype(i) * 16 + 8, be32(mono, 12 + qsizetype(i) * 16 + 8) + 16);
    collection += face;
    const QString ttc = test::writeFixture(dir.path(), QStringLiteral("mono.ttc"), collection);
    const std::optional<SfntNames> names = readSfntNamesOfFile(ttc);
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(names->fullName, QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(names->family, QStringLiteral("DejaVu Sans Mono"));

    QByteArray nameless = mono;
    // With the name tag renamed there is no name table, so both names fall back to the file name
    // without its extension.
    nameless.replace(tableRecord(mono, "name"), 4, "xxxx");
    const QString path = test::writeFixture(dir.path(), QStringLiteral("Nameless Face.ttf"), nameless);
    const std::optional<SfntNames> fallback = readSfntNamesOfFile(path);
    ASSERT_TRUE(fallback.has_value());
    EXPECT_EQ(fallback->family, QStringLiteral("Nameless Face"));
    EXPECT_EQ(fallback->fullName, QStringLiteral("Nameless Face"));
}

} // namespace
} // namespace glyphor
