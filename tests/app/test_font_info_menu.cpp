// The Font menu's "Font information..." and "Remove from my fonts..." on
// the main window, with real font files in temporary folders.
#include "app/frm_main.h"
#include "catalog/dir_list_box.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "font_fixtures.h"
#include "main_window_fixture.h"
#include "modal_dialog.h"
#include "platform/font_info.h"
#include "platform/installed_font_index.h"
#include "test_environment.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

namespace glyphor::test {
namespace {

// Checks the rows of a grid whose text is among names.
void check(frmMain &w, Grid &grid, CheckedListBox &list, const QStringList &names)
{
    // For each row the name in column 1 is compared with names; on a match the cursor moves to
    // column 0 of that row, because the check list's double click acts on the model's current
    // cell.
    GridModel &model = grid.Model();
    for (int row = 0; row < model.Rows(); ++row) {
        model.SetRow(row);
        model.SetCol(1);
        if (names.contains(model.Text())) {
            model.SetCol(0);
            list.DblClick();
        }
    }
    (void)w;
}

// Emitting aboutToShow runs the menu's update as opening the menu would; the remove command's
// enabled state then says whether it is offered.
bool removeOffered(frmMain &w)
{
    Q_EMIT ui(w).mnufont->aboutToShow();
    return w.findChild<QAction *>(QStringLiteral("selRemoveFonts"))->isEnabled();
}

// What the Font Information dialog showed when it opened.
struct Seen
{
    QString title;
    QStringList faces;
    // Stays -1 when the dialog has no lstFaces list; otherwise it is that list's current row.
    int selected = -1;
    QString family;
    QString file;
    // Empty when the font could be read.
    QString note;
};

// Drives the next modal dialog, which triggering selFontInfo must open, records what it shows,
// then runs more inside it while it is still open. A missing lstFaces is allowed for; the two line
// edits and the label are used unchecked.
Seen openFontInformation(frmMain &w, const std::function<void(QDialog &)> &more = {})
{
    Seen seen;
    const auto driven = driveNextModalDialog([&](QDialog &dialog) {
        seen.title = dialog.windowTitle();
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("lstFaces"));
        for (int i = 0; list && i < list->count(); ++i)
            seen.faces << list->item(i)->text();
        seen.selected = list ? list->currentRow() : -1;
        seen.family = dialog.findChild<QLineEdit *>(QStringLiteral("txtFamily"))->text();
        seen.file = dialog.findChild<QLineEdit *>(QStringLiteral("txtFile"))->text();
        seen.note = dialog.findChild<QLabel *>(QStringLiteral("lblNote"))->text();
        if (more)
            more(dialog);
    });
    w.findChild<QAction *>(QStringLiteral("selFontInfo"))->trigger();
    // Fails here when no dialog was driven, instead of returning an empty Seen silently.
    EXPECT_TRUE(*driven) << "the dialog opened";
    return seen;
}

TEST(FontInformationCommand, ShowsTheFontFileThePreviewShows)
{
    MainWindowFixture f;
    const QString folder = f.scratchDir();
    // The folder holds this one font, so pointing the files view at it previews that file, as the
    // assertion on lblFileName checks.
    const QString path = copyFixture(LiberationSans, folder, QStringLiteral("LiberationSans-Regular.ttf"));
    // Listing xdg-open as an available program gives the Open folder button a program to start.
    f.processes.programs = {QStringLiteral("xdg-open")};
    frmMain &w = f.load();
    // Tab 1 is the font files view.
    w.SetTab(1);
    ui(w).dirDirectory->SetPath(folder);
    ASSERT_EQ(ui(w).lblFileName->text(), path);

    const Seen seen = openFontInformation(w, [](QDialog &dialog) {
        dialog.findChild<QPushButton *>(QStringLiteral("cmdOpenFolder"))->click();
    });
    EXPECT_EQ(seen.title, QStringLiteral("Font Information"));
    EXPECT_EQ(seen.faces, QStringList({QStringLiteral("Liberation Sans")}));
    // With one face, that face is selected.
    EXPECT_EQ(seen.selected, 0);
    EXPECT_EQ(seen.family, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(seen.file, path);
    EXPECT_TRUE(seen.note.isEmpty());
    // The folder goes to the file manager as the one argument of a program.
    ASSERT_EQ(f.processes.started.size(), 1u);
    EXPECT_EQ(f.processes.started[0].program, QStringLiteral("/usr/bin/xdg-open"));
    EXPECT_EQ(f.processes.started[0].arguments, QStringList({folder}));
    // The lookup for a program was made with the folder itself, not a program name.
    EXPECT_EQ(f.processes.findExecutableAsked, QStringList({folder}));
}

TEST(FontInformationCommand, AFontFileThatCannotBeReadShowsItsPathAndANote)
{
    MainWindowFixture f;
    const QString folder = f.scratchDir();
    // Only the first 2000 bytes of a real font, so the file begins like a font but cannot be read
    // as one.
    const QString path = writeFixture(folder, QStringLiteral("broken.ttf"), readFontFile(DejaVuSans).left(2000));
    frmMain &w = f.load();
    w.SetTab(1);
    ui(w).dirDirectory->SetPath(folder);
    // Clears the boxes recorded during the load, so the check at the end covers only the command.
    f.dialogs.clear();
    const Seen seen = openFontInformation(w);
    // With no face read, the list shows the file name as its one entry.
    EXPECT_EQ(seen.faces, QStringList({QStringLiteral("broken.ttf")}));
    EXPECT_EQ(seen.file, path);
    EXPECT_TRUE(seen.family.isEmpty());
    EXPECT_EQ(seen.note, QStringLiteral("This font cannot be read."));
    EXPECT_TRUE(f.dialogs.messages(QStringLiteral("Please Note")).empty()) << "no error box";
}

TEST(FontInformationCommand, ShowsEachFaceOfTheInstalledTypeface)
{
    MainWindowFixture f;
    // One installed typeface, so the load previews it in tab 0.
    f.fonts.screenFonts = {QStringLiteral("Liberation Serif")};
    frmMain &w = f.load();
    w.SetTab(0);
    ASSERT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Serif"));
    // Ctrl+I is the command's key.
    EXPECT_EQ(w.findChild<QAction *>(QStringLiteral("selFontInfo"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));

    // An installed typeface lists each face as its style with its file name in parentheses, the
    // first face selected and its file in txtFile.
    const Seen seen = openFontInformation(w);
    EXPECT_EQ(seen.faces, QStringList({QStringLiteral("Regular (LiberationSerif-Regular.ttf)"),
                                       QStringLiteral("Bold (LiberationSerif-Bold.ttf)"),
                                       QStringLiteral("Italic (LiberationSerif-Italic.ttf)"),
                                       QStringLiteral("Bold Italic (LiberationSerif-BoldItalic.ttf)")}));
    EXPECT_EQ(seen.selected, 0);
    EXPECT_EQ(seen.family, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(seen.file, LiberationSerif);
}

// A main window whose font folder is the one fontconfig reads, holding a
// typeface of the test's own; DejaVu Sans stands for the system fonts.
class RemoveCommand : public ::testing::Test
{
protected:
    // Writes a copy of a monospace font, renamed to a family of its own, into the user font
    // folder, then broadcasts the change so the installed font lists take in the new file before
    // the test runs.
    void SetUp() override
    {
        fontDir = TestEnvironment::instance().userFontDir();
        f.system.fontDir = fontDir;
        mine = writeFixture(fontDir, QStringLiteral("GlyphorRemovalTest.ttf"),
                            withFamily(DejaVuMono, QStringLiteral("Glyphor Removal Test")));
        f.realFonts->BroadcastFontChange();
        // The window's installed list comes from screenFonts; one name is the test's removable
        // typeface, the other a system font.
        f.fonts.screenFonts = {QStringLiteral("DejaVu Sans"), QStringLiteral("Glyphor Removal Test")};
    }
    // Removes the file if the test left it and broadcasts again, so later tests find the font
    // folder as before.
    void TearDown() override
    {
        QFile::remove(mine);
        f.realFonts->BroadcastFontChange();
    }

    // Asks a new fontconfig source, not the window's, whether any installed face comes from path.
    bool installed(const QString &path) const
    {
        return !makeLinuxFontInfoSource()->InstalledFonts().FacesOfFile(path).empty();
    }

    MainWindowFixture f;
    QString fontDir;
    QString mine;
};

TEST_F(RemoveCommand, MovesTheCheckedTypefacesFilesToTheTrashAfterAsking)
{
    // The setup must have installed the file before removal is tried.
    ASSERT_TRUE(installed(mine));
    frmMain &w = f.load();
    w.SetTab(0);
    EXPECT_FALSE(removeOffered(w)) << "nothing checked";
    // A removable and a system typeface are checked together; the command is still offered.
    check(w, *ui(w).grdFonts, MainWindowProbe::FontsCheckList(w),
          {QStringLiteral("Glyphor Removal Test"), QStringLiteral("DejaVu Sans")});
    ASSERT_TRUE(removeOffered(w));

    // The list the window reloads no longer has the typeface.
    f.dialogs.onShow = [&](const FakeDialogs::Shown &) {
        f.fonts.screenFonts = {QStringLiteral("DejaVu Sans")};
    };
    // The one box is answered Yes.
    f.dialogs.msgBoxAnswers = {MbResult::Yes};
    w.findChild<QAction *>(QStringLiteral("selRemoveFonts"))->trigger();

    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    const FakeDialogs::Shown &asked = f.dialogs.shown[0];
    EXPECT_EQ(asked.title, QStringLiteral("Remove from my fonts"));
    EXPECT_EQ(asked.buttons, Mb::YesNo + Mb::Question + 256) << "Yes and No, No the default";
    // Each removable typeface is on a line of its own as name, dash, file name; the prompt is
    // printed if the check fails.
    EXPECT_TRUE(asked.prompt.contains(QStringLiteral("\r\nGlyphor Removal Test - GlyphorRemovalTest.ttf")))
        << asked.prompt.toStdString();
    EXPECT_TRUE(asked.prompt.contains(QStringLiteral("Not removable (system fonts, outside your font folder): DejaVu Sans")));

    EXPECT_FALSE(QFile::exists(mine));
    // The file is moved into the files and info folders of the trash, in the freedesktop trash
    // layout, rather than deleted.
    EXPECT_TRUE(QFile::exists(f.trashFolder() + QStringLiteral("/files/GlyphorRemovalTest.ttf")));
    EXPECT_TRUE(QFile::exists(f.trashFolder() + QStringLiteral("/info/GlyphorRemovalTest.ttf.trashinfo")));
    EXPECT_TRUE(QFile::exists(DejaVuSans));
    // installed asks fontconfig afresh, so this shows its list was updated after the move.
    EXPECT_FALSE(installed(mine)) << "fontconfig's list is brought up to date";
    EXPECT_EQ(ui(w).lblStatusBar->text(), QStringLiteral(" 1 file moved to the trash."));
    // Only the system typeface stays in the grid, in row 0.
    EXPECT_EQ(ui(w).grdFonts->Model().Rows(), 1);
    ui(w).grdFonts->Model().SetRow(0);
    ui(w).grdFonts->Model().SetCol(1);
    EXPECT_EQ(ui(w).grdFonts->Model().Text(), QStringLiteral("DejaVu Sans"));
}

TEST_F(RemoveCommand, AnsweringNoLeavesEverything)
{
    // With No as the answer nothing moves: no trash folder is created and no status text is set.
    frmMain &w = f.load();
    w.SetTab(0);
    check(w, *ui(w).grdFonts, MainWindowProbe::FontsCheckList(w), {QStringLiteral("Glyphor Removal Test")});
    ASSERT_TRUE(removeOffered(w));
    f.dialogs.msgBoxAnswers = {MbResult::No};
    w.findChild<QAction *>(QStringLiteral("selRemoveFonts"))->trigger();
    EXPECT_EQ(f.dialogs.shown.size(), 1u);
    EXPECT_TRUE(QFile::exists(mine));
    EXPECT_FALSE(QDir(f.trashFolder()).exists());
    EXPECT_TRUE(ui(w).lblStatusBar->text().isEmpty());
}

TEST_F(RemoveCommand, ASystemFontIsRefused)
{
    frmMain &w = f.load();
    w.SetTab(0);
    check(w, *ui(w).grdFonts, MainWindowProbe::FontsCheckList(w), {QStringLiteral("DejaVu Sans")});
    // With only a system typeface checked, the menu disables the command.
    EXPECT_FALSE(removeOffered(w));
    // Reached all the same, it names the typeface and touches nothing.
    MainWindowProbe::selRemoveFonts_Click(w);
    // Instead of a Yes/No question, a single information box names what cannot be removed.
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    EXPECT_EQ(f.dialogs.shown[0].buttons, Mb::Information);
    EXPECT_TRUE(f.dialogs.shown[0].prompt.contains(QStringLiteral("Not removable: DejaVu Sans")));
    EXPECT_TRUE(QFile::exists(DejaVuSans));
    EXPECT_FALSE(QDir(f.trashFolder()).exists());
}

TEST_F(RemoveCommand, InTheFilesViewOnlyFilesOfTheFontFolderGo)
{
    // A font outside the font folder, to show that only files inside it are removable.
    const QString outside = copyFixture(DejaVuSerif, f.scratchDir(), QStringLiteral("Outside.ttf"));
    frmMain &w = f.load();
    w.SetTab(1);
    // The files view starts at the font folder; fontDir ends in a slash, which Path does not.
    ASSERT_EQ(MainWindowProbe::filFile(w).Path() + u'/', fontDir);

    // Outside the font folder nothing checked can be removed.
    ui(w).dirDirectory->SetPath(f.scratchDir());
    check(w, *ui(w).grdFiles, MainWindowProbe::FilesCheckList(w), {QStringLiteral("Outside.ttf")});
    EXPECT_FALSE(removeOffered(w));

    // Back in the font folder, the same kind of check does offer the command.
    ui(w).dirDirectory->SetPath(fontDir);
    check(w, *ui(w).grdFiles, MainWindowProbe::FilesCheckList(w), {QStringLiteral("GlyphorRemovalTest.ttf")});
    ASSERT_TRUE(removeOffered(w));
    f.dialogs.msgBoxAnswers = {MbResult::Yes};
    w.findChild<QAction *>(QStringLiteral("selRemoveFonts"))->trigger();
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    EXPECT_TRUE(f.dialogs.shown[0].prompt.contains(QStringLiteral("Glyphor Removal Test - GlyphorRemovalTest.ttf")));
    EXPECT_FALSE(QFile::exists(mine));
    // The file outside the font folder is left in place.
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_EQ(ui(w).lblStatusBar->text(), QStringLiteral(" 1 file moved to the trash."));
    EXPECT_EQ(MainWindowProbe::filFile(w).FindStringExact(QStringLiteral("GlyphorRemovalTest.ttf")), -1)
        << "the files view is read again";
}

} // namespace
} // namespace glyphor::test
