/*
 * Checks that IsFontFileName and a match of the bare name against FontFilePattern agree on which
 * file names are fonts. The font extensions are .ttf, .otf, .ttc and .otc in any letter case,
 * judged by the last extension of the last path part.
 */
#include "base/font_files.h"
#include "platform/files.h"

#include <gtest/gtest.h>

using namespace glyphor;

namespace {

struct FontNameCase
{
    const char *name;
    QString fileName;
    bool isFont = false;
};

class FontFileNameTest : public ::testing::TestWithParam<FontNameCase>
{
};

} // namespace

TEST_P(FontFileNameTest, TrueTypeOpenTypeAndCollectionsInAnyCase)
{
    EXPECT_EQ(IsFontFileName(GetParam().fileName), GetParam().isFont);
    // The pattern the file lists use says the same of a bare name.
    const QString bare = GetParam().fileName.mid(GetParam().fileName.lastIndexOf(u'/') + 1);
    EXPECT_EQ(matchesPattern(bare, FontFilePattern), GetParam().isFont);
}

// "arial.ttf.bak" fails because only the final extension counts. "/fonts.otf/readme" fails because
// a folder's extension does not make the file inside it a font.
INSTANTIATE_TEST_SUITE_P(
    Names, FontFileNameTest,
    ::testing::Values(FontNameCase{"TrueType", "arial.ttf", true},
                      FontNameCase{"OpenType", "Cantarell-Regular.otf", true},
                      FontNameCase{"Collection", "NotoSansCJK.ttc", true},
                      FontNameCase{"OpenTypeCollection", "SourceHan.otc", true},
                      FontNameCase{"UpperCase", "ARIAL.TTF", true},
                      FontNameCase{"MixedCase", "Font.OtF", true},
                      FontNameCase{"WithFolder", "/usr/share/fonts/a.otf", true},
                      FontNameCase{"Type1", "n019003l.pfb", false},
                      FontNameCase{"Resource", "arial.fot", false},
                      FontNameCase{"Backup", "arial.ttf.bak", false},
                      FontNameCase{"WebFont", "font.woff2", false},
                      FontNameCase{"NoExtension", "ttf", false},
                      FontNameCase{"FolderNamedLikeAFont", "/fonts.otf/readme", false}),
    [](const auto &info) { return std::string(info.param.name); });
