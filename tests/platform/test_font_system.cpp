/*
 * Tests the Linux font system and the sfnt rewriting beneath it against fontconfig's and Qt's own
 * view of the same fonts. Resources are made with CreateScalableFontResource and read back with
 * ReadFOTFaceName and fontPathOfResource, and their names are compared with what fc-scan prints.
 * Added resources are checked through ScreenFonts, FaceFamily and whether Qt really draws the
 * face. Unusable inputs must be refused without leaving any file behind. The last part feeds
 * sfntWithFamily and sfntFileWithFamily whole, cut and hand-altered fonts and collections, and
 * checks their output with QRawFont and fc-scan.
 */
#include "platform/font_system.h"

#include "catalog/fot_reader.h"
#include "platform/files.h"
#include "platform/font_style_reader.h"
#include "platform/font_system_sfnt.h"
#include "platform/fontconfig_state.h"
#include "platform/runtime_error.h"
#include "font_fixtures.h"
#include "sfnt_builders.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QProcess>
#include <QRawFont>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <vector>

using namespace glyphor;
using glyphor::test::DejaVuDir;
using glyphor::test::LiberationDir;
using namespace glyphor::test;

namespace {

// fontconfig's own reading of a font file, the oracle for the names.
QString fcScan(const QString &fontPath, const QString &format)
{
    QProcess process;
    process.start(QStringLiteral("fc-scan"), {QStringLiteral("--format"), format, fontPath});
    // After 30 seconds the wait gives up and returns a marker that matches no font name, so the
    // caller fails instead of hanging.
    if (!process.waitForFinished(30000))
        return QStringLiteral("<fc-scan did not finish>");
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A copy of a font whose family strings are replaced, byte for byte, by
// another of the same length in both the Macintosh and the Windows records.
QByteArray renamedFont(const QString &source, const QString &from, const QString &to)
{
    // Equal lengths keep every offset in the file in place. EXPECT only reports a mismatch; the
    // replacement below still runs.
    EXPECT_EQ(from.size(), to.size());
    QByteArray font = readFontFile(source);
    // Latin-1 bytes match the Macintosh records and UTF-16BE bytes match the Windows records.
    // Every other place in the file holding the same bytes is replaced too.
    font.replace(from.toLatin1(), to.toLatin1());
    font.replace(utf16BE(from), utf16BE(to));
    return font;
}

QStringList packageFonts()
{
    QStringList fonts;
    // Only .ttf files directly inside the two fixture folders are listed. The suite's instances
    // therefore follow whatever those folders hold when the test binary starts.
    for (const QString &dir : {DejaVuDir, LiberationDir}) {
        for (const QString &name : QDir(dir).entryList({QStringLiteral("*.ttf")}, QDir::Files))
            fonts.append(dir + name);
    }
    return fonts;
}

std::string testName(const QString &path)
{
    std::string name = QFileInfo(path).completeBaseName().toStdString();
    for (char &c : name) {
        // gtest names allow only letters, digits and underscores. For example,
        // "DejaVuSans-Bold.ttf" becomes "DejaVuSans_Bold".
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

bool fontconfigCacheMentions(const QByteArray &fileName)
{
    // Searches the raw file name in every file of $XDG_CACHE_HOME/fontconfig. A missing folder
    // gives no entries and so false.
    const QDir cacheDir(qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/fontconfig"));
    for (const QString &cache : cacheDir.entryList(QDir::Files)) {
        if (readFontFile(cacheDir.filePath(cache)).contains(fileName))
            return true;
    }
    return false;
}

class FontSystemTest : public ::testing::Test
{
protected:
    QString resourcePath(const QString &name = QStringLiteral("font.fot")) const
    {
        return m_dir.filePath(name);
    }

    // Creates a resource for fontPath and returns its two names.
    std::pair<QString, QString> namesOf(const QString &fontPath)
    {
        // Naming the resource after the font file keeps several calls in one test from clashing,
        // since an existing resource file is refused.
        const QString resource = resourcePath(QFileInfo(fontPath).fileName() + QStringLiteral(".fot"));
        EXPECT_TRUE(m_fonts->CreateScalableFontResource(0, resource, fontPath, QString()));
        QString second;
        // The typeface (full name) is returned and the family is written into second.
        const QString typeface = ReadFOTFaceName(resource, second);
        return {typeface, second};
    }

    QTemporaryDir m_dir;
    std::unique_ptr<FontSystem> m_fonts = makeLinuxFontSystem();
};

// The families the forms ask for by their old names, whatever the order in
// which they are asked (a name fontconfig matched once is not matched again).
TEST(ResolveFamily, NamesTheInstalledFamilyThatStandsForTheOneAsked)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms serif"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")},
        // An installed family is itself, in the spelling asked for.
        {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("dejavu sans"), QStringLiteral("dejavu sans")},
    };
    // Each order gets a fresh font system, so a match kept from the first pass cannot answer the
    // second.
    for (const bool reversed : {false, true}) {
        const std::unique_ptr<FontSystem> fonts = makeLinuxFontSystem();
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const auto &[asked, family] = cases.at(reversed ? cases.size() - 1 - i : i);
            EXPECT_EQ(fonts->ResolveFamily(asked), family) << asked.toStdString() << " " << reversed;
            // Asking a second time in a row must give the same answer.
            EXPECT_EQ(fonts->ResolveFamily(asked), family) << "again";
        }
    }
}

class PackageFontTest : public FontSystemTest, public ::testing::WithParamInterface<QString>
{
};

TEST_P(PackageFontTest, ResourceCarriesFontconfigNames)
{
    const QString fontPath = GetParam();
    // fc-scan prints the full name and the family joined by '|'. A name holding '|' itself would
    // give more than two parts and fail the size check.
    const QStringList expected = fcScan(fontPath, QStringLiteral("%{fullname[0]}|%{family[0]}"))
                                     .split(QLatin1Char('|'));
    ASSERT_EQ(expected.size(), 2);

    const QString resource = resourcePath();
    ASSERT_TRUE(m_fonts->CreateScalableFontResource(0, resource, fontPath, QString()));
    QString second;
    EXPECT_EQ(ReadFOTFaceName(resource, second), expected.at(0));
    EXPECT_EQ(second, expected.at(1));
    // The resource records the font path exactly as it was given.
    EXPECT_EQ(fontPathOfResource(resource), fontPath);

    const QByteArray bytes = readFontFile(resource);
    EXPECT_TRUE(bytes.startsWith("FONTRES:"));
    // A fixed 3000-byte window, then the path, then one more byte. For example, a 22-byte path
    // such as "/usr/share/fonts/x.ttf" gives a 3023-byte file.
    EXPECT_EQ(bytes.size(), 3000 + fontPath.toUtf8().size() + 1);
    // The path lies wholly outside the window the names are read from.
    EXPECT_FALSE(bytes.left(3000).contains(QFileInfo(fontPath).fileName().toUtf8()));

    // The family is listed among the installed fonts under exactly this name.
    EXPECT_TRUE(m_fonts->ScreenFonts().contains(second)) << second.toStdString();
}

// ValuesIn reads packageFonts once, when the suite is registered.
INSTANTIATE_TEST_SUITE_P(Packages, PackageFontTest, ::testing::ValuesIn(packageFonts()),
                         [](const ::testing::TestParamInfo<QString> &info) { return testName(info.param); });

struct CraftedCase
{
    const char *name;
    std::vector<NameRecord> records;
};

void PrintTo(const CraftedCase &c, std::ostream *os)
{
    *os << c.name;
}

class CraftedNamesTest : public FontSystemTest, public ::testing::WithParamInterface<CraftedCase>
{
};

// Name tables made to probe the choice of name; fc-scan says what
// fontconfig lists for each.
TEST_P(CraftedNamesTest, NamesAgreeWithFcScan)
{
    // The font is DejaVu Sans's data with the case's records as its names.
    const QString fontPath = test::writeFixture(
        m_dir.path(), QStringLiteral("crafted.ttf"),
        withNameTable(DejaVuSans, GetParam().records));
    const QStringList expected = fcScan(fontPath, QStringLiteral("%{fullname[0]}|%{family[0]}"))
                                     .split(QLatin1Char('|'));
    ASSERT_EQ(expected.size(), 2);
    const auto [typeface, second] = namesOf(fontPath);
    // Only the first 40 characters of the full name come back. In LongFullNameCutToForty, the
    // 49-character full name is compared as "A Remarkably Long Full Name Of A Font Fa".
    EXPECT_EQ(typeface, expected.at(0).left(40));
    EXPECT_EQ(second, expected.at(1));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CraftedNamesTest,
    ::testing::Values(
        CraftedCase{"TypographicFamilyBeforeFamily",
                    {windowsName(1, QStringLiteral("Crafted Base Bold")),
                     windowsName(2, QStringLiteral("Regular")),
                     windowsName(4, QStringLiteral("Crafted Typo Bold")),
                     windowsName(16, QStringLiteral("Crafted Typo")),
                     windowsName(17, QStringLiteral("Bold"))}},
        CraftedCase{"EnglishBeforeOtherLanguages",
                    {windowsName(1, QStringLiteral("Deutsche Familie"), 0x407),
                     windowsName(1, QStringLiteral("English Family")),
                     windowsName(4, QStringLiteral("Deutscher Name"), 0x407),
                     windowsName(4, QStringLiteral("English Full"))}},
        CraftedCase{"WindowsBeforeMacintosh",
                    {macName(1, "Mac Family"), macName(4, "Mac Full"),
                     windowsName(1, QStringLiteral("Win Family")),
                     windowsName(4, QStringLiteral("Win Full"))}},
        CraftedCase{"MacintoshRomanOnly",
                    {macName(1, "Caf\x8e Mac"), macName(2, "Regular"), macName(4, "Caf\x8e Mac \xa5 Full")}},
        CraftedCase{"BlankNamesSkipped",
                    {windowsName(1, QStringLiteral("   ")), windowsName(4, QStringLiteral(" ")),
                     macName(1, "  Padded Mac  "), macName(4, "Padded Full")}},
        CraftedCase{"NonLatinFamily",
                    {windowsName(1, QString::fromUtf8("\xd0\x93\xd0\xbb\xd0\xb8\xd1\x84")),
                     windowsName(4, QString::fromUtf8("\xd0\x93\xd0\xbb\xd0\xb8\xd1\x84 \xe2\x82\xac"))}},
        CraftedCase{"LongFullNameCutToForty",
                    {windowsName(1, QStringLiteral("Long")),
                     windowsName(4, QStringLiteral("A Remarkably Long Full Name Of A Font Family Bold"))}}),
    [](const ::testing::TestParamInfo<CraftedCase> &info) { return std::string(info.param.name); });

TEST_F(FontSystemTest, OverlongNamesAreCutWithoutSplittingCharacters)
{
    // 1000 two-byte characters: more than the family field holds.
    const QString family(1000, QChar(0x00E9));
    // 2000 characters overrun the full-name field, which stores 1261 of them.
    const QString full(2000, QLatin1Char('F'));
    const QString fontPath = test::writeFixture(
        m_dir.path(), QStringLiteral("long.ttf"),
        withNameTable(DejaVuSans,
                      {windowsName(1, family), windowsName(4, full)}));
    const QString resource = resourcePath();
    ASSERT_TRUE(m_fonts->CreateScalableFontResource(0, resource, fontPath, QString()));

    const QByteArray bytes = readFontFile(resource);
    // Full name field: bytes 8 to 1269 with its NUL; family field: 1270 to
    // 2999 with its NUL, which leaves room for 864 whole characters.
    EXPECT_EQ(bytes.mid(8, 1262), QByteArray(1261, 'F') + '\0');
    // 864 two-byte characters take 1728 bytes, and two zero bytes fill the field. A 865th
    // character would use all 1730 bytes and leave no room for the terminator.
    EXPECT_EQ(bytes.mid(1270, 1730), QString(864, QChar(0x00E9)).toUtf8() + QByteArray(2, '\0'));
    EXPECT_EQ(fontPathOfResource(resource), fontPath);
    QString second;
    // ReadFOTFaceName gives back only 40 of the 1261 stored characters.
    EXPECT_EQ(ReadFOTFaceName(resource, second), QString(40, QLatin1Char('F')));
    EXPECT_EQ(second, QString(864, QChar(0x00E9)));
}

TEST_F(FontSystemTest, RelativeFontPathResolvedAgainstCurrentPath)
{
    const QString resource = resourcePath();
    // The bare file name is resolved against the fourth argument, so the recorded path is the
    // fixture's absolute path.
    ASSERT_TRUE(m_fonts->CreateScalableFontResource(0, resource, QStringLiteral("DejaVuSerif.ttf"),
                                                    DejaVuDir));
    EXPECT_EQ(fontPathOfResource(resource), DejaVuSerif);
    QString second;
    EXPECT_EQ(ReadFOTFaceName(resource, second), QStringLiteral("DejaVu Serif"));
}

TEST_F(FontSystemTest, UpperCaseNameAndUnusualFolderWork)
{
    // The folder name has a non-ASCII letter, spaces and '&', and the font file has an upper-case
    // ".TTF" suffix.
    QDir(m_dir.path()).mkdir(QString::fromUtf8("F\xc3\xb6nts & more"));
    const QString fontPath = test::copyFixture(LiberationDir + QStringLiteral("LiberationMono-Bold.ttf"),
                                               m_dir.filePath(QString::fromUtf8("F\xc3\xb6nts & more")),
                                               QStringLiteral("X.TTF"));
    const QString resource = resourcePath(QStringLiteral("X.fot"));
    ASSERT_TRUE(m_fonts->CreateScalableFontResource(0, resource, fontPath, QString()));
    QString second;
    EXPECT_EQ(ReadFOTFaceName(resource, second), QStringLiteral("Liberation Mono Bold"));
    EXPECT_EQ(second, QStringLiteral("Liberation Mono"));
    EXPECT_EQ(fontPathOfResource(resource), fontPath);
}

// A font file whose name is not UTF-8 (and the resource named after it) is
// read, added and drawn by the name's exact bytes.
TEST_F(FontSystemTest, NameThatIsNotUtf8IsOpenedByItsBytes)
{
    // The byte \xe9 followed by '.' is not a valid UTF-8 sequence. The file is written with fopen
    // on these raw bytes, so Qt's file-name encoding plays no part in making it.
    const QByteArray fontBytes = QFile::encodeName(m_dir.path()) + "/caf\xe9.ttf";
    {
        QFile source(DejaVuSerif);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray data = source.readAll();
        FILE *out = std::fopen(fontBytes.constData(), "wb");
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(std::fwrite(data.constData(), 1, size_t(data.size()), out), size_t(data.size()));
        std::fclose(out);
    }
    // decodeFileName turns the raw bytes into a QString. The check at the end shows that
    // encodeFileName returns exactly the same bytes.
    const QString fontPath = decodeFileName(fontBytes);
    const QString resource = decodeFileName(QFile::encodeName(m_dir.path()) + "/caf\xe9.fot");

    ASSERT_TRUE(m_fonts->CreateScalableFontResource(0, resource, fontPath, QString()));
    QString second;
    EXPECT_EQ(ReadFOTFaceName(resource, second), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(fontPathOfResource(resource), fontPath);
    EXPECT_EQ(encodeFileName(resource), QFile::encodeName(m_dir.path()) + "/caf\xe9.fot")
        << "the resource has the exact name asked for";

    // AddFontResource counts at least one on success and 0 on failure.
    EXPECT_GE(m_fonts->AddFontResource(resource), 1);
    const QString face = m_fonts->FaceFamily(resource);
    ASSERT_FALSE(face.isEmpty());
    EXPECT_EQ(QFontInfo(QFont(face)).family(), face);
    EXPECT_EQ(makeFreeTypeStyleReader()->GetBold(resource), 0);
    // The addition is removed again, so none is left when the fixture ends.
    EXPECT_TRUE(m_fonts->RemoveFontResource(resource));
}

struct BadFontCase
{
    const char *name;
    // make creates the input inside the given folder and returns the path to pass in.
    std::function<QString(const QString &folder)> make;
};

void PrintTo(const BadFontCase &c, std::ostream *os)
{
    *os << c.name;
}

class BadFontTest : public FontSystemTest, public ::testing::WithParamInterface<BadFontCase>
{
};

TEST_P(BadFontTest, RefusedWithoutWritingAnything)
{
    // The font lives in its own temporary folder, so m_dir, which receives the resource, can be
    // checked as wholly empty, hidden files included.
    QTemporaryDir fontFolder;
    const QString fontPath = GetParam().make(fontFolder.path());
    const QString resource = resourcePath();
    EXPECT_FALSE(m_fonts->CreateScalableFontResource(0, resource, fontPath, QString()));
    EXPECT_FALSE(QFileInfo::exists(resource));
    // Not even a temporary file from an abandoned write may remain.
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

QString partOf(const QString &folder, const QString &source, qsizetype length)
{
    // Keeps only the first length bytes of source, always under the name part.ttf.
    return test::writeFixture(folder, QStringLiteral("part.ttf"), readFontFile(source).left(length));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadFontTest,
    ::testing::Values(
        BadFontCase{"EmptyFile",
                    [](const QString &folder) {
                        return test::writeFixture(folder, QStringLiteral("empty.ttf"), QByteArray());
                    }},
        BadFontCase{"First100Bytes",
                    [](const QString &folder) {
                        return partOf(folder, DejaVuSans, 100);
                    }},
        BadFontCase{"HalfOfAFont",
                    [](const QString &folder) {
                        const QString source = LiberationSans;
                        return partOf(folder, source, QFileInfo(source).size() / 2);
                    }},
        BadFontCase{"LastTableCutShort",
                    [](const QString &folder) {
                        const QString source = DejaVuMono;
                        // Only the last 100 bytes are missing, so the table directory is intact
                        // but a table runs past the end.
                        return partOf(folder, source, QFileInfo(source).size() - 100);
                    }},
        BadFontCase{"TextFileNamedTtf",
                    [](const QString &folder) {
                        return test::writeFixture(folder, QStringLiteral("x.ttf"),
                                                  QByteArray("This is not a font.\n").repeated(200));
                    }},
        BadFontCase{"DirectoryFullWithoutNames",
                    [](const QString &folder) {
                        // A directory with 65535 records and no name table: adding one would make
                        // 65,536 tables.
                        return test::writeFixture(folder, QStringLiteral("full.ttf"),
                                                  withoutNamesInTableRecords(DejaVuSans, 65535));
                    }},
        // FreeType opens a PostScript-outline font without its font header by
        // the CFF's own names; a face renamed from it would keep those.
        BadFontCase{"PostscriptOutlinesWithoutFontHeader",
                    [](const QString &folder) {
                        return test::writeFixture(folder, QStringLiteral("cff.otf"),
                                                  test::withTableRenamed(readFontFile(NimbusSansOpenType),
                                                                         "head", "hea\x01"));
                    }},
        BadFontCase{"MissingFile",
                    [](const QString &folder) { return folder + QStringLiteral("/missing.ttf"); }},
        BadFontCase{"Folder", [](const QString &folder) { return folder; }}),
    [](const ::testing::TestParamInfo<BadFontCase> &info) { return std::string(info.param.name); });

// A resource names what its font file holds when the resource is made: a
// file overwritten in place, replaced or broken since the last resource is
// read again.
TEST_F(FontSystemTest, EachResourceNamesTheFileAsItIsThen)
{
    const QString fontPath = test::copyFixture(DejaVuDir + QStringLiteral("DejaVuSans.ttf"), m_dir.path(),
                                               QStringLiteral("font.ttf"));
    // Each call makes a new resource under a new name, because an existing resource file is
    // refused.
    const auto namesNow = [&](const QString &resourceName) {
        const QString resource = resourcePath(resourceName);
        EXPECT_TRUE(m_fonts->CreateScalableFontResource(0, resource, fontPath, QString()));
        QString second;
        const QString typeface = ReadFOTFaceName(resource, second);
        return std::pair<QString, QString>{typeface, second};
    };
    using Names = std::pair<QString, QString>;
    EXPECT_EQ(namesNow(QStringLiteral("1.fot")), Names(QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans")));
    EXPECT_EQ(namesNow(QStringLiteral("2.fot")), Names(QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans")));

    // The file is overwritten in place under the same path.
    test::writeFixture(m_dir.path(), QStringLiteral("font.ttf"),
                       readFontFile(LiberationDir + QStringLiteral("LiberationSerif-Italic.ttf")));
    EXPECT_EQ(namesNow(QStringLiteral("3.fot")),
              Names(QStringLiteral("Liberation Serif Italic"), QStringLiteral("Liberation Serif")));

    const QString other = test::copyFixture(DejaVuDir + QStringLiteral("DejaVuSerif-Bold.ttf"), m_dir.path(),
                                            QStringLiteral("other.ttf"));
    // The file is replaced by a different one that is renamed onto the same path.
    ASSERT_TRUE(QFile::remove(fontPath));
    ASSERT_TRUE(QFile::rename(other, fontPath));
    EXPECT_EQ(namesNow(QStringLiteral("4.fot")),
              Names(QStringLiteral("DejaVu Serif Bold"), QStringLiteral("DejaVu Serif")));

    // Cut to 100 bytes: the request is refused and 5.fot is never written.
    test::writeFixture(m_dir.path(), QStringLiteral("font.ttf"),
                       readFontFile(DejaVuDir + QStringLiteral("DejaVuSerif-Bold.ttf")).left(100));
    EXPECT_FALSE(m_fonts->CreateScalableFontResource(0, resourcePath(QStringLiteral("5.fot")), fontPath,
                                                     QString()));
    EXPECT_FALSE(QFileInfo::exists(resourcePath(QStringLiteral("5.fot"))));
}

TEST_F(FontSystemTest, ExistingResourceFileIsLeftAlone)
{
    // An existing file at the target path makes the call fail and stays unchanged byte for byte.
    const QString resource = test::writeFixture(m_dir.path(), QStringLiteral("font.fot"), "original");
    EXPECT_FALSE(m_fonts->CreateScalableFontResource(0, resource, DejaVuSans,
                                                     QString()));
    EXPECT_EQ(readFontFile(resource), QByteArray("original"));
}

TEST_F(FontSystemTest, UnwritableResourceFolderFails)
{
    // The parent folder does not exist. It is not created either, so m_dir stays empty.
    const QString resource = m_dir.filePath(QStringLiteral("no such folder/font.fot"));
    EXPECT_FALSE(m_fonts->CreateScalableFontResource(0, resource, DejaVuSans,
                                                     QString()));
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(FontSystemTest, FontPathOfResourceIsEmptyWithoutOne)
{
    // The file is shorter than the 3000-byte window, so it has no path: the answer is empty, not
    // an error. Only a missing file raises.
    const QString shortFile = test::writeFixture(m_dir.path(), QStringLiteral("short.fot"), "FONTRES:Face");
    EXPECT_EQ(fontPathOfResource(shortFile), QString());
    try {
        fontPathOfResource(m_dir.filePath(QStringLiteral("missing.fot")));
        // Reached only when no exception was thrown.
        FAIL() << "no error raised";
    } catch (const RuntimeError &error) {
        EXPECT_EQ(error.number(), Err::FileNotFound);
    }
}

// A font nobody installed, named so that no installed font matches.
class AddedFontTest : public FontSystemTest
{
protected:
    void SetUp() override
    {
        // "DejaVu Sans Mono" and Family both have 16 characters, as renamedFont requires.
        m_fontPath = test::writeFixture(
            m_dir.path(), QStringLiteral("glyphor-test.ttf"),
            renamedFont(DejaVuMono, QStringLiteral("DejaVu Sans Mono"),
                        Family));
        ASSERT_TRUE(m_fonts->CreateScalableFontResource(0, resourcePath(), m_fontPath, QString()));
    }

    // Qt returns exactly the asked family only when that family is loaded; otherwise it gives a
    // substitute.
    static bool selectable(const QString &family) { return QFontInfo(QFont(family)).family() == family; }

    const QString Family = QStringLiteral("Glyphor Test One");
    QString m_fontPath;
};

TEST_F(AddedFontTest, RenamedCopyCarriesTheNewName)
{
    QString second;
    EXPECT_EQ(ReadFOTFaceName(resourcePath(), second), Family);
    EXPECT_EQ(second, Family);
    EXPECT_EQ(fcScan(m_fontPath, QStringLiteral("%{family[0]}")), Family);
}

TEST_F(AddedFontTest, AddingMakesTheFaceSelectableUntilTheLastRemoval)
{
    // The family must not be listed beforehand, or the checks after adding would prove nothing.
    ASSERT_FALSE(m_fonts->ScreenFonts().contains(Family));
    EXPECT_TRUE(m_fonts->FaceFamily(resourcePath()).isEmpty());

    EXPECT_GE(m_fonts->AddFontResource(resourcePath()), 1);
    const QString face = m_fonts->FaceFamily(resourcePath());
    ASSERT_FALSE(face.isEmpty());
    // Listed under its own family, drawn through a family of its own.
    EXPECT_NE(face, Family);
    EXPECT_TRUE(m_fonts->ScreenFonts().contains(Family));
    EXPECT_FALSE(m_fonts->ScreenFonts().contains(face));
    EXPECT_TRUE(selectable(face));

    // Two additions need two removals. After the first removal the family is still listed and
    // FaceFamily gives the same face. After the second it is gone, and a third removal returns
    // false.
    EXPECT_GE(m_fonts->AddFontResource(resourcePath()), 1);
    EXPECT_TRUE(m_fonts->RemoveFontResource(resourcePath()));
    EXPECT_TRUE(m_fonts->ScreenFonts().contains(Family));
    EXPECT_EQ(m_fonts->FaceFamily(resourcePath()), face);
    EXPECT_TRUE(selectable(face));

    EXPECT_TRUE(m_fonts->RemoveFontResource(resourcePath()));
    EXPECT_FALSE(m_fonts->ScreenFonts().contains(Family));
    EXPECT_TRUE(m_fonts->FaceFamily(resourcePath()).isEmpty());
    EXPECT_FALSE(m_fonts->RemoveFontResource(resourcePath()));
    // Qt keeps a removed font a while, since dropping one rebuilds its whole
    // database; it is gone at the latest when the font system ends.
    m_fonts.reset();
    EXPECT_FALSE(selectable(face));
}

TEST_F(AddedFontTest, AddedFontSurvivesTheFontChangeBroadcast)
{
    ASSERT_GE(m_fonts->AddFontResource(resourcePath()), 1);
    // The broadcast rebuilds the installed list; the added face must still be listed and drawn
    // afterwards.
    m_fonts->BroadcastFontChange();
    EXPECT_TRUE(m_fonts->ScreenFonts().contains(Family));
    EXPECT_TRUE(selectable(m_fonts->FaceFamily(resourcePath())));
    EXPECT_TRUE(m_fonts->RemoveFontResource(resourcePath()));
}

TEST_F(AddedFontTest, AdditionsEndWithTheFontSystem)
{
    ASSERT_GE(m_fonts->AddFontResource(resourcePath()), 1);
    const QString face = m_fonts->FaceFamily(resourcePath());
    ASSERT_TRUE(selectable(face));
    // Ending the font system alone, without any removal, makes the face unselectable.
    m_fonts.reset();
    EXPECT_FALSE(selectable(face));
}

TEST_F(FontSystemTest, AddingFailsWithoutResourceOrFont)
{
    // No resource file: nothing is added.
    EXPECT_EQ(m_fonts->AddFontResource(resourcePath(QStringLiteral("missing.fot"))), 0);

    const QString fontPath = test::copyFixture(DejaVuSans, m_dir.path(),
                                               QStringLiteral("gone.ttf"));
    ASSERT_TRUE(m_fonts->CreateScalableFontResource(0, resourcePath(), fontPath, QString()));
    // The font is removed after the resource was made. Adding then gives 0, and removing gives
    // false because nothing was added.
    QFile::remove(fontPath);
    EXPECT_EQ(m_fonts->AddFontResource(resourcePath()), 0);
    EXPECT_FALSE(m_fonts->RemoveFontResource(resourcePath()));

    // A resource without a font path cannot be added either.
    const QString noPath = test::writeFixture(m_dir.path(), QStringLiteral("nopath.fot"), "FONTRES:Face");
    EXPECT_EQ(m_fonts->AddFontResource(noPath), 0);
}

TEST_F(FontSystemTest, FontInstalledAfterStartAppearsAfterBroadcast)
{
    const QString family = QStringLiteral("Glyphor Inst Two");
    const QString userFonts = test::TestEnvironment::instance().userFontDir();
    // Fill fontconfig's and Qt's font lists before the font arrives.
    ASSERT_FALSE(m_fonts->ScreenFonts().contains(family));
    ASSERT_NE(QFontInfo(QFont(family)).family(), family);
    const QString installed = test::writeFixture(
        userFonts, QStringLiteral("glyphor-installed.ttf"),
        renamedFont(DejaVuMono, QStringLiteral("DejaVu Sans Mono"),
                    family));
    // The font is written straight into the user font folder, and only the broadcast makes it
    // known.
    m_fonts->BroadcastFontChange();

    EXPECT_TRUE(m_fonts->ScreenFonts().contains(family));
    EXPECT_EQ(QFontInfo(QFont(family)).family(), family);
    // fontconfig's cache of the folder is current, so other programs read
    // the new font from it without scanning.
    EXPECT_TRUE(fontconfigCacheMentions("glyphor-installed.ttf"));

    // After deletion and a broadcast, the family leaves the list and Qt no longer matches it
    // exactly.
    QFile::remove(installed);
    m_fonts->BroadcastFontChange();
    EXPECT_FALSE(m_fonts->ScreenFonts().contains(family));
    EXPECT_NE(QFontInfo(QFont(family)).family(), family);
}

// Every family name fontconfig gives is listed, a font's narrower family
// ("DejaVu Sans Condensed") too, and each draws its own faces.
TEST(ScreenFonts, ListEveryFamilyNameFcListGives)
{
    QStringList listed;
    {
        const std::unique_ptr<FontSystem> fonts = makeLinuxFontSystem();
        // listed is filled inside this scope, so the font system has ended before fc-list runs.
        listed = fonts->ScreenFonts();
        const struct
        {
            const char *family;
            const QString &file;
        } faces[] = {{"DejaVu Sans Condensed", DejaVuSansCondensed},
                     {"DejaVu Sans Light", DejaVuSansExtraLight},
                     {"DejaVu Sans", DejaVuSans}};
        for (const auto &face : faces) {
            // SelectableFamily maps a listed family to the one Qt should draw. Comparing drawn
            // advances with the file's own shows that the right file's face is drawn.
            const QString family = fonts->SelectableFamily(QString::fromUtf8(face.family));
            EXPECT_EQ(drawnAdvances(QFont(family)), fileAdvances(face.file)) << face.family;
        }
    }

    // Asked once the font system has ended: a process started while its
    // thread lives confuses ThreadSanitizer (Qt starts it with clone()).
    QProcess fcList;
    fcList.start(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("family")});
    ASSERT_TRUE(fcList.waitForFinished(30000));
    QSet<QString> expected;
    // fc-list prints one line per font, with comma-separated family names. Collecting them into a
    // set drops repeats.
    for (const QString &line : QString::fromUtf8(fcList.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        for (const QString &family : line.split(u','))
            expected.insert(family);
    ASSERT_TRUE(expected.contains(QStringLiteral("DejaVu Sans Condensed"))) << "the tests' fonts changed";
    EXPECT_EQ(QSet<QString>(listed.cbegin(), listed.cend()), expected);
    // Set equality ignores repeats; the size check also makes sure no family is listed twice.
    EXPECT_EQ(listed.size(), expected.size()) << "each name once";
}

// A font that was there when the program started, moved out of the font
// folder (as the trash moves it) and announced, leaves the list at once,
// also when the font files view's preview still holds it added.
TEST(FontInstalledAtStart, LeavesTheListRightAfterItIsMovedAway)
{
    const QString userFonts = test::TestEnvironment::instance().userFontDir();
    // away is outside every font folder, so moving a file there takes it out of fontconfig's view.
    const QString away = test::TestEnvironment::instance().home() + QStringLiteral("/away/");
    const QTemporaryDir appDir;
    ASSERT_TRUE(QDir().mkpath(away) && appDir.isValid());
    // The first pass leaves the font untouched; the second adds it as a resource, as a preview
    // would.
    for (const bool previewed : {false, true}) {
        const QString family = previewed ? QStringLiteral("Glyphor Was Shown") : QStringLiteral("Glyphor Was There");
        const QString name = family + QStringLiteral(".ttf");
        // withFamily gives the copy a family of its own, so nothing else installed matches it.
        const QString path = test::writeFixture(userFonts, name, withFamily(DejaVuMono, family));
        // As at a start: fontconfig reads its folders with the font in place.
        ReloadFontconfig();
        // A new font system is made after the reload, so it starts with the font in place.
        const std::unique_ptr<FontSystem> fonts = makeLinuxFontSystem();
        const QString resource = appDir.filePath(name + QStringLiteral(".fot"));
        if (previewed) {
            ASSERT_TRUE(fonts->CreateScalableFontResource(0, resource, path, QString()));
            ASSERT_GT(fonts->AddFontResource(resource), 0);
        }
        ASSERT_TRUE(fonts->ScreenFonts().contains(family)) << name.toStdString();
        // Moved away with a rename, not deleted, as the trash does.
        ASSERT_TRUE(QFile::rename(path, away + name));
        fonts->BroadcastFontChange();
        EXPECT_FALSE(fonts->ScreenFonts().contains(family)) << name.toStdString();
        if (previewed) {
            EXPECT_FALSE(fonts->FaceFamily(resource).isEmpty()) << "the preview still draws what it showed";
        }
    }
}

std::vector<qreal> advancesOf(const QRawFont &face)
{
    // The x advances of a fixed sample string's glyphs. Equal vectors from two fonts show that
    // they carry the same glyph metrics.
    const QList<quint32> glyphs = face.glyphIndexesForString(QStringLiteral("Hamburgefonstiv 0123"));
    std::vector<qreal> widths;
    for (const QPointF &advance : face.advancesForGlyphIndexes(glyphs))
        widths.push_back(advance.x());
    return widths;
}

TEST(SfntWithFamily, EachFaceOfACollectionBecomesAFontOfItsOwn)
{
    const QStringList sources = {DejaVuSans,
                                 DejaVuDir + QStringLiteral("DejaVuSerif-Bold.ttf")};
    // collectionOf packs the sources into one collection, and the face index chooses among them in
    // order.
    const QByteArray collection = collectionOf(sources);
    for (int face = 0; face < sources.size(); ++face) {
        const QByteArray font = sfntWithFamily(collection, face, QStringLiteral("Renamed Face"));
        ASSERT_FALSE(font.isEmpty());
        const QRawFont raw(font, 40, QFont::PreferNoHinting);
        ASSERT_TRUE(raw.isValid());
        EXPECT_EQ(raw.familyName(), QStringLiteral("Renamed Face"));
        EXPECT_EQ(advancesOf(raw), advancesOf(QRawFont(sources.at(face), 40, QFont::PreferNoHinting)));
    }
    // Index 2 lies past the two faces, so the result is empty.
    EXPECT_TRUE(sfntWithFamily(collection, 2, QStringLiteral("X")).isEmpty());
}

TEST(SfntWithFamily, OnlyTheFamilyNamesChange)
{
    const QString source = DejaVuDir + QStringLiteral("DejaVuSansCondensed-Bold.ttf");
    const QTemporaryDir dir;
    const QString path = test::writeFixture(
        dir.path(), QStringLiteral("renamed.ttf"),
        sfntWithFamily(readFontFile(source), 0, QStringLiteral("Renamed Face")));
    // Every family and full name is the new one; style, PostScript name,
    // weight and width stay the file's own.
    EXPECT_EQ(fcScan(path, QStringLiteral("%{family}|%{fullname}")), QStringLiteral("Renamed Face|Renamed Face"));
    // These fields must match the unrenamed file's values exactly.
    const QString kept = QStringLiteral("%{style}|%{postscriptname}|%{weight}|%{width}|%{slant}");
    EXPECT_EQ(fcScan(path, kept), fcScan(source, kept));
}

// Read from a file, table by table, a face becomes the same font as from
// the file's bytes in memory.
TEST(SfntWithFamily, AFileGivesTheSameFontAsItsBytes)
{
    const QTemporaryDir dir;
    const QByteArray collection = collectionOf({LiberationDir + QStringLiteral("LiberationSerif-Italic.ttf"),
                                                DejaVuDir + QStringLiteral("DejaVuSansMono.ttf")});
    const QString collectionPath = test::writeFixture(dir.path(), QStringLiteral("both.ttc"), collection);
    struct Face
    {
        QString path;
        int index;
    };
    // One single font file and both faces of a collection file.
    for (const Face &face : {Face{DejaVuDir + QStringLiteral("DejaVuSans.ttf"), 0}, Face{collectionPath, 0},
                             Face{collectionPath, 1}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(face.path).arg(face.index).toStdString());
        QFile file(face.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray fromFile = sfntFileWithFamily(file, face.index, QStringLiteral("Renamed Face"));
        ASSERT_FALSE(fromFile.isEmpty());
        // Reading table by table from the file must give the same bytes as working on the file's
        // bytes in memory.
        EXPECT_EQ(fromFile, sfntWithFamily(readFontFile(face.path), face.index, QStringLiteral("Renamed Face")));
    }
}

// The directory and the name table hold as many records as their 16-bit
// counts and offsets can carry: the renamed face is still the file's face
// under the new family.
TEST(SfntWithFamily, FullTablesStillCarryTheNewFamily)
{
    // More records than a 16-bit storage offset can follow: their texts
    // are empty, so the table is sound all the same.
    std::vector<test::NameRecord> manyNames;
    // 6000 records with empty texts. Their IDs cycle through 256 to 355, so none of them is a
    // family or full-name ID.
    for (int i = 0; i < 6000; ++i)
        manyNames.push_back(windowsName(quint16(256 + i % 100), QString()));
    struct Case
    {
        const char *name;
        QByteArray font;
    };
    // 65,534 tables plus the added name table make 65,535, which still fits a 16-bit count, unlike
    // the 65,535-table case in the malformed set.
    for (const Case &c : {Case{"65,534 tables, no name table", withoutNamesInTableRecords(DejaVuSans, 65534)},
                          Case{"6,000 names", withNameTable(DejaVuSans, manyNames)}}) {
        SCOPED_TRACE(c.name);
        const QByteArray font = sfntWithFamily(c.font, 0, QStringLiteral("Renamed Face"));
        ASSERT_FALSE(font.isEmpty());
        const QRawFont raw(font, 40, QFont::PreferNoHinting);
        ASSERT_TRUE(raw.isValid());
        EXPECT_EQ(raw.familyName(), QStringLiteral("Renamed Face"));
        EXPECT_EQ(advancesOf(raw), advancesOf(QRawFont(DejaVuSans, 40, QFont::PreferNoHinting)));
    }
}

struct MalformedCase
{
    const char *name;
    QByteArray data;
    // Face 0 unless a case names another.
    int face = 0;
};

void PrintTo(const MalformedCase &c, std::ostream *out)
{
    *out << c.name;
}

class MalformedSfntTest : public ::testing::TestWithParam<MalformedCase>
{
};

TEST_P(MalformedSfntTest, GivesNothing)
{
    // Both the in-memory function and the file function must refuse; the file copy checks the
    // second one on the same bytes.
    EXPECT_TRUE(sfntWithFamily(GetParam().data, GetParam().face, QStringLiteral("X")).isEmpty());
    const QTemporaryDir dir;
    QFile file(test::writeFixture(dir.path(), QStringLiteral("font.ttf"), GetParam().data));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sfntFileWithFamily(file, GetParam().face, QStringLiteral("X")).isEmpty());
}

QByteArray withTableOutside()
{
    QByteArray font = readFontFile(DejaVuSans);
    // The first table record starts at byte 12, and its offset field is 8 bytes into it, at byte
    // 20. The offset becomes size - 8, so that table's length runs past the file's end.
    qToBigEndian<quint32>(quint32(font.size()) - 8, font.data() + 12 + 8);
    return font;
}

// A collection whose second face is said to start at the collection's own
// header, which read as a table directory lists one table inside the file.
QByteArray faceAtTheCollectionHeader()
{
    QByteArray collection = collectionOf({DejaVuSans, DejaVuSansBold});
    // Byte 16 holds the second face's offset; 0 points it at the collection's header.
    qToBigEndian<quint32>(0, collection.data() + 16);
    return collection;
}

QByteArray withVersion(const char *version)
{
    QByteArray font = readFontFile(DejaVuSans);
    // Only the first four bytes, the sfnt version tag, are replaced.
    font.replace(0, 4, QByteArray(version, 4));
    return font;
}

// Each table is the whole file: the copy would be many times the file.
QByteArray everyTableTheWholeFile()
{
    QByteArray font = readFontFile(DejaVuSans);
    // The table count is at byte 4, and 16-byte records follow from byte 12, with offset at +8 and
    // length at +12.
    const int tableCount = qFromBigEndian<quint16>(font.constData() + 4);
    for (int i = 0; i < tableCount; ++i) {
        // Every table starts at 0 and runs over the whole file.
        qToBigEndian<quint32>(0, font.data() + 12 + 16 * i + 8);
        qToBigEndian<quint32>(quint32(font.size()), font.data() + 12 + 16 * i + 12);
    }
    return font;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, MalformedSfntTest,
    ::testing::Values(
        MalformedCase{"Empty", QByteArray()},
        MalformedCase{"HeaderOnly", readFontFile(DejaVuSans).left(12)},
        MalformedCase{"DirectoryCut", readFontFile(DejaVuSans).left(100)},
        MalformedCase{"TableBeyondTheEnd", withTableOutside()},
        MalformedCase{"SecondFaceOfASingleFont", readFontFile(DejaVuSans), 1},
        MalformedCase{"NegativeFace", readFontFile(DejaVuSans), -1},
        MalformedCase{"CollectionWithoutFaces", QByteArray("ttcf\0\1\0\0\0\0\0\0", 12)},
        // A name table added to a full directory would make 65,536 tables.
        MalformedCase{"DirectoryFullWithoutNames", withoutNamesInTableRecords(DejaVuSans, 65535)},
        MalformedCase{"EveryTableTheWholeFile", everyTableTheWholeFile()},
        MalformedCase{"FaceAtTheCollectionHeader", faceAtTheCollectionHeader(), 1},
        MalformedCase{"UnknownVersion", withVersion("typ1")},
        MalformedCase{"PostscriptOutlinesWithoutFontHeader",
                      test::withTableRenamed(readFontFile(NimbusSansOpenType), "head", "hea\x01")},
        // 'bhed' stands for the header in a font of bitmaps alone.
        MalformedCase{"PostscriptOutlinesWithABitmapHeader",
                      test::withTableRenamed(readFontFile(NimbusSansOpenType), "head", "bhed")},
        MalformedCase{"OutlinesWithoutFontHeader", test::withTableRenamed(readFontFile(DejaVuSans), "head", "xead")}),
    [](const ::testing::TestParamInfo<MalformedCase> &info) { return std::string(info.param.name); });

} // namespace
