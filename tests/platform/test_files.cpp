/*
 * Exercises the glyphor file helpers against real files in temporary folders: path formatting,
 * case-insensitive name patterns, existence and length, reading, listing, deleting, copying,
 * renaming and atomic writes. The FilesTest fixture gives each test a fresh QTemporaryDir, and the
 * parameterised suites make their own folder so each case starts from known content. A failure is
 * checked by the number errorNumberOf takes from the raised error, and each suite fixes the number
 * a condition must give. Permission tests run as an ordinary user and skip when they cannot;
 * PermissionGuard puts modes back so the folder can be removed. Disk-order and full-disk tests use
 * DiskWriteRecorder and a mounted full file system.
 */
#include "full_file_system.h"
#include "ordinary_user.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "test_environment.h"
#include "test_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace glyphor;
using glyphor::test::errorNumberOf;

namespace {

// Restores a folder's permissions when the test ends, so QTemporaryDir can
// remove it.
class PermissionGuard
{
public:
    // Encodes the path once with QFile::encodeName, so both chmod calls use the same bytes; the
    // chmod result is not checked, so a failed change shows up only in the test's own
    // expectations.
    PermissionGuard(const QString &path, mode_t mode)
        : m_path(QFile::encodeName(path))
    {
        ::chmod(m_path.constData(), mode);
    }
    // Sets 0755 rather than the earlier mode, which is enough for QTemporaryDir to enter, list and
    // delete the entry.
    ~PermissionGuard() { ::chmod(m_path.constData(), 0755); }
    // Not copyable, because a copy would run the restoring chmod a second time at a moment the
    // test does not choose.
    PermissionGuard(const PermissionGuard &) = delete;
    PermissionGuard &operator=(const PermissionGuard &) = delete;

private:
    QByteArray m_path;
};

// Reads with QFile alone, so a check does not rely on the functions under test; a file that cannot
// be opened yields a marker text instead of throwing, and that text equals none of the expected
// contents.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

class FilesTest : public ::testing::Test
{
protected:
    // Stops the test before any step if the temporary folder could not be created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Builds a path inside the folder without creating anything, for files that must not exist
    // yet.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Creates the file through the shared test helper and returns its full path, ready to pass to
    // the function under test.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        return test::writeFixture(m_dir.path(), name, bytes);
    }

    QTemporaryDir m_dir;
};

} // namespace

// One row: a case name for gtest, the folder given and the exact string withTrailingSlash must
// return.
struct TrailingSlashCase
{
    const char *name;
    QString folder;
    QString expected;
};

class TrailingSlashTest : public ::testing::TestWithParam<TrailingSlashCase>
{
};

TEST_P(TrailingSlashTest, AppendsSlashOnlyWhenMissing)
{
    EXPECT_EQ(withTrailingSlash(GetParam().folder), GetParam().expected);
}

// The root already ends in a slash and stays "/", the empty string stays empty instead of becoming
// "/", and letter case is kept as given.
INSTANTIATE_TEST_SUITE_P(
    Paths, TrailingSlashTest,
    ::testing::Values(TrailingSlashCase{"Root", "/", "/"},
                      TrailingSlashCase{"EmptyStaysEmpty", "", ""},
                      TrailingSlashCase{"Folder", "/a/b", "/a/b/"},
                      TrailingSlashCase{"FolderWithSlash", "/a/b/", "/a/b/"},
                      TrailingSlashCase{"MountPoint", "/mnt/usb", "/mnt/usb/"},
                      TrailingSlashCase{"KeepsCase", "/Fonts/TTF", "/Fonts/TTF/"}),
    [](const auto &info) { return std::string(info.param.name); });

// fileName is matched against pattern, which may hold several patterns split by ';'; matches is
// the expected answer.
struct PatternCase
{
    const char *name;
    QString fileName;
    QString pattern;
    bool matches;
};

class PatternTest : public ::testing::TestWithParam<PatternCase>
{
};

TEST_P(PatternTest, MatchesWithoutRegardToCase)
{
    EXPECT_EQ(matchesPattern(GetParam().fileName, GetParam().pattern), GetParam().matches);
}

// The rows fix the rules: case is ignored both ways, a pattern must cover the whole name so
// "arial.ttf.bak" fails "*.ttf", '?' needs exactly one character, brackets form a character class,
// "*.*" matches a name with no dot, and empty parts between ';' are skipped instead of matching.
INSTANTIATE_TEST_SUITE_P(
    Patterns, PatternTest,
    ::testing::Values(PatternCase{"LowerPatternUpperName", "ARIAL.TTF", "*.ttf", true},
                      PatternCase{"UpperPatternLowerName", "arial.ttf", "*.TTF", true},
                      PatternCase{"FotPattern", "~temp97a.fot", "*.FOT", true},
                      PatternCase{"OtherExtension", "arial.ttc", "*.ttf", false},
                      PatternCase{"ExtensionOnlyAtEnd", "arial.ttf.bak", "*.ttf", false},
                      PatternCase{"QuestionMark", "ab.fot", "a?.FOT", true},
                      PatternCase{"QuestionMarkNeedsOneCharacter", "a.fot", "a?.fot", false},
                      PatternCase{"ExactName", "Text.TXT", "text.txt", true},
                      PatternCase{"StarDotStarWithoutExtension", "README", "*.*", true},
                      PatternCase{"BracketsAreWildcardClass", "a1.ttf", "a[0-9].ttf", true},
                      PatternCase{"SeveralPatternsFirstMatches", "a.TTF", "*.ttf;*.otf", true},
                      PatternCase{"SeveralPatternsLastMatches", "a.Otf", "*.ttf;*.otf", true},
                      PatternCase{"SeveralPatternsNoneMatches", "a.pfb", "*.ttf;*.otf", false},
                      PatternCase{"SeveralPatternsEachWhole", "a.ttf.otfx", "*.ttf;*.otf", false},
                      PatternCase{"EmptyPartsAreSkipped", "a.otf", ";*.otf;", true},
                      PatternCase{"StarDotStarAmongOthers", "README", "*.ttf;*.*", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FilesTest, ExistenceAndLength)
{
    const QString file = write("Font.TTF", QByteArray(1234, 'x'));
    EXPECT_TRUE(fileExists(file));
    EXPECT_FALSE(fileExists(path("font.ttf"))) << "paths keep their case";
    EXPECT_FALSE(fileExists(m_dir.path())) << "a folder is not a file";
    EXPECT_TRUE(folderExists(m_dir.path()));
    EXPECT_FALSE(folderExists(file));
    EXPECT_EQ(fileLength(file), 1234);
    // A zero-length file reports 0, not an error.
    EXPECT_EQ(fileLength(write("empty", {})), 0);
}

// action makes one call inside dir, which holds only present.txt; expected is the error number
// that call must raise.
struct MissingCase
{
    const char *name;
    std::function<void(const QString &dir)> action;
    int expected;
};

class MissingPathTest : public ::testing::TestWithParam<MissingCase>
{
};

TEST_P(MissingPathTest, RaisesTheErrorOfTheCondition)
{
    // Each case gets its own folder, so nothing made by an earlier case is seen.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::writeFixture(dir.path(), "present.txt", "abc");
    EXPECT_EQ(errorNumberOf([&] { GetParam().action(dir.path()); }), GetParam().expected);
}

// In these rows a missing file gives 53 and a missing folder on the way gives 76; reading a folder
// as if it were a file gives 75, and listing a path that is a file gives 76, the same as a missing
// folder.
INSTANTIATE_TEST_SUITE_P(
    Errors, MissingPathTest,
    ::testing::Values(
        MissingCase{"LengthOfMissingFile", [](const QString &d) { fileLength(d + "/none.ttf"); }, 53},
        MissingCase{"LengthInMissingFolder",
                    [](const QString &d) { fileLength(d + "/nofolder/none.ttf"); }, 76},
        MissingCase{"ReadMissingFile", [](const QString &d) { readFirstBytes(d + "/none", 10); }, 53},
        MissingCase{"ReadInMissingFolder",
                    [](const QString &d) { readWholeFile(d + "/nofolder/x"); }, 76},
        MissingCase{"ReadAFolder", [](const QString &d) { readWholeFile(d); }, 75},
        MissingCase{"DeleteMissingFile", [](const QString &d) { deleteFile(d + "/none"); }, 53},
        MissingCase{"CopyMissingSource",
                    [](const QString &d) { copyFile(d + "/none", d + "/copy"); }, 53},
        MissingCase{"CopyIntoMissingFolder",
                    [](const QString &d) { copyFile(d + "/present.txt", d + "/no/copy"); }, 76},
        MissingCase{"RenameMissingFile",
                    [](const QString &d) { renameFile(d + "/none", d + "/other"); }, 53},
        MissingCase{"RenameIntoMissingFolder",
                    [](const QString &d) { renameFile(d + "/present.txt", d + "/no/x"); }, 76},
        MissingCase{"WriteIntoMissingFolder",
                    [](const QString &d) { writeFileAtomically(d + "/no/x", "a"); }, 76},
        MissingCase{"AppendIntoMissingFolder",
                    [](const QString &d) { appendToFile(d + "/no/x", "a"); }, 76},
        MissingCase{"ListMissingFolder", [](const QString &d) { listFiles(d + "/no", "*"); }, 76},
        MissingCase{"ListAFile", [](const QString &d) { listFiles(d + "/present.txt", "*"); }, 76},
        MissingCase{"FoldersOfMissingFolder", [](const QString &d) { listFolders(d + "/no"); }, 76},
        MissingCase{"DeleteMatchingInMissingFolder",
                    [](const QString &d) { deleteMatching(d + "/no", "*.fot"); }, 76}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FilesTest, ReadFirstBytesStopsAtLimitOrEnd)
{
    QByteArray content;
    // 200000 bytes cycling through a to z, so a cut in the wrong place changes the bytes compared,
    // not only the length.
    for (int i = 0; i < 200000; ++i)
        content.append(char('a' + i % 26));
    const QString file = write("big.bin", content);
    EXPECT_EQ(readFirstBytes(file, 3000), content.left(3000));
    // A limit beyond the end returns the whole file, and a limit of 0 returns an empty array
    // rather than an error.
    EXPECT_EQ(readFirstBytes(file, 1000000), content);
    EXPECT_EQ(readFirstBytes(file, 0), QByteArray());
    EXPECT_EQ(readFirstBytes(write("short", "abc"), 3000), QByteArray("abc"));
    EXPECT_EQ(readWholeFile(file), content);
    EXPECT_EQ(readWholeFile(write("zero", {})), QByteArray());
}

TEST_F(FilesTest, ListFilesMatchesIgnoringCaseAndSorts)
{
    // Mixed case, a hidden name and notes.txt, which must not match.
    for (const char *name : {"b.ttf", "A.TTF", "c.Ttf", "notes.txt", ".hidden.ttf", "Zed.ttf"})
        write(name, "x");
    // A folder whose name fits the pattern must still be left out of the file list.
    QDir(m_dir.path()).mkdir("folder.ttf");

    // Without the third argument hidden files are left out; the order ignores case, so "A.TTF"
    // comes before "b.ttf" and "Zed.ttf" comes last.
    EXPECT_EQ(listFiles(m_dir.path(), "*.ttf"), QStringList({"A.TTF", "b.ttf", "c.Ttf", "Zed.ttf"}));
    // A trailing slash on the folder is accepted, and true adds ".hidden.ttf", sorted first
    // because '.' sorts before letters.
    EXPECT_EQ(listFiles(m_dir.path() + "/", "*.TTF", true),
              QStringList({".hidden.ttf", "A.TTF", "b.ttf", "c.Ttf", "Zed.ttf"}));
    // No match gives an empty list, not an error.
    EXPECT_EQ(listFiles(m_dir.path(), "*.fon"), QStringList());
}

TEST_F(FilesTest, ListFoldersSortedWithoutFiles)
{
    QDir dir(m_dir.path());
    for (const char *name : {"beta", "Alpha", "gamma"})
        dir.mkdir(name);
    write("file", "x");
    // Folders sort without regard to case, "Alpha" before "beta", and the plain file is left out.
    EXPECT_EQ(listFolders(m_dir.path()), QStringList({"Alpha", "beta", "gamma"}));
}

TEST_F(FilesTest, DeleteMatchingRemovesOnlyMatchingFiles)
{
    // Of these, a.FOT, b.fot and the hidden .x.fot end in .fot in some case; c.FOR does not, and
    // dir.fot below is a folder.
    for (const char *name : {"a.FOT", "b.fot", "c.FOR", "keep.ttf", ".x.fot"})
        write(name, "x");
    QDir(m_dir.path()).mkdir("dir.fot");

    // The count is 3, so the hidden .x.fot is deleted too.
    EXPECT_EQ(deleteMatching(m_dir.path(), "*.fot"), 3);
    // Listed with QDir including hidden entries, so a surviving .x.fot would show here.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                           QDir::Name),
              QStringList({"c.FOR", "dir.fot", "keep.ttf"}));
    // A second pass finds nothing and returns 0.
    EXPECT_EQ(deleteMatching(m_dir.path(), "*.fot"), 0);
}

TEST_F(FilesTest, DeleteRenameAndCopy)
{
    const QString source = write("source.ttf", "font bytes");
    const QString target = write("target.ttf", "older and longer content");

    // The target is longer than the source, so a copy written in place without truncating would
    // leave a tail of the old content.
    copyFile(source, target);
    EXPECT_EQ(contentOf(target), QByteArray("font bytes"));
    EXPECT_EQ(contentOf(source), QByteArray("font bytes"));
    // Only source.ttf and target.ttf are left, so the copy's temporary file was renamed over the
    // target, not left beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no temporary file is left beside the target";

    copyFile(source, path("new.ttf"));
    EXPECT_EQ(contentOf(path("new.ttf")), QByteArray("font bytes"));

    // Copying a file onto itself must not empty it before its bytes are read.
    copyFile(source, source);
    EXPECT_EQ(contentOf(source), QByteArray("font bytes")) << "copying a file onto itself keeps it";

    // Renaming onto an existing file replaces that file.
    renameFile(path("new.ttf"), target);
    EXPECT_FALSE(fileExists(path("new.ttf")));
    EXPECT_EQ(contentOf(target), QByteArray("font bytes"));

    deleteFile(target);
    EXPECT_FALSE(fileExists(target));
}

TEST_F(FilesTest, WriteAtomicallyReplacesAndAppendCreates)
{
    const QString file = path("url.txt");
    writeFileAtomically(file, "first");
    EXPECT_EQ(contentOf(file), QByteArray("first"));
    // The second content is longer and the third is empty, so each write must replace the whole
    // file rather than overwrite its start.
    writeFileAtomically(file, "second, longer");
    EXPECT_EQ(contentOf(file), QByteArray("second, longer"));
    writeFileAtomically(file, {});
    EXPECT_EQ(contentOf(file), QByteArray());

    const QString log = path("tmp.txt");
    // appendToFile creates the file on first use and adds the bytes unchanged, CR LF included.
    appendToFile(log, "one\r\n");
    appendToFile(log, "two\r\n");
    EXPECT_EQ(contentOf(log), QByteArray("one\r\ntwo\r\n"));
}

// action must fail inside the locked folder; check runs after the permissions are restored, so it
// can read what was left there.
struct DeniedCase
{
    const char *name;
    std::function<void(const QString &folder)> action;
    std::function<void(const QString &folder)> check;
};

class DeniedFolderTest : public ::testing::TestWithParam<DeniedCase>
{
};

// A folder the user may not write to or read: the action fails with 70 and
// what was in the folder stays as it was.
TEST_P(DeniedFolderTest, RaisesPermissionDeniedAndKeepsOldContent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkdir(folder));
    test::writeFixture(folder, "url.txt", "old content");
    test::writeFixture(dir.path(), "source.ttf", "new font");
    // Skips with the helper's reason when the test cannot run as an ordinary user, because mode
    // bits do not stop a privileged user.
    const test::AsOrdinaryUser user({dir.path()});
    if (!user.ok())
        GTEST_SKIP() << user.skipReason().constData();
    {
        // The listing case needs mode 0000 so the folder cannot be read; the others get 0555,
        // readable but not writable, so the file inside can be seen but not replaced or deleted.
        PermissionGuard guard(folder, GetParam().name == std::string("ListUnreadable") ? 0000 : 0555);
        EXPECT_EQ(errorNumberOf([&] { GetParam().action(folder); }), 70);
    }
    // Runs after the guard's scope has closed and set 0755 again, so contentOf and fileExists can
    // reach the file.
    GetParam().check(folder);
}

// CopyOverExisting reaches source.ttf through ".." from the locked folder, so only the target's
// folder is locked.
INSTANTIATE_TEST_SUITE_P(
    Permissions, DeniedFolderTest,
    ::testing::Values(
        DeniedCase{"WriteAtomically",
                   [](const QString &f) { writeFileAtomically(f + "/url.txt", "new content"); },
                   [](const QString &f) { EXPECT_EQ(contentOf(f + "/url.txt"), "old content"); }},
        DeniedCase{"CopyOverExisting",
                   [](const QString &f) { copyFile(f + "/../source.ttf", f + "/url.txt"); },
                   [](const QString &f) { EXPECT_EQ(contentOf(f + "/url.txt"), "old content"); }},
        DeniedCase{"Delete", [](const QString &f) { deleteFile(f + "/url.txt"); },
                   [](const QString &f) { EXPECT_TRUE(fileExists(f + "/url.txt")); }},
        DeniedCase{"ListUnreadable", [](const QString &f) { listFiles(f, "*"); },
                   [](const QString &f) { EXPECT_TRUE(fileExists(f + "/url.txt")); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FilesTest, UnreadableFileRaisesPermissionDenied)
{
    const QString file = write("secret.ttf", "x");
    const test::AsOrdinaryUser user({m_dir.path()});
    if (!user.ok())
        GTEST_SKIP() << user.skipReason().constData();
    // Mode 0000 on the file itself, in a writable folder, so opening it is refused with 70.
    PermissionGuard guard(file, 0000);
    EXPECT_EQ(errorNumberOf([&] { readFirstBytes(file, 10); }), 70);
}

TEST_F(FilesTest, CopyDoesNotReplaceAReadOnlyFile)
{
    const QString source = write("source.ttf", "new");
    const QString target = write("target.ttf", "old");
    const test::AsOrdinaryUser user({m_dir.path()});
    if (!user.ok())
        GTEST_SKIP() << user.skipReason().constData();
    // The folder stays writable, so a rename could still replace the target; the copy must refuse
    // with 75 and keep "old".
    PermissionGuard guard(target, 0444);
    EXPECT_EQ(errorNumberOf([&] { copyFile(source, target); }), 75);
    EXPECT_EQ(contentOf(target), QByteArray("old"));
}

// Root may write any file, but one without a single write permission bit
// was made read-only on purpose: the copy leaves it and names it.
TEST_F(FilesTest, CopyLeavesAFileWithoutWritePermissionBitsForAnyoneAndNamesIt)
{
    const QString source = write("source.ttf", "new");
    const QString target = write("target.ttf", "old");
    // No switch to an ordinary user here, so even when the tests run as root the refusal must come
    // from the mode bits the code reads.
    PermissionGuard guard(target, 0444);
    try {
        copyFile(source, target);
        // Reached only if copyFile returned without throwing.
        ADD_FAILURE() << "the read-only file was replaced";
    } catch (const RuntimeError &error) {
        EXPECT_EQ(error.number(), 75);
        // The message carries the full path of the target.
        EXPECT_EQ(error.description(), QStringLiteral("The file ") + target + QStringLiteral(" is read-only."));
    }
    EXPECT_EQ(contentOf(target), QByteArray("old"));
}

// What reaches the disk, in order: the finished temporary file is synced
// before it is renamed over the target, and an atomic write then syncs the
// folder, so after a crash the target holds the old or the new content.
TEST_F(FilesTest, WritesSyncTheFileBeforeTheRenameAndTheFolderAfterIt)
{
    using Step = DiskWriteRecorder::Step;
    const QString folder = m_dir.path();
    // Only this start of the temporary name is checked: the target's own folder, the prefix and
    // the process id.
    const QString temporaryStart = folder + QStringLiteral("/.glyphor-partial-") + QString::number(::getpid())
                                   + QLatin1Char('-');
    {
        const QString target = write("url.txt", "old");
        // Each block has its own recorder, and the counts below assume it sees only writes made
        // after it was created.
        DiskWriteRecorder recorder;
        writeFileAtomically(target, "new");
        const auto &steps = recorder.entries();
        // Exactly three steps: sync the temporary file, rename it onto the target, then sync the
        // folder that holds the target.
        ASSERT_EQ(steps.size(), 3u);
        EXPECT_EQ(steps[0].step, Step::SyncFile);
        EXPECT_TRUE(steps[0].path.startsWith(temporaryStart)) << steps[0].path.toStdString();
        EXPECT_EQ(steps[1].step, Step::Rename);
        EXPECT_EQ(steps[1].path, steps[0].path);
        EXPECT_EQ(steps[1].to, target);
        EXPECT_EQ(steps[2].step, Step::SyncFolder);
        EXPECT_EQ(steps[2].path, folder);
        EXPECT_EQ(contentOf(target), QByteArray("new"));
    }
    {
        const QString source = write("source.ttf", "font");
        const QString target = path("copy.ttf");
        DiskWriteRecorder recorder;
        copyFile(source, target);
        const auto &steps = recorder.entries();
        // A copy records two steps and no folder sync, unlike the atomic write.
        ASSERT_EQ(steps.size(), 2u);
        EXPECT_EQ(steps[0].step, Step::SyncFile);
        EXPECT_TRUE(steps[0].path.startsWith(temporaryStart)) << steps[0].path.toStdString();
        EXPECT_EQ(steps[1].step, Step::Rename);
        EXPECT_EQ(steps[1].path, steps[0].path);
        EXPECT_EQ(steps[1].to, target);
    }
    // A write that fails before it is complete renames nothing.
    DiskWriteRecorder recorder;
    // The folder is missing, so the write fails with 76 before any temporary file is complete.
    EXPECT_EQ(errorNumberOf([&] { writeFileAtomically(path("missing/url.txt"), "x"); }), 76);
    // No step at all was recorded: neither a sync nor a rename.
    EXPECT_TRUE(recorder.entries().empty());
}

TEST_F(FilesTest, IdentityAndContentTellFilesApart)
{
    const QString a = write("a.ttf", "same bytes");
    const QString b = write("b.ttf", "same bytes");
    const QString c = write("c.ttf", "same bytez");
    const QString longer = write("d.ttf", "same bytes and more");
    // This file and the next are both 200000 bytes and differ only in their last byte, so a
    // comparison that stops early would call them equal.
    const QString big = write("big.ttf", QByteArray(200000, 'x'));
    QByteArray almost(200000, 'x');
    almost[199999] = 'y';
    const QString bigOther = write("big2.ttf", almost);
    // A hard link: a.ttf and link.ttf share one identity, while b.ttf has the same bytes but
    // another identity.
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(path("link.ttf")).constData()), 0);

    ASSERT_TRUE(fileIdentity(a).has_value());
    EXPECT_EQ(fileIdentity(a), fileIdentity(path("link.ttf")));
    EXPECT_NE(fileIdentity(a), fileIdentity(b));
    // A missing file has no identity: nullopt, not an error.
    EXPECT_EQ(fileIdentity(path("missing.ttf")), std::nullopt);

    EXPECT_TRUE(sameFileContent(a, b));
    // Two names of the same file count as the same content.
    EXPECT_TRUE(sameFileContent(a, path("link.ttf")));
    EXPECT_TRUE(sameFileContent(big, big));
    EXPECT_FALSE(sameFileContent(a, c));
    EXPECT_FALSE(sameFileContent(a, longer));
    EXPECT_FALSE(sameFileContent(big, bigOther));
    EXPECT_FALSE(sameFileContent(a, path("missing.ttf")));
    // A folder compared with itself gives false, since only files are compared by content.
    EXPECT_FALSE(sameFileContent(m_dir.path(), m_dir.path()));
}

// On Linux /dev/full can be opened, but every write to it fails for lack of space, so appending
// there must give 61.
TEST_F(FilesTest, FullDiskRaisesDiskFull)
{
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this system";
    EXPECT_EQ(errorNumberOf([] { appendToFile("/dev/full", QByteArray(8192, 'x')); }), 61);
}

namespace {

// Names of everything in a folder, hidden entries included.
QStringList everythingIn(const QString &folder)
{
    // System is included so that special files and broken links left behind also take part in the
    // comparison.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                      | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

struct FullDiskCase
{
    const char *name;
    std::function<void(const QString &folder)> action;
};

class FullDiskTest : public ::testing::TestWithParam<FullDiskCase>
{
};

// On a real full file system every complete replacement of a file fails with
// disk full and leaves the old file and nothing else: small content too,
// which the system only reports when it is flushed.
TEST_P(FullDiskTest, RaisesDiskFullAndKeepsTheOldFile)
{
    // FullFileSystem mounts a small file system for the test; when it cannot be mounted the test
    // is skipped.
    test::FullFileSystem disk;
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QByteArray old = "\"Old title\",\"Old text\"\r\n";
    const QString target = test::writeFixture(disk.path(), "text.txt", old);
    test::writeFixture(disk.path(), "source.ttf", QByteArray(20000, 'f'));
    // Taken before the disk is filled, so the filler file is not in this list.
    const QStringList before = everythingIn(disk.path());
    // The assertion stops the test if the disk could not be filled, because every later check
    // assumes there is no space left.
    ASSERT_TRUE(disk.fill());

    EXPECT_EQ(errorNumberOf([&] { GetParam().action(disk.path()); }), 61);
    EXPECT_EQ(contentOf(target), old);
    QStringList after = everythingIn(disk.path());
    // The filler made by fill is dropped from the comparison; any other new name would be a
    // leftover temporary file.
    after.removeAll(".filler");
    EXPECT_EQ(after, before) << "no temporary file is left behind";
}

// WriteSmall and WriteNewFile write a few bytes, WriteLarge 300000 bytes, and CopyOver replaces
// text.txt with the 20000-byte source.
INSTANTIATE_TEST_SUITE_P(
    Writers, FullDiskTest,
    ::testing::Values(
        FullDiskCase{"WriteSmall",
                     [](const QString &d) { writeFileAtomically(d + "/text.txt", "\"a\",\"b\"\r\n"); }},
        FullDiskCase{"WriteLarge",
                     [](const QString &d) {
                         writeFileAtomically(d + "/text.txt", QByteArray(300000, 'x'));
                     }},
        FullDiskCase{"WriteNewFile",
                     [](const QString &d) { writeFileAtomically(d + "/url.txt", "\"a\",\"b\"\r\n"); }},
        FullDiskCase{"CopyOver",
                     [](const QString &d) { copyFile(d + "/source.ttf", d + "/text.txt"); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FilesTest, WriteThroughASymbolicLinkReplacesItsTarget)
{
    QDir(m_dir.path()).mkdir("real");
    const QString target = write("real/text.txt", "old");
    // relative.txt holds a relative target resolved from its own folder, chain.txt points at that
    // link, so two hops reach real/text.txt, and dangling.txt points at a file that does not exist
    // yet.
    ASSERT_EQ(::symlink("real/text.txt", QFile::encodeName(path("relative.txt")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(path("relative.txt")).constData(),
                        QFile::encodeName(path("chain.txt")).constData()),
              0);
    ASSERT_EQ(::symlink("real/later.txt", QFile::encodeName(path("dangling.txt")).constData()), 0);

    // linkTarget follows the whole chain to a full path, and returns the path of a plain file
    // unchanged.
    EXPECT_EQ(linkTarget(path("chain.txt")), path("real/text.txt"));
    EXPECT_EQ(linkTarget(target), target);

    // The write replaces the final file, not the link; a rename onto chain.txt itself would have
    // turned it into a plain file.
    writeFileAtomically(path("chain.txt"), "new");
    EXPECT_EQ(contentOf(target), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(path("chain.txt")).isSymLink()) << "the links stay links";
    EXPECT_TRUE(QFileInfo(path("relative.txt")).isSymLink());

    // A dangling link is followed too: the write creates real/later.txt where the link points.
    writeFileAtomically(path("dangling.txt"), "made");
    EXPECT_EQ(contentOf(path("real/later.txt")), QByteArray("made"));
    EXPECT_TRUE(QFileInfo(path("dangling.txt")).isSymLink());
}

TEST_F(FilesTest, WriteKeepsTheFilePermissions)
{
    const QString file = write("url.txt", "old");
    // 0640 differs from the usual default mode, so a replacement file created with the default
    // mode would fail the check after the rename.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    writeFileAtomically(file, "new");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Only regular files and folders, or links to them, are listed; a link to a
// device is neither a font file nor a folder.
TEST_F(FilesTest, ListsOnlyRegularFilesAndFolders)
{
    write("real.ttf", "x");
    QDir(m_dir.path()).mkdir("folder");
    QDir(m_dir.path()).mkdir("dir.ttf");
    // ASSERT_EQ inside the lambda returns only from the lambda, so a failed symlink marks the test
    // failed and the next link is still made.
    const auto link = [this](const char *target, const char *name) {
        ASSERT_EQ(::symlink(target, QFile::encodeName(path(name)).constData()), 0) << name;
    };
    link("real.ttf", "link.ttf");
    // Links to devices: zero.ttf fits the pattern, and devfolder looks like a name for a folder.
    link("/dev/zero", "zero.ttf");
    link("/dev/null", "devfolder");
    link("nowhere.ttf", "dangling.ttf");
    link("folder", "linkfolder");
    link("nowhere", "danglingfolder");
    // A named pipe whose name fits *.ttf but which is not a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.ttf")).constData(), 0600), 0);

    // Only the real file and the link to it; dir.ttf, the device link, the dangling link and the
    // pipe are all left out.
    EXPECT_EQ(listFiles(m_dir.path(), "*.ttf"), QStringList({"link.ttf", "real.ttf"}));
    // A link to a folder counts as a folder, a dangling link does not.
    EXPECT_EQ(listFolders(m_dir.path()), QStringList({"dir.ttf", "folder", "linkfolder"}));
    EXPECT_TRUE(regularFileExists(path("link.ttf")));
    EXPECT_FALSE(regularFileExists(path("zero.ttf")));
    // Listing through a link to a device fails as if the folder were missing.
    EXPECT_EQ(errorNumberOf([&] { listFolders(path("devfolder")); }), 76);
}

// bytes is a raw file name, and shown is what displayFileName must give for its decoded form.
struct FileNameCase
{
    const char *name;
    QByteArray bytes;
    QString shown;
};

class FileNameBytesTest : public ::testing::TestWithParam<FileNameCase>
{
};

TEST_P(FileNameBytesTest, DecodesForDisplayAndEncodesToTheSameBytes)
{
    // The decoded string must encode back to exactly the same bytes even when they are not valid
    // UTF-8, while the displayed form shows U+FFFD for the invalid parts.
    const QString decoded = decodeFileName(GetParam().bytes);
    EXPECT_EQ(encodeFileName(decoded), GetParam().bytes);
    EXPECT_EQ(displayFileName(decoded), GetParam().shown);
}

// Rows: valid one-, two- and four-byte UTF-8, a lone Latin-1 byte, an overlong form, an encoded
// surrogate, a sequence cut at the end, and a valid character between invalid bytes; for example
// "x" followed by E2 82 shows as "x" and two U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Names, FileNameBytesTest,
    ::testing::Values(
        FileNameCase{"Ascii", "arial.ttf", "arial.ttf"},
        FileNameCase{"Utf8", "caf\xc3\xa9.ttf", QString::fromUtf8("caf\u00e9.ttf")},
        FileNameCase{"FourByteUtf8", "\xf0\x9f\x98\x80.ttf", QString::fromUtf8("\U0001F600.ttf")},
        FileNameCase{"Latin1", "caf\xe9.ttf", QString::fromUtf8("caf\uFFFD.ttf")},
        FileNameCase{"Overlong", "a\xc0\xaf.ttf", QString::fromUtf8("a\uFFFD\uFFFD.ttf")},
        FileNameCase{"EncodedSurrogate", "\xed\xb3\xa9", QString::fromUtf8("\uFFFD\uFFFD\uFFFD")},
        FileNameCase{"CutSequenceAtEnd", "x\xe2\x82", QString::fromUtf8("x\uFFFD\uFFFD")},
        FileNameCase{"MixedWithValid", "\xe9\xc3\xa9\xff", QString::fromUtf8("\uFFFD\u00e9\uFFFD")}),
    [](const auto &info) { return std::string(info.param.name); });

// A name that is not valid UTF-8 is listed and reached by its exact bytes.
TEST_F(FilesTest, NameThatIsNotUtf8IsListedAndOpenedByItsBytes)
{
    // Made with POSIX open on raw bytes, so no Qt conversion alters the name; O_EXCL makes the
    // assertion fail if the file already exists.
    const QByteArray latin1 = QFile::encodeName(m_dir.path()) + "/caf\xe9.ttf";
    const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "latin", 5), 5);
    ::close(fd);
    write("cafe.ttf", "plain");

    const QStringList names = listFiles(m_dir.path(), "*.ttf");
    ASSERT_EQ(names.size(), 2) << "both files are listed";
    // No sort position is assumed for the odd name: whichever entry is not cafe.ttf is taken.
    const QString odd = names.at(0) == "cafe.ttf" ? names.at(1) : names.at(0);
    const QString oddPath = withTrailingSlash(m_dir.path()) + odd;
    // The listed name must map back to the exact bytes on disk, which is what lets the calls below
    // reach the file.
    EXPECT_EQ(encodeFileName(oddPath), latin1);
    EXPECT_TRUE(fileExists(oddPath));
    EXPECT_EQ(fileLength(oddPath), 5);
    EXPECT_EQ(readWholeFile(oddPath), QByteArray("latin"));

    copyFile(oddPath, path("copy.ttf"));
    EXPECT_EQ(contentOf(path("copy.ttf")), QByteArray("latin"));
    deleteFile(oddPath);
    // Checked with access on the raw bytes, so the deletion is confirmed without going through the
    // name conversion.
    EXPECT_NE(::access(latin1.constData(), F_OK), 0);
    EXPECT_EQ(contentOf(path("cafe.ttf")), QByteArray("plain")) << "no other file was touched";
}

struct LongPathCase
{
    const char *name;
    std::function<void(const QString &longPath)> action;
};

class LongPathTest : public ::testing::TestWithParam<LongPathCase>
{
};

// A path longer than the system allows names its cause (75), not a missing
// path (76).
TEST_P(LongPathTest, RaisesPathFileAccessError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One path ends in a 300-character name, longer than Linux's 255-byte name limit; the other
    // has 2100 two-character parts, 4200 characters, longer than the 4096-byte path limit.
    for (const QString &longPath : {dir.path() + "/" + QString(300, 'n'),
                                    dir.path() + QString("/x").repeated(2100)}) {
        try {
            GetParam().action(longPath);
            // Reached only when the call returned without throwing.
            ADD_FAILURE() << "no error for " << longPath.size() << " characters";
        } catch (const RuntimeError &error) {
            EXPECT_EQ(error.number(), 75) << longPath.size() << " characters";
            EXPECT_TRUE(error.description().contains("longer than the system allows"))
                << error.description().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, LongPathTest,
    ::testing::Values(LongPathCase{"ListFiles", [](const QString &p) { listFiles(p, "*.ttf"); }},
                      LongPathCase{"ListFolders", [](const QString &p) { listFolders(p); }},
                      LongPathCase{"Length", [](const QString &p) { fileLength(p); }},
                      LongPathCase{"Read", [](const QString &p) { readWholeFile(p); }}),
    [](const auto &info) { return std::string(info.param.name); });
