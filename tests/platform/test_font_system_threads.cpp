// The font system's two threads together: the window thread browses font
// files (adding, drawing and removing their faces, listing and matching
// fonts) while the font-list thread registers and releases the faces, the
// lingering ones after a pause. Built with ThreadSanitizer (GLYPHOR_TSAN),
// a data race between them fails the test.
#include "platform/font_system.h"

#include "catalog/fot_reader.h"
#include "font_fixtures.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace glyphor;
using namespace glyphor::test;

namespace {

// Longer than the font system waits after the last change before it
// releases the lingering faces.
constexpr int PastIdleReleaseMs = 2000;

const QStringList SourceFonts = {DejaVuSans, DejaVuSerif, DejaVuMono, LiberationSans, LiberationSerif,
                                 LiberationMono};

// Draws text in the face: Qt sets up a font engine for it on this thread,
// matching it through fontconfig. Returns whether anything was drawn.
bool drawsIn(const QString &family)
{
    QImage image(200, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(family);
    font.setPixelSize(24);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(2, 30), QStringLiteral("Hamburgefonstiv"));
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
        }
    }
    return false;
}

class FontSystemThreadsTest : public ::testing::Test
{
protected:
    // Copies of the package fonts, count of them, each with its resource.
    QStringList makeResources(int count)
    {
        QStringList resources;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("font%1.ttf").arg(i);
            const QString fontPath = copyFixture(SourceFonts.at(i % SourceFonts.size()), m_dir.path(), name);
            const QString resource = m_dir.filePath(ResourceFileName(name));
            EXPECT_TRUE(m_fonts->CreateScalableFontResource(0, resource, fontPath, QString())) << name.toStdString();
            resources.append(resource);
        }
        return resources;
    }

    // Shows the font of one resource as the preview does: added, drawn in
    // its own face, listed, removed again.
    void show(const QString &resource)
    {
        ASSERT_EQ(m_fonts->AddFontResource(resource), 1);
        const QString face = m_fonts->FaceFamily(resource);
        ASSERT_FALSE(face.isEmpty());
        EXPECT_EQ(QFontInfo(QFont(face)).family(), face);
        EXPECT_TRUE(drawsIn(face)) << face.toStdString();
        EXPECT_FALSE(m_fonts->ScreenFonts().isEmpty());
        EXPECT_TRUE(m_fonts->RemoveFontResource(resource));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<FontSystem> m_fonts = makeLinuxFontSystem();
};

// A folder's files walked down and up again with pauses past the delayed
// release, the installed fonts listed and matched and a font folder changed
// meanwhile: every face is drawn as itself, and the faces let go of after a
// pause are gone from Qt's list.
TEST_F(FontSystemThreadsTest, BrowsingWithPausesPastTheReleaseKeepsEveryFace)
{
    const QStringList resources = makeResources(20);
    QStringList faces;
    for (const QString &resource : resources) {
        ASSERT_NO_FATAL_FAILURE(show(resource));
        // The installed family that stands for one asked for: a match over
        // all fonts on this thread, the added ones among them.
        EXPECT_EQ(m_fonts->ResolveFamily(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    }
    QTest::qWait(PastIdleReleaseMs);

    // A font installed meanwhile: fontconfig's configuration is rebuilt on
    // this thread while faces are added and released on the other.
    copyFixture(DejaVuSansBold, TestEnvironment::instance().userFontDir(), QStringLiteral("threads.ttf"));
    for (qsizetype i = resources.size() - 1; i >= 0; --i) {
        if (i == resources.size() / 2) {
            m_fonts->BroadcastFontChange();
            QTest::qWait(PastIdleReleaseMs);
        }
        ASSERT_NO_FATAL_FAILURE(show(resources.at(i)));
        ASSERT_EQ(m_fonts->AddFontResource(resources.at(i)), 1);
        faces.append(m_fonts->FaceFamily(resources.at(i)));
        EXPECT_TRUE(m_fonts->RemoveFontResource(resources.at(i)));
    }
    EXPECT_TRUE(m_fonts->ScreenFonts().contains(QStringLiteral("DejaVu Sans")));
    QTest::qWait(PastIdleReleaseMs);
    const QStringList families = QFontDatabase::families();
    for (const QString &face : std::as_const(faces))
        EXPECT_FALSE(families.contains(face)) << face.toStdString();
    QFile::remove(TestEnvironment::instance().userFontDir() + QStringLiteral("threads.ttf"));
    m_fonts->BroadcastFontChange();
}

// A release forced while faces are in use (a print run that has written its
// pages) and the font system's end, with its thread, while faces are added.
TEST_F(FontSystemThreadsTest, ReleasingAndEndingWhileFacesAreAdded)
{
    const QStringList resources = makeResources(12);
    for (int round = 0; round < 3; ++round) {
        for (const QString &resource : resources) {
            ASSERT_EQ(m_fonts->AddFontResource(resource), 1);
            EXPECT_TRUE(drawsIn(m_fonts->FaceFamily(resource)));
        }
        for (qsizetype i = 0; i < resources.size(); i += 2)
            EXPECT_TRUE(m_fonts->RemoveFontResource(resources.at(i)));
        m_fonts->ReleaseRemovedFonts();
        m_fonts->DropCachedFontEngines();
        for (qsizetype i = 1; i < resources.size(); i += 2) {
            EXPECT_TRUE(drawsIn(m_fonts->FaceFamily(resources.at(i))));
            EXPECT_TRUE(m_fonts->RemoveFontResource(resources.at(i)));
        }
    }
    ASSERT_EQ(m_fonts->AddFontResource(resources.first()), 1);
    const QString face = m_fonts->FaceFamily(resources.first());
    m_fonts.reset();
    EXPECT_FALSE(QFontDatabase::families().contains(face));
}

} // namespace
