// The two catalog views of the main window: switching between them, the
// installed-typeface selection, "Check &all", "&Uncheck all" and the font
// counts in the tab captions.
#include "catalog/dir_list_box.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "main_window_fixture.h"
#include "preview/sample_texts.h"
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

const QString DejaVuSans = DejaVuDir + QStringLiteral("DejaVuSans.ttf");
const QString DejaVuSerifBoldItalic = DejaVuDir + QStringLiteral("DejaVuSerif-BoldItalic.ttf");
const QString LiberationSans = LiberationDir + QStringLiteral("LiberationSans-Regular.ttf");
const QString LiberationMono = LiberationDir + QStringLiteral("LiberationMono-Regular.ttf");

// The screen fonts the tests give the window, and the view they make.
const QStringList ScreenFonts = {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Sans"),
                                 QStringLiteral("dejavu sans"), QString(),
                                 QStringLiteral("Liberation Mono")};
const QStringList InstalledView = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Mono"),
                                   QStringLiteral("Liberation Serif")};

void clickCell(Grid &grid, int row, int col)
{
    const QRect cell = grid.visualRect(grid.model()->index(row, col));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
}

void clickTab(QTabWidget &tabs, int tab)
{
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(tab).center());
}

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
        count += grid.Model().CellPictureHandle(row, 0) == w.imgChecked.cacheKey() ? 1 : 0;
    return count;
}

class ViewTabs : public ::testing::Test
{
protected:
    // The font folder holds three font files; the installed typefaces are
    // those of ScreenFonts.
    void SetUp() override
    {
        f.fonts.screenFonts = ScreenFonts;
        copyFixture(DejaVuSans, f.fontDir(), QStringLiteral("a.ttf"));
        copyFixture(DejaVuSerifBoldItalic, f.fontDir(), QStringLiteral("b.ttf"));
        copyFixture(LiberationMono, f.fontDir(), QStringLiteral("c.ttf"));
    }

    frmMain &load(const QString &tab = QString())
    {
        if (!tab.isNull())
            f.setSetting(QStringLiteral("Tab"), tab);
        frmMain &w = f.load();
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }

    MainWindowFixture f;
};

TEST_F(ViewTabs, StartingOnTheInstalledViewPreviewsTheFirstTypeface)
{
    frmMain &w = load();

    EXPECT_EQ(w.Tab(), 0);
    EXPECT_EQ(gridTexts(*w.grdFonts), InstalledView);
    EXPECT_EQ(w.lblFontName->text(), QStringLiteral("Typeface:"));
    EXPECT_EQ(w.txtFontName->text(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(w.txtDisp->font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_FALSE(w.txtDisp->font().bold());
    EXPECT_FALSE(w.txtDisp->font().italic());
    EXPECT_EQ(w.txtDisp->toPlainText(), AllCharactersText);
    // The load leaves the refresh command as designed: disabled.
    EXPECT_FALSE(w.selRefreshTypefaceList->isEnabled());
}

TEST_F(ViewTabs, SwitchingViewsSetsTheLabelAndTheMenuStates)
{
    frmMain &w = load();
    w.selCopytoDisk->setEnabled(true);

    clickTab(*w.tabBy, 1);
    EXPECT_EQ(w.Tab(), 1);
    EXPECT_EQ(w.lblFontName->text(), QStringLiteral("Typeface (file):"));
    EXPECT_FALSE(w.selCopytoDisk->isEnabled());
    EXPECT_FALSE(w.selRefreshTypefaceList->isEnabled());
    EXPECT_EQ(w.grdFiles->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(w.dirDirectory->focusPolicy(), Qt::StrongFocus);
    EXPECT_NE(w.grdFonts->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(w.txtFontName->text(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);

    clickTab(*w.tabBy, 0);
    EXPECT_EQ(w.Tab(), 0);
    EXPECT_EQ(w.lblFontName->text(), QStringLiteral("Typeface:"));
    EXPECT_TRUE(w.selRefreshTypefaceList->isEnabled());
    EXPECT_FALSE(w.selCopytoDisk->isEnabled());
    EXPECT_EQ(w.grdFonts->focusPolicy(), Qt::StrongFocus);
    EXPECT_NE(w.grdFiles->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ViewTabs, TheFileViewShowsTheSelectedFileAndTheWayBackTheCurrentTypeface)
{
    frmMain &w = load();
    clickCell(*w.grdFonts, 1, 1);
    ASSERT_EQ(w.txtFontName->text(), QStringLiteral("Liberation Mono"));

    clickTab(*w.tabBy, 1);
    EXPECT_EQ(w.LastInstalledTypeface, QStringLiteral("Liberation Mono"));
    clickCell(*w.grdFiles, 1, 1);
    ASSERT_EQ(w.txtFontName->text(), QStringLiteral("DejaVu Serif Bold Italic"));
    ASSERT_TRUE(w.txtDisp->font().bold());

    clickTab(*w.tabBy, 0);
    EXPECT_EQ(w.txtFontName->text(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(w.txtDisp->font().family(), QStringLiteral("Liberation Mono"));
    EXPECT_FALSE(w.txtDisp->font().bold());
    EXPECT_FALSE(w.txtDisp->font().italic());
    // The file's resource stays added until another file is shown.
    EXPECT_EQ(f.fonts.added.value(f.appDir() + QStringLiteral("b.fot")), 1);

    clickTab(*w.tabBy, 1);
    EXPECT_EQ(w.txtFontName->text(), QStringLiteral("DejaVu Serif Bold Italic"));
    EXPECT_TRUE(w.txtDisp->font().bold());
    EXPECT_TRUE(w.txtDisp->font().italic());
    EXPECT_EQ(f.fonts.added, (QMap<QString, int>{{f.appDir() + QStringLiteral("b.fot"), 1}}));
}

TEST_F(ViewTabs, TheSampleTextSurvivesSwitchingThereAndBack)
{
    frmMain &w = load();
    w.txtDisp->setPlainText(QStringLiteral("abc"));

    clickTab(*w.tabBy, 1);
    EXPECT_EQ(w.txtDisp->toPlainText(), QStringLiteral("abc"));
    clickTab(*w.tabBy, 0);
    EXPECT_EQ(w.txtDisp->toPlainText(), QStringLiteral("abc"));

    // A text typed on the file view goes along as well.
    clickTab(*w.tabBy, 1);
    w.txtDisp->setPlainText(QStringLiteral("xyz"));
    clickTab(*w.tabBy, 0);
    EXPECT_EQ(w.txtDisp->toPlainText(), QStringLiteral("xyz"));
}

TEST_F(ViewTabs, WithNoTypefaceShownTheAllCharactersTextIsNotPutIn)
{
    for (const char *name : {"a.ttf", "b.ttf", "c.ttf"})
        QFile::remove(f.fontDir() + QLatin1String(name));
    frmMain &w = load(QStringLiteral("1"));
    ASSERT_EQ(w.txtFontName->text(), QString());
    w.txtDisp->setPlainText(QStringLiteral("typed"));

    clickTab(*w.tabBy, 0);

    EXPECT_EQ(w.txtFontName->text(), QString());
    EXPECT_NE(w.txtDisp->toPlainText(), AllCharactersText);
}

TEST_F(ViewTabs, EnteringTheFileViewOfAnEmptyFolderEmptiesThePreview)
{
    frmMain &w = load();
    const QString empty = f.scratchDir() + QStringLiteral("empty");
    QDir().mkpath(empty);
    clickTab(*w.tabBy, 1);
    w.dirDirectory->SetPath(empty);
    clickTab(*w.tabBy, 0);
    ASSERT_EQ(w.txtFontName->text(), QStringLiteral("DejaVu Sans"));

    clickTab(*w.tabBy, 1);

    EXPECT_EQ(w.txtFontName->text(), QString());
    EXPECT_EQ(w.txtDisp->toPlainText(), QString());
}

TEST_F(ViewTabs, SelectingATypefaceHandsThePreviewTheNameAndFitsTheSize)
{
    frmMain &w = load();
    w.txtDisp->setPlainText(QStringLiteral("sample"));
    w.vscSize->triggerAction(QAbstractSlider::SliderToMinimum);
    const int fittedForDejaVu = w.vscSize->Value();
    w.lblStatusBar->setText(QStringLiteral(" old"));

    clickCell(*w.grdFonts, 1, 1);

    EXPECT_EQ(w.txtFontName->text(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(w.txtDisp->font().family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(w.txtDisp->toPlainText(), QStringLiteral("sample"));
    EXPECT_EQ(w.lblStatusBar->text(), QString());
    EXPECT_EQ(w.txtFontSize->text(), QString::number(w.txtDisp->font().pointSize()));
    // The size box shows the size in use; the scroll bar stays where it was.
    EXPECT_EQ(w.vscSize->Value(), fittedForDejaVu);
    EXPECT_FALSE(w.txtDisp->font().bold());
    EXPECT_FALSE(w.txtDisp->font().italic());
}

TEST_F(ViewTabs, KeysInTheInstalledGridPreviewOnlyInTheTextColumn)
{
    frmMain &w = load();
    w.grdFonts->setFocus();
    ASSERT_EQ(w.txtFontName->text(), QStringLiteral("DejaVu Sans"));

    QTest::keyClick(w.grdFonts, Qt::Key_Down);
    EXPECT_EQ(w.grdFonts->Model().Row(), 1);
    EXPECT_EQ(w.txtFontName->text(), QStringLiteral("Liberation Mono"));

    QTest::keyClick(w.grdFonts, Qt::Key_Left);
    EXPECT_EQ(w.grdFonts->Model().Col(), 0);
    QTest::keyClick(w.grdFonts, Qt::Key_Down);
    EXPECT_EQ(w.grdFonts->Model().Row(), 2);
    EXPECT_EQ(w.txtFontName->text(), QStringLiteral("Liberation Mono"));

    // The space bar checks the row, from the box column or the text column.
    QTest::keyClick(w.grdFonts, Qt::Key_Space);
    EXPECT_EQ(w.grdFonts->Model().CellPictureHandle(2, 0), w.imgChecked.cacheKey());
    QTest::keyClick(w.grdFonts, Qt::Key_Right);
    EXPECT_EQ(w.txtFontName->text(), QStringLiteral("Liberation Serif"));
    QTest::keyClick(w.grdFonts, Qt::Key_Space);
    EXPECT_EQ(w.grdFonts->Model().CellPictureHandle(2, 0), w.imgUnchecked.cacheKey());
    EXPECT_EQ(w.grdFonts->Model().Col(), 1);
}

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
        clickTab(*w.tabBy, GetParam().tab);
    Grid &shown = GetParam().tab == 0 ? *w.grdFonts : *w.grdFiles;
    Grid &other = GetParam().tab == 0 ? *w.grdFiles : *w.grdFonts;
    clickCell(shown, 1, 1);
    clickCell(other, 0, 0);
    ASSERT_EQ(checkedRows(w, other), 1);
    w.lblStatusBar->setText(QStringLiteral(" old"));

    w.selCheckAll->trigger();
    EXPECT_EQ(checkedRows(w, shown), 3);
    EXPECT_EQ(checkedRows(w, other), 1);
    EXPECT_EQ(shown.Model().Row(), 1);
    EXPECT_EQ(shown.Model().Col(), 1);
    EXPECT_EQ(w.lblStatusBar->text(), QString());

    w.selUncheckAll->trigger();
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
    clickCell(*w.grdFonts, 2, 0);

    clickTab(*w.tabBy, 1);
    clickCell(*w.grdFiles, 0, 0);
    clickTab(*w.tabBy, 0);

    EXPECT_EQ(w.grdFonts->Model().CellPictureHandle(2, 0), w.imgChecked.cacheKey());
    EXPECT_EQ(w.grdFiles->Model().CellPictureHandle(0, 0), w.imgChecked.cacheKey());
}

TEST_F(ViewTabs, ShowFontCountTwiceReturnsThePlainCaptions)
{
    frmMain &w = load();
    ASSERT_FALSE(w.selShowFontCount->isChecked());

    w.selShowFontCount->trigger();
    EXPECT_TRUE(w.selShowFontCount->isChecked());
    EXPECT_EQ(w.TabCaption(0), QStringLiteral("Installed Typefaces (3)"));
    EXPECT_EQ(w.TabCaption(1), QStringLiteral("TTF files (3)"));

    w.selShowFontCount->trigger();
    EXPECT_FALSE(w.selShowFontCount->isChecked());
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
    f.setSetting(QStringLiteral("ShowFontCount"), GetParam().stored);
    frmMain &w = load();

    EXPECT_EQ(w.selShowFontCount->isChecked(), GetParam().shown);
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
    clickTab(*w.tabBy, 1);

    w.dirDirectory->SetPath(other);
    EXPECT_EQ(w.TabCaption(1), QStringLiteral("TTF files (1)"));

    clickTab(*w.tabBy, 0);
    f.fonts.screenFonts.append(QStringLiteral("Liberation Sans"));
    w.selRefreshTypefaceList->trigger();
    EXPECT_EQ(gridTexts(*w.grdFonts).size(), 4);
    EXPECT_EQ(w.TabCaption(0), QStringLiteral("Installed Typefaces (3)"));

    // Switching the count off and on brings the caption up to date.
    w.selShowFontCount->trigger();
    w.selShowFontCount->trigger();
    EXPECT_EQ(w.TabCaption(0), QStringLiteral("Installed Typefaces (4)"));
    EXPECT_EQ(w.TabCaption(1), QStringLiteral("TTF files (1)"));
}

TEST_F(ViewTabs, HiddenViewCommandsSwitchTheView)
{
    frmMain &w = load();
    EXPECT_FALSE(w.selFontFiles->isVisible());
    EXPECT_FALSE(w.mnufontInst->isVisible());

    w.selFontFiles->trigger();
    EXPECT_EQ(w.Tab(), 1);
    EXPECT_EQ(w.lblFontName->text(), QStringLiteral("Typeface (file):"));
    w.mnufontInst->trigger();
    EXPECT_EQ(w.Tab(), 0);
    EXPECT_EQ(w.lblFontName->text(), QStringLiteral("Typeface:"));
}

TEST_F(ViewTabs, StartingOnTheFileViewPreviewsNoInstalledTypeface)
{
    frmMain &w = load(QStringLiteral("1"));

    EXPECT_EQ(w.Tab(), 1);
    EXPECT_EQ(w.lblFontName->text(), QStringLiteral("Typeface (file):"));
    EXPECT_EQ(w.txtFontName->text(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(w.lblFileName->text(), f.fontDir() + QStringLiteral("a.ttf"));
    EXPECT_FALSE(w.selRefreshTypefaceList->isEnabled());
}

} // namespace
