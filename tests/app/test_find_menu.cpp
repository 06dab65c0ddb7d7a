// The Find command of the main window: it opens the search dialog modally at
// the stored folder, and the folder the dialog ends at is saved at exit.
#include "app/frm_main.h"
#include "catalog/dir_list_box.h"
#include "main_window_controls.h"
#include "main_window_fixture.h"
#include "modal_dialog.h"
#include "test_environment.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace glyphor::test {
namespace {

TEST(FindMenu, OpensTheSearchAtTheStoredFolderAndSavesWhereItEnds)
{
    MainWindowFixture f;
    const QString start = f.scratchDir() + QStringLiteral("start");
    // The copied font sits in a subfolder of the start folder, so finding it shows that the search
    // goes below the folder it starts at.
    QDir().mkpath(start + QStringLiteral("/inner"));
    copyFixture(DejaVuDir + QStringLiteral("DejaVuSansMono.ttf"), start + QStringLiteral("/inner"),
                QStringLiteral("mono.ttf"));
    // The stored FindPath is where the dialog's folder list must open, which openedAt checks
    // below.
    f.setSetting(QStringLiteral("FindPath"), start);
    frmMain &w = f.load();
    // Taken before the command, so the status bar can be shown to be left as it was after the
    // search.
    const QString statusBefore = ui(w).lblStatusBar->text();

    QStringList found;
    QString openedAt;
    // The callback runs while the dialog is modal, so what it sees is copied into locals and
    // checked after trigger returns.
    const auto driven = driveNextModalDialog([&](QDialog &dialog) {
        ASSERT_EQ(dialog.objectName(), QStringLiteral("frmFindTTF"));
        ASSERT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Find a font file"));
        auto *folders = dialog.findChild<DirListBox *>(QStringLiteral("dir1"));
        openedAt = folders->Path();
        dialog.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("mono"));
        dialog.findChild<QPushButton *>(QStringLiteral("cmdSearch"))->click();
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("lstTTFMatch"));
        for (int row = 0; row < list->count(); ++row)
            found << list->item(row)->text();
        // Moving to the font folder before closing makes the FindPath saved at unload differ from
        // the start folder.
        dialog.findChild<QPushButton *>(QStringLiteral("cmdFontsDir"))->click();
        dialog.findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
    });
    ui(w).selFindFont->trigger();

    ASSERT_TRUE(*driven);
    EXPECT_EQ(openedAt, start);
    // A match is listed as the family name, a semicolon and a space, then the full path of the
    // file.
    EXPECT_EQ(found, QStringList{QStringLiteral("DejaVu Sans Mono; ") + start + QStringLiteral("/inner/mono.ttf")});
    EXPECT_EQ(ui(w).lblStatusBar->text(), statusBefore);
    EXPECT_EQ(ui(w).selFindFont->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_TRUE(f.dialogs.shown.empty());

    // The font folder, where the dialog ended, is offered next time.
    w.Form_Unload();
    // cleanPath removes any trailing separator from fontDir(), so the saved folder is expected
    // without one.
    EXPECT_EQ(f.setting(QStringLiteral("FindPath")), QDir::cleanPath(f.fontDir()));
}

} // namespace
} // namespace glyphor::test
