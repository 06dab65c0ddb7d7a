/*
 * Drives the folder list and the drive list widgets with real Qt event delivery, over folders made
 * in temporary directories. Each fixture builds its widget, shows it and waits until it is
 * exposed, so that mouse and key clicks reach it. It then attaches a QSignalSpy to Change, so
 * tests can count how many times a folder or drive was opened. The folder tests check the rows (a
 * chain of folders from a root down to the open one, then its visible sub-folders), how SetPath
 * and double-clicks open folders or fail, and what KeyDown handlers see and may swallow. The drive
 * tests take their volumes from a FakeSystemInfo whose drives field can be changed between
 * RefreshDrives calls.
 */
#include "catalog/dir_list_box.h"
#include "catalog/drive_list_box.h"
#include "fake_system_info.h"
#include "ordinary_user.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "test_environment.h"
#include "test_helpers.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace glyphor;
using glyphor::test::AsOrdinaryUser;
using glyphor::test::errorNumberOf;
using glyphor::test::FakeSystemInfo;
using glyphor::test::writeFixture;

namespace {

// Collects the row texts from top to bottom. Tests compare whole lists, so a wrong order, a case
// change or a missing row all fail the same assertion.
QStringList textsOf(const QListWidget &list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts.append(list.item(i)->text());
    return texts;
}

// Gives a folder no permissions while the guard lives.
class LockedFolder
{
public:
    // Mode 0 takes read and search rights from the owner too, so an ordinary user can neither list
    // the folder nor enter it. The path is encoded once and kept, so the destructor uses the same
    // bytes.
    explicit LockedFolder(const QString &path)
        : m_path(QFile::encodeName(path))
    {
        ::chmod(m_path.constData(), 0);
    }
    // Sets mode 0755 when the guard leaves scope, even after a failed expectation, so the
    // temporary directory can still be removed after the test.
    ~LockedFolder() { ::chmod(m_path.constData(), 0755); }
    // Copying is deleted so that only one guard restores the mode.
    LockedFolder(const LockedFolder &) = delete;
    LockedFolder &operator=(const LockedFolder &) = delete;

private:
    QByteArray m_path;
};

// base/ holds the sub-folders alpha (with inner), Beta and Gamma, a hidden
// folder and a file; the list opens base.
class DirListBoxTest : public ::testing::Test
{
protected:
    // The folders are made in the order alpha, Gamma, Beta, but the list must show alpha, Beta,
    // Gamma. Neither creation order nor a plain byte sort (Beta, Gamma, alpha) gives that; only a
    // case-blind sort does.
    void SetUp() override
    {
        base = root.path() + QStringLiteral("/base");
        QDir folder(root.path());
        ASSERT_TRUE(folder.mkpath(QStringLiteral("base/alpha/inner")));
        ASSERT_TRUE(folder.mkpath(QStringLiteral("base/Gamma")));
        ASSERT_TRUE(folder.mkpath(QStringLiteral("base/Beta")));
        ASSERT_TRUE(folder.mkpath(QStringLiteral("base/.hidden")));
        writeFixture(base, QStringLiteral("file.txt"), "x");
        list = std::make_unique<DirListBox>();
        list->resize(209, 400);
        // SetPath runs before the spy exists, so opening base is not counted and every test starts
        // with a Change count of zero.
        list->SetPath(base);
        list->show();
        // Waiting for exposure gives the viewport a real geometry, which doubleClickRow needs to
        // find item rectangles.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        changes = std::make_unique<QSignalSpy>(list.get(), &DirListBox::Change);
    }

    // Builds the expected chain rows: "/" and then one row per path component. For example,
    // /tmp/x/base gives /, tmp, x, base. SkipEmptyParts drops the empty pieces before a leading
    // slash and after a trailing one.
    QStringList chainTo(const QString &path) const
    {
        return QStringList{QStringLiteral("/")} + path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    }

    // visualItemRect is in viewport coordinates, so both clicks go to the viewport, not to the
    // list widget itself.
    void doubleClickRow(int row)
    {
        // A double-click arrives after the press of its first click.
        const QPoint centre = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    }

    // Returns -1 when no row has that text. Callers only pass names that the fixture created.
    int rowOf(const QString &text) const
    {
        return static_cast<int>(textsOf(*list).indexOf(text));
    }

    // Declared first so it is destroyed last: the spy and the list go before the folders they
    // show.
    QTemporaryDir root;
    QString base;
    std::unique_ptr<DirListBox> list;
    std::unique_ptr<QSignalSpy> changes;
};

// Only alpha, Beta and Gamma follow the chain; .hidden and file.txt are left out. The current row
// is the open folder's own chain row. HighlightedPath maps each chain row to that ancestor's full
// path; for example, the row just above base gives root.path().
TEST_F(DirListBoxTest, ShowsTheChainFromRootThenVisibleSubFoldersIgnoringCase)
{
    const QStringList chain = chainTo(base);
    EXPECT_EQ(textsOf(*list), chain + QStringList({"alpha", "Beta", "Gamma"}));
    EXPECT_EQ(list->Path(), base);
    EXPECT_EQ(list->currentRow(), chain.size() - 1);
    EXPECT_EQ(list->HighlightedPath(), base);

    list->setCurrentRow(0);
    EXPECT_EQ(list->HighlightedPath(), QStringLiteral("/"));
    list->setCurrentRow(static_cast<int>(chain.size()) - 2);
    EXPECT_EQ(list->HighlightedPath(), root.path());
    list->setCurrentRow(rowOf(QStringLiteral("Beta")));
    EXPECT_EQ(list->HighlightedPath(), base + QStringLiteral("/Beta"));
}

// Under the en_US locale the sort is locale-aware: ecole, Écoles, Fonts, Zulu. A byte sort would
// put Écoles after Zulu. Only the last four rows are compared, because the chain above them
// depends on where the temporary folder lives.
TEST(DirListBoxOrder, AccentedFoldersStandAmongTheirBaseLetters)
{
    const glyphor::test::ScopedDefaultLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir root;
    for (const char *name : {"Zulu", "Écoles", "ecole", "Fonts"})
        ASSERT_TRUE(QDir(root.path()).mkdir(QString::fromUtf8(name)));
    DirListBox list;
    list.SetPath(root.path());
    const QStringList texts = textsOf(list);
    EXPECT_EQ(texts.mid(texts.size() - 4),
              (QStringList{"ecole", QString::fromUtf8("Écoles"), "Fonts", "Zulu"}));
}

// With both / and root.path() given as volume roots, the chain begins at root.path() as a single
// row rather than at /. The trailing slash in the argument does not appear in Path.
TEST_F(DirListBoxTest, ChainStartsAtTheVolumeRootThatHoldsTheFolder)
{
    list->setVolumeRoots({QStringLiteral("/"), root.path()});
    list->SetPath(base + QStringLiteral("/alpha/"));

    EXPECT_EQ(textsOf(*list), (QStringList{root.path(), "base", "alpha", "inner"}));
    EXPECT_EQ(list->Path(), base + QStringLiteral("/alpha"));
    list->setCurrentRow(0);
    EXPECT_EQ(list->HighlightedPath(), root.path());
}

// Path stays "/" rather than becoming empty when the trailing slash is trimmed. Moving from base
// to / counts as one Change.
TEST_F(DirListBoxTest, RootFolderKeepsItsSlash)
{
    list->SetPath(QStringLiteral("/"));
    EXPECT_EQ(list->Path(), QStringLiteral("/"));
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("/"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(changes->count(), 1);
}

// Hidden folders are left out only as children. When opened directly, .hidden is the last chain
// row and also the highlight.
TEST_F(DirListBoxTest, HiddenFolderOpenedByPathShowsInTheChain)
{
    list->SetPath(base + QStringLiteral("/.hidden"));
    EXPECT_EQ(textsOf(*list), chainTo(base + QStringLiteral("/.hidden")));
    EXPECT_EQ(list->HighlightedPath(), base + QStringLiteral("/.hidden"));
    EXPECT_EQ(changes->count(), 1);
}

// After alpha opens, the chain row named base leads back up. Each open raises Change exactly once,
// so the count goes 1 and then 2.
TEST_F(DirListBoxTest, DoubleClickOpensTheFolderAndEmitsChange)
{
    doubleClickRow(rowOf(QStringLiteral("alpha")));

    EXPECT_EQ(list->Path(), base + QStringLiteral("/alpha"));
    EXPECT_EQ(changes->count(), 1);
    EXPECT_EQ(textsOf(*list), chainTo(base + QStringLiteral("/alpha")) + QStringList{"inner"});

    doubleClickRow(rowOf(QStringLiteral("base")));
    EXPECT_EQ(list->Path(), base);
    EXPECT_EQ(changes->count(), 2);
}

// Base with a trailing slash names the folder already open, so no Change is raised. The folder is
// still read again, because delta, made after SetUp, appears in its sorted place.
TEST_F(DirListBoxTest, SamePathRereadsWithoutChange)
{
    ASSERT_TRUE(QDir(base).mkdir(QStringLiteral("delta")));
    list->SetPath(base + QStringLiteral("/"));
    EXPECT_EQ(changes->count(), 0);
    EXPECT_EQ(textsOf(*list), chainTo(base) + QStringList({"alpha", "Beta", "delta", "Gamma"}));
}

// A regular file also counts as not found. The call that throws must leave Path, the rows and the
// spy count as they were.
TEST_F(DirListBoxTest, MissingFolderRaisesPathNotFoundAndKeepsTheList)
{
    const QStringList before = textsOf(*list);
    EXPECT_EQ(errorNumberOf([&] { list->SetPath(base + QStringLiteral("/missing")); }),
              Err::PathNotFound);
    EXPECT_EQ(errorNumberOf([&] { list->SetPath(base + QStringLiteral("/file.txt")); }),
              Err::PathNotFound);
    EXPECT_EQ(list->Path(), base);
    EXPECT_EQ(textsOf(*list), before);
    EXPECT_EQ(changes->count(), 0);
}

// Only folders and links to folders are folders; a link to a device with
// a folder's name is not listed, and a name that is not UTF-8 is listed and
// opened by its bytes.
TEST_F(DirListBoxTest, ListsFoldersByTheirBytesAndNoDevice)
{
    // device points to /dev/null; linked points to the sibling Beta through a relative target.
    ASSERT_EQ(::symlink("/dev/null", QFile::encodeName(base + "/device").constData()), 0);
    ASSERT_EQ(::symlink("Beta", QFile::encodeName(base + "/linked").constData()), 0);
    // The folder is made from raw bytes with mkdir, so its name never passes through a QString.
    const QByteArray latin1 = QFile::encodeName(base) + "/d\xe9j\xe0";
    ASSERT_EQ(::mkdir(latin1.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((latin1 + "/inside").constData(), 0755), 0);

    list->SetPath(base);
    const QStringList chain = chainTo(base);
    const QStringList texts = textsOf(*list);
    // Five rows follow the chain: alpha, Beta, Gamma, linked and the odd folder. On failure the
    // joined texts are printed to show which row is wrong.
    ASSERT_EQ(texts.size(), chain.size() + 5) << texts.join(" | ").toStdString();
    EXPECT_FALSE(texts.contains("device"));
    EXPECT_TRUE(texts.contains("linked"));
    // The row text is matched through displayFileName, which shows each byte that is not valid
    // UTF-8 as U+FFFD.
    const auto odd = std::find_if(texts.cbegin(), texts.cend(), [](const QString &text) {
        return displayFileName(text) == QString::fromUtf8("d\uFFFDj\uFFFD");
    });
    ASSERT_NE(odd, texts.cend());

    // Opening by the row text must reach the same bytes on disk. encodeFileName and the inside
    // sub-folder both check this.
    list->SetPath(base + "/" + *odd);
    EXPECT_EQ(encodeFileName(list->Path()), latin1);
    EXPECT_EQ(textsOf(*list).last(), "inside");
}

// A 300-character component is longer than the 255-byte name limit of common Linux file systems.
// The list reports that as an access error, not as PathNotFound.
TEST_F(DirListBoxTest, PathLongerThanTheSystemAllowsIsNotAMissingPath)
{
    const QStringList before = textsOf(*list);
    EXPECT_EQ(errorNumberOf([&] { list->SetPath(base + "/" + QString(300, 'n')); }),
              Err::PathFileAccessError);
    EXPECT_EQ(list->Path(), base);
    EXPECT_EQ(textsOf(*list), before);
}

// Gamma is removed after the list was filled, so its row is stale. A double-click has no caller to
// throw to, so the failure arrives through OpenFailed, with the error number as its first
// argument.
TEST_F(DirListBoxTest, DoubleClickOnAVanishedFolderReportsTheFailure)
{
    QSignalSpy failures(list.get(), &DirListBox::OpenFailed);
    ASSERT_TRUE(QDir(base).rmdir(QStringLiteral("Gamma")));

    doubleClickRow(rowOf(QStringLiteral("Gamma")));

    ASSERT_EQ(failures.count(), 1);
    EXPECT_EQ(failures.at(0).at(0).toInt(), Err::PathNotFound);
    EXPECT_EQ(list->Path(), base);
    EXPECT_EQ(changes->count(), 0);
}

// Root is not stopped by mode 0, so the test runs under AsOrdinaryUser and is skipped when that
// cannot be arranged. The direct SetPath throws rather than emitting OpenFailed, so the spy's
// single entry comes from the double-click.
TEST_F(DirListBoxTest, UnreadableFolderRaisesPermissionDeniedAndKeepsThePath)
{
    const AsOrdinaryUser user({root.path()});
    if (!user.ok())
        GTEST_SKIP() << user.skipReason().constData();
    QSignalSpy failures(list.get(), &DirListBox::OpenFailed);
    LockedFolder locked(base + QStringLiteral("/Beta"));

    EXPECT_EQ(errorNumberOf([&] { list->SetPath(base + QStringLiteral("/Beta")); }),
              Err::PermissionDenied);
    doubleClickRow(rowOf(QStringLiteral("Beta")));

    ASSERT_EQ(failures.count(), 1);
    EXPECT_EQ(failures.at(0).at(0).toInt(), Err::PermissionDenied);
    EXPECT_EQ(list->Path(), base);
    EXPECT_EQ(changes->count(), 0);
}

// Each handler call runs before its key moves the highlight, so every recorded path is the one
// before that key. Shift-Down raises two KeyDowns, first the modifier's and then the arrow's, both
// with shift set to 1. Return only reaches the handlers and opens nothing.
TEST_F(DirListBoxTest, ArrowKeysMoveTheHighlightWithoutOpening)
{
    QList<std::pair<int, int>> keys;
    QStringList highlightedAtKeyDown;
    QObject::connect(list.get(), &DirListBox::KeyDown, list.get(), [&](int &keyCode, int &shift) {
        keys.append({keyCode, shift});
        highlightedAtKeyDown.append(list->HighlightedPath());
    });

    QTest::keyClick(list.get(), Qt::Key_Down);
    EXPECT_EQ(list->HighlightedPath(), base + QStringLiteral("/alpha"));
    QTest::keyClick(list.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(list->HighlightedPath(), base + QStringLiteral("/Beta"));
    QTest::keyClick(list.get(), Qt::Key_Return);

    EXPECT_EQ(list->Path(), base);
    EXPECT_EQ(changes->count(), 0);
    const QString alpha = base + QStringLiteral("/alpha");
    EXPECT_EQ(keys, (QList<std::pair<int, int>>{{40, 0}, {16, 1}, {40, 1}, {13, 0}}));
    EXPECT_EQ(highlightedAtKeyDown,
              (QStringList{base, alpha, alpha, base + QStringLiteral("/Beta")}));
}

// Opening on Return is left to a KeyDown handler. Here the handler calls SetPath with the
// highlighted path, which gives exactly one Change.
TEST_F(DirListBoxTest, EnterHandlerOpensTheHighlightedFolder)
{
    QObject::connect(list.get(), &DirListBox::KeyDown, list.get(), [&](int &keyCode, int &) {
        if (keyCode == 13)
            list->SetPath(list->HighlightedPath());
    });
    QTest::keyClick(list.get(), Qt::Key_Down);
    QTest::keyClick(list.get(), Qt::Key_Return);

    EXPECT_EQ(list->Path(), base + QStringLiteral("/alpha"));
    EXPECT_EQ(changes->count(), 1);
}

// Handlers receive keyCode by reference. Setting it to 0 stops the list from acting on the key, so
// the highlight stays on base.
TEST_F(DirListBoxTest, KeyCodeSetToZeroConsumesTheKey)
{
    QObject::connect(list.get(), &DirListBox::KeyDown, list.get(), [](int &keyCode, int &) { keyCode = 0; });
    QTest::keyClick(list.get(), Qt::Key_Down);
    EXPECT_EQ(list->HighlightedPath(), base);
}

// Two temporary folders stand for two volumes.
class DriveListBoxTest : public ::testing::Test
{
protected:
    // The fake's drives are set before the widget is built, so the list shows both volumes as soon
    // as it exists.
    void SetUp() override
    {
        system.drives = {first.path(), second.path()};
        drives = std::make_unique<DriveListBox>(system);
        drives->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(drives.get()));
        // The spy is attached after construction, so the first volume's initial selection is not
        // counted.
        changes = std::make_unique<QSignalSpy>(drives.get(), &DriveListBox::Change);
    }

    QStringList entries() const
    {
        QStringList texts;
        for (int i = 0; i < drives->count(); ++i)
            texts.append(drives->itemText(i));
        return texts;
    }

    // Declared before system and drives, so the folders outlive the widget that lists them.
    QTemporaryDir first;
    QTemporaryDir second;
    FakeSystemInfo system;
    std::unique_ptr<DriveListBox> drives;
    std::unique_ptr<QSignalSpy> changes;
};

TEST_F(DriveListBoxTest, ListsTheVolumesWithTheFirstSelected)
{
    EXPECT_EQ(entries(), (QStringList{first.path(), second.path()}));
    EXPECT_EQ(drives->Drive(), first.path());
    EXPECT_EQ(drives->HighlightedDrive(), first.path());
}

// A path below a volume root selects that root. Choosing the selected drive again, directly or
// through another path on it, emits nothing, so the count stays at 1.
TEST_F(DriveListBoxTest, SetDriveSelectsTheVolumeOfThePathAndEmitsChangeOnce)
{
    drives->SetDrive(second.path() + QStringLiteral("/fonts/sub"));
    EXPECT_EQ(drives->Drive(), second.path());
    EXPECT_EQ(changes->count(), 1);

    drives->SetDrive(second.path());
    drives->SetDrive(second.path() + QStringLiteral("/other"));
    EXPECT_EQ(changes->count(), 1);
}

// /usr/share lies under neither temporary folder, so the first volume stays selected and nothing
// is emitted.
TEST_F(DriveListBoxTest, PathOnNoListedVolumeLeavesTheSelection)
{
    drives->SetDrive(QStringLiteral("/usr/share"));
    EXPECT_EQ(drives->Drive(), first.path());
    EXPECT_EQ(changes->count(), 0);
}

// While the popup is open, arrow keys move only the highlight; Return commits it and emits Change.
// KeyDown sees the highlight as it was before each key. Committing the drive that is already
// chosen emits nothing.
TEST_F(DriveListBoxTest, ChoosingFromTheOpenListEmitsChangeOnlyForAnotherDrive)
{
    QStringList highlightedAtKeyDown;
    QObject::connect(drives.get(), &DriveListBox::KeyDown, drives.get(),
            [&](int &, int &) { highlightedAtKeyDown.append(drives->HighlightedDrive()); });

    drives->showPopup();
    QTest::keyClick(drives->view(), Qt::Key_Down);
    EXPECT_EQ(drives->HighlightedDrive(), second.path());
    EXPECT_EQ(drives->Drive(), first.path());
    QTest::keyClick(drives->view(), Qt::Key_Return);

    EXPECT_EQ(drives->Drive(), second.path());
    EXPECT_EQ(changes->count(), 1);
    EXPECT_EQ(highlightedAtKeyDown, (QStringList{first.path(), second.path()}));

    drives->showPopup();
    QTest::keyClick(drives->view(), Qt::Key_Return);
    EXPECT_EQ(drives->Drive(), second.path());
    EXPECT_EQ(changes->count(), 1);
}

// On the closed list, an arrow key first raises KeyDown, which still sees the old highlight. The
// key then changes the selection itself, which counts as a Change.
TEST_F(DriveListBoxTest, ArrowKeyOnTheClosedListRaisesKeyDownBeforeMoving)
{
    QList<std::pair<int, QString>> seen;
    QObject::connect(drives.get(), &DriveListBox::KeyDown, drives.get(),
            [&](int &keyCode, int &) { seen.append({keyCode, drives->HighlightedDrive()}); });

    QTest::keyClick(drives.get(), Qt::Key_Down);

    EXPECT_EQ(seen, (QList<std::pair<int, QString>>{{40, first.path()}}));
    EXPECT_EQ(drives->Drive(), second.path());
    EXPECT_EQ(changes->count(), 1);
}

// RefreshDrives reads system.drives again. Adding a volume keeps second selected without a Change,
// so the count stays at the 1 from SetDrive. Removing the selected volume falls back to the first
// listed one and brings the count to 2.
TEST_F(DriveListBoxTest, RefreshKeepsTheSelectedDriveAndMovesOffOneThatHasGone)
{
    QTemporaryDir third;
    drives->SetDrive(second.path());
    system.drives = {first.path(), second.path(), third.path()};
    drives->RefreshDrives();
    EXPECT_EQ(drives->count(), 3);
    EXPECT_EQ(drives->Drive(), second.path());
    EXPECT_EQ(changes->count(), 1);

    system.drives = {first.path(), third.path()};
    drives->RefreshDrives();
    EXPECT_EQ(drives->Drive(), first.path());
    EXPECT_EQ(changes->count(), 2);
}

} // namespace
