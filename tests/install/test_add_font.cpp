#include "install/add_font.h"

#include "fake_font_system.h"
#include "platform/font_system.h"
#include "platform/runtime_error.h"
#include "test_environment.h"
#include "test_helpers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace glyphor;
using glyphor::test::DejaVuSans;
using glyphor::test::DejaVuSerif;
using glyphor::test::errorNumberOf;

namespace {

// The font files another program sees through fontconfig.
QString fcListFiles()
{
    QProcess process;
    process.start(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("file")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(AddFont, CopiesUnderItsOwnNameAndOtherProgramsSeeIt)
{
    QTemporaryDir source;
    ASSERT_TRUE(source.isValid());
    const QString name = QStringLiteral("Glyphor Install Check.ttf");
    const QString path = glyphor::test::copyFixture(DejaVuSerif,
                                                    source.path(), name);
    const QString fontDir = glyphor::test::TestEnvironment::instance().userFontDir();
    const auto real = makeLinuxFontSystem();
    glyphor::test::FakeFontSystem fonts(real.get());
    ASSERT_FALSE(fcListFiles().contains(fontDir + name));

    AddFontToSystem(fonts, fontDir, path, name);
    EXPECT_TRUE(QFile::exists(fontDir + name));
    EXPECT_EQ(fonts.broadcasts, 1);
    EXPECT_TRUE(fcListFiles().contains(fontDir + name));

    // Again: the file is replaced and the install reported once more.
    AddFontToSystem(fonts, fontDir, path, name);
    EXPECT_EQ(fonts.broadcasts, 2);
    QFile::remove(fontDir + name);
    EXPECT_EQ(FontAddedText(QStringLiteral("DejaVu Serif")),
              QStringLiteral(" Font 'DejaVu Serif' successfully added."));
}

TEST(AddFont, AFailedCopyRaisesAndAnnouncesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = glyphor::test::copyFixture(DejaVuSans,
                                                    folder.path(), QStringLiteral("a.ttf"));
    glyphor::test::FakeFontSystem fonts;
    // A font folder that is missing, and a folder where the file would go.
    EXPECT_EQ(errorNumberOf([&] {
                  AddFontToSystem(fonts, folder.path() + QStringLiteral("/missing/"), path,
                                  QStringLiteral("a.ttf"));
              }),
              Err::PathNotFound);
    QDir(folder.path()).mkpath(QStringLiteral("fonts/b.ttf"));
    EXPECT_EQ(errorNumberOf([&] {
                  AddFontToSystem(fonts, folder.path() + QStringLiteral("/fonts/"), path,
                                  QStringLiteral("b.ttf"));
              }),
              Err::PathFileAccessError);
    EXPECT_EQ(fonts.broadcasts, 0);
}

} // namespace
