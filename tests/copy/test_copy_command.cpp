/*
 * Runs the main window's copy-to-disk command end to end, using a fixture main window, real DejaVu
 * font files and fake dialogs. SetUp builds two font folders and a destination and sets the
 * installed list. Each test then calls load, checks grid rows by family name, and calls copy. The
 * fake dialogs answer each folder chooser from folderAnswers, where an empty queue means the
 * chooser is cancelled. They also record every message, so the tests can read back the copied
 * files, the notes shown and the status bar text.
 */
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "main_window_fixture.h"
#include "test_environment.h"

#include <QAction>
#include <QMenu>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace glyphor;
using namespace glyphor::test;

namespace {

// A main window whose installed list names screenFonts and whose font
// folders hold real DejaVu files: DejaVu Sans in three widths and weights
// and DejaVu Serif in FontDir, DejaVu Sans Mono in a second system folder.
class CopyCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The second folder sits outside FontDir, so DejaVu Sans Mono can only be found by
        // scanning a folder other than FontDir.
        const QString system = f.scratchDir() + QStringLiteral("system/");
        QDir().mkpath(system);
        // FontDir gets four fixture files under their own names: three files of DejaVu Sans and
        // one of DejaVu Serif.
        for (const char *name : {"DejaVuSans.ttf", "DejaVuSansCondensed.ttf", "DejaVuSans-ExtraLight.ttf",
                                 "DejaVuSerif.ttf"})
            copyFixture(DejaVuDir + QLatin1String(name), f.fontDir(), QLatin1String(name));
        copyFixture(DejaVuMono, system,
                    QStringLiteral("DejaVuSansMono.ttf"));
        // Both folders must be listed here for the scan to see the Mono file; the read-only test
        // relies on the system folder's file coming last in copy order.
        f.system.fontFolders = {system, f.fontDir()};
        destination = f.scratchDir() + QStringLiteral("dest");
        QDir().mkpath(destination);
        // Fixedsys and Terminal are installed names with no file in either folder, so checking
        // them leads to the "no associated files" note.
        f.fonts.screenFonts = {QStringLiteral("DejaVu Sans"), QStringLiteral("Fixedsys"),
                               QStringLiteral("DejaVu Serif"), QStringLiteral("Terminal")};
    }

    // Every test selects tab 0 before it checks rows or runs the command.
    frmMain &load()
    {
        frmMain &w = f.load();
        w.SetTab(0);
        return w;
    }

    // For each grid row whose column 1 text is one of the names, this moves to column 0 and
    // double-clicks the check list to check that row; names missing from the grid are skipped
    // without notice, so a misspelt name leaves nothing checked.
    void check(frmMain &w, const QStringList &names)
    {
        GridModel &grid = ui(w).grdFonts->Model();
        for (int row = 0; row < grid.Rows(); ++row) {
            grid.SetRow(row);
            grid.SetCol(1);
            if (names.contains(grid.Text())) {
                grid.SetCol(0);
                MainWindowProbe::FontsCheckList(w).DblClick();
            }
        }
    }

    // The menu offers the command once it has seen a checked row.
    static void copy(frmMain &w)
    {
        // Emitting aboutToShow runs the menu's own update of selCopytoDisk; when that leaves the
        // command disabled, the click handler is called through the probe instead, so a copy can
        // still be attempted.
        Q_EMIT ui(w).mnufont->aboutToShow();
        if (ui(w).selCopytoDisk->isEnabled())
            ui(w).selCopytoDisk->trigger();
        else
            MainWindowProbe::selCopytoDisk_Click(w);
    }

    // QDir sorts by name ignoring case by default, so "DejaVuSans (2).ttf" comes before
    // "DejaVuSans-ExtraLight.ttf": a space sorts before '-'.
    QStringList copied() const { return QDir(destination).entryList(QDir::Files | QDir::Hidden); }

    QString status(frmMain &w) { return ui(w).lblStatusBar->text(); }

    // f holds the fake system, fonts, dialogs and globals the window is loaded with; SetUp changes
    // them before load reads them.
    MainWindowFixture f;
    QString destination;
};

TEST_F(CopyCommand, CopiesEveryFileListedUnderTheCheckedFamilyAndReportsTheRest)
{
    frmMain &w = load();
    check(w, {QStringLiteral("DejaVu Sans"), QStringLiteral("Fixedsys")});
    // With this command line the run shows one message titled "Glyphor" for each file, which is
    // what the checks below count.
    f.globals.CommandLine = QStringLiteral("/dispfont");
    f.dialogs.folderAnswers = {destination};
    // One snapshot of the progress dialog and the menu, taken each time a per-file message is
    // shown.
    struct Seen
    {
        QString title, action;
        bool cancelEnabled = false;
        bool menuEnabled = true;
    };
    std::vector<Seen> seen;
    // onShow runs while each message is up, so the snapshot sees the progress dialog in the middle
    // of the run; messages with other titles are ignored.
    f.dialogs.onShow = [&](const FakeDialogs::Shown &shown) {
        if (shown.title != QStringLiteral("Glyphor"))
            return;
        auto *progress = w.findChild<QDialog *>(QStringLiteral("frmCancel"));
        // A failed ASSERT here only leaves the lambda; the size check on seen below catches the
        // missing snapshot.
        ASSERT_NE(progress, nullptr);
        seen.push_back({progress->windowTitle(),
                        progress->findChild<QLabel *>(QStringLiteral("lblAction"))->text(),
                        progress->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->isEnabled(),
                        ui(w).selCopytoDisk->isEnabled() && w.menuBar()->isEnabled()});
    };
    copy(w);

    // The folder chooser comes first, before any per-file message.
    EXPECT_EQ(f.dialogs.shown.front().kind, QStringLiteral("BrowseForFolder"));
    EXPECT_EQ(f.dialogs.shown.front().title, QStringLiteral("Select the destination folder"));
    // Condensed and ExtraLight are listed under "DejaVu Sans"; "DejaVu Sans
    // Mono" contains the name and is taken too; the serif is not.
    EXPECT_EQ(copied(), (QStringList{QStringLiteral("DejaVuSans-ExtraLight.ttf"),
                                     QStringLiteral("DejaVuSans.ttf"),
                                     QStringLiteral("DejaVuSansCondensed.ttf"),
                                     QStringLiteral("DejaVuSansMono.ttf")}));
    const auto perFile = f.dialogs.messages(QStringLiteral("Glyphor"));
    // Four messages, one for each file that matches "DejaVu Sans": Sans, Condensed, ExtraLight and
    // Mono.
    ASSERT_EQ(perFile.size(), 4u);
    EXPECT_EQ(perFile[0].buttons, 0);
    // Each per-file prompt starts with the family, then "; ", then the file's absolute path.
    EXPECT_TRUE(perFile[0].prompt.startsWith(QStringLiteral("DejaVu Sans; /")));
    ASSERT_EQ(seen.size(), 4u);
    // The per-file message comes before the label names the file.
    EXPECT_EQ(seen[0].title, QStringLiteral("Copying font files..."));
    // The label is read at the second snapshot, because at the first message it has not yet named
    // the family.
    EXPECT_EQ(seen[1].action, QStringLiteral("Copying font file(s) for 'DejaVu Sans'"));
    EXPECT_TRUE(seen[0].cancelEnabled);
    EXPECT_FALSE(seen[0].menuEnabled);

    const auto notes = f.dialogs.messages(QStringLiteral("Please Note"));
    // Fixedsys was checked but no file matches it, so it gets the single note.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0].prompt.startsWith(
        QStringLiteral("Unable to find any associated files for font Fixedsys.\r\n\r\nThis may be")));
    // The destination is reported with a trailing slash, though the chooser answered it without
    // one.
    EXPECT_EQ(status(w), QStringLiteral(" Successfully copied 4 font files to ") + destination
                             + QStringLiteral("/"));
    // After the run the progress dialog has been destroyed and the window is usable again.
    EXPECT_EQ(w.findChild<QDialog *>(QStringLiteral("frmCancel")), nullptr);
    EXPECT_TRUE(w.menuBar()->isEnabled());
    EXPECT_TRUE(w.centralWidget()->isEnabled());
}

TEST_F(CopyCommand, CancelInTheCopyStopsBeforeTheNextFileWithoutSummary)
{
    frmMain &w = load();
    check(w, {QStringLiteral("DejaVu Sans"), QStringLiteral("Terminal")});
    f.globals.CommandLine = QStringLiteral("x /dispfont");
    f.dialogs.folderAnswers = {destination};
    int perFile = 0;
    f.dialogs.onShow = [&](const FakeDialogs::Shown &shown) {
        // On the second per-file message the first file is already copied, so clicking Cancel here
        // leaves exactly one file in the destination.
        if (shown.title == QStringLiteral("Glyphor") && ++perFile == 2)
            w.findChild<QDialog *>(QStringLiteral("frmCancel"))
                ->findChild<QPushButton *>(QStringLiteral("cmdCancel"))
                ->click();
    };
    // The status is preset so the test can see that a cancelled run clears it instead of writing a
    // summary.
    ui(w).lblStatusBar->setText(QStringLiteral(" before"));
    copy(w);

    EXPECT_EQ(copied().size(), 1);
    // Terminal has no files, but a run stopped by Cancel shows no note about it.
    EXPECT_TRUE(f.dialogs.messages(QStringLiteral("Please Note")).empty());
    EXPECT_EQ(status(w), QString());
    // The global cancel flag is back to False after the run.
    EXPECT_EQ(f.globals.CancelRequested, False);
    EXPECT_TRUE(w.menuBar()->isEnabled());
}

TEST_F(CopyCommand, NothingHappensWithoutACheckOrADestination)
{
    frmMain &w = load();
    // With no checked row the handler only writes the status and opens no dialog.
    MainWindowProbe::selCopytoDisk_Click(w);
    EXPECT_EQ(status(w), QStringLiteral(" No fonts checked."));
    EXPECT_TRUE(f.dialogs.shown.empty());

    check(w, {QStringLiteral("DejaVu Serif")});
    // The status is preset to prove that a cancelled chooser leaves it alone.
    ui(w).lblStatusBar->setText(QStringLiteral(" unchanged"));
    copy(w); // the chooser is cancelled
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    EXPECT_EQ(f.dialogs.shown[0].kind, QStringLiteral("BrowseForFolder"));
    EXPECT_EQ(status(w), QStringLiteral(" unchanged"));
    EXPECT_TRUE(copied().isEmpty());
    EXPECT_TRUE(w.menuBar()->isEnabled());
}

TEST_F(CopyCommand, TheChooserOpensAtTheLastDestination)
{
    frmMain &w = load();
    check(w, {QStringLiteral("DejaVu Serif")});
    copy(w); // cancelled: no destination yet
    f.dialogs.folderAnswers = {destination};
    // Each chooser takes one answer from folderAnswers, so this call gets the destination and the
    // next call is cancelled.
    copy(w);
    copy(w); // cancelled again
    copy(w);
    QStringList starts;
    for (const FakeDialogs::Shown &shown : f.dialogs.shown) {
        // For a folder chooser, the recorded prompt is the folder it opened at.
        if (shown.kind == QLatin1String("BrowseForFolder"))
            starts << shown.prompt;
    }
    // Given no folder the first times, the chooser opens at home; a cancel
    // keeps the last destination.
    EXPECT_EQ(starts, (QStringList{QString(), QString(), destination, destination}));
    // Only the second call copied anything, and DejaVu Serif has one file.
    EXPECT_EQ(copied().size(), 1);
}

TEST_F(CopyCommand, OnlyScreenFontsCopyNothingAndNameThemAll)
{
    frmMain &w = load();
    // Both names lack files, so one note names them both, in the plural wording.
    check(w, {QStringLiteral("Fixedsys"), QStringLiteral("Terminal")});
    f.dialogs.folderAnswers = {destination};
    copy(w);
    const auto notes = f.dialogs.messages(QStringLiteral("Please Note"));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0].prompt.startsWith(QStringLiteral(
        "Unable to find any associated files for fonts Fixedsys, Terminal.\r\n\r\nThese may be")));
    // The note uses button code 64, while the per-file messages use 0.
    EXPECT_EQ(notes[0].buttons, 64);
    EXPECT_TRUE(copied().isEmpty());
    // With nothing copied, no summary is written.
    EXPECT_EQ(status(w), QString());
}

TEST_F(CopyCommand, AFailedCopyStopsAndSummarisesTheFilesCopiedBefore)
{
    frmMain &w = load();
    check(w, {QStringLiteral("DejaVu Sans")});
    // The last file in copy order (the system folder's path sorts after
    // FontDir's) exists read-only at the destination.
    const QString mono = destination + QStringLiteral("/DejaVuSansMono.ttf");
    // The 4-byte file is made read-only for its owner, so the copy of DejaVuSansMono.ttf cannot
    // replace it.
    writeFixture(destination, QStringLiteral("DejaVuSansMono.ttf"), QByteArray("mine"));
    QFile::setPermissions(mono, QFile::ReadOwner);
    f.dialogs.folderAnswers = {destination};
    copy(w);
    // Four entries: the three files copied before the failure and the untouched read-only file,
    // whose size below is still 4.
    EXPECT_EQ(copied().size(), 4);
    EXPECT_EQ(QFileInfo(mono).size(), 4);
    // The advice for replacing a read-only file, and which file it is.
    const auto notes = f.dialogs.messages(QStringLiteral("Please Note"));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0].prompt.startsWith(QStringLiteral(
        "Problem:  The file path is not correctly formatted or an attempt was made to save a file that "
        "would replace an existing read-only file.")))
        << notes[0].prompt.toStdString();
    EXPECT_TRUE(notes[0].prompt.endsWith(QStringLiteral("\r\n\r\nThe file ") + mono + QStringLiteral(" is read-only.")))
        << notes[0].prompt.toStdString();
    // The summary counts only the three files written before the failure.
    EXPECT_EQ(status(w), QStringLiteral(" Successfully copied 3 font files to ") + destination
                             + QStringLiteral("/"));
}

// Font folders hold files of the same name (the user's and the system's):
// none of them replaces another in the destination. The same file again is
// not copied again; a different one gets a numbered name; the summary
// counts the files written.
TEST_F(CopyCommand, FilesOfTheSameNameFromSeveralFoldersAreAllKept)
{
    // Two more folders each hold a DejaVuSans.ttf: "other" with the bold font's bytes and "again"
    // with the same bytes as FontDir's copy.
    const QString other = f.scratchDir() + QStringLiteral("other/");
    const QString again = f.scratchDir() + QStringLiteral("again/");
    QDir().mkpath(other);
    QDir().mkpath(again);
    // Listed under "DejaVu Sans" too, with other bytes.
    copyFixture(DejaVuSansBold, other, QStringLiteral("DejaVuSans.ttf"));
    copyFixture(DejaVuSans, again, QStringLiteral("DejaVuSans.ttf"));
    f.system.fontFolders << other << again;
    // There before the run: replaced, as the copy always does.
    writeFixture(destination, QStringLiteral("DejaVuSansCondensed.ttf"), QByteArray("older"));
    frmMain &w = load();
    check(w, {QStringLiteral("DejaVu Sans")});
    f.dialogs.folderAnswers = {destination};
    copy(w);

    // Five files: the identical copy from "again" is skipped, the bold bytes get "(2)", and the
    // older Condensed file is replaced.
    EXPECT_EQ(copied(), (QStringList{QStringLiteral("DejaVuSans (2).ttf"), QStringLiteral("DejaVuSans-ExtraLight.ttf"),
                                     QStringLiteral("DejaVuSans.ttf"), QStringLiteral("DejaVuSansCondensed.ttf"),
                                     QStringLiteral("DejaVuSansMono.ttf")}));
    const auto bytes = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray regular = bytes(DejaVuSans);
    const QByteArray bold = bytes(DejaVuSansBold);
    const QByteArray plainName = bytes(destination + QStringLiteral("/DejaVuSans.ttf"));
    const QByteArray numbered = bytes(destination + QStringLiteral("/DejaVuSans (2).ttf"));
    // Which copy keeps the plain name depends on which one is reached first, so either pairing is
    // accepted.
    EXPECT_TRUE((plainName == regular && numbered == bold) || (plainName == bold && numbered == regular));
    EXPECT_EQ(bytes(destination + QStringLiteral("/DejaVuSansCondensed.ttf")), bytes(DejaVuSansCondensed));
    EXPECT_TRUE(f.dialogs.messages(QStringLiteral("Please Note")).empty());
    // Five files were written: Sans, Sans (2), ExtraLight, Condensed and Mono.
    EXPECT_EQ(status(w), QStringLiteral(" Successfully copied 5 font files to ") + destination
                             + QStringLiteral("/"));
}

} // namespace
