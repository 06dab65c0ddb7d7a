/*
 * Tests AddFontToSystem and the texts shown around it (FontAddedText, NotAFontText,
 * ShownFontTypeface). Each call gets a font system, FakeDialogs with queued answers, a font folder
 * ending in a slash, the source path, the target file name and CrLf as the line break. The tests
 * then check the returned AddFontResult, the bytes in the font folder, how often fonts.broadcasts
 * rose and which questions were shown. For real fonts in the user font folder, fc-list must list
 * the copy after installation, and the copy is removed afterwards.
 */
#include "install/add_font.h"

#include "fake_dialogs.h"
#include "fake_font_system.h"
#include "font_fixtures.h"
#include "platform/font_system.h"
#include "platform/runtime_error.h"
#include "test_environment.h"
#include "test_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace glyphor;
using glyphor::test::DejaVuSans;
using glyphor::test::DejaVuSansBold;
using glyphor::test::FakeDialogs;
using glyphor::test::DejaVuSerif;
using glyphor::test::errorNumberOf;

namespace {

// Passed as the line-break argument. The replace question checked later joins its lines with
// exactly this "\r\n".
const QString CrLf = QStringLiteral("\r\n");

// A missing or unreadable file yields an empty array rather than failing.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The font files another program sees through fontconfig.
QString fcListFiles()
{
    // fc-list with the pattern ":" and the element "file" prints the file of each font fontconfig
    // knows. Waiting up to 60000 ms before reading lets a cache rebuild finish. If fc-list cannot
    // start, the output is empty.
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
    // fontDir already ends in a separator, so fontDir + name is the copy's full path.
    const QString fontDir = glyphor::test::TestEnvironment::instance().userFontDir();
    const auto real = makeLinuxFontSystem();
    glyphor::test::FakeFontSystem fonts(real.get());
    // The copy must not be listed before the call; otherwise the later fc-list check would prove
    // nothing.
    ASSERT_FALSE(fcListFiles().contains(fontDir + name));

    FakeDialogs dialogs;
    // Added means the copy exists under the given name, one broadcast was made and fontconfig now
    // lists it.
    EXPECT_EQ(AddFontToSystem(fonts, dialogs, fontDir, path, name, CrLf), AddFontResult::Added);
    EXPECT_TRUE(QFile::exists(fontDir + name));
    EXPECT_EQ(fonts.broadcasts, 1);
    EXPECT_TRUE(fcListFiles().contains(fontDir + name));

    // Again: the same file is there already; it is kept and announced once more.
    EXPECT_EQ(AddFontToSystem(fonts, dialogs, fontDir, path, name, CrLf), AddFontResult::Kept);
    // The identical file already in place yields Kept without a question, and it is still
    // announced, so the count goes from 1 to 2.
    EXPECT_EQ(fonts.broadcasts, 2);
    EXPECT_TRUE(dialogs.shown.empty());
    // Removing the copy keeps the precondition on the first fc-list check true for the next run.
    QFile::remove(fontDir + name);
    EXPECT_EQ(FontAddedText(QStringLiteral("DejaVu Serif")),
              QStringLiteral(" Font 'DejaVu Serif' successfully added."));
}

// An .otf file and a collection with an upper-case .TTC extension take the same Added path with no
// dialog.
TEST(AddFont, OpenTypeFilesAndCollectionsAreInstalledAndSeenToo)
{
    QTemporaryDir source;
    ASSERT_TRUE(source.isValid());
    const QString fontDir = glyphor::test::TestEnvironment::instance().userFontDir();
    const auto real = makeLinuxFontSystem();
    glyphor::test::FakeFontSystem fonts(real.get());
    const QString otf = glyphor::test::copyFixture(glyphor::test::NimbusSansOpenType, source.path(),
                                                   QStringLiteral("Glyphor Install Check.otf"));
    const QString ttc = glyphor::test::writeFixture(source.path(), QStringLiteral("Glyphor Install Check.TTC"),
                                                    glyphor::test::collectionOf({DejaVuSerif, DejaVuSans}));
    // Each file runs the whole cycle on its own: absent before, installed, listed, removed.
    for (const QString &path : {otf, ttc}) {
        const QString name = QFileInfo(path).fileName();
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(fcListFiles().contains(fontDir + name));
        FakeDialogs dialogs;
        EXPECT_EQ(AddFontToSystem(fonts, dialogs, fontDir, path, name, CrLf), AddFontResult::Added);
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_TRUE(fcListFiles().contains(fontDir + name));
        QFile::remove(fontDir + name);
    }
}

// Failures surface as runtime errors whose number errorNumberOf extracts. The broadcast count must
// stay 0 through both failures.
TEST(AddFont, AFailedCopyRaisesAndAnnouncesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = glyphor::test::copyFixture(DejaVuSans,
                                                    folder.path(), QStringLiteral("a.ttf"));
    glyphor::test::FakeFontSystem fonts;
    FakeDialogs dialogs;
    // A font folder that is missing, and a folder where the file would go.
    EXPECT_EQ(errorNumberOf([&] {
                  // The font folder itself does not exist, which gives PathNotFound.
                  AddFontToSystem(fonts, dialogs, folder.path() + QStringLiteral("/missing/"), path,
                                  QStringLiteral("a.ttf"), CrLf);
              }),
              Err::PathNotFound);
    // A directory named b.ttf now occupies the target path. Yes is queued so that, if the replace
    // question is asked about it, the copy is attempted and fails with PathFileAccessError.
    QDir(folder.path()).mkpath(QStringLiteral("fonts/b.ttf"));
    dialogs.msgBoxAnswers = {MbResult::Yes};
    EXPECT_EQ(errorNumberOf([&] {
                  AddFontToSystem(fonts, dialogs, folder.path() + QStringLiteral("/fonts/"), path,
                                  QStringLiteral("b.ttf"), CrLf);
              }),
              Err::PathFileAccessError);
    EXPECT_EQ(fonts.broadcasts, 0);
}

// A different font of the same file name in the font folder is replaced
// only when the user says Yes to the question, whose default is No.
TEST(AddFont, AsksBeforeReplacingADifferentFileOfTheSameName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fontDir = folder.path() + QStringLiteral("/fonts/");
    QDir().mkpath(fontDir);
    const QString source = glyphor::test::copyFixture(DejaVuSans, folder.path(), QStringLiteral("Sans.ttf"));
    const QString installed = glyphor::test::copyFixture(DejaVuSansBold, fontDir, QStringLiteral("Sans.ttf"));
    glyphor::test::FakeFontSystem fonts;
    FakeDialogs dialogs;

    // No declines the replacement: the result is Declined, the bold font stays in place and
    // nothing is announced.
    dialogs.msgBoxAnswers = {MbResult::No};
    EXPECT_EQ(AddFontToSystem(fonts, dialogs, fontDir, source, QStringLiteral("Sans.ttf"), CrLf),
              AddFontResult::Declined);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].prompt,
              QStringLiteral("Your font folder already holds a different font file named Sans.ttf:\r\n")
                  + installed + QStringLiteral("\r\n\r\nReplace it with ") + source + QStringLiteral("?"));
    // DefaultButton2 makes No, the second of Yes/No, the default answer.
    EXPECT_EQ(dialogs.shown[0].buttons, Mb::YesNo + Mb::Question + Mb::DefaultButton2);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Please Note"));
    EXPECT_EQ(contentOf(installed), contentOf(DejaVuSansBold));
    EXPECT_EQ(fonts.broadcasts, 0);

    // Clearing makes the size check below count only the question of the second call.
    dialogs.clear();
    dialogs.msgBoxAnswers = {MbResult::Yes};
    EXPECT_EQ(AddFontToSystem(fonts, dialogs, fontDir, source, QStringLiteral("Sans.ttf"), CrLf),
              AddFontResult::Added);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    // After Yes, the installed file holds the regular font's bytes and one broadcast follows.
    EXPECT_EQ(contentOf(installed), contentOf(DejaVuSans));
    EXPECT_EQ(fonts.broadcasts, 1);
}

TEST(AddFont, TheShownTypefaceComesFromTheResourceOfThatVeryFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString serif = glyphor::test::copyFixture(glyphor::test::DejaVuSerif, folder.path(),
                                                     QStringLiteral("serif.ttf"));
    const QString other = glyphor::test::copyFixture(DejaVuSans, folder.path(), QStringLiteral("other.ttf"));
    const QString broken = glyphor::test::writeFixture(folder.path(), QStringLiteral("broken.ttf"),
                                                       QByteArray("\0\1\0\0 not a font", 16));
    // The real Linux font system builds the resource files that ShownFontTypeface reads.
    const auto fonts = makeLinuxFontSystem();
    const QString resource = folder.path() + QStringLiteral("/serif.fot");
    ASSERT_TRUE(fonts->CreateScalableFontResource(0, resource, serif, QString()));
    // No resource can be made from bytes that are no font, so broken.fot is never written.
    ASSERT_FALSE(fonts->CreateScalableFontResource(0, folder.path() + QStringLiteral("/broken.fot"), broken,
                                                   QString()));

    EXPECT_EQ(ShownFontTypeface(resource, serif), QStringLiteral("DejaVu Serif"));
    // A resource of another file, or none at all: the file shown made none.
    EXPECT_EQ(ShownFontTypeface(resource, other), std::nullopt);
    EXPECT_EQ(ShownFontTypeface(folder.path() + QStringLiteral("/broken.fot"), broken), std::nullopt);
    // NotAFontText puts the full path between the fixed prefix and suffix.
    EXPECT_EQ(NotAFontText(broken), QStringLiteral("Nothing was added: ") + broken
                                        + QStringLiteral(" is not a usable font file."));
}

} // namespace
