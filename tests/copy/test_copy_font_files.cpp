/*
 * Tests the parts the copy command is built from. These are the scan of font folders into a table
 * of path and listed family, the matching of checked names against that table, the message and
 * summary texts, the copy of one file with its free-space check and failure reports, the
 * usable-space arithmetic, and the naming of destination files within one run. Most tests build
 * their folders in a QTemporaryDir from font fixtures. They pass a FakeDialogs that records each
 * message and answers from a queue, and a FreeSpaceSource callable that can report any figure.
 * Tests that need a really full volume use FullFileSystem and are skipped when it cannot be
 * mounted.
 */
#include "copy/copy_font_files.h"

#include "catalog/sorted_list.h"
#include "fake_dialogs.h"
#include "font_fixtures.h"
#include "full_file_system.h"
#include "platform/dialogs.h"
#include "copy/copy_run_names.h"
#include "platform/files.h"
#include "platform/font_copy_support.h"
#include "platform/freetype_font.h"
#include "platform/runtime_error.h"
#include "test_environment.h"
#include "test_helpers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <tuple>
#include <unistd.h>

using namespace glyphor;
using glyphor::test::collectionOf;
using glyphor::test::copyFixture;
using glyphor::test::DejaVuMono;
using glyphor::test::DejaVuSerif;
using glyphor::test::DejaVuSans;
using glyphor::test::DejaVuSansCondensed;
using glyphor::test::DejaVuSansExtraLight;
using glyphor::test::errorNumberOf;
using glyphor::test::FakeDialogs;
using glyphor::test::NimbusSansOpenType;
using glyphor::test::withFamily;
using glyphor::test::writeFixture;

namespace {

// Every message builder is given this line break, so the expected texts spell out "\r\n".
const QString CrLf = QStringLiteral("\r\n");

// Hidden and system entries are included, so a temporary file starting with '.' left in a folder
// shows up.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

TEST(FontFileTable, ReadsTheListedFamilyOfEveryTrueTypeFileWithoutWritingIntoTheFolders)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString a = root.path() + QStringLiteral("/a/");
    const QString b = root.path() + QStringLiteral("/b/");
    QDir().mkpath(a);
    QDir().mkpath(b);
    copyFixture(DejaVuSans, a, QStringLiteral("DejaVuSans.ttf"));
    copyFixture(DejaVuSansCondensed, a,
                QStringLiteral("DejaVuSansCondensed.ttf"));
    copyFixture(DejaVuSansExtraLight, a,
                QStringLiteral("EXTRALIGHT.TTF"));
    copyFixture(DejaVuMono, b, QStringLiteral("mono.ttf"));
    // An empty .ttf, a .ttf holding non-font bytes, and a non-font extension.
    writeFixture(b, QStringLiteral("empty.ttf"), QByteArray());
    writeFixture(b, QStringLiteral("broken.ttf"), QByteArrayLiteral("\0\1\0\0garbage"));
    writeFixture(b, QStringLiteral("readme.txt"), QByteArray("not a font"));
    // A snapshot of both folders, compared at the end to prove that the scan wrote nothing.
    const QStringList before = folderEntries(a) + folderEntries(b);

    std::vector<int> percents;
    // The second folder named twice and a missing folder: each file once, no failure.
    const std::vector<FontFileEntry> table =
        BuildFontFileTable({a, b, b, root.path() + QStringLiteral("/missing/")}, ListedFamily,
                           [&percents](int percent) { percents.push_back(percent); });

    // Six entries: the three files in a, plus mono, empty and broken in b. readme.txt is left out,
    // and repeating b adds no duplicates.
    ASSERT_EQ(table.size(), 6u);
    QHash<QString, QString> family;
    for (const FontFileEntry &entry : table)
        family.insert(QFileInfo(entry.path).fileName(), entry.secondName);
    // Condensed and ExtraLight are listed under the family "DejaVu Sans".
    EXPECT_EQ(family.value(QStringLiteral("DejaVuSans.ttf")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(family.value(QStringLiteral("DejaVuSansCondensed.ttf")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(family.value(QStringLiteral("EXTRALIGHT.TTF")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(family.value(QStringLiteral("mono.ttf")), QStringLiteral("DejaVu Sans Mono"));
    // A .ttf file that cannot be read as a font is still listed, with an empty family.
    EXPECT_EQ(family.value(QStringLiteral("empty.ttf")), QString());
    EXPECT_EQ(family.value(QStringLiteral("broken.ttf")), QString());
    // Entries follow the folder order, so files from a come first.
    EXPECT_TRUE(table.front().path.startsWith(a));
    // Progress is reported in percents and ends at 100.
    EXPECT_EQ(percents.back(), 100);
    EXPECT_EQ(folderEntries(a) + folderEntries(b), before);
}

// The family the copy lists a file under is read from the name table with
// plain reads; it is the family the FreeType reading of the same file gives
// (empty where FreeType opens no scalable font), whatever the machine has.
TEST(FontFileTable, ListedFamilyIsTheFreeTypeReadingForEveryFontFileOfThisMachine)
{
    const FreeTypeLibrary library;
    ASSERT_TRUE(library.isReady());
    QStringList files;
    // Every file under the system and user font roots is checked, including non-font files, whose
    // expected family is empty.
    for (const QString &root : {QStringLiteral("/usr/share/fonts"), QStringLiteral("/usr/local/share/fonts"),
                                test::TestEnvironment::instance().userFontDir()}) {
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    // This is a precondition: without the DejaVu packages the check would prove little.
    ASSERT_TRUE(files.contains(DejaVuSans)) << "the font packages the tests use are installed";
    for (const QString &path : files) {
        ScalableFontFile font;
        // The expected family is the one FreeType reads from the name table, or empty when
        // FreeType cannot open the file as a scalable font.
        const QString expected = font.open(library, path) ? readSfntNames(font.face(), path).family : QString();
        EXPECT_EQ(ListedFamily(path), expected) << path.toStdString();
    }
}

TEST(FontFileTable, TakesOpenTypeFilesAndCollectionsUnderTheirListedFamilies)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.path() + u'/';
    // An OTF file, with an uppercase extension, whose family has been rewritten so the test can
    // tell it apart.
    writeFixture(folder, QStringLiteral("outlines.OTF"),
                 withFamily(NimbusSansOpenType, QStringLiteral("Postscript Outlines")));
    // A collection of two fonts; it is listed once, under the family of the first font.
    writeFixture(folder, QStringLiteral("pair.ttc"), collectionOf({DejaVuSerif, DejaVuMono}));
    // Real TrueType bytes under a .pfb name are not taken, so the scan goes by file extension.
    copyFixture(DejaVuSans, folder, QStringLiteral("type1.pfb"));

    const std::vector<FontFileEntry> table = BuildFontFileTable({folder}, ListedFamily, {});

    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].path, folder + QStringLiteral("outlines.OTF"));
    EXPECT_EQ(table[0].secondName, QStringLiteral("Postscript Outlines"));
    EXPECT_EQ(table[1].path, folder + QStringLiteral("pair.ttc"));
    EXPECT_EQ(table[1].secondName, QStringLiteral("DejaVu Serif"));
}

TEST(FontFileTable, HasNoEntriesForFoldersWithoutFontFiles)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const auto table = BuildFontFileTable({root.path()}, [](const QString &) { return QString(); }, {});
    EXPECT_TRUE(table.empty());
}

TEST(CheckedTypefaceMatch, TakesEveryFileWhoseListedFamilyContainsTheNameEachOnce)
{
    // The expected order is an English list box's.
    const test::ScopedDefaultLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::vector<FontFileEntry> table = {
        {QStringLiteral("/f/Sans.ttf"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("/f/SansCondensed.ttf"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("/f/ArialBlack.ttf"), QStringLiteral("Arial Black")},
        {QStringLiteral("/f/arial.ttf"), QStringLiteral("Arial")},
        {QStringLiteral("/f/ARIAL.TTF"), QStringLiteral("Arial")},
        {QStringLiteral("/f/Mono.ttf"), QStringLiteral("DejaVu Sans Mono")},
        {QStringLiteral("/f/lower.ttf"), QStringLiteral("dejavu serif")},
        {QStringLiteral("/f/broken.ttf"), QString()},
    };
    SortedList lstDupes;
    // An item left from before is gone from the result, so the match clears the list before
    // filling it.
    lstDupes.AddItem(QStringLiteral("/left/over.ttf"));
    const CopyMatch match = MatchCheckedTypefaces(
        table,
        {QStringLiteral("Screen Only"), QStringLiteral("DejaVu Sans"), QStringLiteral("Arial"),
         QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Serif"), QStringLiteral("Tahoma")},
        lstDupes);

    // The names no file matched, in checked order. Only "dejavu serif" exists, and it does not
    // match "DejaVu Serif", so the match is case-sensitive.
    EXPECT_EQ(match.withoutFiles,
              (QStringList{QStringLiteral("Screen Only"), QStringLiteral("DejaVu Serif"),
                           QStringLiteral("Tahoma")}));
    // Sorted like a list box; names that differ only in case are two files.
    EXPECT_EQ(lstDupes.Items(),
              (QStringList{QStringLiteral("/f/arial.ttf"), QStringLiteral("/f/ARIAL.TTF"),
                           QStringLiteral("/f/ArialBlack.ttf"), QStringLiteral("/f/Mono.ttf"),
                           QStringLiteral("/f/Sans.ttf"), QStringLiteral("/f/SansCondensed.ttf")}));
    // A file two checked names match goes with the first of them.
    EXPECT_EQ(match.typefaceOf.value(QStringLiteral("/f/Mono.ttf")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(match.typefaceOf.value(QStringLiteral("/f/ArialBlack.ttf")), QStringLiteral("Arial"));
    EXPECT_FALSE(match.typefaceOf.contains(QStringLiteral("/f/lower.ttf")));
}

TEST(CopyTexts, ByteCountsHaveThousandsSeparatorsAndAtLeastThreeDigits)
{
    const test::ScopedDefaultLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    // Values under 100 are padded with zeros to three digits, for example 7 becomes "007", and
    // grouping starts at 1,000.
    const std::vector<std::pair<qint64, QString>> cases = {
        {0, QStringLiteral("000")},          {7, QStringLiteral("007")},
        {512, QStringLiteral("512")},        {1000, QStringLiteral("1,000")},
        {65536, QStringLiteral("65,536")},   {3000000000LL, QStringLiteral("3,000,000,000")},
    };
    for (const auto &[n, text] : cases)
        EXPECT_EQ(FormatByteCount(n), text) << n;
}

TEST(CopyTexts, MessagesAndSummary)
{
    // A single name gets "font ... This may be"; several names get "fonts ..." joined by ", " and
    // "These may be".
    EXPECT_EQ(NoFilesMessage({QStringLiteral("Fixedsys")}, CrLf),
              QStringLiteral("Unable to find any associated files for font Fixedsys.\r\n\r\n"
                             "This may be a screen font without any corresponding TrueType font "
                             "files or it may have other font files missing."));
    EXPECT_EQ(NoFilesMessage({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, CrLf),
              QStringLiteral("Unable to find any associated files for fonts A, B, C.\r\n\r\n"
                             "These may be screen fonts without any corresponding TrueType font "
                             "files or it may have other font files missing."));
    // A count of 1 gives "file"; any other count gives "files".
    EXPECT_EQ(CopiedSummary(1, QStringLiteral("/media/usb/")),
              QStringLiteral(" Successfully copied 1 font file to /media/usb/"));
    EXPECT_EQ(CopiedSummary(12, QStringLiteral("/tmp/x/")),
              QStringLiteral(" Successfully copied 12 font files to /tmp/x/"));
    // The locale is set before the prompt because its byte figures use locale grouping.
    const test::ScopedDefaultLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(LowSpacePrompt(QStringLiteral("/media/usb"), QStringLiteral("Arial"), 65536, 512, CrLf),
              QStringLiteral("Problem:  The destination drive, /media/usb, does not have enough free "
                             "disk space.  The font 'Arial' needs 65,536 bytes free, but there is "
                             "only 512 bytes free.\r\n\r\nSolution:  Either put in another disk with "
                             "enough available disk space and press 'Retry', or press 'Cancel' to "
                             "stop this copy process."));
}

// Room enough for any test file, on a volume the test names.
DiskSpace plentyOfRoom(const QString &)
{
    // A billion bytes, more than any test file, so no low-space prompt appears.
    return DiskSpace{1'000'000'000, QStringLiteral("/media/usb")};
}

class CopyFontFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // source is a copy of DejaVu Sans in the temporary directory; target is an empty "out/"
        // folder to copy into.
        source = copyFixture(DejaVuSans, m_dir.path(),
                             QStringLiteral("DejaVuSans.ttf"));
        target = m_dir.path() + QStringLiteral("/out/");
        QDir().mkpath(target);
    }

    CopyResult copy(const QString &from, const QString &destination,
                    const FreeSpaceSource &freeSpace = plentyOfRoom)
    {
        // The family passed here is the one the low-space prompt names.
        return CopyFontFile(from, destination, QStringLiteral("DejaVu Sans"), dialogs, CrLf, freeSpace);
    }

    QTemporaryDir m_dir;
    QString source;
    QString target;
    FakeDialogs dialogs;
    // Held as a member so every test in the fixture formats figures the English way.
    test::ScopedDefaultLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
};

TEST_F(CopyFontFileTest, CopiesUnderTheNameAsGivenAndReplacesAWritableFile)
{
    const QString destination = target + QStringLiteral("DejaVuSans.ttf");
    // The destination already holds a 3-byte file with this name, which the copy replaces.
    writeFixture(target, QStringLiteral("DejaVuSans.ttf"), QByteArray("old"));
    EXPECT_EQ(copy(source, destination), CopyResult::Copied);
    QFile copy(destination);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    QFile original(source);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll());
    EXPECT_TRUE(dialogs.shown.empty());
    // Nothing but the copy is left in the destination.
    EXPECT_EQ(folderEntries(target), QStringList{QStringLiteral("DejaVuSans.ttf")});
}

// A file of 65,536 bytes against the room the destination's folder has: it
// is copied only when the room exceeds its length; otherwise the prompt
// gives both figures.
TEST_F(CopyFontFileTest, CopiesOnlyWhenTheRoomExceedsTheFileLength)
{
    // The file is exactly 65,536 bytes, so the cases test the room one byte above, at, and below
    // that size.
    const QString file = writeFixture(m_dir.path(), QStringLiteral("64k.ttf"), QByteArray(65536, 'f'));
    const QString prompt = QStringLiteral(
        "Problem:  The destination drive, /media/usb, does not have enough free disk space.  The font "
        "'DejaVu Sans' needs 65,536 bytes free, but there is only %1 bytes free.\r\n\r\nSolution:  "
        "Either put in another disk with enough available disk space and press 'Retry', or press "
        "'Cancel' to stop this copy process.");
    struct Case
    {
        const char *name;
        qint64 usable;
        QString shown; // the prompt; empty: copied without one
    };
    // Only 65537 copies: room equal to the length is not enough. Zero room is shown as "000".
    const std::vector<Case> cases = {
        {"one byte more than the file", 65537, QString()},
        {"exactly the file's length", 65536, prompt.arg(QStringLiteral("65,536"))},
        {"one byte less", 65535, prompt.arg(QStringLiteral("65,535"))},
        {"nothing", 0, prompt.arg(QStringLiteral("000"))},
    };
    for (const Case &c : cases) {
        dialogs.clear();
        // Each case gets one Cancel answer, used if its prompt appears.
        dialogs.msgBoxAnswers = {MbResult::Cancel};
        const QString destination = target + QStringLiteral("64k.ttf");
        // Removes the copy made by an earlier case, so the check that no file exists is
        // meaningful.
        QFile::remove(destination);
        QStringList asked;
        const CopyResult result = copy(file, destination, [&](const QString &folder) {
            asked << folder;
            return DiskSpace{c.usable, QStringLiteral("/media/usb")};
        });
        // The room is asked for the destination's folder, without a trailing slash, once per
        // attempt.
        EXPECT_EQ(asked, QStringList{m_dir.path() + QStringLiteral("/out")}) << c.name;
        if (c.shown.isEmpty()) {
            EXPECT_EQ(result, CopyResult::Copied) << c.name;
            EXPECT_TRUE(dialogs.shown.empty()) << c.name;
            EXPECT_EQ(QFileInfo(destination).size(), 65536) << c.name;
        } else {
            EXPECT_EQ(result, CopyResult::Cancelled) << c.name;
            ASSERT_EQ(dialogs.shown.size(), 1u) << c.name;
            EXPECT_EQ(dialogs.shown[0].prompt, c.shown) << c.name;
            // Both low-space prompts use button code 69, with the title "Please Note".
            EXPECT_EQ(dialogs.shown[0].buttons, 69) << c.name;
            EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Please Note")) << c.name;
            // A cancelled copy leaves no file at the destination.
            EXPECT_FALSE(QFileInfo::exists(destination)) << c.name;
        }
    }
}

TEST_F(CopyFontFileTest, RetryAsksForTheRoomAgainAndShowsTheNewFigures)
{
    const QString file = writeFixture(m_dir.path(), QStringLiteral("1000.ttf"), QByteArray(1000, 'f'));
    // The first query gives 1000, which is not more than the 1000-byte file, so the prompt
    // appears; Retry gives 999 and a second prompt; the second Retry gives 1001 and the file is
    // copied.
    std::deque<qint64> room = {1000, 999, 1001};
    dialogs.msgBoxAnswers = {MbResult::Retry, MbResult::Retry};
    EXPECT_EQ(copy(file, target + QStringLiteral("1000.ttf"),
                   [&](const QString &) {
                       const qint64 usable = room.front();
                       room.pop_front();
                       return DiskSpace{usable, QStringLiteral("/media/usb")};
                   }),
              CopyResult::Copied);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown[0].prompt.contains(
        QStringLiteral("needs 1,000 bytes free, but there is only 1,000 bytes free.")));
    EXPECT_TRUE(dialogs.shown[1].prompt.contains(
        QStringLiteral("needs 1,000 bytes free, but there is only 999 bytes free.")));
    // Exactly three queries: one before the copy and one after each Retry.
    EXPECT_TRUE(room.empty());
    EXPECT_EQ(QFileInfo(target + QStringLiteral("1000.ttf")).size(), 1000);
}

TEST_F(CopyFontFileTest, FailuresAreReportedAndLeaveNoFileBehind)
{
    struct Case
    {
        const char *name;
        std::function<QString()> prepare; // returns the destination
        QString expectedContent;          // of the destination afterwards; null: none there
    };
    // A file inside target, so the scan for leftover temporaries below also covers this case.
    const QString readOnly = target + QStringLiteral("ro.ttf");
    const std::vector<Case> cases = {
        {"missing folder", [&] { return target + QStringLiteral("missing/x.ttf"); }, QString()},
        {"read-only file",
         [&] {
             writeFixture(target, QStringLiteral("ro.ttf"), QByteArray("keep me"));
             // The existing file is readable but not writable, so the copy must fail and keep
             // "keep me".
             QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup);
             return readOnly;
         },
         QStringLiteral("keep me")},
        {"source removed",
         [&] {
             // The source is removed, so the copy fails when it reads the source, after the
             // free-space check.
             QFile::remove(source);
             return target + QStringLiteral("gone.ttf");
         },
         QString()},
    };
    for (const Case &c : cases) {
        dialogs.clear();
        const QString destination = c.prepare();
        // Each failure returns Failed and shows a single note.
        EXPECT_EQ(copy(source, destination), CopyResult::Failed) << c.name;
        EXPECT_EQ(dialogs.messages(QStringLiteral("Please Note")).size(), 1u) << c.name;
        // A null expectation means the destination must not exist; otherwise its content must be
        // unchanged.
        if (c.expectedContent.isNull()) {
            EXPECT_FALSE(QFileInfo::exists(destination)) << c.name;
        } else {
            QFile kept(destination);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << c.name;
            EXPECT_EQ(QString::fromUtf8(kept.readAll()), c.expectedContent) << c.name;
        }
        // No temporary file stays in the destination.
        for (const QString &name : folderEntries(target))
            EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << c.name << " left " << name.toStdString();
    }
}

// A read-only file of the same name is the failure the advice for error 75
// describes; the message says which file it is.
TEST_F(CopyFontFileTest, AReadOnlyFileOfTheSameNameGetsTheReadOnlyAdviceNamingIt)
{
    const QString destination = writeFixture(target, QStringLiteral("DejaVuSans.ttf"), QByteArray("mine"));
    // The file is read-only for everyone, so the copy cannot replace it.
    QFile::setPermissions(destination, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_EQ(copy(source, destination), CopyResult::Failed);
    const auto notes = dialogs.messages(QStringLiteral("Please Note"));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].prompt,
              QStringLiteral("Problem:  The file path is not correctly formatted or an attempt was made "
                             "to save a file that would replace an existing read-only file.\r\n\r\n"
                             "Solution:  Either put in a fully qualified path or change the read-only "
                             "attribute for the files in the destination path.\r\n\r\nThe file ")
                  + destination + QStringLiteral(" is read-only."));
    // The read-only advice uses button code 64.
    EXPECT_EQ(notes[0].buttons, 64);
    // The 4-byte "mine" file is still there, unchanged.
    EXPECT_EQ(QFileInfo(destination).size(), 4);
}

TEST(UsableSpace, OneBlockStaysInReserve)
{
    struct Case
    {
        quint64 blockSize;
        quint64 available;
        qint64 usable;
    };
    // One block is held back: usable = (available − 1) × block size, and 0 when one block or none
    // is available. For example, 10 blocks of 4096 give 9 × 4096 = 36864.
    const std::vector<Case> cases = {
        {4096, 0, 0},
        {4096, 1, 0},
        {4096, 2, 4096},
        {4096, 10, 36864},
        {512, 3, 1024},
        // 16 TiB free: more than 32 bits.
        {4096, 4294967296ULL, 17592186040320LL},
        // Figures no volume gives do not wrap.
        {4096, 0xFFFFFFFFFFFFFFFFULL, std::numeric_limits<qint64>::max()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UsableBytes(c.blockSize, c.available), c.usable) << c.blockSize << " x " << c.available;
}

// An empty tmpfs of 256 KiB has every block available; the usable room is
// that less one block (a page).
TEST(UsableSpace, OfARealVolumeIsItsAvailableBlocksLessOne)
{
    // FullFileSystem mounts a small volume, as the comment above this test describes; the test is
    // skipped on machines where that is not possible.
    test::FullFileSystem disk;
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const qint64 page = ::sysconf(_SC_PAGESIZE);
    const DiskSpace space = UsableDiskSpace(disk.path() + QStringLiteral("/"));
    // 256 KiB is 262,144 bytes; less one 4096-byte page, that is 258,048.
    EXPECT_EQ(space.usableBytes, 256 * 1024 - page);
    if (page == 4096) {
        EXPECT_EQ(space.usableBytes, 258048);
    }
    EXPECT_EQ(space.volumeRoot, disk.path());
    // A missing folder raises an error whose number is PathNotFound.
    EXPECT_EQ(errorNumberOf([&] { UsableDiskSpace(disk.path() + QStringLiteral("/missing")); }),
              Err::PathNotFound);
}

TEST(CopyFontFileLowSpace, AFullDestinationAsksRetryOrCancelWithTheFigures)
{
    test::FullFileSystem disk;
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    QTemporaryDir source;
    ASSERT_TRUE(source.isValid());
    const QString font = writeFixture(source.path(), QStringLiteral("100k.ttf"), QByteArray(100000, 'f'));
    // A file copied before the disk filled up stays.
    const QString small = writeFixture(source.path(), QStringLiteral("small.ttf"), QByteArray(100, 'x'));
    const QString first = disk.path() + QStringLiteral("/first.ttf");
    FakeDialogs dialogs;
    // A Cancel answer is queued in case the small copy prompts, though it should not.
    dialogs.msgBoxAnswers = {MbResult::Cancel};
    // The 100-byte file is copied while there is still room; the check at the end shows it
    // survives the later failure.
    ASSERT_EQ(CopyFontFile(small, first, QStringLiteral("DejaVu Sans"), dialogs, CrLf, UsableDiskSpace),
              CopyResult::Copied);
    dialogs.msgBoxAnswers.clear();
    // Fills the volume so that its usable room drops to zero.
    ASSERT_TRUE(disk.fill());

    const test::ScopedDefaultLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString destination = disk.path() + QStringLiteral("/DejaVuSans.ttf");
    // Retry asks for the room again and still finds none, so two prompts appear before Cancel.
    dialogs.msgBoxAnswers = {MbResult::Retry, MbResult::Cancel};
    EXPECT_EQ(CopyFontFile(font, destination, QStringLiteral("DejaVu Sans"), dialogs, CrLf, UsableDiskSpace),
              CopyResult::Cancelled);
    const auto prompts = dialogs.messages(QStringLiteral("Please Note"));
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].buttons, 69);
    const QString expected = QStringLiteral("Problem:  The destination drive, ") + disk.path()
                             + QStringLiteral(", does not have enough free disk space.  The font 'DejaVu "
                                              "Sans' needs 100,000 bytes free, but there is only 000 "
                                              "bytes free.");
    EXPECT_TRUE(prompts[0].prompt.startsWith(expected)) << prompts[0].prompt.toStdString();
    EXPECT_TRUE(prompts[1].prompt.startsWith(expected)) << prompts[1].prompt.toStdString();
    // The cancelled file was never created, and the earlier file keeps its 100 bytes.
    EXPECT_FALSE(QFileInfo::exists(destination));
    EXPECT_EQ(QFileInfo(first).size(), 100);
}

// The names one copy run gives its files, in a real destination folder.
class CopyRunNamesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        sources = m_dir.path() + QStringLiteral("/src/");
        destination = m_dir.path() + QStringLiteral("/dest/");
        QDir().mkpath(sources);
        QDir().mkpath(destination);
    }

    QString source(const QString &name, const QByteArray &bytes) { return writeFixture(sources, name, bytes); }

    // What the copy command does with one file: the name, then the copy.
    std::optional<QString> put(const QString &from, const QString &name)
    {
        // NameFor gives the name to write under, or nullopt to skip the file.
        const std::optional<QString> chosen = names.NameFor(from, destination, name);
        if (chosen) {
            // The copy runs before Written, so the run records a file only after it exists.
            copyFile(from, destination + *chosen);
            names.Written(destination + *chosen);
        }
        return chosen;
    }

    QTemporaryDir m_dir;
    QString sources;
    QString destination;
    CopyRunNames names;
};

TEST_F(CopyRunNamesTest, AFileOfANameThisRunWroteIsSkippedWhenTheSameAndNumberedWhenNot)
{
    const QString a = source(QStringLiteral("a.ttf"), "first Carlito");
    const QString b = source(QStringLiteral("b.ttf"), "second Carlito");
    const QString c = source(QStringLiteral("c.ttf"), "third Carlito");
    const QString sameAsA = source(QStringLiteral("a-again.ttf"), "first Carlito");
    const QString sameAsB = source(QStringLiteral("b-again.ttf"), "second Carlito");
    // There before the run: replaced as any file of that name is.
    writeFixture(destination, QStringLiteral("Carlito-Regular (2).ttf"), "older");
    const QString name = QStringLiteral("Carlito-Regular.ttf");

    EXPECT_EQ(put(a, name), name);
    // Different bytes under a name this run already wrote get the next free number.
    EXPECT_EQ(put(b, name), QStringLiteral("Carlito-Regular (2).ttf"));
    // The same bytes as a file this run wrote under that name are skipped, whichever number that
    // file has.
    EXPECT_EQ(put(sameAsA, name), std::nullopt);
    EXPECT_EQ(put(sameAsB, name), std::nullopt);
    // Both (1) and (2) are taken by this run, so c gets (3).
    EXPECT_EQ(put(c, name), QStringLiteral("Carlito-Regular (3).ttf"));
    EXPECT_EQ(put(source(QStringLiteral("other.ttf"), "other"), QStringLiteral("Other.ttf")),
              QStringLiteral("Other.ttf"));

    const auto content = [&](const QString &file) {
        QFile f(destination + file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    EXPECT_EQ(content(name), QByteArray("first Carlito"));
    EXPECT_EQ(content(QStringLiteral("Carlito-Regular (2).ttf")), QByteArray("second Carlito"));
    EXPECT_EQ(content(QStringLiteral("Carlito-Regular (3).ttf")), QByteArray("third Carlito"));
    // Four files: the plain name, (2), (3) and Other.ttf.
    EXPECT_EQ(folderEntries(destination).size(), 4);
}

TEST_F(CopyRunNamesTest, FilesThatWereThereBeforeTheRunDoNotCount)
{
    const QString font = source(QStringLiteral("a.ttf"), "font");
    writeFixture(destination, QStringLiteral("Same.ttf"), "font");
    writeFixture(destination, QStringLiteral("Other.ttf"), "older");
    // Even with identical bytes, a file that was already there before the run is not skipped; it
    // keeps its name and is overwritten.
    EXPECT_EQ(names.NameFor(font, destination, QStringLiteral("Same.ttf")), QStringLiteral("Same.ttf"));
    EXPECT_EQ(names.NameFor(font, destination, QStringLiteral("Other.ttf")), QStringLiteral("Other.ttf"));
}

// On a file system that ignores case two names can be one file: it counts
// as written under both.
TEST_F(CopyRunNamesTest, ANameThatReachesAFileThisRunWroteCountsAsItsName)
{
    const QString first = source(QStringLiteral("a.ttf"), "lower");
    const QString second = source(QStringLiteral("b.ttf"), "upper");
    ASSERT_EQ(put(first, QStringLiteral("arial.ttf")), QStringLiteral("arial.ttf"));
    // A second name for the same file, as "ARIAL.TTF" is on FAT.
    ASSERT_EQ(::link(QFile::encodeName(destination + QStringLiteral("arial.ttf")).constData(),
                     QFile::encodeName(destination + QStringLiteral("ARIAL.TTF")).constData()),
              0);
    // Different bytes are numbered from the name as asked, with the number before its extension.
    EXPECT_EQ(names.NameFor(second, destination, QStringLiteral("ARIAL.TTF")), QStringLiteral("ARIAL (2).TTF"));
    // Same bytes reached through the other name count as written, so the file is skipped.
    EXPECT_EQ(names.NameFor(first, destination, QStringLiteral("ARIAL.TTF")), std::nullopt);
}

TEST(CopyRunNames, NumbersGoBeforeTheExtension)
{
    // The number goes before the last extension, is appended when there is no extension, and is
    // added again to a name that already has one.
    const std::vector<std::tuple<QString, int, QString>> cases = {
        {QStringLiteral("Carlito-Regular.ttf"), 2, QStringLiteral("Carlito-Regular (2).ttf")},
        {QStringLiteral("ARIAL.TTF"), 3, QStringLiteral("ARIAL (3).TTF")},
        {QStringLiteral("font.v2.ttf"), 2, QStringLiteral("font.v2 (2).ttf")},
        {QStringLiteral("NoExtension"), 2, QStringLiteral("NoExtension (2)")},
        {QStringLiteral("Name (2).ttf"), 10, QStringLiteral("Name (2) (10).ttf")},
    };
    for (const auto &[name, n, expected] : cases)
        EXPECT_EQ(NumberedFileName(name, n), expected);
}

} // namespace
