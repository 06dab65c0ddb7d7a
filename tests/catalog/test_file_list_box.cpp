/*
 * Tests FileListBox, which lists the files of a folder that match a pattern. FontFolder supplies a
 * fixed mix of names. The suites check case-blind pattern matching and case-blind collated order,
 * and trailing slashes in SetPath. They check that a failed SetPath leaves the previous path,
 * entries and selection untouched, and when the PathChange and Click callbacks run. They also
 * cover the ListIndex range, FindStringExact, Refresh and SetPattern. The last tests cover a name
 * whose bytes are not valid UTF-8, symlinks, and accented names under a fixed locale.
 */
#include "catalog/file_list_box.h"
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
using glyphor::test::AsOrdinaryUser;
using glyphor::test::errorNumberOf;
using glyphor::test::writeFixture;

namespace {

// Collects the entries from List(0) up to ListCount() - 1, in list order.
QStringList entriesOf(const FileListBox &list)
{
    QStringList entries;
    for (int i = 0; i < list.ListCount(); ++i)
        entries.append(list.List(i));
    return entries;
}

// A folder with font files in mixed case, a file of another kind, a hidden
// font file and a folder whose name matches the font pattern.
class FontFolder
{
public:
    FontFolder()
    {
        // Of these, only a.ttf, ARIAL.TTF, beta.ttf and Zeta.TTF count for *.ttf. The hidden file
        // and the folder named folder.ttf are both left out.
        for (const char *name : {"Zeta.TTF", "a.ttf", "ARIAL.TTF", "beta.ttf", "a.otf", "readme",
                                 ".hidden.ttf"})
            writeFixture(m_dir.path(), QString::fromLatin1(name), "x");
        QDir(m_dir.path()).mkdir(QStringLiteral("folder.ttf"));
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

struct PatternRow
{
    const char *name;
    QString pattern;
    QStringList expected;
};

class FileListPatternTest : public ::testing::TestWithParam<PatternRow>
{
};

TEST_P(FileListPatternTest, ListsMatchingVisibleFilesSortedIgnoringCase)
{
    FontFolder folder;
    FileListBox list(GetParam().pattern);
    list.SetPath(folder.path());
    EXPECT_EQ(entriesOf(list), GetParam().expected);
    // SetPath leaves no selection; ListIndex is -1.
    EXPECT_EQ(list.ListIndex(), -1);
}

// *.* also matches readme, which has no dot, yet still leaves out the hidden file and the folder.
// a* matches ARIAL.TTF whatever its case.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FileListPatternTest,
    ::testing::Values(
        PatternRow{"LowerCaseTtf", QStringLiteral("*.ttf"),
                   {"a.ttf", "ARIAL.TTF", "beta.ttf", "Zeta.TTF"}},
        PatternRow{"UpperCaseTtf", QStringLiteral("*.TTF"),
                   {"a.ttf", "ARIAL.TTF", "beta.ttf", "Zeta.TTF"}},
        PatternRow{"StarDotStar", QStringLiteral("*.*"),
                   {"a.otf", "a.ttf", "ARIAL.TTF", "beta.ttf", "readme", "Zeta.TTF"}},
        PatternRow{"NamePrefix", QStringLiteral("a*"), {"a.otf", "a.ttf", "ARIAL.TTF"}},
        PatternRow{"NoMatch", QStringLiteral("*.fon"), {}}),
    [](const ::testing::TestParamInfo<PatternRow> &info) { return info.param.name; });

class FileListCountTest : public ::testing::TestWithParam<int>
{
};

TEST_P(FileListCountTest, CountsEveryFontFileOfTheFolder)
{
    QTemporaryDir dir;
    QStringList names;
    for (int i = 0; i < GetParam(); ++i) {
        names.append(QStringLiteral("font%1.ttf").arg(i));
        writeFixture(dir.path(), names.last(), "x");
    }
    writeFixture(dir.path(), QStringLiteral("notes.txt"), "x");
    FileListBox list(QStringLiteral("*.ttf"));
    list.SetPath(dir.path());
    EXPECT_EQ(list.ListCount(), GetParam());
    EXPECT_EQ(entriesOf(list), names);
    // List one past the last entry returns an empty string rather than raising.
    EXPECT_EQ(list.List(GetParam()), QString());
}

INSTANTIATE_TEST_SUITE_P(FolderSizes, FileListCountTest, ::testing::Values(0, 8, 9),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return QStringLiteral("Files%1").arg(info.param).toStdString();
                         });

class FileListBoxTest : public ::testing::Test
{
protected:
    FileListBoxTest()
    {
        // Records how often PathChange ran and what the list held at that moment, so tests can
        // tell whether the entries and selection were already replaced when it ran.
        list.PathChange = [this] {
            ++pathChanges;
            indexSeenByPathChange = list.ListIndex();
            entriesSeenByPathChange = entriesOf(list);
        };
        list.Click = [this] { ++clicks; };
    }

    FontFolder folder;
    QTemporaryDir other;
    FileListBox list{QStringLiteral("*.ttf")};
    int pathChanges = 0;
    int clicks = 0;
    // -2 marks that PathChange never ran, since -1 is a real ListIndex value.
    int indexSeenByPathChange = -2;
    QStringList entriesSeenByPathChange;
};

TEST_F(FileListBoxTest, NewPathRunsPathChangeOnceWithTheNewEntries)
{
    list.SetPath(folder.path());
    list.SetListIndex(1);
    writeFixture(other.path(), QStringLiteral("only.ttf"), "x");
    list.SetPath(other.path());

    // Each change of folder runs PathChange once. When it runs, the new entries are already read
    // and the selection is reset to -1.
    EXPECT_EQ(pathChanges, 2);
    EXPECT_EQ(list.Path(), other.path());
    EXPECT_EQ(entriesSeenByPathChange, QStringList{QStringLiteral("only.ttf")});
    EXPECT_EQ(indexSeenByPathChange, -1);
}

TEST_F(FileListBoxTest, SamePathRereadsWithoutPathChange)
{
    list.SetPath(folder.path());
    writeFixture(folder.path(), QStringLiteral("new.ttf"), "x");
    // A trailing slash does not make a new path. The folder is reread, so new.ttf shows at index
    // 3, but PathChange does not run again.
    list.SetPath(folder.path() + QStringLiteral("/"));

    EXPECT_EQ(pathChanges, 1);
    EXPECT_EQ(list.Path(), folder.path());
    EXPECT_EQ(list.FindStringExact(QStringLiteral("new.ttf")), 3);
}

// Paths compare with case, so moving from Fonts to fonts is a change. fonts is empty because only
// Fonts got a file.
TEST_F(FileListBoxTest, PathThatDiffersOnlyInCaseIsAnotherFolder)
{
    ASSERT_TRUE(QDir(other.path()).mkdir(QStringLiteral("Fonts")));
    ASSERT_TRUE(QDir(other.path()).mkdir(QStringLiteral("fonts")));
    writeFixture(other.path() + QStringLiteral("/Fonts"), QStringLiteral("upper.ttf"), "x");

    list.SetPath(other.path() + QStringLiteral("/Fonts"));
    list.SetPath(other.path() + QStringLiteral("/fonts"));

    EXPECT_EQ(pathChanges, 2);
    EXPECT_EQ(list.Path(), other.path() + QStringLiteral("/fonts"));
    EXPECT_EQ(list.ListCount(), 0);
}

// "/" keeps its single slash, while any other folder is stored without the trailing ones, even two
// of them.
TEST_F(FileListBoxTest, RootKeepsItsSlashAndOtherFoldersLoseTheirs)
{
    list.SetPath(QStringLiteral("/"));
    EXPECT_EQ(list.Path(), QStringLiteral("/"));
    list.SetPath(folder.path() + QStringLiteral("//"));
    EXPECT_EQ(list.Path(), folder.path());
}

TEST_F(FileListBoxTest, FailedSetPathKeepsPathEntriesAndSelection)
{
    list.SetPath(folder.path());
    list.SetListIndex(2);
    const QStringList before = entriesOf(list);
    writeFixture(other.path(), QStringLiteral("plain.ttf"), "x");

    // A missing folder, a plain file and an empty path each raise Err::PathNotFound. None of them
    // touches the path, entries or selection, or runs PathChange.
    EXPECT_EQ(errorNumberOf([&] { list.SetPath(other.path() + QStringLiteral("/missing")); }),
              Err::PathNotFound);
    EXPECT_EQ(errorNumberOf([&] { list.SetPath(other.path() + QStringLiteral("/plain.ttf")); }),
              Err::PathNotFound);
    EXPECT_EQ(errorNumberOf([&] { list.SetPath(QString()); }), Err::PathNotFound);

    EXPECT_EQ(list.Path(), folder.path());
    EXPECT_EQ(entriesOf(list), before);
    EXPECT_EQ(list.ListIndex(), 2);
    EXPECT_EQ(pathChanges, 1);
}

TEST_F(FileListBoxTest, UnreadableFolderRaisesPermissionDenied)
{
    const QString locked = other.path() + QStringLiteral("/locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    writeFixture(locked, QStringLiteral("hidden.ttf"), "x");
    const AsOrdinaryUser user({folder.path(), other.path()});
    // The test is skipped, with AsOrdinaryUser's reason, when it cannot run as an ordinary user.
    if (!user.ok())
        GTEST_SKIP() << user.skipReason().constData();
    ::chmod(QFile::encodeName(locked).constData(), 0);
    // Restores mode 0755 when the test ends, whatever happens in it, so the temporary folder can
    // be removed.
    struct Restore
    {
        QByteArray path;
        ~Restore() { ::chmod(path.constData(), 0755); }
    } restore{QFile::encodeName(locked)};

    list.SetPath(folder.path());
    EXPECT_EQ(errorNumberOf([&] { list.SetPath(locked); }), Err::PermissionDenied);
    EXPECT_EQ(list.Path(), folder.path());
    // The four entries of the previous folder are kept.
    EXPECT_EQ(list.ListCount(), 4);
}

// Click runs on every valid set, even when the same index is set twice.
TEST_F(FileListBoxTest, ValidListIndexClicksEveryTimeItIsSet)
{
    list.SetPath(folder.path());
    list.SetListIndex(0);
    list.SetListIndex(0);
    list.SetListIndex(3);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(list.ListIndex(), 3);
}

// -1 clears the selection without running Click.
TEST_F(FileListBoxTest, MinusOneClearsWithoutClick)
{
    list.SetPath(folder.path());
    list.SetListIndex(1);
    list.SetListIndex(-1);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(FileListBoxTest, IndexOutOfRangeRaisesInvalidPropertyValue)
{
    list.SetPath(folder.path());
    list.SetListIndex(1);
    // 4 is one past the last of the four entries, and -2 is below the -1 that clears. Both raise
    // 380 and change neither the index nor the click count.
    EXPECT_EQ(errorNumberOf([&] { list.SetListIndex(4); }), 380);
    EXPECT_EQ(errorNumberOf([&] { list.SetListIndex(-2); }), 380);
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(clicks, 1);
}

// The match ignores case but needs the whole name; a.otf is not in a *.ttf list at all.
TEST_F(FileListBoxTest, FindStringExactComparesWholeEntriesIgnoringCase)
{
    list.SetPath(folder.path());
    EXPECT_EQ(list.FindStringExact(QStringLiteral("arial.ttf")), 1);
    EXPECT_EQ(list.FindStringExact(QStringLiteral("A.TTF")), 0);
    EXPECT_EQ(list.FindStringExact(QStringLiteral("arial")), -1);
    EXPECT_EQ(list.FindStringExact(QStringLiteral("a.otf")), -1);
}

// After Refresh the selection follows beta.ttf to its new index even though a.ttf left and
// 0first.ttf arrived. Neither Click nor PathChange runs.
TEST_F(FileListBoxTest, RefreshRereadsWithoutPathChangeAndKeepsTheSelectedFile)
{
    list.SetPath(folder.path());
    list.SetListIndex(list.FindStringExact(QStringLiteral("beta.ttf")));
    writeFixture(folder.path(), QStringLiteral("0first.ttf"), "x");
    QFile::remove(folder.path() + QStringLiteral("/a.ttf"));

    list.Refresh();

    EXPECT_EQ(entriesOf(list),
              (QStringList{"0first.ttf", "ARIAL.TTF", "beta.ttf", "Zeta.TTF"}));
    EXPECT_EQ(list.List(list.ListIndex()), QStringLiteral("beta.ttf"));
    EXPECT_EQ(pathChanges, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(FileListBoxTest, PatternChangeRereadsTheFolder)
{
    list.SetPath(folder.path());
    list.SetPattern(QStringLiteral("*.otf"));
    EXPECT_EQ(entriesOf(list), QStringList{QStringLiteral("a.otf")});
    EXPECT_EQ(pathChanges, 1);
}

} // namespace

// A font file is a regular file or a link to one, whatever bytes its name
// holds; a link to a device with a font's name is none.
TEST(FileListBoxEntries, ListsEveryFontFileByItsBytesAndNoDevice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFixture(dir.path(), QStringLiteral("plain.ttf"), "plain");
    // The name is made with open() from raw bytes that are not valid UTF-8, so it does not pass
    // through QString.
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/caf\xe9.ttf";
    const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "latin", 5), 5);
    ::close(fd);
    // zero.ttf links to a device and must not be listed; link.ttf links to a regular file and
    // counts.
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(dir.path() + "/zero.ttf").constData()), 0);
    ASSERT_EQ(::symlink("plain.ttf", QFile::encodeName(dir.path() + "/link.ttf").constData()), 0);

    FileListBox list(QStringLiteral("*.ttf"));
    list.SetPath(dir.path());
    ASSERT_EQ(list.ListCount(), 3) << entriesOf(list).join(" | ").toStdString();
    EXPECT_EQ(list.List(1), "link.ttf");
    EXPECT_EQ(list.List(2), "plain.ttf");
    // The odd entry shows with a replacement character, yet FindStringExact still finds it.
    // encodeFileName turns it back into the exact bytes on disk, so the file can be read.
    const QString odd = list.List(0);
    EXPECT_EQ(displayFileName(odd), QString::fromUtf8("caf\uFFFD.ttf"));
    EXPECT_EQ(list.FindStringExact(odd), 0);
    EXPECT_EQ(encodeFileName(withTrailingSlash(list.Path()) + odd), latin1);
    EXPECT_EQ(readWholeFile(withTrailingSlash(list.Path()) + odd), QByteArray("latin"));
}

// Under the fixed locale Ç sorts as C, between Bodoni and Dfont. Refresh keeps that order.
TEST(FileListBoxOrder, AccentedNamesStandAmongTheirBaseLetters)
{
    const glyphor::test::ScopedDefaultLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir dir;
    for (const char *name : {"Z003.ttf", "Çàfé Ünïcødé.ttf", "Bodoni.ttf", "Dfont.TTF"})
        writeFixture(dir.path(), QString::fromUtf8(name), "x");
    FileListBox list(QStringLiteral("*.ttf"));
    list.SetPath(dir.path());
    EXPECT_EQ(entriesOf(list),
              (QStringList{"Bodoni.ttf", QString::fromUtf8("Çàfé Ünïcødé.ttf"), "Dfont.TTF", "Z003.ttf"}));
    list.Refresh();
    EXPECT_EQ(list.List(3), QStringLiteral("Z003.ttf"));
}
