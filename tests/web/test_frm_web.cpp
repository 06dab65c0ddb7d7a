/*
 * Tests of frmWeb, the dialog that lists, adds and removes named internet sites stored in url.txt
 * in AppDir, and of SiteAddressFor, which reads an address from such a file. Each test writes
 * url.txt, opens the dialog through ListDialogTest, drives its widgets with QTest clicks and keys,
 * then checks the file's bytes, the listed names, the messages recorded in m_dialogs and the
 * closing signal. The ListDialogTest helpers (open, button, appFileBytes, useAppDir, m_main,
 * m_dir, m_globals) are known here only through how these tests use them.
 */
#include "full_file_system.h"
#include "list_dialog_test.h"
#include "test_environment.h"
#include "web/frm_web.h"
#include "web/site_list.h"
#include "test_helpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace glyphor::test {
namespace {

class FrmWebTest : public ListDialogTest<frmWeb>
{
protected:
    QString urlFile() const { return m_globals.AppDir + "url.txt"; }
    void writeUrlFile(const QByteArray &bytes) const
    {
        writeFixture(m_globals.AppDir, "url.txt", bytes);
    }
    QByteArray urlFileBytes() const { return appFileBytes("url.txt"); }

    // Records run from count down to 1, zero-padded to three digits so text order matches number
    // order. numberedSites(3) gives "Site 003", "Site 002", "Site 001", each line ending in CRLF.
    static QByteArray numberedSites(int count)
    {
        QByteArray bytes;
        // File order runs backwards, so the sorted list shows that it sorts.
        for (int i = count; i >= 1; --i) {
            // Turns 7 into "007"; numbers above 999 keep all their digits, since rightJustified
            // does not truncate by default.
            const QByteArray n = QByteArray::number(i).rightJustified(3, '0');
            bytes += "\"Site " + n + "\",\"http://site" + n + ".example.com/\"\r\n";
        }
        return bytes;
    }

    // Widgets are found by object name; a missing name returns null and the test crashes on first
    // use.
    static QLineEdit *txtSiteName(frmWeb &d) { return d.findChild<QLineEdit *>("txtSiteName"); }
    static QLineEdit *txtURL(frmWeb &d) { return d.findChild<QLineEdit *>("txtURL"); }
    static QListWidget *lstSites(frmWeb &d) { return d.findChild<QListWidget *>("lstSites"); }

    // Clicking, selecting all, then typing replaces any earlier text and goes through real key
    // events, as a user's typing would.
    static void typeName(frmWeb &d, const QString &text)
    {
        QTest::mouseClick(txtSiteName(d), Qt::LeftButton);
        txtSiteName(d)->selectAll();
        QTest::keyClicks(txtSiteName(d), text);
    }
    static void typeAddress(frmWeb &d, const QString &text)
    {
        QTest::mouseClick(txtURL(d), Qt::LeftButton);
        txtURL(d)->selectAll();
        QTest::keyClicks(txtURL(d), text);
    }
    static void clickEntry(frmWeb &d, const QString &name)
    {
        ListDialogTest::clickEntry(lstSites(d), name);
    }
    // Names in the dialog's own list order, which the tests expect to be sorted without regard to
    // case.
    static QStringList listed(frmWeb &d) { return d.ListNames(); }
};

TEST_F(FrmWebTest, LayoutCaptionsAndStartState)
{
    auto d = open();
    // Every geometry below is in pixels at 96 dpi, so another dpi would fail them all for the
    // wrong reason.
    ASSERT_EQ(d->logicalDpiX(), 96) << "pixel places below assume 96 dpi";
    EXPECT_EQ(d->windowTitle(), "Internet Sites");
    EXPECT_EQ(d->size(), QSize(310, 230));
    EXPECT_EQ(d->minimumSize(), d->maximumSize());
    EXPECT_FALSE(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(d->isModal());

    EXPECT_EQ(txtSiteName(*d)->geometry(), QRect(92, 12, 207, 19));
    EXPECT_EQ(txtURL(*d)->geometry(), QRect(92, 34, 207, 19));
    EXPECT_EQ(lstSites(*d)->geometry(), QRect(92, 66, 209, 121));
    EXPECT_EQ(button(*d, "cmdAdd")->geometry(), QRect(44, 196, 80, 25));
    EXPECT_EQ(button(*d, "cmdRemove")->geometry(), QRect(134, 196, 80, 25));
    EXPECT_EQ(button(*d, "cmdClose")->geometry(), QRect(222, 196, 80, 25));
    EXPECT_EQ(button(*d, "cmdAdd")->text(), "&Add");
    EXPECT_EQ(button(*d, "cmdRemove")->text(), "&Remove");
    EXPECT_EQ(button(*d, "cmdClose")->text(), "Close");
    EXPECT_FALSE(button(*d, "cmdAdd")->isEnabled());
    EXPECT_FALSE(button(*d, "cmdRemove")->isEnabled());

    const struct
    {
        const char *name;
        const char *caption;
        int top;
        QWidget *buddy;
    } labels[] = {{"Label1_2", "Site &Name:", 14, txtSiteName(*d)},
                  {"Label1_1", "In&ternet Address:", 36, txtURL(*d)},
                  {"Label1_0", "&Sites:", 68, lstSites(*d)}};
    for (const auto &expected : labels) {
        const auto *label = d->findChild<QLabel *>(expected.name);
        ASSERT_NE(label, nullptr) << expected.name;
        EXPECT_EQ(label->text(), expected.caption);
        EXPECT_EQ(label->y(), expected.top) << expected.name;
        // Each label ends at or before x 92, where the boxes begin, and is right-aligned against
        // them.
        EXPECT_LE(label->geometry().right(), 92) << expected.name;
        EXPECT_TRUE(label->alignment() & Qt::AlignRight) << expected.name;
        EXPECT_EQ(label->buddy(), expected.buddy) << expected.name;
    }
    EXPECT_EQ(QApplication::focusWidget(), txtSiteName(*d));

    const QRect main = m_main.frameGeometry();
    const QSize size = d->frameGeometry().size();
    // The dialog is centred across the main window but sits higher than centre vertically. For
    // example, a 600-pixel-high main frame and a 260-pixel-high dialog frame give a top of (340 *
    // 0.85) / 2 = 144.5, truncated to 144.
    EXPECT_EQ(d->pos().x(), main.left() + (main.width() - size.width()) / 2);
    EXPECT_EQ(d->pos().y(), main.top() + static_cast<int>((main.height() - size.height()) * 0.85 / 2));
}

TEST_F(FrmWebTest, ListsNamesSortedAndShowsTheFirstAddressOfAName)
{
    // "news" appears twice and "Fonts" is capitalised. The expected order shows that duplicates
    // stay and that sorting ignores case.
    writeUrlFile("\"news\",\"http://news.example.com/\"\r\n\"Fonts\",\"https://fonts.example.org/\"\r\n"
                 "\"news\",\"http://second.example.com/\"\r\n\"apps\",\"ftp://apps.example.net/\"\r\n");
    auto d = open();
    EXPECT_EQ(listed(*d), (QStringList{"apps", "Fonts", "news", "news"}));
    EXPECT_TRUE(m_dialogs.shown.empty());
    // Clicking the name shows the address of its first record in file order. Add stays off because
    // the name already exists.
    clickEntry(*d, "news");
    EXPECT_EQ(txtSiteName(*d)->text(), "news");
    EXPECT_EQ(txtURL(*d)->text(), "http://news.example.com/");
    EXPECT_TRUE(button(*d, "cmdRemove")->isEnabled());
    EXPECT_FALSE(button(*d, "cmdAdd")->isEnabled());
}

TEST_F(FrmWebTest, HandEditedFilesLoad)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        QStringList names;
        QString firstAddress;
    } cases[] = {
        {"CrOnlyLines", "\"B\",\"http://b/\"\r\"A\",\"http://a/\"\r", {"A", "B"}, "http://a/"},
        {"MissingClosingQuote", "\"A\",\"http://a/\"\r\n\"B\",\"http://b/", {"A", "B"}, "http://a/"},
        {"Unquoted", "A, http://a/\nB,http://b/\n", {"A", "B"}, "http://a/"},
        {"InvalidUtf8", "\"Caf\xe9\",\"http://a/\"\r\n\"\xff\xfe\",\"http://b/\"\r\n",
         {QString::fromUtf8("Caf\u00e9"), QString::fromUtf8("\u00ff\u00fe")}, "http://a/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Messages from the previous case would otherwise make shown non-empty.
        m_dialogs.clear();
        writeUrlFile(c.bytes);
        auto d = open();
        EXPECT_EQ(listed(*d), c.names);
        EXPECT_TRUE(m_dialogs.shown.empty());
        clickEntry(*d, c.names.front());
        EXPECT_EQ(txtURL(*d)->text(), c.firstAddress);
    }
}

TEST_F(FrmWebTest, FileOf260SitesLists250AndReportsError9AndRemoveKeepsTheRest)
{
    // Only 250 of the 260 records are shown, and the test expects error 9 to be reported. Because
    // the file runs backwards, the 250 read are Site 260 down to Site 011.
    writeUrlFile(numberedSites(260));
    auto d = open();
    const auto notes = m_dialogs.messages("Please Note");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes.front().prompt.contains("Subscript out of range")) << notes.front().prompt.toStdString();
    const QStringList names = listed(*d);
    ASSERT_EQ(names.size(), 250);
    EXPECT_EQ(names.front(), "Site 011");
    EXPECT_EQ(names.back(), "Site 260");

    clickEntry(*d, "Site 100");
    QTest::mouseClick(button(*d, "cmdRemove"), Qt::LeftButton);
    // Removing rewrites the file from all of its records, so the ten that were never listed (Site
    // 001 to 010) survive; only the chosen record is gone.
    QByteArray expected = numberedSites(260);
    expected.replace("\"Site 100\",\"http://site100.example.com/\"\r\n", "");
    EXPECT_EQ(urlFileBytes(), expected);
}

struct AddCase
{
    const char *name;
    QString siteName;
    QString address;
    bool enabled;
};

class AddEnabling : public FrmWebTest, public ::testing::WithParamInterface<AddCase>
{
};

TEST_P(AddEnabling, FollowsNameAndAddress)
{
    writeUrlFile("\"Home\",\"http://home.example.com/\"\r\n");
    auto d = open();
    typeName(*d, GetParam().siteName);
    typeAddress(*d, GetParam().address);
    EXPECT_EQ(button(*d, "cmdAdd")->isEnabled(), GetParam().enabled);
}

// Existing names match ignoring case and surrounding spaces, while a name that only contains an
// existing one is new. Blank or empty fields keep Add off. The lambda names each case after its
// name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddEnabling,
    ::testing::Values(AddCase{"NewName", "Fonts", "http://fonts.example.com/", true},
                      AddCase{"SameNameOtherCase", "HOME", "http://x/", false},
                      AddCase{"SameNameWithBlanks", "  Home ", "http://x/", false},
                      AddCase{"BlankName", "   ", "http://x/", false},
                      AddCase{"BlankAddress", "Fonts", "   ", false},
                      AddCase{"EmptyAddress", "Fonts", "", false},
                      AddCase{"NameContainingAnExistingOne", "Home page", "http://x/", true}),
    [](const auto &info) { return std::string(info.param.name); });

// The same rule as the sample texts': blanks are spaces; a tab is text.
TEST_F(FrmWebTest, OnlySpacesCountAsBlankForAdd)
{
    writeUrlFile("\"Home\",\"http://home.example.com/\"\r\n");
    auto d = open();
    struct Case
    {
        QString name;
        QString address;
        bool enabled;
    };
    for (const Case &c : {Case{"\t", "http://x/", true}, Case{"Fonts", "\t", true},
                          Case{"  ", "http://x/", false}, Case{"Fonts", "   ", false}}) {
        // setText emits textChanged but not textEdited, so these pass only if Add follows every
        // text change.
        txtSiteName(*d)->setText(c.name);
        txtURL(*d)->setText(c.address);
        EXPECT_EQ(button(*d, "cmdAdd")->isEnabled(), c.enabled)
            << c.name.toStdString() << " | " << c.address.toStdString();
    }
}

TEST_F(FrmWebTest, AddWritesTheTypedRecordUnchangedAndEnterInTheAddressBoxAdds)
{
    writeUrlFile("\"b\",\"http://b/\"\r\n");
    auto d = open();
    // The surrounding spaces are typed on purpose: the record must be written with them, not
    // trimmed.
    typeName(*d, " Fonts ");
    // Enter in the name box must not add; only after an address is typed does Add become the
    // default button.
    QTest::keyClick(txtSiteName(*d), Qt::Key_Return);
    EXPECT_EQ(urlFileBytes(), QByteArray("\"b\",\"http://b/\"\r\n")) << "Enter in the name box adds nothing";
    typeAddress(*d, "https://fonts.example.com/?q=a b ");
    EXPECT_TRUE(button(*d, "cmdAdd")->isDefault());
    QTest::keyClick(txtURL(*d), Qt::Key_Return);

    // The new record is appended after the existing ones in CRLF form, while the list shows it
    // sorted first because " Fonts" begins with a space.
    EXPECT_EQ(urlFileBytes(),
              QByteArray("\"b\",\"http://b/\"\r\n\" Fonts \",\"https://fonts.example.com/?q=a b \"\r\n"));
    EXPECT_EQ(listed(*d), (QStringList{" Fonts ", "b"}));
    EXPECT_TRUE(txtSiteName(*d)->text().isEmpty());
    EXPECT_TRUE(txtURL(*d)->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), txtSiteName(*d));
    EXPECT_FALSE(button(*d, "cmdAdd")->isDefault());
    EXPECT_FALSE(button(*d, "cmdAdd")->isEnabled());
}

TEST_F(FrmWebTest, DoubleQuotesAreRefusedAndNothingIsWritten)
{
    const QByteArray before = "\"Home\",\"http://home/\"\r\n";
    writeUrlFile(before);
    auto d = open();
    // A double quote in either field is refused with one note. The file stays unchanged and both
    // boxes keep the typed text so the user can correct it.
    for (const auto &[name, address] : {std::pair<QString, QString>{"Say \"hi\"", "http://x/"},
                                        std::pair<QString, QString>{"X", "http://x/\"; rm -rf ~; \""}}) {
        m_dialogs.clear();
        typeName(*d, name);
        typeAddress(*d, address);
        QTest::mouseClick(button(*d, "cmdAdd"), Qt::LeftButton);
        const auto notes = m_dialogs.messages("Please Note");
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_TRUE(notes.front().prompt.contains("double quote"));
        EXPECT_EQ(urlFileBytes(), before);
        EXPECT_EQ(txtSiteName(*d)->text(), name);
        EXPECT_EQ(txtURL(*d)->text(), address);
    }
}

TEST_F(FrmWebTest, AddToAnAppDirThatCannotBeWrittenReportsAndKeepsTheTypedSite)
{
    // A file where the folder should be fails for every user, root included.
    writeFixture(m_dir.path(), "not-a-folder", "x");
    useAppDir(m_dir.path() + "/not-a-folder");
    auto d = open();
    typeName(*d, "Fonts");
    typeAddress(*d, "http://fonts/");
    QTest::mouseClick(button(*d, "cmdAdd"), Qt::LeftButton);
    EXPECT_EQ(m_dialogs.messages("Please Note").size(), 1u);
    EXPECT_EQ(txtSiteName(*d)->text(), "Fonts");
    EXPECT_EQ(txtURL(*d)->text(), "http://fonts/");
    EXPECT_TRUE(listed(*d).isEmpty());
}

TEST_F(FrmWebTest, FullDiskDuringAddAndRemoveKeepsTheOldFile)
{
    FullFileSystem disk;
    // The test needs a small file system that can be filled; where none is mounted it is skipped
    // instead of failed.
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    useAppDir(disk.path());
    const QByteArray before = numberedSites(20);
    writeUrlFile(before);
    auto d = open();
    // Filling happens after the dialog has loaded, so only the writes by Add and Remove meet the
    // full disk.
    ASSERT_TRUE(disk.fill());

    typeName(*d, "Fonts");
    typeAddress(*d, "http://fonts/");
    QTest::mouseClick(button(*d, "cmdAdd"), Qt::LeftButton);
    EXPECT_EQ(m_dialogs.messages("Please Note").size(), 1u);
    EXPECT_EQ(urlFileBytes(), before);

    clickEntry(*d, "Site 005");
    QTest::mouseClick(button(*d, "cmdRemove"), Qt::LeftButton);
    EXPECT_EQ(m_dialogs.messages("Please Note").size(), 2u);
    EXPECT_EQ(urlFileBytes(), before);
    EXPECT_EQ(listed(*d).size(), 20);
    // Each failed write must report once and leave url.txt byte for byte as before, with no
    // tmp.txt left in AppDir.
    EXPECT_FALSE(QFile::exists(m_globals.AppDir + "tmp.txt"));
}

TEST_F(FrmWebTest, RemoveDropsEveryRecordOfTheNameAndSelectsTheFirstEntry)
{
    // "Dup" has two records with other records between them. Removal must drop both and keep the
    // rest in their original file order.
    writeUrlFile("\"C\",\"http://c/\"\r\n\"Dup\",\"http://1/\"\r\n\"A\",\"http://a/\"\r\n"
                 "\"Dup\",\"http://2/\"\r\n\"B\",\"http://b/\"\r\n");
    auto d = open();
    clickEntry(*d, "Dup");
    QTest::mouseClick(button(*d, "cmdRemove"), Qt::LeftButton);

    EXPECT_EQ(urlFileBytes(), QByteArray("\"C\",\"http://c/\"\r\n\"A\",\"http://a/\"\r\n\"B\",\"http://b/\"\r\n"));
    EXPECT_FALSE(QFile::exists(m_globals.AppDir + "tmp.txt"));
    EXPECT_EQ(listed(*d), (QStringList{"A", "B", "C"}));
    // After removal the first entry is selected and shown, focus is on the list, and the cursor is
    // back to the arrow.
    EXPECT_EQ(lstSites(*d)->currentRow(), 0);
    EXPECT_EQ(txtSiteName(*d)->text(), "A");
    EXPECT_EQ(txtURL(*d)->text(), "http://a/");
    EXPECT_TRUE(button(*d, "cmdRemove")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), lstSites(*d));
    EXPECT_EQ(d->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(m_dialogs.shown.empty());
}

TEST_F(FrmWebTest, RemovingTheOnlySiteLeavesAnEmptyFileAndHandsOverNoNames)
{
    writeUrlFile("\"Only\",\"http://only/\"\r\n");
    auto d = open();
    clickEntry(*d, "Only");
    QTest::mouseClick(button(*d, "cmdRemove"), Qt::LeftButton);

    // The file must still exist, only empty; and with no entries left, Remove is off and focus
    // returns to the name box.
    ASSERT_TRUE(QFile::exists(urlFile()));
    EXPECT_EQ(urlFileBytes(), QByteArray());
    EXPECT_TRUE(listed(*d).isEmpty());
    EXPECT_FALSE(button(*d, "cmdRemove")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), txtSiteName(*d));

    QSignalSpy closing(d.get(), &frmWeb::closing);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    ASSERT_EQ(closing.size(), 1);
    // The closing signal's first argument is the list of names, here empty.
    EXPECT_TRUE(closing.front().front().toStringList().isEmpty());
}

TEST_F(FrmWebTest, EveryWayOfClosingHandsOverTheSortedNamesOnce)
{
    writeUrlFile("\"b\",\"http://b/\"\r\n\"A\",\"http://a/\"\r\n");
    // Ways 0, 1 and 2 are the Close button, Escape and a direct close(). Each must hide the dialog
    // and emit closing once with the sorted names.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        auto d = open();
        QSignalSpy closing(d.get(), &frmWeb::closing);
        if (way == 0)
            QTest::mouseClick(button(*d, "cmdClose"), Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            d->close();
        EXPECT_FALSE(d->isVisible());
        ASSERT_EQ(closing.size(), 1);
        EXPECT_EQ(closing.front().front().toStringList(), (QStringList{"A", "b"}));
    }
}

TEST(SiteListTest, TheLastRecordOfTheChosenNameGivesTheAddress)
{
    QTemporaryDir dir;
    const QString path = writeFixture(dir.path(), "url.txt",
                                      "\"News\",\"http://1/\"\r\n\"news\",\"http://other/\"\r\n"
                                      "\"News\",\"http://2/\"\r\n");
    // Names match exactly, with case, and the last record of a name wins: "News" gives the second
    // "News" address, and "news" gives its own. An unknown name gives an empty string, and a
    // missing file raises run-time error 53.
    EXPECT_EQ(SiteAddressFor(path, "News"), "http://2/");
    EXPECT_EQ(SiteAddressFor(path, "news"), "http://other/");
    EXPECT_EQ(SiteAddressFor(path, "Gone"), QString());
    EXPECT_EQ(errorNumberOf([&] { SiteAddressFor(dir.filePath("missing.txt"), "News"); }), 53);
}

} // namespace
} // namespace glyphor::test
