// The two catalog views of the main window: switching between them, the
// installed-typeface selection, "Check &all", "&Uncheck all" and the font
// counts in the tab captions.
#include "catalog/dir_list_box.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "font_fixtures.h"
#include "grid_clicks.h"
#include "main_window_fixture.h"
#include "preview/sample_texts.h"
#include "preview/size_scroll_bar.h"
#include "test_environment.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace glyphor;
using namespace glyphor::test;

namespace {

// The screen fonts the tests give the window, and the view they make.
const QStringList ScreenFonts = {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Sans"),
                                 QStringLiteral("dejavu sans"), QString(),
                                 QStringLiteral("Liberation Mono")};
// What ScreenFonts becomes in the installed grid: the empty name is dropped, dejavu sans merges
// into DejaVu Sans because that form is met first, and the rest are sorted ignoring case.
const QStringList InstalledView = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Mono"),
                                   QStringLiteral("Liberation Serif")};

void clickTab(QTabWidget &tabs, int tab)
{
    // Clicks the centre of the tab's rectangle on the tab bar, so the switch goes through the tab
    // widget's own mouse handling, as a user's click would.
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(tab).center());
}

// Reads column 1, the name column, of every model row; column 0 holds the check picture.
QStringList gridTexts(const Grid &grid)
{
    QStringList texts;
    for (int row = 0; row < grid.Model().Rows(); ++row)
        texts << grid.Model().CellText(row, 1);
    return texts;
}

int checkedRows(const frmMain &w, const Grid &grid)
{
    int count = 0;
    for (int row = 0; row < grid.Model().Rows(); ++row)
        count += grid.Model().CellPictureHandle(row, 0) == MainWindowProbe::checkedHandle(w) ? 1 : 0;
    return count;
}

class ViewTabs : public ::testing::Test
{
protected:
    // The font folder holds three font files; the installed typefaces are
    // those of ScreenFonts.
    void SetUp() override
    {
        // The three copies give the file view three rows: a.ttf is DejaVu Sans, b.ttf is a bold
        // italic serif and c.ttf is Liberation Mono.
        f.fonts.screenFonts = ScreenFonts;
        copyFixture(DejaVuSans, f.fontDir(), QStringLiteral("a.ttf"));
        copyFixture(DejaVuSerifBoldItalic, f.fontDir(), QStringLiteral("b.ttf"));
        copyFixture(LiberationMono, f.fontDir(), QStringLiteral("c.ttf"));
    }

    frmMain &load(const QString &tab = QString())
    {
        // A null tab leaves the stored setting alone; any non-null string, here "0" or "1", is
        // stored under Tab before the window loads.
        if (!tab.isNull())
            f.setSetting(QStringLiteral("Tab"), tab);
        frmMain &w = f.load();
        w.show();
        // The test waits for the window to be exposed so that later clicks land on a window that
        // is laid out; it uses EXPECT because ASSERT cannot be used in a function that returns a
        // reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }

    MainWindowFixture f;
};

TEST_F(ViewTabs, StartingOnTheInstalledViewPreviewsTheFirstTypeface)
{
    frmMain &w = load();

    EXPECT_EQ(w.Tab(), 0);
    EXPECT_EQ(gridTexts(*ui(w).grdFonts), InstalledView);
    EXPECT_EQ(ui(w).lblFontName->text(), QStringLiteral("Typeface:"));
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(ui(w).txtDisp->font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_FALSE(ui(w).txtDisp->font().bold());
    EXPECT_FALSE(ui(w).txtDisp->font().italic());
    // On start, the preview holds the all-characters sample text in the first typeface, row 0 of
    // InstalledView.
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), AllCharactersText);
    // The load leaves the refresh command as designed: disabled.
    EXPECT_FALSE(ui(w).selRefreshTypefaceList->isEnabled());
}

TEST_F(ViewTabs, SwitchingViewsSetsTheLabelAndTheMenuStates)
{
    frmMain &w = load();
    // It is enabled by hand so that the switch to the file view can be seen to disable it.
    ui(w).selCopytoDisk->setEnabled(true);

    clickTab(*ui(w).tabBy, 1);
    EXPECT_EQ(w.Tab(), 1);
    EXPECT_EQ(ui(w).lblFontName->text(), QStringLiteral("Typeface (file):"));
    EXPECT_FALSE(ui(w).selCopytoDisk->isEnabled());
    EXPECT_FALSE(ui(w).selRefreshTypefaceList->isEnabled());
    // Focus follows the view: the controls of the view shown get StrongFocus, and the hidden grid
    // loses it.
    EXPECT_EQ(ui(w).grdFiles->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(ui(w).dirDirectory->focusPolicy(), Qt::StrongFocus);
    EXPECT_NE(ui(w).grdFonts->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans"));
    // The cursor must be back to the arrow once the switch returns.
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);

    clickTab(*ui(w).tabBy, 0);
    EXPECT_EQ(w.Tab(), 0);
    EXPECT_EQ(ui(w).lblFontName->text(), QStringLiteral("Typeface:"));
    // Coming back to the installed view enables refresh, unlike the load, which leaves it
    // disabled.
    EXPECT_TRUE(ui(w).selRefreshTypefaceList->isEnabled());
    EXPECT_FALSE(ui(w).selCopytoDisk->isEnabled());
    EXPECT_EQ(ui(w).grdFonts->focusPolicy(), Qt::StrongFocus);
    EXPECT_NE(ui(w).grdFiles->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ViewTabs, TheFileViewShowsTheSelectedFileAndTheWayBackTheCurrentTypeface)
{
    frmMain &w = load();
    // Row 1, column 1 of the installed grid is Liberation Mono in InstalledView.
    clickCell(*ui(w).grdFonts, 1, 1);
    ASSERT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Mono"));

    clickTab(*ui(w).tabBy, 1);
    // Leaving the installed view records the typeface shown, so that the same typeface can be
    // shown again on return.
    EXPECT_EQ(MainWindowProbe::LastInstalledTypeface(w), QStringLiteral("Liberation Mono"));
    // Row 1 of the file grid is b.ttf, the bold italic serif.
    clickCell(*ui(w).grdFiles, 1, 1);
    ASSERT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Serif Bold Italic"));
    ASSERT_TRUE(ui(w).txtDisp->font().bold());

    clickTab(*ui(w).tabBy, 0);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(ui(w).txtDisp->font().family(), QStringLiteral("Liberation Mono"));
    EXPECT_FALSE(ui(w).txtDisp->font().bold());
    EXPECT_FALSE(ui(w).txtDisp->font().italic());
    // The file's resource stays added until another file is shown.
    EXPECT_EQ(f.fonts.added.value(f.appDir() + QStringLiteral("b.fot")), 1);

    clickTab(*ui(w).tabBy, 1);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Serif Bold Italic"));
    EXPECT_TRUE(ui(w).txtDisp->font().bold());
    EXPECT_TRUE(ui(w).txtDisp->font().italic());
    // Going back to the file view reuses the resource for b: the added map still holds one entry
    // for b.fot, with the count 1, not 2.
    EXPECT_EQ(f.fonts.added, (QMap<QString, int>{{f.appDir() + QStringLiteral("b.fot"), 1}}));
}

TEST_F(ViewTabs, TheSampleTextSurvivesSwitchingThereAndBack)
{
    frmMain &w = load();
    ui(w).txtDisp->setPlainText(QStringLiteral("abc"));

    clickTab(*ui(w).tabBy, 1);
    // The sample text is carried across the switch in both directions, not reset to the
    // all-characters text.
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), QStringLiteral("abc"));
    clickTab(*ui(w).tabBy, 0);
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), QStringLiteral("abc"));

    // A text typed on the file view goes along as well.
    clickTab(*ui(w).tabBy, 1);
    ui(w).txtDisp->setPlainText(QStringLiteral("xyz"));
    clickTab(*ui(w).tabBy, 0);
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), QStringLiteral("xyz"));
}

TEST_F(ViewTabs, WithNoTypefaceShownTheAllCharactersTextIsNotPutIn)
{
    // With the font folder empty and the file view stored as the start tab, no typeface is shown
    // at load.
    for (const char *name : {"a.ttf", "b.ttf", "c.ttf"})
        QFile::remove(f.fontDir() + QLatin1String(name));
    frmMain &w = load(QStringLiteral("1"));
    ASSERT_EQ(ui(w).txtFontName->text(), QString());
    ui(w).txtDisp->setPlainText(QStringLiteral("typed"));

    clickTab(*ui(w).tabBy, 0);

    EXPECT_EQ(ui(w).txtFontName->text(), QString());
    // Switching to the installed view while no name is shown keeps the typed text.
    EXPECT_NE(ui(w).txtDisp->toPlainText(), AllCharactersText);
}

TEST_F(ViewTabs, EnteringTheFileViewOfAnEmptyFolderEmptiesThePreview)
{
    frmMain &w = load();
    // The folder is changed on the file view and the test then goes back, so that the next entry
    // into the file view meets an empty folder.
    const QString empty = f.scratchDir() + QStringLiteral("empty");
    QDir().mkpath(empty);
    clickTab(*ui(w).tabBy, 1);
    ui(w).dirDirectory->SetPath(empty);
    clickTab(*ui(w).tabBy, 0);
    ASSERT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans"));

    clickTab(*ui(w).tabBy, 1);

    // Entering a file view that has no files clears both the name and the sample text.
    EXPECT_EQ(ui(w).txtFontName->text(), QString());
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), QString());
}

// fontconfig lists the family; Qt reads "Name [Foundry]" in a requested
// family and could not select it by its name.
TEST_F(ViewTabs, AnInstalledFamilyWithBracketsIsListedAndShownInItsOwnFace)
{
    const QString zeta = QStringLiteral("Zeta [Test]");
    const QString source = DejaVuSerif;
    // On scope exit, even after a failed ASSERT, the destructor removes the written font file and
    // announces the change, so the installed font does not outlast the test.
    struct Installed
    {
        FontSystem &fonts;
        QString path;
        ~Installed()
        {
            QFile::remove(path);
            fonts.BroadcastFontChange();
        }
    } installed{*f.realFonts, writeFixture(TestEnvironment::instance().userFontDir(), QStringLiteral("zeta.ttf"),
                                              withFamily(source, zeta))};
    // The change is announced before the real screen fonts are read, so the list given to the
    // window includes Zeta [Test].
    f.realFonts->BroadcastFontChange();
    f.fonts.screenFonts = f.realFonts->ScreenFonts();
    frmMain &w = load();

    const int row = gridTexts(*ui(w).grdFonts).indexOf(zeta);
    ASSERT_GE(row, 0);
    clickCell(*ui(w).grdFonts, row, 1);

    EXPECT_EQ(ui(w).txtFontName->text(), zeta);
    // Equal advances between the preview's font and the written file show that the preview draws
    // with the installed face, not with a substitute found by the name.
    EXPECT_EQ(drawnAdvances(ui(w).txtDisp->font()), fileAdvances(installed.path));
}

TEST_F(ViewTabs, SelectingATypefaceHandsThePreviewTheNameAndFitsTheSize)
{
    frmMain &w = load();
    ui(w).txtDisp->setPlainText(QStringLiteral("sample"));
    // The scroll bar is moved to its minimum and the size it then reports is kept, to check that
    // selecting another typeface does not move it.
    ui(w).vscSize->triggerAction(QAbstractSlider::SliderToMinimum);
    const int fittedForDejaVu = ui(w).vscSize->Size();
    // This stale status text must be cleared by the selection.
    ui(w).lblStatusBar->setText(QStringLiteral(" old"));

    clickCell(*ui(w).grdFonts, 1, 1);

    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(ui(w).txtDisp->font().family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), QStringLiteral("sample"));
    EXPECT_EQ(ui(w).lblStatusBar->text(), QString());
    // The size box must show the point size the preview font actually uses.
    EXPECT_EQ(ui(w).txtFontSize->text(), QString::number(ui(w).txtDisp->font().pointSize()));
    // The size box shows the size in use; the scroll bar stays where it was.
    EXPECT_EQ(ui(w).vscSize->Size(), fittedForDejaVu);
    EXPECT_FALSE(ui(w).txtDisp->font().bold());
    EXPECT_FALSE(ui(w).txtDisp->font().italic());
}

TEST_F(ViewTabs, KeysInTheInstalledGridPreviewOnlyInTheTextColumn)
{
    frmMain &w = load();
    ui(w).grdFonts->setFocus();
    ASSERT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans"));

    // In the text column, Down moves to row 1 and previews Liberation Mono.
    QTest::keyClick(ui(w).grdFonts, Qt::Key_Down);
    EXPECT_EQ(ui(w).grdFonts->Model().Row(), 1);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Mono"));

    QTest::keyClick(ui(w).grdFonts, Qt::Key_Left);
    EXPECT_EQ(ui(w).grdFonts->Model().Col(), 0);
    // From the box column, Down moves to row 2, but the preview stays on Liberation Mono.
    QTest::keyClick(ui(w).grdFonts, Qt::Key_Down);
    EXPECT_EQ(ui(w).grdFonts->Model().Row(), 2);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Mono"));

    // The space bar checks the row, from the box column or the text column.
    QTest::keyClick(ui(w).grdFonts, Qt::Key_Space);
    EXPECT_EQ(ui(w).grdFonts->Model().CellPictureHandle(2, 0), MainWindowProbe::checkedHandle(w));
    // Right returns to the text column, and only then is row 2, Liberation Serif, previewed.
    QTest::keyClick(ui(w).grdFonts, Qt::Key_Right);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Serif"));
    // Space in the text column toggles the same row back to unchecked and leaves the column at 1.
    QTest::keyClick(ui(w).grdFonts, Qt::Key_Space);
    EXPECT_EQ(ui(w).grdFonts->Model().CellPictureHandle(2, 0), MainWindowProbe::uncheckedHandle(w));
    EXPECT_EQ(ui(w).grdFonts->Model().Col(), 1);
}

// The tab the check commands run on; the grid of the other tab must be left as it was.
struct CheckCase
{
    const char *name;
    int tab;
};

class CheckAllCommands : public ViewTabs, public ::testing::WithParamInterface<CheckCase>
{
};

TEST_P(CheckAllCommands, ActOnTheViewShownAndKeepTheCurrentCell)
{
    frmMain &w = load();
    if (GetParam().tab != 0)
        clickTab(*ui(w).tabBy, GetParam().tab);
    Grid &shown = GetParam().tab == 0 ? *ui(w).grdFonts : *ui(w).grdFiles;
    Grid &other = GetParam().tab == 0 ? *ui(w).grdFiles : *ui(w).grdFonts;
    clickCell(shown, 1, 1);
    // Clicking column 0 of the other grid checks its row 0, which gives the one checked row the
    // commands must not touch.
    clickCell(other, 0, 0);
    ASSERT_EQ(checkedRows(w, other), 1);
    ui(w).lblStatusBar->setText(QStringLiteral(" old"));

    ui(w).selCheckAll->trigger();
    // Check all marks all three rows of the view shown, only those, and clears the status text.
    EXPECT_EQ(checkedRows(w, shown), 3);
    EXPECT_EQ(checkedRows(w, other), 1);
    // The current cell stays at row 1, column 1, so the check commands do not move the selection.
    EXPECT_EQ(shown.Model().Row(), 1);
    EXPECT_EQ(shown.Model().Col(), 1);
    EXPECT_EQ(ui(w).lblStatusBar->text(), QString());

    ui(w).selUncheckAll->trigger();
    EXPECT_EQ(checkedRows(w, shown), 0);
    EXPECT_EQ(checkedRows(w, other), 1);
    EXPECT_EQ(shown.Model().Row(), 1);
    EXPECT_EQ(shown.Model().Col(), 1);
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
}

INSTANTIATE_TEST_SUITE_P(Views, CheckAllCommands,
                         ::testing::Values(CheckCase{"InstalledTypefaces", 0},
                                           CheckCase{"FontFiles", 1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ViewTabs, CheckMarksSurviveAViewChange)
{
    frmMain &w = load();
    // A click in column 0 toggles the check box: row 2 of the installed grid here, and row 0 of
    // the file grid below.
    clickCell(*ui(w).grdFonts, 2, 0);

    clickTab(*ui(w).tabBy, 1);
    clickCell(*ui(w).grdFiles, 0, 0);
    clickTab(*ui(w).tabBy, 0);

    // The marks in both grids are kept across the two switches.
    EXPECT_EQ(ui(w).grdFonts->Model().CellPictureHandle(2, 0), MainWindowProbe::checkedHandle(w));
    EXPECT_EQ(ui(w).grdFiles->Model().CellPictureHandle(0, 0), MainWindowProbe::checkedHandle(w));
}

TEST_F(ViewTabs, ShowFontCountTwiceReturnsThePlainCaptions)
{
    frmMain &w = load();
    ASSERT_FALSE(ui(w).selShowFontCount->isChecked());

    ui(w).selShowFontCount->trigger();
    EXPECT_TRUE(ui(w).selShowFontCount->isChecked());
    // Both counts are 3: three installed typefaces after merging, and three font files.
    EXPECT_EQ(w.TabCaption(0), QStringLiteral("Installed Typefaces (3)"));
    EXPECT_EQ(w.TabCaption(1), QStringLiteral("TTF files (3)"));

    ui(w).selShowFontCount->trigger();
    EXPECT_FALSE(ui(w).selShowFontCount->isChecked());
    EXPECT_EQ(w.TabCaption(0), QStringLiteral("Installed Typefaces"));
    EXPECT_EQ(w.TabCaption(1), QStringLiteral("TTF files"));
}

struct StoredCountCase
{
    const char *name;
    QString stored;
    bool shown;
};

class StoredFontCount : public ViewTabs, public ::testing::WithParamInterface<StoredCountCase>
{
};

TEST_P(StoredFontCount, IsShownOnlyForExactlyTrue)
{
    // Only the exact string True turns the count on; true in lower case, False and an empty value
    // all leave it off.
    f.setSetting(QStringLiteral("ShowFontCount"), GetParam().stored);
    frmMain &w = load();

    EXPECT_EQ(ui(w).selShowFontCount->isChecked(), GetParam().shown);
    EXPECT_EQ(w.TabCaption(0), GetParam().shown ? QStringLiteral("Installed Typefaces (3)")
                                                : QStringLiteral("Installed Typefaces"));
    EXPECT_EQ(w.TabCaption(1),
              GetParam().shown ? QStringLiteral("TTF files (3)") : QStringLiteral("TTF files"));
}

INSTANTIATE_TEST_SUITE_P(Settings, StoredFontCount,
                         ::testing::Values(StoredCountCase{"True", "True", true},
                                           StoredCountCase{"LowerCase", "true", false},
                                           StoredCountCase{"False", "False", false},
                                           StoredCountCase{"Missing", "", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ViewTabs, CaptionsFollowTheFileViewButNotTheRefresh)
{
    f.setSetting(QStringLiteral("ShowFontCount"), QStringLiteral("True"));
    frmMain &w = load();
    const QString other = f.scratchDir() + QStringLiteral("other");
    QDir().mkpath(other);
    copyFixture(LiberationSans, other, QStringLiteral("x.ttf"));
    clickTab(*ui(w).tabBy, 1);

    ui(w).dirDirectory->SetPath(other);
    // Changing the folder updates the file caption at once, to the single file in other.
    EXPECT_EQ(w.TabCaption(1), QStringLiteral("TTF files (1)"));

    clickTab(*ui(w).tabBy, 0);
    f.fonts.screenFonts.append(QStringLiteral("Liberation Sans"));
    // Refresh adds Liberation Sans to the grid, giving 4 rows, but the installed caption keeps the
    // count of 3 from before.
    ui(w).selRefreshTypefaceList->trigger();
    EXPECT_EQ(gridTexts(*ui(w).grdFonts).size(), 4);
    EXPECT_EQ(w.TabCaption(0), QStringLiteral("Installed Typefaces (3)"));

    // Switching the count off and on brings the caption up to date.
    ui(w).selShowFontCount->trigger();
    // Turning the option off and on again recounts both views: 4 typefaces and 1 file.
    ui(w).selShowFontCount->trigger();
    EXPECT_EQ(w.TabCaption(0), QStringLiteral("Installed Typefaces (4)"));
    EXPECT_EQ(w.TabCaption(1), QStringLiteral("TTF files (1)"));
}

TEST_F(ViewTabs, HiddenViewCommandsSwitchTheView)
{
    frmMain &w = load();
    // The two view commands exist but are not visible in the menus; triggering them still switches
    // the view.
    EXPECT_FALSE(ui(w).selFontFiles->isVisible());
    EXPECT_FALSE(ui(w).mnufontInst->isVisible());

    ui(w).selFontFiles->trigger();
    EXPECT_EQ(w.Tab(), 1);
    EXPECT_EQ(ui(w).lblFontName->text(), QStringLiteral("Typeface (file):"));
    ui(w).mnufontInst->trigger();
    EXPECT_EQ(w.Tab(), 0);
    EXPECT_EQ(ui(w).lblFontName->text(), QStringLiteral("Typeface:"));
}

TEST_F(ViewTabs, StartingOnTheFileViewPreviewsNoInstalledTypeface)
{
    frmMain &w = load(QStringLiteral("1"));

    EXPECT_EQ(w.Tab(), 1);
    EXPECT_EQ(ui(w).lblFontName->text(), QStringLiteral("Typeface (file):"));
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans"));
    // Starting on the file view previews a.ttf, the first file, whose family is DejaVu Sans; the
    // file label gives its full path.
    EXPECT_EQ(ui(w).lblFileName->text(), f.fontDir() + QStringLiteral("a.ttf"));
    // Refresh stays disabled while the installed view has not been entered.
    EXPECT_FALSE(ui(w).selRefreshTypefaceList->isEnabled());
}

} // namespace

// What the user sees highlighted is what the preview, "Use this font" and
// printing act on.
TEST_F(ViewTabs, AfterEveryFillTheHighlightedRowIsThePreviewedOne)
{
    frmMain &w = load(QStringLiteral("1"));
    ASSERT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans"));
    // Row 0 is both the model's current row and the view's current index, so the highlight matches
    // the preview.
    EXPECT_EQ(ui(w).grdFiles->Model().Row(), 0);
    EXPECT_EQ(ui(w).grdFiles->currentIndex().row(), 0);

    const QString other = f.scratchDir() + QStringLiteral("other");
    QDir().mkpath(other);
    copyFixture(LiberationSans, other, QStringLiteral("x.ttf"));
    copyFixture(LiberationMono, other, QStringLiteral("y.ttf"));
    // A new folder previews its first file, x.ttf, which is Liberation Sans, and highlights row 0.
    ui(w).dirDirectory->SetPath(other);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(ui(w).grdFiles->Model().Row(), 0);
    EXPECT_EQ(ui(w).grdFiles->currentIndex().row(), 0);

    clickTab(*ui(w).tabBy, 0);
    clickCell(*ui(w).grdFonts, 1, 1);
    ASSERT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Mono"));
    ui(w).selRefreshTypefaceList->trigger();
    // A refresh keeps the current row and column, and the view's index, when the previewed
    // typeface is still listed.
    EXPECT_EQ(ui(w).grdFonts->Model().Row(), 1);
    EXPECT_EQ(ui(w).grdFonts->Model().Col(), 1);
    EXPECT_EQ(ui(w).grdFonts->currentIndex().row(), 1);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Mono"));

    // A typeface gone from the list gives way to the first one, shown.
    f.fonts.screenFonts.removeAll(QStringLiteral("Liberation Mono"));
    ui(w).selRefreshTypefaceList->trigger();
    // With Liberation Mono gone, two rows are left, and both the highlight and the preview go back
    // to row 0.
    EXPECT_EQ(ui(w).grdFonts->Model().Row(), 0);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans"));
}

// The stored start tab; with "0" the test switches to the file view itself.
struct SampleKeptCase
{
    const char *name;
    QString storedTab;
};

class SampleTextThroughAnEmptyFileView : public ViewTabs,
                                         public ::testing::WithParamInterface<SampleKeptCase>
{
};

// The font folder holds no font file: the files view empties the preview,
// but the sample text must come back for the next font shown.
TEST_P(SampleTextThroughAnEmptyFileView, ComesBackForTheNextFontShown)
{
    for (const char *name : {"a.ttf", "b.ttf", "c.ttf"})
        QFile::remove(f.fontDir() + QLatin1String(name));
    // The stored Characters setting is the sample text the window must bring back after the empty
    // file view has cleared the preview.
    f.setSetting(QStringLiteral("Characters"), QStringLiteral("Sphinx of black quartz"));
    frmMain &w = load(GetParam().storedTab);
    // Both starts reach the same state: the file view showing no font.
    if (w.Tab() == 0)
        clickTab(*ui(w).tabBy, 1);
    ASSERT_EQ(ui(w).txtFontName->text(), QString());

    // Back to the installed view: every typeface shows the text.
    clickTab(*ui(w).tabBy, 0);
    // Row 1 of the installed grid is Liberation Mono, and it gets the stored sample back.
    clickCell(*ui(w).grdFonts, 1, 1);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), QStringLiteral("Sphinx of black quartz"));

    // Or on to a folder with fonts: its first file shows the text.
    clickTab(*ui(w).tabBy, 1);
    const QString other = f.scratchDir() + QStringLiteral("other");
    QDir().mkpath(other);
    copyFixture(LiberationSans, other, QStringLiteral("x.ttf"));
    // The new folder's only file, x.ttf, is shown with the same sample.
    ui(w).dirDirectory->SetPath(other);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), QStringLiteral("Sphinx of black quartz"));
}

INSTANTIATE_TEST_SUITE_P(Starts, SampleTextThroughAnEmptyFileView,
                         ::testing::Values(SampleKeptCase{"OnTheFileView", QStringLiteral("1")},
                                           SampleKeptCase{"OnTheInstalledView", QStringLiteral("0")}),
                         [](const auto &info) { return std::string(info.param.name); });
