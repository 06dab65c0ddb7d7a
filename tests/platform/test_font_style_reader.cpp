/*
 * Tests the FreeType-backed style reader. Each test writes a resource through the Linux font
 * system into a temporary folder and asks the reader for the bold and italic flags, which come
 * back as -1 when set and 0 when clear. The failure tests check which error number is raised when
 * the resource is missing, when the font file it names is missing, or when that file's contents
 * are broken. The reader always opens the font file the resource names, so each test makes its
 * resource first and then changes the font file behind it.
 */
#include "platform/font_style_reader.h"

#include "platform/font_system.h"
#include "platform/runtime_error.h"
#include "test_environment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace glyphor;
using glyphor::test::DejaVuDir;
using glyphor::test::DejaVuSansBold;
using glyphor::test::LiberationDir;

namespace {

class StyleReaderTest : public ::testing::Test
{
protected:
    // Makes the resource in the fixture's temporary folder. Creation is checked with EXPECT, not
    // ASSERT, so a failed creation lets the test go on and fail again at the reader's call.
    QString resourceFor(const QString &fontPath, const QString &name = QStringLiteral("font.fot"))
    {
        const QString resource = m_dir.filePath(name);
        EXPECT_TRUE(m_fonts->CreateScalableFontResource(0, resource, fontPath, QString()));
        return resource;
    }

    // Returns the RuntimeError number that call raised, or 0 when call returned normally. Any
    // other exception passes through to the test framework and fails the test.
    static int errorNumberOf(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const RuntimeError &error) {
            return error.number();
        }
        return 0;
    }

    // Declared first, so it is destroyed last: the reader and the font system end before the
    // folder and its resources are deleted.
    QTemporaryDir m_dir;
    // Each test gets a fresh font system and reader, so no answer can carry over from an earlier
    // test.
    std::unique_ptr<FontSystem> m_fonts = makeLinuxFontSystem();
    std::unique_ptr<FontStyleReader> m_reader = makeFreeTypeStyleReader();
};

// One row of the table. name becomes the test's suffix, and bold and italic are the expected
// answers, -1 for set and 0 for clear.
struct StyleCase
{
    const char *name;
    QString fontPath;
    std::int16_t bold;
    std::int16_t italic;
};

// gtest prints a failing parameter with this; only the name is shown, not the QString.
void PrintTo(const StyleCase &c, std::ostream *os)
{
    *os << c.name;
}

class StyleFlagsTest : public StyleReaderTest, public ::testing::WithParamInterface<StyleCase>
{
};

TEST_P(StyleFlagsTest, AnswersFromTheFontsOwnFlags)
{
    const StyleCase &c = GetParam();
    const QString resource = resourceFor(c.fontPath);
    EXPECT_EQ(m_reader->GetBold(resource), c.bold);
    EXPECT_EQ(m_reader->GetItalic(resource), c.italic);
}

// The last argument names each instance after its case, so every name must be a unique identifier.
INSTANTIATE_TEST_SUITE_P(
    Table, StyleFlagsTest,
    ::testing::Values(StyleCase{"DejaVuSansBold", DejaVuDir + "DejaVuSans-Bold.ttf", -1, 0},
                      StyleCase{"DejaVuSerifItalic", DejaVuDir + "DejaVuSerif-Italic.ttf", 0, -1},
                      StyleCase{"LiberationSansItalic", LiberationDir + "LiberationSans-Italic.ttf", 0, -1},
                      StyleCase{"LiberationSansBoldItalic", LiberationDir + "LiberationSans-BoldItalic.ttf",
                                -1, -1},
                      StyleCase{"LiberationSerifRegular", LiberationDir + "LiberationSerif-Regular.ttf", 0, 0},
                      StyleCase{"DejaVuSansRegular", DejaVuDir + "DejaVuSans.ttf", 0, 0}),
    [](const ::testing::TestParamInfo<StyleCase> &info) { return std::string(info.param.name); });

TEST_F(StyleReaderTest, ReadyOnceFreeTypeStarted)
{
    // A newly made reader already reports ready; no other call is needed first.
    EXPECT_EQ(m_reader->GetReady(), -1);
}

TEST_F(StyleReaderTest, MissingResourceRaisesFileNotFound)
{
    const QString missing = m_dir.filePath(QStringLiteral("missing.fot"));
    // The resource never exists, so both questions fail before any font is opened.
    EXPECT_EQ(errorNumberOf([&] { m_reader->GetBold(missing); }), Err::FileNotFound);
    EXPECT_EQ(errorNumberOf([&] { m_reader->GetItalic(missing); }), Err::FileNotFound);
}

TEST_F(StyleReaderTest, MissingFontFileRaisesFileNotFound)
{
    const QString fontPath = test::copyFixture(DejaVuSansBold, m_dir.path(),
                                               QStringLiteral("gone.ttf"));
    // The resource is made while the copy still exists. Removing the copy afterwards shows that
    // the reader opens the named font file and does not get its answer from the resource alone.
    const QString resource = resourceFor(fontPath);
    ASSERT_TRUE(QFile::remove(fontPath));
    EXPECT_EQ(errorNumberOf([&] { m_reader->GetBold(resource); }), Err::FileNotFound);
    EXPECT_EQ(errorNumberOf([&] { m_reader->GetItalic(resource); }), Err::FileNotFound);
}

TEST_F(StyleReaderTest, ResourceWithoutFontPathRaisesFileNotFound)
{
    // The file holds only the signature and a face name, with no font path after them. This counts
    // as a missing font, not as a broken file.
    const QString resource = test::writeFixture(m_dir.path(), QStringLiteral("bare.fot"), "FONTRES:Face");
    EXPECT_EQ(errorNumberOf([&] { m_reader->GetBold(resource); }), Err::FileNotFound);
}

TEST_F(StyleReaderTest, BrokenFontRaisesFileAccessError)
{
    const QString fontPath = test::copyFixture(DejaVuSansBold, m_dir.path(),
                                               QStringLiteral("broken.ttf"));
    const QString resource = resourceFor(fontPath);
    // The path stays valid but its bytes no longer form a font. That gives PathFileAccessError,
    // unlike the FileNotFound cases above.
    test::writeFixture(m_dir.path(), QStringLiteral("broken.ttf"), QByteArray("not a font any more"));
    EXPECT_EQ(errorNumberOf([&] { m_reader->GetBold(resource); }), Err::PathFileAccessError);
    EXPECT_EQ(errorNumberOf([&] { m_reader->GetItalic(resource); }), Err::PathFileAccessError);
}

// Bold and italic are read from the font file as it is when asked: a file
// overwritten since the last question is read again.
TEST_F(StyleReaderTest, AFileChangedSinceIsReadAgain)
{
    const QString fontPath = test::copyFixture(DejaVuDir + QStringLiteral("DejaVuSans.ttf"), m_dir.path(),
                                               QStringLiteral("font.ttf"));
    const QString resource = resourceFor(fontPath);
    // Regular DejaVu Sans: both flags are clear.
    EXPECT_EQ(m_reader->GetBold(resource), 0);
    EXPECT_EQ(m_reader->GetItalic(resource), 0);

    QFile boldItalic(LiberationDir + QStringLiteral("LiberationSans-BoldItalic.ttf"));
    ASSERT_TRUE(boldItalic.open(QIODevice::ReadOnly));
    // The file is overwritten in place under the same path, so an answer kept from the first read
    // would fail here.
    test::writeFixture(m_dir.path(), QStringLiteral("font.ttf"), boldItalic.readAll());
    EXPECT_EQ(m_reader->GetBold(resource), -1);
    EXPECT_EQ(m_reader->GetItalic(resource), -1);

    // The third state, unreadable bytes, must also be noticed on the next question.
    test::writeFixture(m_dir.path(), QStringLiteral("font.ttf"), QByteArray("not a font any more"));
    EXPECT_EQ(errorNumberOf([&] { m_reader->GetBold(resource); }), Err::PathFileAccessError);
    EXPECT_EQ(errorNumberOf([&] { m_reader->GetItalic(resource); }), Err::PathFileAccessError);
}

} // namespace
