/*
 * Tests the folder-choosing dialog frmSelDir against a temporary folder that the fake system info
 * lists as a second drive beside "/". Each test opens a fresh dialog through the fixture, which
 * passes in the fake system info, the fake dialogs and the last drive and folder. The test then
 * finds the dialog's controls by object name and works them directly: it sets the folder list,
 * types into the path box, switches the drive list, or clicks and closes. Finally it reads
 * Destination, LastDir and LastDrive to see what the dialog hands back and remembers.
 */
#include "copy/frm_sel_dir.h"

#include "catalog/dir_list_box.h"
#include "catalog/drive_list_box.h"
#include "fake_dialogs.h"
#include "fake_system_info.h"

#include <QDir>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace glyphor;
using glyphor::test::FakeDialogs;
using glyphor::test::FakeSystemInfo;

namespace {

// Two drives: "/" and a temporary folder standing for a mounted medium,
// with the folders a/b and c on it.
class SelDirTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A temporary folder that could not be made stops the test here, before any folder is
        // created under an empty path.
        ASSERT_TRUE(m_medium.isValid());
        medium = m_medium.path();
        // mkpath makes the intermediate folder too, so the medium holds a, a/b and Case; Case
        // keeps a capital letter for the test that checks the path box shows the list's choice
        // unchanged.
        QDir(medium).mkpath(QStringLiteral("a/b"));
        QDir(medium).mkpath(QStringLiteral("Case"));
        // Both drive entries end in a slash, the form the tests also expect back from LastDrive.
        system.drives = {QStringLiteral("/"), medium + QStringLiteral("/")};
    }

    std::unique_ptr<frmSelDir> open(const QString &lastDrive, const QString &lastDir)
    {
        // The fakes are fixture members, so they outlive every dialog a test opens; the font is
        // the default and there is no parent widget.
        return std::make_unique<frmSelDir>(system, dialogs, QFont(), lastDrive, lastDir, nullptr);
    }

    template <typename T> static T *child(frmSelDir &d, const char *name)
    {
        // Controls are looked up by their object names, so renaming one in the dialog breaks these
        // tests.
        T *found = d.findChild<T *>(QLatin1String(name));
        // A missing control records a failure naming it but does not stop the test; the null
        // pointer is still returned.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QTemporaryDir m_medium;
    QString medium;
    FakeSystemInfo system;
    FakeDialogs dialogs;
};

TEST_F(SelDirTest, HasItsCaptionAndControls)
{
    auto d = open(QString(), QString());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("File destination"));
    EXPECT_EQ(child<QLabel>(*d, "Label1_1")->text(), QStringLiteral("&Directory:"));
    EXPECT_EQ(child<QLabel>(*d, "Label1_0")->text(), QStringLiteral("Dri&ve:"));
    EXPECT_EQ(child<QPushButton>(*d, "cmdOK")->text(), QStringLiteral("OK"));
    EXPECT_TRUE(child<QPushButton>(*d, "cmdOK")->isDefault());
    EXPECT_EQ(child<QPushButton>(*d, "cmdCancel")->text(), QStringLiteral("Cancel"));
    // Size and list geometry are checked to the pixel, so any layout change must update these
    // numbers.
    EXPECT_EQ(d->size(), QSize(220, 239));
    EXPECT_EQ(child<DirListBox>(*d, "Dir1")->geometry(), QRect(4, 44, 209, 107));
}

TEST_F(SelDirTest, OpensAtTheLastFolderOrAtTheRootOfItsDrive)
{
    struct Case
    {
        const char *name;
        QString lastDrive, lastDir, expected;
    };
    // Folder removed since: the saved folder no longer exists, so the dialog falls back to the
    // saved drive's root, given as the medium path without a trailing slash. First use: with
    // nothing saved it opens at "/", the first drive.
    const std::vector<Case> cases = {
        {"last folder", medium + QStringLiteral("/"), medium + QStringLiteral("/a/b"),
         medium + QStringLiteral("/a/b")},
        {"folder removed since", medium + QStringLiteral("/"), medium + QStringLiteral("/gone/x"), medium},
        {"first use", QString(), QString(), QStringLiteral("/")},
    };
    for (const Case &c : cases) {
        auto d = open(c.lastDrive, c.lastDir);
        EXPECT_EQ(child<DirListBox>(*d, "Dir1")->Path(), c.expected) << c.name;
        EXPECT_EQ(child<QLineEdit>(*d, "txtCurrDir")->text(), c.expected) << c.name;
        // OK is enabled in every case because the path box is filled with the folder the dialog
        // opened at.
        EXPECT_TRUE(child<QPushButton>(*d, "cmdOK")->isEnabled()) << c.name;
    }
}

TEST_F(SelDirTest, OkHandsBackTheTypedPathTrimmedAndStoresTheListsPlace)
{
    auto d = open(medium + QStringLiteral("/"), medium + QStringLiteral("/a"));
    auto *path = child<QLineEdit>(*d, "txtCurrDir");
    auto *ok = child<QPushButton>(*d, "cmdOK");
    // The folder list shows its choice with its case kept.
    child<DirListBox>(*d, "Dir1")->SetPath(medium + QStringLiteral("/Case"));
    // Choosing in the folder list copies its path into the path box.
    EXPECT_EQ(path->text(), medium + QStringLiteral("/Case"));
    path->setText(QStringLiteral("   "));
    // A path of only spaces counts as empty and disables OK.
    EXPECT_FALSE(ok->isEnabled());
    path->setText(QStringLiteral("  /somewhere/typed  "));
    EXPECT_TRUE(ok->isEnabled());
    ok->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // Destination is the typed text with its surrounding spaces removed, not the list's folder.
    EXPECT_EQ(d->Destination(), QStringLiteral("/somewhere/typed"));
    // The typed path does not move the lists.
    EXPECT_EQ(d->LastDir(), medium + QStringLiteral("/Case"));
    EXPECT_EQ(d->LastDrive(), medium + QStringLiteral("/"));
}

TEST_F(SelDirTest, CancelEscAndTheCloseBoxHandBackNothingButStoreThePlace)
{
    // Each way of closing runs on its own fresh dialog, so one closing cannot affect the next.
    const std::vector<std::pair<const char *, std::function<void(frmSelDir &)>>> ways = {
        {"Cancel", [](frmSelDir &d) { d.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click(); }},
        {"Esc", [](frmSelDir &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](frmSelDir &d) { d.close(); }},
    };
    for (const auto &[name, close] : ways) {
        auto d = open(medium + QStringLiteral("/"), medium + QStringLiteral("/a/b"));
        // The dialog is shown so that isVisible afterwards shows the close took effect.
        d->show();
        child<QLineEdit>(*d, "txtCurrDir")->setText(QStringLiteral("/typed"));
        close(*d);
        EXPECT_FALSE(d->isVisible()) << name;
        // Whatever was typed is dropped: Destination stays empty, while LastDir and LastDrive
        // still give the place the dialog opened at.
        EXPECT_EQ(d->Destination(), QString()) << name;
        EXPECT_EQ(d->LastDir(), medium + QStringLiteral("/a/b")) << name;
        EXPECT_EQ(d->LastDrive(), medium + QStringLiteral("/")) << name;
    }
}

TEST_F(SelDirTest, ADriveThatIsNotReadyIsReportedAndTheListsStay)
{
    auto d = open(medium + QStringLiteral("/"), medium + QStringLiteral("/a"));
    auto *drive = child<DriveListBox>(*d, "Drive1");
    // Marking "/" not ready after opening makes the next switch to it fail.
    system.notReady.insert(QStringLiteral("/"));
    drive->SetDrive(QStringLiteral("/"));
    // The failed switch shows exactly one message with this caption; the folder list stays put and
    // the drive list goes back to the medium.
    ASSERT_EQ(dialogs.messages(QStringLiteral("Please Note")).size(), 1u);
    EXPECT_EQ(child<DirListBox>(*d, "Dir1")->Path(), medium + QStringLiteral("/a"));
    EXPECT_EQ(drive->Drive(), medium + QStringLiteral("/"));

    system.notReady.clear();
    // Once the drive is ready, the same switch moves the folder list to its root and the path box
    // follows.
    drive->SetDrive(QStringLiteral("/"));
    EXPECT_EQ(child<DirListBox>(*d, "Dir1")->Path(), QStringLiteral("/"));
    EXPECT_EQ(child<QLineEdit>(*d, "txtCurrDir")->text(), QStringLiteral("/"));
}

} // namespace
