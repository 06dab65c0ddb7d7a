// The program's FcFontMatch: requests naming a face the font system added
// from its own folder are matched among the application fonts, with the
// result fontconfig's full match gives; everything else is fontconfig's.
#include "platform/app_font_match.h"
#include "platform/font_system.h"
#include "platform/fontconfig_handles.h"
#include "test_environment.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace glyphor;
using namespace glyphor::test;

namespace {

using Pattern = FcPatternPtr;

// A face the font system registered with Qt: its family and fontconfig's
// record of it among the application fonts.
struct AddedFace
{
    // Family name that both Qt and fontconfig report for the face.
    QString family;
    // Path of the face's file as fontconfig stores it, in UTF-8 bytes.
    QByteArray file;
    // Position of the face within its file; 0 for a single-face file.
    int index = 0;
};

// Scans the application font set of the current configuration for the first pattern whose family
// equals the argument. Family is compared first; a match lacking FC_FILE or FC_INDEX is passed
// over. Gives nullopt when the set is null or no pattern qualifies.
std::optional<AddedFace> applicationFace(const QString &family)
{
    // The set can be null when no application fonts exist, which the loop condition guards.
    FcFontSet *set = FcConfigGetFonts(nullptr, FcSetApplication);
    for (int i = 0; set != nullptr && i < set->nfont; ++i) {
        FcChar8 *name = nullptr;
        FcChar8 *file = nullptr;
        int index = 0;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch
            && QString::fromUtf8(reinterpret_cast<const char *>(name)) == family
            && FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch
            && FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index) == FcResultMatch)
            return AddedFace{family, QByteArray(reinterpret_cast<const char *>(file)), index};
    }
    return std::nullopt;
}

// The request Qt makes when it sets up a font engine for a face.
Pattern engineRequest(const QString &family, const QByteArray &file, int index, double pixelSize)
{
    // Family, file, face index and pixel size form the request; pattern and default substitution
    // then fill in everything else.
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
    FcPatternAddString(pattern.get(), FC_FILE, reinterpret_cast<const FcChar8 *>(file.constData()));
    FcPatternAddInteger(pattern.get(), FC_INDEX, index);
    FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, pixelSize);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    // Deleting before adding leaves FC_VARIABLE with exactly one value, FcFalse, whatever default
    // substitution put there.
    FcPatternDel(pattern.get(), FC_VARIABLE);
    FcPatternAddBool(pattern.get(), FC_VARIABLE, FcFalse);
    return pattern;
}

// Text form of a pattern for failure messages; a null pattern reads "(no match)". The string from
// FcNameUnparse is freed after copying.
std::string describe(FcPattern *pattern)
{
    if (pattern == nullptr)
        return "(no match)";
    FcChar8 *text = FcNameUnparse(pattern);
    std::string out = text ? reinterpret_cast<const char *>(text) : "";
    FcStrFree(text);
    return out;
}

class AppFontMatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Every fixture file present is turned into a resource in m_dir and added. Its family must
        // then appear among fontconfig's application fonts.
        m_fonts = makeLinuxFontSystem();
        // TrueType and OpenType outlines, upright and slanted.
        const QStringList files{DejaVuSans, LiberationSerifItalic, DejaVuSerifBoldItalic,
                                NimbusSansOpenType};
        for (int i = 0; i < files.size(); ++i) {
            // Absent fixture files are skipped, but at least three faces must result, as checked
            // below.
            if (!QFileInfo::exists(files.at(i)))
                continue;
            // Resources are named by position, e.g. "0.fot", "1.fot".
            const QString resource = m_dir.filePath(QStringLiteral("%1.fot").arg(i));
            ASSERT_TRUE(m_fonts->CreateScalableFontResource(0, resource, files.at(i), QString()));
            ASSERT_GE(m_fonts->AddFontResource(resource), 1);
            const std::optional<AddedFace> face = applicationFace(m_fonts->FaceFamily(resource));
            ASSERT_TRUE(face) << files.at(i).toStdString();
            m_faces.push_back(*face);
        }
        ASSERT_GE(m_faces.size(), 3u);
    }

    // Declared first, so it is destroyed last: the resource folder outlives m_fonts and m_faces.
    QTemporaryDir m_dir;
    std::unique_ptr<FontSystem> m_fonts;
    std::vector<AddedFace> m_faces;
};

// Measuring text makes Qt set up a font engine for the added family. At every size the
// private-face match count must rise, while an installed family leaves the count unchanged.
TEST_F(AppFontMatchTest, QtsEngineSetUpForAnAddedFaceIsAnsweredFromTheApplicationFonts)
{
    for (const double pixelSize : {7.0, 12.0, 33.0, 99.0}) {
        const std::uint64_t before = PrivateFaceMatchCount();
        QFont font(m_faces.front().family);
        font.setPixelSize(int(pixelSize));
        // A positive advance for "Ag" shows a usable face was loaded at that size.
        EXPECT_GT(QFontMetricsF(font).horizontalAdvance(QStringLiteral("Ag")), 0.0);
        EXPECT_GT(PrivateFaceMatchCount(), before) << pixelSize;
    }
    // An installed family is fontconfig's to match.
    const std::uint64_t before = PrivateFaceMatchCount();
    QFont installed(QStringLiteral("DejaVu Serif"));
    installed.setPixelSize(41);
    EXPECT_GT(QFontMetricsF(installed).horizontalAdvance(QStringLiteral("Ag")), 0.0);
    EXPECT_EQ(PrivateFaceMatchCount(), before);
}

// For every added face at four sizes, FcFontMatch must go through the private path exactly once.
// Its result code and pattern must equal what FullFontMatch returns for the same request.
TEST_F(AppFontMatchTest, TheAnswerIsWhatFontconfigsFullMatchGives)
{
    for (const AddedFace &face : m_faces) {
        for (const double pixelSize : {8.0, 12.5, 36.0, 99.0}) {
            SCOPED_TRACE(face.file.toStdString() + " at " + std::to_string(pixelSize));
            const Pattern request = engineRequest(face.family, face.file, face.index, pixelSize);
            const std::uint64_t before = PrivateFaceMatchCount();
            FcResult shortResult = FcResultNoMatch;
            // Pattern takes ownership of the returned match, as it does for every match below.
            const Pattern answer(FcFontMatch(nullptr, request.get(), &shortResult));
            EXPECT_EQ(PrivateFaceMatchCount(), before + 1);
            FcResult fullResult = FcResultNoMatch;
            const Pattern full(FullFontMatch(nullptr, request.get(), &fullResult));
            ASSERT_TRUE(answer && full);
            EXPECT_EQ(shortResult, fullResult);
            EXPECT_TRUE(FcPatternEqual(answer.get(), full.get()))
                << describe(answer.get()) << "\n" << describe(full.get());
        }
    }
}

// Each case below must leave the private-face match count unchanged and still give FullFontMatch's
// answer.
TEST_F(AppFontMatchTest, EveryOtherRequestIsFontconfigsOwn)
{
    const AddedFace &face = m_faces.front();
    // The folder holding the first face's file, used to build paths inside and below it.
    const QByteArray folder = QFileInfo(QString::fromUtf8(face.file)).absolutePath().toUtf8();
    struct Case
    {
        const char *what;
        Pattern request;
        FcConfig *config;
    };
    std::vector<Case> cases;
    cases.push_back({"an installed font's file", engineRequest(face.family, DejaVuSans.toUtf8(), 0, 12), nullptr});
    cases.push_back({"a file of the folder that is no application font",
                     engineRequest(face.family, folder + "/none.ttf", 0, 12), nullptr});
    cases.push_back({"a file below the folder", engineRequest(face.family, folder + "/below/1.ttf", 0, 12),
                     nullptr});
    // The face's own request, but with an explicit configuration instead of nullptr.
    cases.push_back({"the face asked of a named configuration",
                     engineRequest(face.family, face.file, face.index, 12), FcConfigGetCurrent()});
    Pattern familyOnly(FcPatternCreate());
    FcPatternAddString(familyOnly.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8 *>(face.family.toUtf8().constData()));
    FcConfigSubstitute(nullptr, familyOnly.get(), FcMatchPattern);
    FcDefaultSubstitute(familyOnly.get());
    cases.push_back({"no file at all", std::move(familyOnly), nullptr});
    Pattern twoFiles = engineRequest(face.family, face.file, face.index, 12);
    // Adding a second FC_FILE appends a value, so this request names two files.
    FcPatternAddString(twoFiles.get(), FC_FILE, reinterpret_cast<const FcChar8 *>(DejaVuSans.toUtf8().constData()));
    cases.push_back({"two files", std::move(twoFiles), nullptr});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t before = PrivateFaceMatchCount();
        FcResult result = FcResultNoMatch;
        const Pattern answer(FcFontMatch(c.config, c.request.get(), &result));
        EXPECT_EQ(PrivateFaceMatchCount(), before);
        FcResult fullResult = FcResultNoMatch;
        const Pattern full(FullFontMatch(c.config, c.request.get(), &fullResult));
        ASSERT_TRUE(answer && full);
        EXPECT_TRUE(FcPatternEqual(answer.get(), full.get()));
    }
}

// After its folder is removed, the face's request is not counted as private. Re-adding the folder
// makes it private again, and both answers are the same pattern.
TEST_F(AppFontMatchTest, AFolderNoLongerPrivateIsFontconfigsAgain)
{
    const AddedFace &face = m_faces.front();
    const QByteArray folder = QFileInfo(QString::fromUtf8(face.file)).absolutePath().toUtf8();
    const Pattern request = engineRequest(face.family, face.file, face.index, 15);
    RemovePrivateFaceFolder(folder);
    const std::uint64_t before = PrivateFaceMatchCount();
    FcResult result = FcResultNoMatch;
    const Pattern answer(FcFontMatch(nullptr, request.get(), &result));
    EXPECT_EQ(PrivateFaceMatchCount(), before);
    ASSERT_TRUE(answer);
    AddPrivateFaceFolder(folder);
    const Pattern again(FcFontMatch(nullptr, request.get(), &result));
    EXPECT_EQ(PrivateFaceMatchCount(), before + 1);
    ASSERT_TRUE(again);
    EXPECT_TRUE(FcPatternEqual(answer.get(), again.get()));
}

} // namespace
