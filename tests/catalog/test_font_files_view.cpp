// The "TTF files" view of the main window, driven as a person drives it: the
// drive list, the folder list, the file grid and the Preview menu.
#include "catalog/dir_list_box.h"
#include "catalog/drive_list_box.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "font_fixtures.h"
#include "grid_clicks.h"
#include "main_window_fixture.h"
#include "platform/files.h"
#include "sfnt_builders.h"
#include "test_environment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace glyphor;
using namespace glyphor::test;

namespace {

const QString CannotDisplay = QStringLiteral(" This font cannot be displayed.");
// A distinctive part of the advice for error 68 (device unavailable).
const QString DeviceAdvice = QStringLiteral("either is not ready or does not exist");

// Column 1 holds the file names; column 0 holds the check box pictures.
QStringList gridTexts(const Grid &grid)
{
    QStringList texts;
    for (int row = 0; row < grid.Model().Rows(); ++row)
        texts << grid.Model().CellText(row, 1);
    return texts;
}

// The scroll bar width the fill leaves free, in twips.
int scrollBarTwips()
{
    // Fifteen twips per pixel: for example, a 16-pixel scroll bar gives 240 twips.
    return 15 * QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

class FontFilesView : public ::testing::Test
{
protected:
    // A sub-folder of the scratch folder, made fresh.
    QString folder(const QString &name)
    {
        // mkpath also succeeds when the folder already exists, so calling folder twice with one
        // name gives the same path. scratchDir is joined without a separator, and cleanPath
        // normalises the result to the form the folder list reports.
        QDir(f.scratchDir()).mkpath(name);
        return QDir::cleanPath(f.scratchDir() + name);
    }

    frmMain &loadOnFilesTab()
    {
        // Tab 1 is the one whose caption the tests read as "TTF files". The window is shown and
        // exposed so that later clicks land on real geometry.
        f.setSetting(QStringLiteral("Tab"), QStringLiteral("1"));
        frmMain &w = f.load();
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }

    // Opens path in the folder list the way a person does: double-clicking
    // the entry that leads towards it until it is the open folder.
    void openFolder(const QString &path)
    {
        DirListBox &list = *ui(f.window()).dirDirectory;
        // Each pass double-clicks one entry, after which the list shows the newly opened folder,
        // so the loop moves one step at a time. The 64-pass bound stops a list that never reaches
        // the path.
        for (int guard = 0; guard < 64 && list.Path() != path; ++guard) {
            int best = -1;
            qsizetype bestLength = -1;
            for (int row = 0; row < list.count(); ++row) {
                // Setting the current row is used only to read each row's full path through
                // HighlightedPath.
                list.setCurrentRow(row);
                const QString entry = list.HighlightedPath();
                // withTrailingSlash stops /a/b from counting as leading to /a/bc. Example: path
                // /t/s/x/y with /t/s open gives rows /, /t, /t/s, /t/s/x. /t/s is skipped because
                // it is open, and /t/s/x is the longest entry that leads, so it is double-clicked;
                // the next pass picks y. When path is an ancestor, its chain row matches exactly.
                const bool leads = path == entry || path.startsWith(withTrailingSlash(entry));
                if (leads && entry.size() > bestLength && entry != list.Path()) {
                    best = row;
                    bestLength = entry.size();
                }
            }
            ASSERT_GE(best, 0) << "no entry leads to " << path.toStdString();
            // Scrolled first, so the row has an on-screen rectangle to click.
            list.scrollToItem(list.item(best));
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                               list.visualItemRect(list.item(best)).center());
        }
        ASSERT_EQ(list.Path(), path);
    }

    // Lists the .fot files in the application folder, so tests can see which previews left one
    // behind.
    QStringList fotFilesInAppDir() const
    {
        return QDir(f.appDir()).entryList({QStringLiteral("*.fot")}, QDir::Files);
    }

    MainWindowFixture f;
};

// Only names ending in .ttf, in any case, are listed; readme.txt and mono.ttf.bak are not. Rows
// sort case-blind: dejavu, LIBSANS, Serif. The caption shows 0 before any folder is opened and 3
// afterwards. Every box starts unchecked.
TEST_F(FontFilesView, ListsTheFontFilesOfTheFolderMatchingWithoutRegardToCase)
{
    const QString fonts = folder(QStringLiteral("mixed"));
    copyFixture(LiberationSans, fonts, QStringLiteral("LIBSANS.TTF"));
    copyFixture(DejaVuSans, fonts, QStringLiteral("dejavu.ttf"));
    copyFixture(DejaVuSerif, fonts, QStringLiteral("Serif.Ttf"));
    writeFixture(fonts, QStringLiteral("readme.txt"), "not a font");
    copyFixture(DejaVuMono, fonts, QStringLiteral("mono.ttf.bak"));
    f.setSetting(QStringLiteral("ShowFontCount"), QStringLiteral("True"));
    frmMain &w = loadOnFilesTab();
    ASSERT_EQ(w.TabCaption(1), QStringLiteral("TTF files (0)"));

    openFolder(fonts);

    EXPECT_EQ(gridTexts(*ui(w).grdFiles),
              (QStringList{"dejavu.ttf", "LIBSANS.TTF", "Serif.Ttf"}));
    EXPECT_EQ(w.TabCaption(1), QStringLiteral("TTF files (3)"));
    EXPECT_TRUE(ui(w).grdFiles->isEnabled());
    EXPECT_EQ(ui(w).grdFiles->Model().BackColor(), QPalette::Base);
    EXPECT_TRUE(ui(w).grdFiles->Model().HighLight());
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(ui(w).grdFiles->Model().CellPictureHandle(row, 0), MainWindowProbe::uncheckedHandle(w));
    // The first file is previewed by the fill.
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(ui(w).lblFileName->text(), fonts + QStringLiteral("/dejavu.ttf"));
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
}

// OpenType files (PostScript outlines) and collections are font files too:
// listed under the same caption, each previewed in its own face, a
// collection in its first face.
TEST_F(FontFilesView, ListsAndPreviewsOpenTypeFilesAndCollections)
{
    const QString fonts = folder(QStringLiteral("opentype"));
    const QString cff = writeFixture(fonts, QStringLiteral("Outlines.OTF"),
                                     withFamily(NimbusSansOpenType, QStringLiteral("Postscript Outlines")));
    const QString pair = writeFixture(fonts, QStringLiteral("pair.ttc"), collectionOf({LiberationSerif, DejaVuMono}));
    copyFixture(DejaVuSans, fonts, QStringLiteral("sans.ttf"));
    // type1.pfb contains TrueType bytes but is still left out, so the listing goes by extension,
    // not by content.
    copyFixture(DejaVuSans, fonts, QStringLiteral("type1.pfb"));
    f.setSetting(QStringLiteral("ShowFontCount"), QStringLiteral("True"));
    frmMain &w = loadOnFilesTab();
    openFolder(fonts);

    EXPECT_EQ(gridTexts(*ui(w).grdFiles), (QStringList{"Outlines.OTF", "pair.ttc", "sans.ttf"}));
    EXPECT_EQ(w.TabCaption(1), QStringLiteral("TTF files (3)"));

    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("Postscript Outlines"));
    EXPECT_EQ(ui(w).lblFileName->text(), cff);
    // Comparing glyph advances with the file's own checks the face actually drawn, not just the
    // name shown.
    EXPECT_EQ(drawnAdvances(ui(w).txtDisp->font()), fileAdvances(cff));

    // Row 1 is pair.ttc. Its first face is previewed, and afterwards pair.fot is the only .fot
    // file in the application folder.
    clickCell(*ui(w).grdFiles, 1, 1);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(ui(w).lblFileName->text(), pair);
    EXPECT_EQ(drawnAdvances(ui(w).txtDisp->font()), fileAdvances(LiberationSerif));
    EXPECT_EQ(ui(w).lblStatusBar->text(), QString());
    EXPECT_EQ(fotFilesInAppDir(), QStringList{QStringLiteral("pair.fot")});
}

// After a folder with fonts, an empty one leaves a single blank, disabled row with no box picture
// (handle 0). It also leaves the Button back colour, no highlight, empty preview fields and a
// count of 0.
TEST_F(FontFilesView, FolderWithoutFontFilesShowsAGreyEmptyGridWithoutABox)
{
    const QString fonts = folder(QStringLiteral("fonts"));
    copyFixture(DejaVuSans, fonts, QStringLiteral("DejaVuSans.ttf"));
    const QString empty = folder(QStringLiteral("empty"));
    writeFixture(empty, QStringLiteral("notes.txt"), "no fonts here");
    f.setSetting(QStringLiteral("ShowFontCount"), QStringLiteral("True"));
    frmMain &w = loadOnFilesTab();
    openFolder(fonts);
    // The first folder must have filled the preview, so the clearing checked later is caused by
    // the empty folder.
    ASSERT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans"));

    openFolder(empty);

    const GridModel &grid = ui(w).grdFiles->Model();
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(grid.CellText(0, 1), QString());
    EXPECT_EQ(grid.CellPictureHandle(0, 0), 0);
    EXPECT_FALSE(ui(w).grdFiles->isEnabled());
    EXPECT_FALSE(grid.HighLight());
    EXPECT_EQ(grid.BackColor(), QPalette::Button);
    EXPECT_EQ(ui(w).txtFontName->text(), QString());
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), QString());
    EXPECT_EQ(ui(w).lblFileName->text(), QString());
    EXPECT_EQ(w.TabCaption(1), QStringLiteral("TTF files (0)"));
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
}

// The sample text is emptied while a folder without fonts is shown. It comes back unchanged once
// fonts are shown again.
TEST_F(FontFilesView, SampleTextComesBackAfterAFolderWithoutFontFiles)
{
    const QString fonts = folder(QStringLiteral("fonts"));
    copyFixture(DejaVuSans, fonts, QStringLiteral("a.ttf"));
    const QString empty = folder(QStringLiteral("empty"));
    const QString more = folder(QStringLiteral("more"));
    copyFixture(LiberationSans, more, QStringLiteral("b.ttf"));
    frmMain &w = loadOnFilesTab();
    openFolder(fonts);
    ui(w).txtDisp->setPlainText(QStringLiteral("Sphinx of black quartz"));

    openFolder(empty);
    ASSERT_EQ(ui(w).txtDisp->toPlainText(), QString());
    openFolder(more);

    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), QStringLiteral("Sphinx of black quartz"));
}

// name labels the instance; files is how many copies go into the folder; roomForScrollBar says
// whether the vertical bar is expected.
struct ColumnCase
{
    const char *name;
    int files;
    bool roomForScrollBar;
};

class ColumnWidths : public FontFilesView, public ::testing::WithParamInterface<ColumnCase>
{
};

// Eight rows fit without the bar and nine do not, so the text column shrinks by the bar's width
// only in the nine-file case. Column 0 stays at 225 either way.
TEST_P(ColumnWidths, LeaveRoomForTheScrollBarOnlyBeyondEightFiles)
{
    const QString fonts = folder(QStringLiteral("many"));
    for (int i = 0; i < GetParam().files; ++i)
        copyFixture(DejaVuSans, fonts, QStringLiteral("f%1.ttf").arg(i, 2, 10, QLatin1Char('0')));
    frmMain &w = loadOnFilesTab();

    openFolder(fonts);

    Grid &grid = *ui(w).grdFiles;
    ASSERT_EQ(grid.Model().Rows(), GetParam().files);
    EXPECT_EQ(grid.Model().ColWidth(0), 225);
    // Lets the grid lay out its columns and scroll bar before the widths are read.
    QApplication::processEvents();
    // What is seen: the text column ends at the grid's right edge, or, once
    // the rows need the scroll bar, before it, so no text hides beneath it.
    const int textEnd = grid.columnViewportPosition(1) + grid.columnWidth(1);
    // The frame is on both sides, hence twice frameWidth.
    const int gridInside = grid.width() - 2 * grid.frameWidth();
    EXPECT_EQ(grid.verticalScrollBar()->isVisible(), GetParam().roomForScrollBar);
    if (GetParam().roomForScrollBar)
        EXPECT_EQ(textEnd, gridInside - grid.verticalScrollBar()->width());
    else
        EXPECT_EQ(textEnd, gridInside);
    // The installed-typefaces grid always keeps the scroll bar's room.
    const GridModel &installed = ui(w).grdFonts->Model();
    EXPECT_EQ(installed.ColWidth(0), 225);
    // Example: an installed grid 4000 twips wide with a 16-pixel bar gives 4000 - 225 - 240 = 3535
    // for column 1.
    EXPECT_EQ(installed.ColWidth(1), installed.Width() - 225 - scrollBarTwips());
}

// The last argument names each instance by ColumnCase::name instead of an index.
INSTANTIATE_TEST_SUITE_P(FileCounts, ColumnWidths,
                         ::testing::Values(ColumnCase{"OneFile", 1, false},
                                           ColumnCase{"EightFiles", 8, false},
                                           ColumnCase{"NineFiles", 9, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Clicking column 1 previews the file and clears the status bar. Clicking column 0 only toggles
// the box picture, so the preview stays on Liberation Serif. At the end, only the last previewed
// file's .fot remains.
TEST_F(FontFilesView, ClickingAFileNamePreviewsItAndClickingTheBoxOnlyChecksIt)
{
    const QString fonts = folder(QStringLiteral("fonts"));
    copyFixture(DejaVuSans, fonts, QStringLiteral("a.ttf"));
    copyFixture(LiberationSerif, fonts, QStringLiteral("b.ttf"));
    copyFixture(DejaVuMono, fonts, QStringLiteral("c.ttf"));
    frmMain &w = loadOnFilesTab();
    openFolder(fonts);
    ui(w).lblStatusBar->setText(QStringLiteral(" old message"));

    clickCell(*ui(w).grdFiles, 1, 1);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(drawnAdvances(ui(w).txtDisp->font()), fileAdvances(LiberationSerif));
    EXPECT_EQ(ui(w).lblStatusBar->text(), QString());

    clickCell(*ui(w).grdFiles, 2, 0);
    EXPECT_EQ(ui(w).grdFiles->Model().CellPictureHandle(2, 0), MainWindowProbe::checkedHandle(w));
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Serif"));

    // Moving down with the text column current previews the row reached.
    ui(w).grdFiles->Model().SetCol(1);
    ui(w).grdFiles->setFocus();
    QTest::keyClick(ui(w).grdFiles, Qt::Key_Down);
    EXPECT_EQ(ui(w).grdFiles->Model().Row(), 2);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(fotFilesInAppDir(), QStringList{QStringLiteral("c.fot")});
}

// On a case-sensitive file system these are two files. The row order is not assumed: each row's
// text selects its expected face from the map. Clicking rows 1, 0, 1 shows whether a lookup
// returns the other file.
TEST_F(FontFilesView, NamesThatDifferOnlyInCaseAreDifferentFiles)
{
    const QString fonts = folder(QStringLiteral("cases"));
    copyFixture(DejaVuSans, fonts, QStringLiteral("Font.ttf"));
    copyFixture(LiberationSerif, fonts, QStringLiteral("font.ttf"));
    const QMap<QString, QString> typefaces = {{"Font.ttf", "DejaVu Sans"},
                                              {"font.ttf", "Liberation Serif"}};
    frmMain &w = loadOnFilesTab();
    openFolder(fonts);
    ASSERT_EQ(ui(w).grdFiles->Model().Rows(), 2);

    for (int row : {1, 0, 1}) {
        const QString name = ui(w).grdFiles->Model().CellText(row, 1);
        clickCell(*ui(w).grdFiles, row, 1);
        EXPECT_EQ(ui(w).txtFontName->text(), typefaces.value(name)) << name.toStdString();
        EXPECT_EQ(ui(w).lblFileName->text(), fonts + u'/' + name);
    }
}

// A font file whose name is not UTF-8 is listed, previewed and opened by its
// exact bytes; a link to a device with a font's name is no font file.
TEST_F(FontFilesView, ANameThatIsNotUtf8IsListedAndPreviewedAndADeviceIsNot)
{
    const QString fonts = folder(QStringLiteral("bytes"));
    copyFixture(DejaVuSans, fonts, QStringLiteral("plain.ttf"));
    const QByteArray latin1 = QFile::encodeName(fonts) + "/caf\xe9.ttf";
    // The file is copied under a plain name and then renamed from raw bytes, because QFile::copy
    // takes only QString paths.
    ASSERT_TRUE(QFile::copy(LiberationSerif, QStringLiteral("%1/staging.ttf").arg(fonts)));
    ASSERT_EQ(::rename(QFile::encodeName(fonts + "/staging.ttf").constData(), latin1.constData()), 0);
    // zero.ttf links to a device, so the caption counts 2 rather than 3.
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(fonts + "/zero.ttf").constData()), 0);
    f.setSetting(QStringLiteral("ShowFontCount"), QStringLiteral("True"));
    frmMain &w = loadOnFilesTab();
    openFolder(fonts);

    EXPECT_EQ(w.TabCaption(1), QStringLiteral("TTF files (2)"));
    ASSERT_EQ(ui(w).grdFiles->Model().Rows(), 2);
    // The sort order between the two names is not assumed; the non-UTF-8 row is whichever one is
    // not plain.ttf.
    const int row = displayFileName(ui(w).grdFiles->Model().CellText(0, 1)) == "plain.ttf" ? 1 : 0;
    EXPECT_EQ(displayFileName(ui(w).grdFiles->Model().CellText(row, 1)),
              QString::fromUtf8("caf\uFFFD.ttf"));
    clickCell(*ui(w).grdFiles, row, 1);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Serif"));
    // The label's text maps back through encodeFileName to the exact bytes on disk.
    EXPECT_EQ(encodeFileName(ui(w).lblFileName->text()), latin1);
    EXPECT_EQ(ui(w).lblStatusBar->text(), QString());
}

// Leaving a folder and opening it again rebuilds the grid, so the boxes ticked in rows 0 and 1
// come back unticked.
TEST_F(FontFilesView, ChangingFolderLosesTheCheckMarks)
{
    const QString first = folder(QStringLiteral("first"));
    copyFixture(DejaVuSans, first, QStringLiteral("a.ttf"));
    copyFixture(DejaVuSerif, first, QStringLiteral("b.ttf"));
    const QString second = folder(QStringLiteral("second"));
    copyFixture(LiberationSans, second, QStringLiteral("c.ttf"));
    frmMain &w = loadOnFilesTab();
    openFolder(first);
    clickCell(*ui(w).grdFiles, 0, 0);
    clickCell(*ui(w).grdFiles, 1, 0);

    openFolder(second);
    openFolder(first);

    EXPECT_EQ(ui(w).grdFiles->Model().CellPictureHandle(0, 0), MainWindowProbe::uncheckedHandle(w));
    EXPECT_EQ(ui(w).grdFiles->Model().CellPictureHandle(1, 0), MainWindowProbe::uncheckedHandle(w));
}

// The window opens on the font folder, where the command is disabled. Showing another folder
// enables it, and triggering it returns to the font folder, lists installed.ttf and disables it
// again.
TEST_F(FontFilesView, WindowsFontDirectoryCommandFollowsTheFolderShown)
{
    copyFixture(DejaVuSans, f.fontDir(), QStringLiteral("installed.ttf"));
    const QString other = folder(QStringLiteral("other"));
    copyFixture(LiberationSans, other, QStringLiteral("x.ttf"));
    frmMain &w = loadOnFilesTab();
    const QString fontDir = QDir::cleanPath(f.fontDir());
    ASSERT_EQ(ui(w).dirDirectory->Path(), fontDir);
    EXPECT_FALSE(ui(w).selChangetoFontDir->isEnabled());

    openFolder(other);
    EXPECT_TRUE(ui(w).selChangetoFontDir->isEnabled());

    ui(w).selChangetoFontDir->trigger();
    EXPECT_EQ(ui(w).dirDirectory->Path(), fontDir);
    EXPECT_EQ(gridTexts(*ui(w).grdFiles), QStringList{QStringLiteral("installed.ttf")});
    EXPECT_FALSE(ui(w).selChangetoFontDir->isEnabled());

    // Reaching the font folder through the folder list leaves it enabled.
    openFolder(other);
    openFolder(fontDir);
    EXPECT_TRUE(ui(w).selChangetoFontDir->isEnabled());
}

TEST_F(FontFilesView, EnterInTheFolderListOpensTheHighlightedFolder)
{
    const QString parent = folder(QStringLiteral("parent"));
    const QString child = folder(QStringLiteral("parent/child"));
    copyFixture(DejaVuSerif, child, QStringLiteral("serif.ttf"));
    frmMain &w = loadOnFilesTab();
    openFolder(parent);
    DirListBox &list = *ui(w).dirDirectory;
    list.setFocus();
    // child is parent's only sub-folder, so it is the last row, one below the open folder's chain
    // row.
    const int childRow = static_cast<int>(list.count()) - 1;
    ASSERT_EQ(list.item(childRow)->text(), QStringLiteral("child"));

    // Moving the highlight opens nothing.
    QTest::keyClick(&list, Qt::Key_Down);
    ASSERT_EQ(list.currentRow(), childRow);
    EXPECT_EQ(list.Path(), parent);
    // parent has no font files, so the grid's single row is blank; moving the highlight has not
    // opened child.
    EXPECT_EQ(ui(w).grdFiles->Model().CellText(0, 1), QString());

    // Return opens the highlighted folder, which fills the grid and previews its font.
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(list.Path(), child);
    EXPECT_EQ(gridTexts(*ui(w).grdFiles), QStringList{QStringLiteral("serif.ttf")});
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Serif"));
}

// gone is deleted after its row was highlighted, so Return reaches a missing folder. The failure
// is reported once as "Path not found", and the previous folder, grid, preview and cursor stay as
// they were.
TEST_F(FontFilesView, AFolderThatCannotBeReadIsReportedAndTheViewStays)
{
    const QString parent = folder(QStringLiteral("parent"));
    copyFixture(DejaVuSans, parent, QStringLiteral("a.ttf"));
    folder(QStringLiteral("parent/gone"));
    frmMain &w = loadOnFilesTab();
    openFolder(parent);
    DirListBox &list = *ui(w).dirDirectory;
    list.setFocus();
    list.setCurrentRow(static_cast<int>(list.count()) - 1);
    ASSERT_TRUE(QDir(parent + QStringLiteral("/gone")).removeRecursively());
    // Clearing drops any dialogs raised while loading, so the count below sees only the one caused
    // by Return.
    f.dialogs.clear();

    QTest::keyClick(&list, Qt::Key_Return);

    ASSERT_EQ(f.dialogs.messages(QStringLiteral("Please Note")).size(), 1u);
    EXPECT_EQ(f.dialogs.shown.front().prompt, QStringLiteral("Path not found"));
    EXPECT_EQ(list.Path(), parent);
    EXPECT_EQ(gridTexts(*ui(w).grdFiles), QStringList{QStringLiteral("a.ttf")});
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
}

// A second volume, mounted at a folder of the test.
class Drives : public FontFilesView
{
protected:
    // Setting the drives here, before any test calls loadOnFilesTab, lets the window's drive list
    // show both volumes from the start.
    void SetUp() override
    {
        volume = folder(QStringLiteral("volume"));
        copyFixture(LiberationSerif, volume, QStringLiteral("onvolume.ttf"));
        f.system.drives = {QStringLiteral("/"), volume};
    }

    void chooseDrive(const QString &root)
    {
        DriveListBox &drives = *ui(f.window()).drvDrive;
        // findText gives -1 when root is not listed, which stops the test here. Choosing by index
        // avoids depending on the popup.
        const int index = drives.findText(root);
        ASSERT_GE(index, 0);
        drives.setCurrentIndex(index);
    }

    QString volume;
};

// Choosing the volume opens its root without a dialog. That root is not the font folder, so the
// command is enabled.
TEST_F(Drives, ChoosingADriveOpensItsRootAndFillsTheView)
{
    frmMain &w = loadOnFilesTab();

    chooseDrive(volume);

    EXPECT_EQ(ui(w).drvDrive->Drive(), volume);
    EXPECT_EQ(ui(w).dirDirectory->Path(), volume);
    EXPECT_EQ(gridTexts(*ui(w).grdFiles), QStringList{QStringLiteral("onvolume.ttf")});
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(ui(w).selChangetoFontDir->isEnabled());
    EXPECT_TRUE(f.dialogs.shown.empty());

    // The command goes back to the font folder on the font folder's drive.
    ui(w).selChangetoFontDir->trigger();
    EXPECT_EQ(ui(w).drvDrive->Drive(), QStringLiteral("/"));
    EXPECT_EQ(ui(w).dirDirectory->Path(), QDir::cleanPath(f.fontDir()));
    EXPECT_FALSE(ui(w).selChangetoFontDir->isEnabled());
}

// notReady makes the fake report the volume as unavailable. The choice is reported once with the
// advice for a device that is not ready. During the message the list still shows the volume;
// afterwards it is back on /, and the folder, check marks, preview and count of created font
// resources are unchanged.
TEST_F(Drives, ADriveThatIsNotReadyIsReportedAndTheViewGoesBack)
{
    const QString start = folder(QStringLiteral("start"));
    copyFixture(DejaVuSans, start, QStringLiteral("a.ttf"));
    f.system.notReady.insert(volume);
    copyFixture(LiberationSans, start, QStringLiteral("b.ttf"));
    frmMain &w = loadOnFilesTab();
    openFolder(start);
    clickCell(*ui(w).grdFiles, 1, 0);
    const std::size_t resourcesMade = f.fonts.created.size();
    QString driveDuringMessage;
    // onShow runs while the message is up and records which drive was shown at that moment.
    f.dialogs.onShow = [&](const FakeDialogs::Shown &) {
        driveDuringMessage = ui(w).drvDrive->Drive();
    };

    chooseDrive(volume);

    const auto messages = f.dialogs.messages(QStringLiteral("Please Note"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages.front().prompt.contains(DeviceAdvice));
    EXPECT_EQ(driveDuringMessage, volume);
    EXPECT_EQ(ui(w).drvDrive->Drive(), QStringLiteral("/"));
    EXPECT_EQ(ui(w).dirDirectory->Path(), start);
    // The view is the one left: same files, same check marks, same preview.
    EXPECT_EQ(gridTexts(*ui(w).grdFiles), (QStringList{"a.ttf", "b.ttf"}));
    EXPECT_EQ(ui(w).grdFiles->Model().CellPictureHandle(1, 0), MainWindowProbe::checkedHandle(w));
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(f.fonts.created.size(), resourcesMade);
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
}

// With the keyboard, Down on the closed list chooses the volume and must be undone just like a
// mouse choice. The window has to be active for the key to reach the focused list.
TEST_F(Drives, ADriveThatIsNotReadyChosenWithTheKeyboardGoesBackToo)
{
    f.system.notReady.insert(volume);
    frmMain &w = loadOnFilesTab();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ui(w).drvDrive->setFocus();

    QTest::keyClick(ui(w).drvDrive, Qt::Key_Down);

    const auto messages = f.dialogs.messages(QStringLiteral("Please Note"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages.front().prompt.contains(DeviceAdvice));
    EXPECT_EQ(ui(w).drvDrive->Drive(), QStringLiteral("/"));
    EXPECT_EQ(ui(w).dirDirectory->Path(), QDir::cleanPath(f.fontDir()));
}

// The volume's files are gone and system.drives no longer lists it. Clicking the row that is
// already previewed keeps the preview and shows no dialog.
TEST_F(Drives, AVolumeRemovedWhileShownKeepsThePreviewAndTheListFollowsTheDrives)
{
    frmMain &w = loadOnFilesTab();
    chooseDrive(volume);
    ASSERT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Serif"));
    f.dialogs.clear();

    // The medium goes away: its files with it.
    ASSERT_TRUE(QDir(volume).removeRecursively());
    f.system.drives = {QStringLiteral("/")};
    clickCell(*ui(w).grdFiles, 0, 1);

    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(f.dialogs.shown.empty());

    // The next look at the drive list no longer offers the volume, and the
    // view moves to a drive that is there.
    ui(w).drvDrive->showPopup();
    // Closing the popup without choosing anything. The list then holds only /, selects it and
    // opens its root.
    ui(w).drvDrive->hidePopup();
    EXPECT_EQ(ui(w).drvDrive->count(), 1);
    EXPECT_EQ(ui(w).drvDrive->Drive(), QStringLiteral("/"));
    EXPECT_EQ(ui(w).dirDirectory->Path(), QStringLiteral("/"));
}

// Faces no longer shown are released together once browsing pauses; a
// file previewed after that, and every later one, is drawn in its own
// face and named by its own name.
TEST_F(FontFilesView, FilesPreviewedAfterAPauseAreDrawnInTheirOwnFaces)
{
    // The FreeFont files come from the system font folder, so this test needs them installed.
    const QString freeFont = QStringLiteral("/usr/share/fonts/truetype/freefont/");
    const QStringList sources = {DejaVuSans,
                                 DejaVuSansCondensed,
                                 DejaVuMono,
                                 DejaVuSerif,
                                 freeFont + QStringLiteral("FreeMono.ttf"),
                                 freeFont + QStringLiteral("FreeSans.ttf"),
                                 freeFont + QStringLiteral("FreeSerif.ttf"),
                                 LiberationMono,
                                 LiberationSans,
                                 LiberationSerif};
    const QString fonts = folder(QStringLiteral("ten"));
    for (const QString &source : sources)
        copyFixture(source, fonts, QFileInfo(source).fileName());
    frmMain &w = loadOnFilesTab();
    openFolder(fonts);
    Grid &grid = *ui(w).grdFiles;
    ASSERT_EQ(grid.Model().Rows(), sources.size());

    // Each preview checks the shown path and compares the drawn glyphs with those in the file
    // itself, so a released face that is still used after the pause would fail here.
    const auto preview = [&](int row) {
        const QString name = grid.Model().CellText(row, 1);
        SCOPED_TRACE(name.toStdString());
        clickCell(grid, row, 1);
        EXPECT_EQ(ui(w).lblFileName->text(), fonts + u'/' + name);
        EXPECT_EQ(drawnGlyphs(ui(w).txtDisp->font()), fileGlyphs(fonts + u'/' + name));
    };
    // Row 1 is skipped in the first pass, so that it is first previewed after the pause. Asserting
    // its name pins down which file that is.
    const QString condensed = QFileInfo(DejaVuSansCondensed).fileName();
    ASSERT_EQ(grid.Model().CellText(1, 1), condensed);
    for (int row = 0; row < grid.Model().Rows(); ++row) {
        if (row != 1)
            preview(row);
    }
    // qWait keeps the event loop running, so the window's timers can fire during these two
    // seconds.
    QTest::qWait(2000);
    preview(1);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans Condensed"));

    // A longer session: back up the list, a pause, down again.
    for (int row = grid.Model().Rows() - 1; row >= 0; --row)
        preview(row);
    QTest::qWait(2000);
    for (int row = 0; row < grid.Model().Rows(); ++row)
        preview(row);
}

// bytes is written as b.ttf or only.ttf; name labels the instance.
struct BadFileCase
{
    const char *name;
    QByteArray bytes;
};

// Makes gtest print only the case name in failure messages, not the QByteArray's bytes.
void PrintTo(const BadFileCase &c, std::ostream *out)
{
    *out << c.name;
}

class BadFontFiles : public FontFilesView, public ::testing::WithParamInterface<BadFileCase>
{
};

// A file that cannot be read as a font is still listed by name. Clicking it changes nothing in the
// preview and shows no dialog, and the sample text stays.
TEST_P(BadFontFiles, AreListedAndKeepThePreviousPreview)
{
    const QString fonts = folder(QStringLiteral("fonts"));
    copyFixture(DejaVuSans, fonts, QStringLiteral("a.ttf"));
    writeFixture(fonts, QStringLiteral("b.ttf"), GetParam().bytes);
    frmMain &w = loadOnFilesTab();
    openFolder(fonts);
    ASSERT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans"));
    ui(w).txtDisp->setPlainText(QStringLiteral("sample"));
    // The shown family is saved, so a switch to a fallback family would be caught, and not only a
    // change of the name field.
    const QString shown = ui(w).txtDisp->font().family();

    clickCell(*ui(w).grdFiles, 1, 1);

    EXPECT_EQ(gridTexts(*ui(w).grdFiles), (QStringList{"a.ttf", "b.ttf"}));
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(ui(w).txtDisp->font().family(), shown);
    EXPECT_EQ(drawnAdvances(ui(w).txtDisp->font()), fileAdvances(DejaVuSans));
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), QStringLiteral("sample"));
    EXPECT_TRUE(f.dialogs.shown.empty());
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
}

TEST_P(BadFontFiles, AsTheOnlyFileShowNoTypeface)
{
    const QString fonts = folder(QStringLiteral("bad"));
    writeFixture(fonts, QStringLiteral("only.ttf"), GetParam().bytes);
    frmMain &w = loadOnFilesTab();
    // Cleared first, so an empty name after opening shows that the fill set nothing, whatever
    // loading left there.
    ui(w).txtFontName->clear();

    openFolder(fonts);

    EXPECT_EQ(gridTexts(*ui(w).grdFiles), QStringList{QStringLiteral("only.ttf")});
    EXPECT_TRUE(ui(w).grdFiles->isEnabled());
    EXPECT_EQ(ui(w).txtFontName->text(), QString());
    EXPECT_TRUE(fotFilesInAppDir().isEmpty());
    EXPECT_TRUE(f.dialogs.shown.empty());
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
}

// The first 2000 bytes of DejaVuSans: a real header with the tables cut off. If the file cannot be
// opened, the case becomes an empty file.
QByteArray truncatedDejaVu()
{
    QFile file(DejaVuSans);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(2000);
}

// Instance names come from BadFileCase::name rather than an index.
INSTANTIATE_TEST_SUITE_P(
    Files, BadFontFiles,
    ::testing::Values(BadFileCase{"Empty", QByteArray()},
                      BadFileCase{"Truncated", truncatedDejaVu()},
                      BadFileCase{"PlainText", QByteArray("This is a text file, not a font.\r\n")},
                      // No name table of its own fits in its table directory.
                      BadFileCase{"DirectoryFull", withoutNamesInTableRecords(DejaVuSans, 65535)},
                      // FreeType would read such a face by its CFF's names alone.
                      BadFileCase{"PostscriptOutlinesWithoutFontHeader",
                                  withTableRenamed(readFontFile(NimbusSansOpenType), "head", "hea\x01")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
