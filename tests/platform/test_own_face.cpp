// An added font file is drawn in its own face: not in another file's or an
// installed font's of the same family, and not from the file as it is
// later. Runs twice: with the DejaVu family installed and without it.
#include "platform/font_system.h"

#include "catalog/fot_reader.h"
#include "font_fixtures.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace glyphor;
using namespace glyphor::test;

namespace {

const QString Sample = QStringLiteral("Hamburgefonstiv 0123 WAVE");

struct FaceCase
{
    QString file;
    bool bold = false; // the file's own bold flag, which the preview asks for
};

const std::vector<FaceCase> DejaVuFaces = {
    {QStringLiteral("DejaVuSans.ttf"), false},
    {QStringLiteral("DejaVuSans-ExtraLight.ttf"), false},
    {QStringLiteral("DejaVuSansCondensed.ttf"), false},
    {QStringLiteral("DejaVuSansCondensed-Bold.ttf"), true},
};

QFont faceFont(const QString &family, bool bold)
{
    QFont font(family);
    font.setPixelSize(64);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

std::vector<qreal> drawnAdvances(const QString &family, bool bold)
{
    return test::drawnAdvances(faceFont(family, bold));
}

QImage rendered(const QString &family, bool bold, const QString &text = Sample)
{
    QImage image(1400, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(faceFont(family, bold));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(4, 76), text);
    return image;
}

bool familyInstalled(const QString &family)
{
    QProcess process;
    process.start(QStringLiteral("fc-list"), {family, QStringLiteral("family")});
    process.waitForFinished(30000);
    return !process.readAllStandardOutput().trimmed().isEmpty();
}

// The files in the runtime folder that Qt reads the added faces from.
QStringList faceFiles()
{
    QStringList files;
    const QDir runtime(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    for (const QString &folder : runtime.entryList({QStringLiteral("glyphor-faces-*")}, QDir::Dirs)) {
        for (const QString &file : QDir(runtime.filePath(folder)).entryList(QDir::Files))
            files << folder + u'/' + file;
    }
    return files;
}

class OwnFaceTest : public ::testing::Test
{
protected:
    // A copy of a font package's file in the test's own folder, with its
    // resource made; returns the resource path.
    QString resourceFor(const QString &source, const QString &name)
    {
        const QString fontPath = copyFixture(source, m_dir.path(), name);
        const QString resource = m_dir.filePath(ResourceFileName(name));
        EXPECT_TRUE(m_fonts->CreateScalableFontResource(0, resource, fontPath, QString()));
        return resource;
    }
    QString fontPath(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    std::unique_ptr<FontSystem> m_fonts = makeLinuxFontSystem();
};

TEST_F(OwnFaceTest, RunsWithAndWithoutTheFamilyInstalled)
{
    EXPECT_EQ(familyInstalled(QStringLiteral("DejaVu Sans")),
              !qEnvironmentVariableIsSet("GLYPHOR_TEST_WITHOUT_DEJAVU"));
}

TEST_F(OwnFaceTest, FilesOfOneFamilyEachDrawnInTheirOwnFaceInEitherOrder)
{
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "in order");
        m_fonts = makeLinuxFontSystem();
        std::vector<FaceCase> faces = DejaVuFaces;
        if (reversed)
            std::reverse(faces.begin(), faces.end());
        std::vector<QString> resources;
        for (const FaceCase &face : faces) {
            resources.push_back(resourceFor(DejaVuDir + face.file, face.file));
            ASSERT_EQ(m_fonts->AddFontResource(resources.back()), 1);
        }
        for (size_t i = 0; i < faces.size(); ++i) {
            SCOPED_TRACE(faces[i].file.toStdString());
            const QString family = m_fonts->FaceFamily(resources[i]);
            ASSERT_FALSE(family.isEmpty());
            EXPECT_EQ(QFontInfo(faceFont(family, faces[i].bold)).family(), family);
            EXPECT_EQ(drawnAdvances(family, faces[i].bold), fileAdvances(fontPath(faces[i].file)));
            // The names shown stay the file's own: all four share the
            // second name, which is why it cannot select the face.
            QString second;
            ReadFOTFaceName(resources[i], second);
            EXPECT_EQ(second, QStringLiteral("DejaVu Sans"));
            EXPECT_TRUE(m_fonts->ScreenFonts().contains(second));
        }
        for (const QString &resource : resources)
            EXPECT_TRUE(m_fonts->RemoveFontResource(resource));
        for (const QString &resource : resources)
            QFile::remove(resource);
    }
}

TEST_F(OwnFaceTest, SideBySideTheRenderedSampleDiffersPerFile)
{
    std::vector<QImage> images;
    for (const FaceCase &face : DejaVuFaces) {
        const QString resource = resourceFor(DejaVuDir + face.file, face.file);
        ASSERT_EQ(m_fonts->AddFontResource(resource), 1);
        images.push_back(rendered(m_fonts->FaceFamily(resource), face.bold));
    }
    for (size_t i = 0; i < images.size(); ++i) {
        for (size_t j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i], images[j]) << DejaVuFaces[i].file.toStdString() << " and "
                                            << DejaVuFaces[j].file.toStdString();
    }
}

// One file previewed after another, and back to the first: a face kept
// from an earlier preview never stands in for the file now shown.
TEST_F(OwnFaceTest, OneAfterAnotherAndBackEachFileKeepsItsFace)
{
    std::vector<FaceCase> sequence = DejaVuFaces;
    sequence.insert(sequence.end(), DejaVuFaces.rbegin(), DejaVuFaces.rend());
    for (const FaceCase &face : sequence) {
        SCOPED_TRACE(face.file.toStdString());
        const QString resource = m_dir.filePath(ResourceFileName(face.file));
        if (!QFileInfo::exists(fontPath(face.file)))
            resourceFor(DejaVuDir + face.file, face.file);
        ASSERT_EQ(m_fonts->AddFontResource(resource), 1);
        EXPECT_EQ(drawnAdvances(m_fonts->FaceFamily(resource), face.bold), fileAdvances(fontPath(face.file)));
        EXPECT_TRUE(m_fonts->RemoveFontResource(resource));
        EXPECT_TRUE(m_fonts->FaceFamily(resource).isEmpty());
    }
}

// Faces no longer added stay registered while files are being browsed
// and are released together once nothing is added for a moment.
TEST_F(OwnFaceTest, LingeringFacesAreReleasedWhenBrowsingPauses)
{
    QStringList faces;
    for (int i = 0; i < 10; ++i) {
        const QString name = QStringLiteral("copy%1.ttf").arg(i);
        const QString resource = resourceFor(DejaVuDir + DejaVuFaces[size_t(i) % DejaVuFaces.size()].file, name);
        ASSERT_EQ(m_fonts->AddFontResource(resource), 1);
        faces.append(m_fonts->FaceFamily(resource));
        EXPECT_TRUE(m_fonts->RemoveFontResource(resource));
    }
    const auto registered = [](const QString &family) { return QFontDatabase::families().contains(family); };
    EXPECT_TRUE(registered(faces.first()));
    EXPECT_TRUE(registered(faces.last()));
    EXPECT_FALSE(faceFiles().isEmpty());
    QTest::qWait(2500);
    for (const QString &face : std::as_const(faces))
        EXPECT_FALSE(registered(face)) << face.toStdString();
    EXPECT_EQ(faceFiles(), QStringList());
}

TEST_F(OwnFaceTest, NothingIsLeftInTheRuntimeFolderWhenTheFontSystemGoes)
{
    const QString resource = resourceFor(DejaVuSans, QStringLiteral("sans.ttf"));
    ASSERT_EQ(m_fonts->AddFontResource(resource), 1);
    ASSERT_EQ(faceFiles().size(), 1);
    m_fonts.reset();
    EXPECT_EQ(faceFiles(), QStringList());
    EXPECT_EQ(QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).entryList({QStringLiteral("glyphor-faces-*")}, QDir::Dirs),
              QStringList());
}

struct ChangeCase
{
    const char *name;
    QByteArray newContent;
};

void PrintTo(const ChangeCase &c, std::ostream *out)
{
    *out << c.name;
}

class ChangedFileTest : public OwnFaceTest, public ::testing::WithParamInterface<ChangeCase>
{
};

// The file is rewritten in place, as a shell's truncation or copy does,
// after the face was drawn; drawing goes on from what was read.
TEST_P(ChangedFileTest, DrawnAsBeforeWithoutCrashing)
{
    const QString name = QStringLiteral("DejaVuSansCondensed.ttf");
    const QString resource = resourceFor(DejaVuDir + name, name);
    // An unchanged copy of the same font, drawn the same way, to compare.
    const QString pristine = resourceFor(DejaVuDir + name, QStringLiteral("pristine.ttf"));
    ASSERT_EQ(m_fonts->AddFontResource(resource), 1);
    ASSERT_EQ(m_fonts->AddFontResource(pristine), 1);
    const QString family = m_fonts->FaceFamily(resource);
    rendered(family, false, QStringLiteral("Ham"));

    QFile file(fontPath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(0));
    ASSERT_EQ(file.write(GetParam().newContent), GetParam().newContent.size());
    file.close();

    // Glyphs not drawn before the change, and the whole sample.
    const QString others = QStringLiteral("Quixotic jewel xyz 456789 \u00e9\u00df\u0416\u03a9");
    EXPECT_EQ(rendered(family, false, others), rendered(m_fonts->FaceFamily(pristine), false, others));
    EXPECT_EQ(rendered(family, false), rendered(m_fonts->FaceFamily(pristine), false));
    EXPECT_EQ(m_fonts->FaceFamily(resource), family);

    // Added again after its removal, the file is read as it is now.
    EXPECT_TRUE(m_fonts->RemoveFontResource(resource));
    const int added = m_fonts->AddFontResource(resource);
    if (GetParam().newContent.size() < 1000) {
        EXPECT_EQ(added, 0);
    } else {
        ASSERT_EQ(added, 1);
        EXPECT_EQ(drawnAdvances(m_fonts->FaceFamily(resource), false), fileAdvances(fontPath(name)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedFileTest,
    ::testing::Values(ChangeCase{"Emptied", QByteArray()},
                      ChangeCase{"Truncated", readFontFile(DejaVuSansCondensed).left(900)},
                      ChangeCase{"AnotherFontCopiedOver",
                                 readFontFile(LiberationSerif)}),
    [](const ::testing::TestParamInfo<ChangeCase> &info) { return std::string(info.param.name); });

// A family whose name reads like "Name [Foundry]" to Qt.
class BracketFamilyTest : public OwnFaceTest
{
protected:
    void TearDown() override
    {
        if (!m_installed.isEmpty()) {
            QFile::remove(m_installed);
            m_fonts->BroadcastFontChange();
        }
    }

    const QString Family = QStringLiteral("Zeta [Test]");
    const QString Source = DejaVuSerif;
    QString m_installed;
};

TEST_F(BracketFamilyTest, InstalledFamilyIsListedAndDrawnAsItself)
{
    ASSERT_FALSE(m_fonts->ScreenFonts().contains(Family));
    m_installed = writeFixture(TestEnvironment::instance().userFontDir(), QStringLiteral("zeta-test.ttf"),
                               withFamily(Source, Family));
    m_fonts->BroadcastFontChange();
    ASSERT_TRUE(familyInstalled(Family));

    EXPECT_TRUE(m_fonts->ScreenFonts().contains(Family));
    const QString drawn = m_fonts->SelectableFamily(Family);
    ASSERT_NE(drawn, Family);
    EXPECT_EQ(QFontInfo(faceFont(drawn, false)).family(), drawn);
    EXPECT_EQ(drawnAdvances(drawn, false), fileAdvances(m_installed));
    EXPECT_EQ(m_fonts->SelectableFamily(Family), drawn);
}

TEST_F(BracketFamilyTest, SelectableNamesAreTheirOwn)
{
    EXPECT_EQ(m_fonts->SelectableFamily(QStringLiteral("Liberation Serif")), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(m_fonts->SelectableFamily(QString()), QString());
}

TEST_F(BracketFamilyTest, FontFileIsNamedAndDrawnAsItself)
{
    const QString fontPath = writeFixture(m_dir.path(), QStringLiteral("zeta.ttf"), withFamily(Source, Family));
    const QString resource = m_dir.filePath(QStringLiteral("zeta.fot"));
    ASSERT_TRUE(m_fonts->CreateScalableFontResource(0, resource, fontPath, QString()));
    QString second;
    EXPECT_EQ(ReadFOTFaceName(resource, second), Family);
    EXPECT_EQ(second, Family);
    ASSERT_EQ(m_fonts->AddFontResource(resource), 1);
    EXPECT_TRUE(m_fonts->ScreenFonts().contains(Family));
    EXPECT_EQ(drawnAdvances(m_fonts->FaceFamily(resource), false), fileAdvances(fontPath));
}

} // namespace
