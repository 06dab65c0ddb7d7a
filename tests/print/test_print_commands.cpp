// The main window's Print, Printer Set-up and "Use this font" commands.
#include "app/frm_main.h"

#include "catalog/dir_list_box.h"
#include "catalog/grid.h"
#include "font_fixtures.h"
#include "grid_clicks.h"
#include "main_window_fixture.h"
#include "modal_dialog.h"
#include "pdf_tools.h"
#include "test_environment.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace glyphor;
using namespace glyphor::test;

namespace {

// Each test loads the main window through MainWindowFixture; the chosen Tab setting opens it on
// the installed-typefaces list (0) or the folder's font files (1).
class PrintCommands : public ::testing::Test
{
protected:
    frmMain &load(int tab)
    {
        // Written before f.load(), which reads the settings when it builds the window.
        f.setSetting(QStringLiteral("Tab"), QString::number(tab));
        frmMain &w = f.load();
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }

    MainWindowFixture f;
};

TEST_F(PrintCommands, PrintOpensTheDialogAndPrintsTheCheckedTypefaces)
{
    f.fonts.screenFonts = {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"),
                           QStringLiteral("Liberation Mono")};
    frmMain &w = load(0);
    // Check the second row.
    clickCell(*ui(w).grdFonts, 1, 0);
    bool onlyCheckedSelected = false;
    // The handler is registered before the trigger because the dialog opens modally and the
    // trigger returns only after the handler has clicked Print; driven reports whether the handler
    // ran.
    const auto driven = driveNextModalDialog([&](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print"));
        onlyCheckedSelected = dialog.findChild<QRadioButton *>(QStringLiteral("optAllChecked0"))->isChecked();
        dialog.findChild<QRadioButton *>(QStringLiteral("optPrintStyle2"))->click();
        dialog.findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
    });
    ui(w).selPrint->trigger();
    ASSERT_TRUE(*driven);
    EXPECT_TRUE(onlyCheckedSelected);
    // Copy to Disk is enabled again once the run ends.
    EXPECT_TRUE(ui(w).selCopytoDisk->isEnabled());
    ASSERT_EQ(f.printer->jobs.size(), 1u);
    // The PDF holds the heading and the checked row's face, but not the unchecked Liberation Mono.
    const QString text = pdfText(f.printer->jobs[0].pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Fonts installed in Windows printed at")));
    EXPECT_TRUE(text.contains(QStringLiteral("DejaVu Serif")));
    EXPECT_FALSE(text.contains(QStringLiteral("Liberation Mono")));
    EXPECT_TRUE(ui(w).lblStatusBar->text().contains(f.printer->jobs[0].pdf));
}

TEST_F(PrintCommands, FontFilesPrintInTheirOwnFacesAndNothingCheckedMeansAllListed)
{
    const QString folder = f.scratchDir() + QStringLiteral("print");
    QDir().mkpath(folder);
    // Two font files in a fresh folder with nothing checked, so the dialog disables "only checked"
    // and selects "all listed".
    copyFixture(DejaVuSansExtraLight, folder, QStringLiteral("light.ttf"));
    copyFixture(DejaVuSansCondensed, folder, QStringLiteral("narrow.ttf"));
    frmMain &w = load(1);
    ui(w).dirDirectory->SetPath(folder);
    bool allListedSelected = false;
    const auto driven = driveNextModalDialog([&](QDialog &dialog) {
        allListedSelected = dialog.findChild<QRadioButton *>(QStringLiteral("optAllChecked1"))->isChecked()
                            && !dialog.findChild<QRadioButton *>(QStringLiteral("optAllChecked0"))->isEnabled();
        dialog.findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
    });
    ui(w).selPrint->trigger();
    ASSERT_TRUE(*driven);
    EXPECT_TRUE(allListedSelected);
    ASSERT_EQ(f.printer->jobs.size(), 1u);
    // pdfFonts lists embedded font names, so finding both faces shows each file was printed in its
    // own face rather than a substitute.
    const QStringList embedded = pdfFonts(f.printer->jobs[0].pdf);
    EXPECT_TRUE(embedded.contains(QStringLiteral("DejaVuSans-ExtraLight"))) << embedded.join(u' ').toStdString();
    EXPECT_TRUE(embedded.contains(QStringLiteral("DejaVuSansCondensed"))) << embedded.join(u' ').toStdString();
    // Exactly one message titled "Printing fonts" is shown during the run.
    EXPECT_EQ(f.dialogs.messages(QStringLiteral("Printing fonts")).size(), 1u);
}

TEST_F(PrintCommands, OpenTypeFilesAndCollectionsPrintInTheirOwnFaces)
{
    const QString folder = f.scratchDir() + QStringLiteral("opentype");
    QDir().mkpath(folder);
    // withFamily gives the OpenType file a new family, so "PostscriptOutlines-Regular" can only
    // come from this file; the collection's extension is upper case.
    writeFixture(folder, QStringLiteral("outlines.otf"),
                 withFamily(NimbusSansOpenType, QStringLiteral("Postscript Outlines")));
    writeFixture(folder, QStringLiteral("pair.TTC"), collectionOf({LiberationSerifItalic, DejaVuMono}));
    frmMain &w = load(1);
    ui(w).dirDirectory->SetPath(folder);
    const auto driven = driveNextModalDialog([&](QDialog &dialog) {
        dialog.findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
    });
    ui(w).selPrint->trigger();
    ASSERT_TRUE(*driven);
    ASSERT_EQ(f.printer->jobs.size(), 1u);
    const QStringList embedded = pdfFonts(f.printer->jobs[0].pdf);
    EXPECT_TRUE(embedded.contains(QStringLiteral("PostscriptOutlines-Regular"))) << embedded.join(u' ').toStdString();
    // A collection prints its first face.
    EXPECT_TRUE(embedded.contains(QStringLiteral("LiberationSerif-Italic"))) << embedded.join(u' ').toStdString();
    // The collection's second face is not embedded.
    EXPECT_FALSE(embedded.contains(QStringLiteral("DejaVuSansMono"))) << embedded.join(u' ').toStdString();
}

TEST_F(PrintCommands, PrinterSetupShowsTheSystemDialog)
{
    frmMain &w = load(0);
    ui(w).selPrinterSetup->trigger();
    // The fake counts set-up requests: one trigger, one request.
    EXPECT_EQ(f.printer->setups, 1);
}

TEST_F(PrintCommands, UseThisFontCopiesTheFileReloadsTheListAndSaysSo)
{
    const QString folder = f.scratchDir() + QStringLiteral("install");
    QDir().mkpath(folder);
    copyFixture(DejaVuSerif, folder, QStringLiteral("Serif Copy.ttf"));
    f.fonts.screenFonts = {QStringLiteral("DejaVu Sans")};
    // Makes the tab caption carry the font count checked after the install.
    f.setSetting(QStringLiteral("ShowFontCount"), QStringLiteral("True"));
    frmMain &w = load(1);
    ui(w).dirDirectory->SetPath(folder);
    // Row 0, column 1 of the files grid selects the copied file, which enables "Use this font" and
    // shows the file's family.
    clickCell(*ui(w).grdFiles, 0, 1);
    ASSERT_TRUE(ui(w).selAddFontToWindows->isEnabled());
    ASSERT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Serif"));

    // What the installed list reads after the copy.
    f.fonts.screenFonts << QStringLiteral("Aaa New Face");
    // The command copies the file into the font folder, reloads the installed list (now two names
    // with the new one in row 0), updates the caption count, and broadcasts the change.
    ui(w).selAddFontToWindows->trigger();
    EXPECT_TRUE(QFile::exists(f.fontDir() + QStringLiteral("Serif Copy.ttf")));
    EXPECT_EQ(ui(w).lblStatusBar->text(), QStringLiteral(" Font 'DejaVu Serif' successfully added."));
    EXPECT_EQ(ui(w).tabBy->tabText(0), QStringLiteral("Installed Typefaces (2)"));
    EXPECT_EQ(ui(w).grdFonts->model()->index(0, 1).data().toString(), QStringLiteral("Aaa New Face"));
    EXPECT_GE(f.fonts.broadcasts, 1);

    // A failed copy: the advice, and the status line as it was.
    ui(w).lblStatusBar->setText(QStringLiteral(" before"));
    QFile::remove(f.fontDir() + QStringLiteral("Serif Copy.ttf"));
    // A directory now occupies the target name, so the copy fails; one "Please Note" message is
    // shown and the status line keeps its text.
    QDir().mkpath(f.fontDir() + QStringLiteral("Serif Copy.ttf"));
    ui(w).selAddFontToWindows->trigger();
    EXPECT_EQ(f.dialogs.messages(QStringLiteral("Please Note")).size(), 1u);
    EXPECT_EQ(ui(w).lblStatusBar->text(), QStringLiteral(" before"));
}

} // namespace
