// The preview pane of the main window: font files shown through temporary
// font resources, the fitted point size, the size box, the scroll bar and the
// size commands, driven through the window's own controls.
#include "base/twips.h"
#include "catalog/dir_list_box.h"
#include "catalog/fot_reader.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "font_fixtures.h"
#include "grid_clicks.h"
#include "main_window_fixture.h"
#include "modal_dialog.h"
#include "preview/measuring_box.h"
#include "preview/sample_texts.h"
#include "preview/size_scroll_bar.h"
#include "test_environment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace glyphor;
using namespace glyphor::test;

namespace {

// The preview box's height for text and frame, in twips.
constexpr int PreviewHeightTwips = 1875;

// The status text the window paints while it fits a size that is too large; tests match it
// exactly, leading space included.
const QString SizeTooLarge = QStringLiteral(" Size too large; finding maximum size for the font...");

// The height the preview box has for text: inside its frame and margins.
double textRoom(const QPlainTextEdit &box)
{
    // Takes the viewport's height and removes the document margin at top and bottom, e.g. a 125 px
    // viewport with a 4 px margin leaves 117 px for lines.
    return box.viewport()->height() - 2 * box.document()->documentMargin();
}

// A line of the text box: the font's height and its line gap.
double lineHeight(QFont font, int points)
{
    // The font arrives by value, so setting the size here leaves the caller's font as it was.
    font.setPointSize(points);
    const QFontMetricsF metrics(font);
    // A negative leading is clamped to zero so it never shrinks the line below the font's height.
    return metrics.height() + std::max(metrics.leading(), 0.0);
}

// One line at size fits the box; a point more would not (the box rounds
// its layout up by up to two pixels).
void expectLargestFittingSize(const QPlainTextEdit &box, int size)
{
    // The fitted size's line must fit the room outright.
    EXPECT_LE(lineHeight(box.font(), size), textRoom(box)) << size << " pt";
    // The next size only has to overflow once two pixels of rounding are added, e.g. room 117 and
    // a next line of 116 gives 118, which passes.
    EXPECT_GT(lineHeight(box.font(), size + 1) + 2.0, textRoom(box)) << size << " pt";
}

// Records what the status line and the pointer show each time the status
// line is painted.
class StatusPaints : public QObject
{
public:
    // The label and window are held by reference, so both must outlive this recorder; tests create
    // it after the window is loaded.
    StatusPaints(QLabel &label, QWidget &window)
        : m_label(label)
        , m_window(window)
    {
        // Filtering the label's events lets every paint be seen, including those forced while the
        // window is busy fitting.
        label.installEventFilter(this);
    }

    QStringList texts;
    std::vector<Qt::CursorShape> cursors;

protected:
    // Paint events of the label are recorded; any other event or object passes by unrecorded.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_label && event->type() == QEvent::Paint) {
            texts << m_label.text();
            // The window's cursor is taken at paint time, so a test can tell which cursor was up
            // while a given text was drawn.
            cursors.push_back(m_window.cursor().shape());
        }
        // Returning false lets the label still paint itself after the record is taken.
        return false;
    }

private:
    QLabel &m_label;
    QWidget &m_window;
};

class PreviewPane : public ::testing::Test
{
protected:
    // mkpath leaves an existing folder as it is, so a test may call this before loadWithFiles asks
    // for the same folder.
    QString folder(const QString &name)
    {
        QDir(f.scratchDir()).mkpath(name);
        return QDir::cleanPath(f.scratchDir() + name);
    }

    // Loads the window on the font files view of a folder holding files.
    frmMain &loadWithFiles(const QList<QPair<QString, QString>> &files)
    {
        // Each pair is (fixture source, name in the folder); tests take row 0 of the files grid as
        // a.ttf and row 1 as b.ttf.
        fonts = folder(QStringLiteral("fonts"));
        for (const auto &file : files)
            copyFixture(file.first, fonts, file.second);
        // Tab "1" makes the window open on the font files view rather than the installed
        // typefaces.
        f.setSetting(QStringLiteral("Tab"), QStringLiteral("1"));
        frmMain &w = f.load();
        w.show();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void and this one returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        // Pointing the directory box at the folder fills the files grid, and the first file is
        // shown from it.
        ui(w).dirDirectory->SetPath(fonts);
        return w;
    }

    frmMain &window() { return f.window(); }

    // A click on column 1 of the row is what shows that file in the preview.
    void showFile(int row) { clickCell(*ui(window()).grdFiles, row, 1); }

    // Only .fot files directly in the application folder are listed; tests expect it to hold at
    // most the shown file's.
    QStringList fotFilesInAppDir() const
    {
        return QDir(f.appDir()).entryList({QStringLiteral("*.fot")}, QDir::Files);
    }

    // The full path of a .fot in the application folder, the key that f.fonts.added and FaceFamily
    // are looked up by.
    QString resource(const QString &name) const { return f.appDir() + name; }

    MainWindowFixture f;
    QString fonts;
};

TEST_F(PreviewPane, ShowingFilesKeepsExactlyOneResourceAdded)
{
    // Loading shows a.ttf, so its face is in the name box before any click.
    frmMain &w = loadWithFiles({{DejaVuSans, "a.ttf"}, {LiberationSans, "b.ttf"}});
    ASSERT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans"));

    showFile(1);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Sans"));
    // After switching, only b.fot is added and with a count of 1: the earlier file's resource was
    // released, not stacked.
    EXPECT_EQ(f.fonts.added, (QMap<QString, int>{{resource("b.fot"), 1}}));
    EXPECT_EQ(fotFilesInAppDir(), QStringList{QStringLiteral("b.fot")});

    showFile(0);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(f.fonts.added, (QMap<QString, int>{{resource("a.fot"), 1}}));
    EXPECT_EQ(fotFilesInAppDir(), QStringList{QStringLiteral("a.fot")});
    // The probe reads the window's private current file names, which follow the last file shown.
    EXPECT_EQ(MainWindowProbe::CurrentFontFile(w), QStringLiteral("a.ttf"));
    EXPECT_EQ(MainWindowProbe::CurrentFOTFile(w), QStringLiteral("a.fot"));

    // Closing the window releases and deletes it.
    w.close();
    // Closing must remove the last resource and its .fot file, leaving both empty.
    EXPECT_TRUE(f.fonts.added.isEmpty());
    EXPECT_TRUE(fotFilesInAppDir().isEmpty());
}

// typeface is what the name box shows; family is what txtTemp holds for the same file.
struct StyleCase
{
    const char *name;
    QString source;
    QString typeface;
    QString family;
    bool bold;
    bool italic;
};

class FontFileStyles : public PreviewPane, public ::testing::WithParamInterface<StyleCase>
{
};

TEST_P(FontFileStyles, ShowTheTypefaceInItsFamilyAndStyle)
{
    const StyleCase &c = GetParam();
    // A monospaced first file makes the preview start in a face other than the tested one.
    frmMain &w = loadWithFiles({{DejaVuMono, "a.ttf"}, {c.source, "b.ttf"}});

    showFile(1);

    EXPECT_EQ(ui(w).txtFontName->text(), c.typeface);
    EXPECT_EQ(MainWindowProbe::txtTemp(w), c.family);
    // Drawn in the file's own face, not in another of its family.
    EXPECT_EQ(ui(w).txtDisp->font().family(), f.fonts.FaceFamily(resource("b.fot")));
    // Comparing glyph advances proves the very face was drawn, not a sibling of the family with
    // the same name.
    EXPECT_EQ(drawnAdvances(ui(w).txtDisp->font()), fileAdvances(c.source));
    EXPECT_EQ(ui(w).txtDisp->font().bold(), c.bold);
    EXPECT_EQ(ui(w).txtDisp->font().italic(), c.italic);
    // A freshly loaded window has size 12 in both the size box and the preview.
    EXPECT_EQ(ui(w).txtFontSize->text(), QStringLiteral("12"));
    EXPECT_EQ(ui(w).txtDisp->font().pointSizeF(), 12.0);
    EXPECT_EQ(ui(w).lblFileName->text(), fonts + QStringLiteral("/b.ttf"));
}

// The lambda names each instance after its case, e.g.
// Files/FontFileStyles.ShowTheTypefaceInItsFamilyAndStyle/Bold.
INSTANTIATE_TEST_SUITE_P(
    Files, FontFileStyles,
    ::testing::Values(
        StyleCase{"Regular", LiberationSans, "Liberation Sans", "Liberation Sans", false, false},
        StyleCase{"Bold", DejaVuSansBold, "DejaVu Sans Bold", "DejaVu Sans", true, false},
        StyleCase{"Italic", LiberationSerifItalic, "Liberation Serif Italic", "Liberation Serif",
                  false, true},
        StyleCase{"BoldItalic", DejaVuSerifBoldItalic, "DejaVu Serif Bold Italic", "DejaVu Serif",
                  true, true}),
    [](const auto &info) { return std::string(info.param.name); });

// Each file is fitted in the style the preview had before it, the previous
// file's: asked for 99 points, one file after another of other styles gets
// the size and box height the measuring box gives for its face in the
// previous style, and is then shown in its own style.
TEST_F(PreviewPane, EachFileIsFittedInThePreviousFilesStyle)
{
    struct Shown
    {
        const char *file;
        QString source;
        bool bold;
        bool italic;
    };
    // The four files cycle through bold, italic, regular and bold italic so each one follows a
    // different style.
    const std::vector<Shown> files = {{"a.ttf", DejaVuSansBold, true, false},
                                      {"b.ttf", LiberationSerifItalic, false, true},
                                      {"c.ttf", DejaVuSans, false, false},
                                      {"d.ttf", DejaVuSerifBoldItalic, true, true}};
    QList<QPair<QString, QString>> copies;
    for (const Shown &file : files)
        copies.append({file.source, QString::fromLatin1(file.file)});
    frmMain &w = loadWithFiles(copies);
    // Ends on the first file again: bold after bold italic.
    for (const int row : {0, 1, 2, 3, 0}) {
        SCOPED_TRACE(files[row].file);
        // Captured before the click, since the fitting uses the style the preview has before the
        // new file is shown.
        const bool previousBold = ui(w).txtDisp->font().bold();
        const bool previousItalic = ui(w).txtDisp->font().italic();
        // Setting the box to 99 makes the click fit the file from 99 points down.
        ui(w).txtFontSize->setText(QStringLiteral("99"));

        showFile(row);

        MeasuringBox box;
        // The measure gets the preview's own text so both lay out the same lines.
        box.Text = ui(w).txtDisp->toPlainText();
        // ResourceFileName maps the .ttf name to its .fot resource, whose registered family the
        // preview uses.
        box.SetFontName(f.fonts.FaceFamily(resource(ResourceFileName(QString::fromLatin1(files[row].file)))));
        box.SetFontBold(previousBold);
        box.SetFontItalic(previousItalic);
        box.SetFontSize(99);
        // Guards that 99 really overflows, otherwise no fitting would happen and the checks below
        // would prove nothing.
        ASSERT_GT(box.Height(), PreviewHeightTwips);
        const int fitted = FitPointSize(box, 99, PreviewHeightTwips);
        EXPECT_EQ(ui(w).txtFontSize->text(), QString::number(fitted));
        EXPECT_EQ(ui(w).txtDisp->font().pointSizeF(), fitted);
        // The box height is converted from twips at the window's vertical DPI, the same conversion
        // the window uses.
        EXPECT_EQ(ui(w).txtDisp->height(), TwipsToPixels(box.Height(), w.logicalDpiY()));
        EXPECT_EQ(ui(w).txtDisp->font().family(), box.FontName());
        // Fitted in the previous style but drawn in the file's own style.
        EXPECT_EQ(ui(w).txtDisp->font().bold(), files[row].bold);
        EXPECT_EQ(ui(w).txtDisp->font().italic(), files[row].italic);
        expectLargestFittingSize(*ui(w).txtDisp, fitted);
    }
}

// Light, Condensed and Bold files of one family, with the family itself
// installed: each is drawn in its own face, in either order.
TEST_F(PreviewPane, FilesOfOneFamilyAreEachShownInTheirOwnFace)
{
    // Extra Light, Condensed and Condensed Bold share the DejaVu Sans family name with the regular
    // file.
    const QStringList sources = {DejaVuSans, DejaVuSansExtraLight,
                                 DejaVuSansCondensed,
                                 DejaVuDir + QStringLiteral("DejaVuSansCondensed-Bold.ttf")};
    frmMain &w = loadWithFiles({{sources[0], "a.ttf"}, {sources[1], "b.ttf"}, {sources[2], "c.ttf"},
                                {sources[3], "d.ttf"}});
    // One slot per file, filled with the advances drawn when that row was shown.
    std::vector<std::vector<qreal>> shown(size_t(sources.size()));
    // This order shows each face both after and before others of the family, so no face can linger
    // from the previous click.
    for (const int row : {1, 2, 3, 2, 1, 0, 3}) {
        SCOPED_TRACE(sources.at(row).toStdString());
        showFile(row);
        // txtTemp holds the family name shared by all four files.
        EXPECT_EQ(MainWindowProbe::txtTemp(w), QStringLiteral("DejaVu Sans"));
        shown[size_t(row)] = drawnAdvances(ui(w).txtDisp->font());
        EXPECT_EQ(shown[size_t(row)], fileAdvances(sources.at(row)));
    }
    // Every pair of the four faces must draw different advances, or the per-file checks could pass
    // on one face.
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_NE(shown[i], shown[j]);
    }
}

TEST_F(PreviewPane, AFileThatIsNotAFontKeepsThePreviousTypefaceAndStyle)
{
    // The non-font file is written before loadWithFiles; folder() reuses the existing directory.
    writeFixture(folder(QStringLiteral("fonts")), QStringLiteral("b.ttf"), "plain text, not a font");
    frmMain &w = loadWithFiles({{DejaVuSansBold, "a.ttf"}});
    ASSERT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans Bold"));
    // Custom text is set to prove the bad file does not replace the preview's text.
    ui(w).txtDisp->setPlainText(QStringLiteral("keep me"));
    const QString shown = ui(w).txtDisp->font().family();

    showFile(1);

    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans Bold"));
    EXPECT_EQ(ui(w).txtDisp->font().family(), shown);
    EXPECT_EQ(drawnAdvances(ui(w).txtDisp->font()), fileAdvances(DejaVuSansBold));
    EXPECT_TRUE(ui(w).txtDisp->font().bold());
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), QStringLiteral("keep me"));
    // A file that is not a font opens no dialog.
    EXPECT_TRUE(f.dialogs.shown.empty());
    // No .fot remains, so the earlier a.fot was released even though its face is still drawn.
    EXPECT_TRUE(fotFilesInAppDir().isEmpty());

    // The next real font is shown as usual.
    showFile(0);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans Bold"));
    EXPECT_EQ(fotFilesInAppDir(), QStringList{QStringLiteral("a.fot")});
    // Showing a.ttf again adds its resource once more, with a count of exactly 1.
    EXPECT_EQ(f.fonts.added.value(resource("a.fot")), 1);
}

TEST_F(PreviewPane, NinetyNinePointsFitsTheLargestSizeWhoseLineFits)
{
    frmMain &w = loadWithFiles({{DejaVuSans, "a.ttf"}});
    // The recorder is in place before the action, so paints during the fitting are caught.
    StatusPaints paints(*ui(w).lblStatusBar, w);

    // The minimum end of this scroll bar is 99, so this asks for 99 points.
    ui(w).vscSize->triggerAction(QAbstractSlider::SliderToMinimum);

    // The too-large text must have been painted at least once, while the wait cursor was up.
    ASSERT_TRUE(paints.texts.contains(SizeTooLarge));
    EXPECT_EQ(paints.cursors.at(paints.texts.indexOf(SizeTooLarge)), Qt::WaitCursor);
    // After fitting, the status line is empty and the cursor is the arrow again.
    EXPECT_EQ(ui(w).lblStatusBar->text(), QString());
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
    const int fitted = ui(w).txtFontSize->text().toInt();
    // The scroll bar is moved to the fitted size, not left at 99.
    EXPECT_EQ(ui(w).vscSize->Size(), fitted);
    EXPECT_EQ(ui(w).txtDisp->font().pointSizeF(), fitted);
    EXPECT_EQ(ui(w).txtDisp->font().family(), f.fonts.FaceFamily(resource("a.fot")));
    // One line fits into the preview box, and one point more would not.
    expectLargestFittingSize(*ui(w).txtDisp, fitted);
}

TEST_F(PreviewPane, TheScrollBarRunsFromNinetyNineAtTheTopToOneAtTheBottom)
{
    frmMain &w = loadWithFiles({{LiberationSans, "a.ttf"}});
    // Min is the top end at 99 and Max the bottom at 1: the bar runs backwards against the size.
    EXPECT_EQ(SizeScrollBar::Min, 99);
    EXPECT_EQ(SizeScrollBar::Max, 1);
    ASSERT_EQ(ui(w).vscSize->Size(), 12);

    // A step toward the minimum end raises the size, 12 to 13.
    ui(w).vscSize->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(ui(w).vscSize->Size(), 13);
    EXPECT_EQ(ui(w).txtFontSize->text(), QStringLiteral("13"));
    EXPECT_EQ(ui(w).txtDisp->font().pointSizeF(), 13.0);

    // The maximum end is size 1, shown in all three places.
    ui(w).vscSize->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(ui(w).vscSize->Size(), 1);
    EXPECT_EQ(ui(w).txtFontSize->text(), QStringLiteral("1"));
    EXPECT_EQ(ui(w).txtDisp->font().pointSizeF(), 1.0);
}

struct StepCase
{
    const char *name;
    // start is the scroll bar's size before the command; increase picks the increase command over
    // decrease.
    int start;
    bool increase;
    int expected;
};

class SizeCommands : public PreviewPane, public ::testing::WithParamInterface<StepCase>
{
};

TEST_P(SizeCommands, StepTheScrollBarWithinItsEnds)
{
    frmMain &w = loadWithFiles({{DejaVuMono, "a.ttf"}});
    // SetSize is read back and compared to the case start, proving the case really started there.
    ui(w).vscSize->SetSize(GetParam().start);
    const int start = ui(w).vscSize->Size();

    (GetParam().increase ? ui(w).selIncreaseSize : ui(w).selDecreaseSize)->trigger();

    EXPECT_EQ(start, GetParam().start);
    EXPECT_EQ(ui(w).vscSize->Size(), GetParam().expected);
    EXPECT_EQ(ui(w).txtFontSize->text(), QString::number(GetParam().expected));
}

// DecreaseAtOne stays at 1 because 1 is the bottom end; IncreaseFrom40 reaches 41, which fits the
// mono face.
INSTANTIATE_TEST_SUITE_P(Commands, SizeCommands,
                         ::testing::Values(StepCase{"IncreaseFrom12", 12, true, 13},
                                           StepCase{"DecreaseFrom12", 12, false, 11},
                                           StepCase{"DecreaseAtOne", 1, false, 1},
                                           StepCase{"IncreaseFrom40", 40, true, 41}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PreviewPane, IncreaseAtTheLargestFittingSizeStaysThere)
{
    frmMain &w = loadWithFiles({{DejaVuSans, "a.ttf"}});
    // Moving to 99 leaves the bar at the largest fitting size, below 99.
    ui(w).vscSize->triggerAction(QAbstractSlider::SliderToMinimum);
    const int fitted = ui(w).vscSize->Size();
    ASSERT_LT(fitted, 99);

    // Raising from there finds no larger fitting size, so the size stays.
    ui(w).selIncreaseSize->trigger();

    EXPECT_EQ(ui(w).vscSize->Size(), fitted);
    EXPECT_EQ(ui(w).txtFontSize->text(), QString::number(fitted));
}

// The size box, typed into as a person types.
class SizeBox : public PreviewPane
{
protected:
    void SetUp() override
    {
        frmMain &w = loadWithFiles({{LiberationSans, "a.ttf"}});
        // The window must be active so the typed keys and Tab reach the size box.
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    void type(const QString &text)
    {
        QLineEdit &box = *ui(window()).txtFontSize;
        // Focus comes by Tab reason, as a person tabbing in would give it.
        box.setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(box.hasFocus());
        // Select all then Delete empties the box before typing, so no earlier text mixes in.
        box.selectAll();
        QTest::keyClick(&box, Qt::Key_Delete);
        QTest::keyClicks(&box, text);
        // Checks every key was accepted, so a case's text really is what the box holds.
        ASSERT_EQ(box.text(), text);
    }

    void leave()
    {
        // Tab moves focus out, which is what runs the box's leaving handling.
        QTest::keyClick(ui(window()).txtFontSize, Qt::Key_Tab);
        ASSERT_FALSE(ui(window()).txtFontSize->hasFocus());
    }
};

struct SizeTextCase
{
    const char *name;
    QString typed;
    // Leaving shows this text in the size box and draws the preview at points.
    QString shown; // the size box after leaving it
    double points; // the preview's size after leaving
};

class SizeTexts : public SizeBox, public ::testing::WithParamInterface<SizeTextCase>
{
};

TEST_P(SizeTexts, LeavingTheBoxShowsTheSizeAndKeepsTheScrollBar)
{
    frmMain &w = window();
    type(GetParam().typed);

    leave();

    EXPECT_EQ(ui(w).txtFontSize->text(), GetParam().shown);
    EXPECT_EQ(ui(w).txtDisp->font().pointSizeF(), GetParam().points);
    // Leaving sets the preview only; the scroll bar keeps its 12 for every case.
    EXPECT_EQ(ui(w).vscSize->Size(), 12);
    EXPECT_TRUE(f.dialogs.shown.empty());
}

// ".4" gives 1 and "2." gives 2; "-3", "ab", "0" and "" show 12, the size the scroll bar still
// holds.
INSTANTIATE_TEST_SUITE_P(Texts, SizeTexts,
                         ::testing::Values(SizeTextCase{"Forty", "40", "40", 40},
                                           SizeTextCase{"PointFour", ".4", "1", 1},
                                           SizeTextCase{"Negative", "-3", "12", 12},
                                           SizeTextCase{"Letters", "ab", "12", 12},
                                           SizeTextCase{"Zero", "0", "12", 12},
                                           SizeTextCase{"Empty", "", "12", 12},
                                           SizeTextCase{"TrailingPoint", "2.", "2", 2}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SizeBox, LeavingWithFortyThenCtrlRStepsFromTheScrollBar)
{
    frmMain &w = window();
    type(QStringLiteral("40"));
    leave();
    ASSERT_EQ(ui(w).txtDisp->font().pointSizeF(), 40.0);

    // The key goes to whichever widget took focus after leaving; Ctrl+R steps from the scroll
    // bar's 12, not from the 40 shown.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);

    EXPECT_EQ(ui(w).vscSize->Size(), 13);
    EXPECT_EQ(ui(w).txtFontSize->text(), QStringLiteral("13"));
    EXPECT_EQ(ui(w).txtDisp->font().pointSizeF(), 13.0);
}

struct EnterCase
{
    const char *name;
    QString typed;
    int scrollBar; // after Enter
    QString shown;
};

class EnterInSizeBox : public SizeBox, public ::testing::WithParamInterface<EnterCase>
{
};

TEST_P(EnterInSizeBox, FitsTheSizeMovesTheScrollBarAndSelectsTheText)
{
    frmMain &w = window();
    type(GetParam().typed);

    // Unlike leaving, Enter also moves the scroll bar and keeps the box focused.
    QTest::keyClick(ui(w).txtFontSize, Qt::Key_Return);

    EXPECT_EQ(ui(w).txtFontSize->text(), GetParam().shown);
    EXPECT_EQ(ui(w).vscSize->Size(), GetParam().scrollBar);
    EXPECT_EQ(ui(w).txtDisp->font().pointSizeF(), GetParam().scrollBar);
    // Enter selects the whole shown text so the next typing replaces it.
    EXPECT_EQ(ui(w).txtFontSize->selectedText(), GetParam().shown);
    EXPECT_TRUE(ui(w).txtFontSize->hasFocus());
    EXPECT_TRUE(f.dialogs.shown.empty());
}

// ".4" becomes 1 and "-3" falls back to 12, both in the box and on the scroll bar.
INSTANTIATE_TEST_SUITE_P(Texts, EnterInSizeBox,
                         ::testing::Values(EnterCase{"Forty", "40", 40, "40"},
                                           EnterCase{"PointFour", ".4", 1, "1"},
                                           EnterCase{"Negative", "-3", 12, "12"},
                                           EnterCase{"Five", "5", 5, "5"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SizeBox, EnterWithNinetyNineFitsTheLargestSize)
{
    frmMain &w = window();
    // 99 is more than the preview box can hold for Liberation Sans, so Enter must fit it down.
    type(QStringLiteral("99"));

    QTest::keyClick(ui(w).txtFontSize, Qt::Key_Return);

    const int fitted = ui(w).txtFontSize->text().toInt();
    EXPECT_LT(fitted, 99);
    EXPECT_EQ(ui(w).vscSize->Size(), fitted);
    EXPECT_EQ(ui(w).txtDisp->font().pointSizeF(), fitted);
    expectLargestFittingSize(*ui(w).txtDisp, fitted);
}

TEST_F(SizeBox, EnterWithLettersDoesNothingUntilTheBoxIsLeft)
{
    frmMain &w = window();
    type(QStringLiteral("ab"));

    // Enter with no number leaves the text as typed and the scroll bar at 12.
    QTest::keyClick(ui(w).txtFontSize, Qt::Key_Return);
    EXPECT_EQ(ui(w).txtFontSize->text(), QStringLiteral("ab"));
    EXPECT_EQ(ui(w).vscSize->Size(), 12);

    // Only leaving puts the size back, showing 12.
    leave();
    EXPECT_EQ(ui(w).txtFontSize->text(), QStringLiteral("12"));
}

TEST_F(PreviewPane, DispfontShowsEachFontFilesOwnNameButNotForInstalledTypefaces)
{
    // The /dispfont switch on the command line makes the preview show each file's own family name
    // as its text.
    f.globals.CommandLine = QStringLiteral("-x /dispfont");
    // The installed typefaces view lists these two names.
    f.fonts.screenFonts = {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Sans")};
    frmMain &w = loadWithFiles({{DejaVuSans, "a.ttf"}, {LiberationSerifItalic, "b.ttf"}});
    ui(w).txtDisp->setPlainText(QStringLiteral("sample"));

    showFile(1);
    // The preview text becomes the family of the shown file, not the sample.
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), QStringLiteral("Liberation Serif"));
    showFile(0);
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), QStringLiteral("DejaVu Sans"));

    w.SetTab(0);
    ui(w).txtDisp->setPlainText(QStringLiteral("sample"));
    // On the installed view the text stays "sample" even with /dispfont.
    clickCell(*ui(w).grdFonts, 1, 1);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), QStringLiteral("sample"));
}

// Back on the installed view after a font file, the size box's Enter fits and
// draws the typeface the name box names, not the file's face.
TEST_F(PreviewPane, AfterAFileEveryFittingDrawsTheTypefaceTheNameBoxNames)
{
    f.fonts.screenFonts = {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Sans")};
    frmMain &w = loadWithFiles({{DejaVuSerifBoldItalic, "a.ttf"}});
    // A typeface shown, then a file, then back to the typefaces.
    w.SetTab(0);
    // A typeface is shown first, so the name box holds an installed name when the file view is
    // left.
    clickCell(*ui(w).grdFonts, 0, 1);
    w.SetTab(1);
    showFile(0);
    // Confirms the file's face was really drawn before going back.
    ASSERT_EQ(drawnAdvances(ui(w).txtDisp->font()), fileAdvances(DejaVuSerifBoldItalic));

    w.SetTab(0);
    // Back on the typefaces view the name box names the installed typeface again.
    ASSERT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans Mono"));
    QLineEdit &size = *ui(w).txtFontSize;
    size.setFocus();
    size.selectAll();
    QTest::keyClicks(&size, QStringLiteral("20"));
    QTest::keyClick(&size, Qt::Key_Return);

    EXPECT_EQ(ui(w).txtDisp->font().pointSizeF(), 20.0);
    EXPECT_EQ(ui(w).txtDisp->font().family(), QStringLiteral("DejaVu Sans Mono"));
    // The fitting after Enter draws the mono typeface from the name box, not the file's face.
    EXPECT_EQ(drawnAdvances(ui(w).txtDisp->font()), fileAdvances(DejaVuMono));

    // Ctrl+R refits too and must also keep the installed face.
    QTest::keyClick(&size, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(drawnAdvances(ui(w).txtDisp->font()), fileAdvances(DejaVuMono));
}

TEST_F(PreviewPane, WithoutDispfontTheSampleTextStays)
{
    frmMain &w = loadWithFiles({{DejaVuSans, "a.ttf"}, {LiberationSerifItalic, "b.ttf"}});
    ui(w).txtDisp->setPlainText(QStringLiteral("sample"));

    showFile(1);

    // Without /dispfont showing a file keeps the preview's text.
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), QStringLiteral("sample"));
}

TEST_F(PreviewPane, UseThisFontIsDisabledWhileBrowsingTheFontFolder)
{
    // Files go straight into the font folder, which the window opens on with no SetPath call.
    copyFixture(DejaVuSans, f.fontDir(), QStringLiteral("a.ttf"));
    copyFixture(LiberationSans, f.fontDir(), QStringLiteral("b.ttf"));
    f.setSetting(QStringLiteral("Tab"), QStringLiteral("1"));
    frmMain &w = f.load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans"));
    // Use This Font is off for the first file shown from the font folder.
    EXPECT_FALSE(ui(w).selAddFontToWindows->isEnabled());

    showFile(1);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("Liberation Sans"));
    // Still off after showing another file there.
    EXPECT_FALSE(ui(w).selAddFontToWindows->isEnabled());
}

struct UseThisFontCase
{
    const char *name;
    QString second;       // the font of the second file, b.ttf
    // inFontDir puts a mono b.ttf in the font folder before loading.
    bool inFontDir;       // whether the font folder holds a b.ttf
    bool expectedEnabled; // after showing b.ttf
};

class UseThisFont : public PreviewPane, public ::testing::WithParamInterface<UseThisFontCase>
{
};

TEST_P(UseThisFont, FollowsTheNameChangeElseTheFileInTheFontFolder)
{
    if (GetParam().inFontDir)
        copyFixture(DejaVuMono, f.fontDir(), QStringLiteral("b.ttf"));
    frmMain &w = loadWithFiles({{DejaVuSans, "a.ttf"}, {GetParam().second, "b.ttf"}});
    // The first file shown from the scratch folder enables the command.
    ASSERT_TRUE(ui(w).selAddFontToWindows->isEnabled());

    showFile(1);

    EXPECT_EQ(ui(w).selAddFontToWindows->isEnabled(), GetParam().expectedEnabled);
}

// Only the same family name with a b.ttf already in the font folder disables the command; any new
// name keeps it on.
INSTANTIATE_TEST_SUITE_P(
    Cases, UseThisFont,
    ::testing::Values(
        UseThisFontCase{"NewNameNotInFontFolder", LiberationSans, false, true},
        UseThisFontCase{"NewNameAlsoInFontFolder", LiberationSans, true, true},
        UseThisFontCase{"SameNameNotInFontFolder", DejaVuSans, false, true},
        UseThisFontCase{"SameNameAlsoInFontFolder", DejaVuSans, true, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PreviewPane, UseThisFontIsDisabledOnTheInstalledTypefacesView)
{
    f.fonts.screenFonts = {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Sans")};
    frmMain &w = loadWithFiles({{DejaVuSans, "a.ttf"}});
    ASSERT_TRUE(ui(w).selAddFontToWindows->isEnabled());

    w.SetTab(0);
    // Showing an installed typeface turns the command off.
    clickCell(*ui(w).grdFonts, 1, 1);

    EXPECT_FALSE(ui(w).selAddFontToWindows->isEnabled());
}

TEST_F(PreviewPane, TheFirstFileOfAFolderIsShownWithTheAllCharactersTextWhenNoTextWasSeen)
{
    frmMain &w = loadWithFiles({{DejaVuSans, "a.ttf"}});
    // Both the preview and the saved sample text are emptied, so there is no text to go back to.
    ui(w).txtDisp->clear();
    f.globals.SavedSampleText.clear();

    showFile(0);

    // With nothing seen, the first file is shown with the all-characters text.
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), AllCharactersText);
}

// The "Sample &Text" menu: the built-in texts and the custom texts of text.txt.
class SampleTextMenu : public PreviewPane
{
protected:
    void SetUp() override
    {
        // Three quoted title,text records split by CRLF; the third text holds a quoted line break,
        // and two titles differ only in case.
        writeFixture(f.appDir(), QStringLiteral("text.txt"),
                     "\"Greek\",\"alpha\"\r\n\"greek\",\"lower case\"\r\n"
                     "\"Greek\",\"beta\r\ngamma\"\r\n");
        loadWithFiles({{DejaVuSans, "a.ttf"}});
        // Typed text the menu commands should replace.
        ui(window()).txtDisp->setPlainText(QStringLiteral("typed"));
    }

    // selDesc has five entries here; index 1 is a separator and the custom titles start at index
    // 2.
    QAction *customItem(int index) { return MainWindowProbe::selDesc(window()).at(static_cast<std::size_t>(index)); }
};

TEST_F(SampleTextMenu, BuiltInTextsReplaceWhatWasTyped)
{
    frmMain &w = window();
    ui(w).selTheQuick->trigger();
    // Each built-in text replaces the typed one.
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), QStringLiteral("The quick brown fox jumped over the lazy dog."));
    ui(w).selShowAllChars->trigger();
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), AllCharactersText);
}

TEST_F(SampleTextMenu, ACustomTitleShowsTheTextOfItsLastRecord)
{
    frmMain &w = window();
    ASSERT_EQ(MainWindowProbe::selDesc(w).size(), 5u);
    EXPECT_TRUE(customItem(1)->isSeparator());
    EXPECT_EQ(customItem(2)->text(), QStringLiteral("Greek"));
    // Titles are kept case-sensitively, so "greek" is its own item.
    EXPECT_EQ(customItem(3)->text(), QStringLiteral("greek"));

    // The "Greek" item shows the last Greek record's text, and the quoted CRLF arrives as one
    // newline.
    customItem(2)->trigger();
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), QStringLiteral("beta\ngamma"));
    customItem(3)->trigger();
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), QStringLiteral("lower case"));
}

TEST_F(SampleTextMenu, ACustomTitleWhoseFileIsGoneLeavesTheText)
{
    frmMain &w = window();
    // The file is deleted after the menu was built from it.
    ASSERT_TRUE(QFile::remove(f.appDir() + QStringLiteral("text.txt")));

    // Triggering a title whose file is gone changes no text and raises no dialog.
    customItem(2)->trigger();

    EXPECT_EQ(ui(w).txtDisp->toPlainText(), QStringLiteral("typed"));
    EXPECT_TRUE(f.dialogs.shown.empty());
}

// The pattern of every dialog the window opens: the menu command runs the
// modal dialog, the test drives it from inside its event loop, and the menu
// is rebuilt from what the dialog reports when it closes.
TEST_F(SampleTextMenu, TheSampleTextDialogRebuildsTheCustomTitlesWhenItCloses)
{
    frmMain &w = window();
    // The handler runs once the next modal dialog opens, inside its event loop; an ASSERT failing
    // in it only leaves the lambda.
    const auto driven = driveNextModalDialog([](QDialog &dialog) {
        ASSERT_EQ(dialog.objectName(), QStringLiteral("frmText"));
        ASSERT_TRUE(dialog.isModal());
        dialog.findChild<QLineEdit *>(QStringLiteral("txtDesc"))->setText(QStringLiteral("Latin"));
        dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtURL"))
            ->setPlainText(QStringLiteral("lorem"));
        // Adds a Latin record with the text lorem.
        dialog.findChild<QPushButton *>(QStringLiteral("cmdAdd"))->click();
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("lstDesc"));
        // Matching case-sensitively picks only the lower-case title, not the two "Greek" ones.
        const auto lower = list->findItems(QStringLiteral("greek"), Qt::MatchCaseSensitive);
        ASSERT_EQ(lower.size(), 1);
        list->setCurrentItem(lower.front());
        dialog.findChild<QPushButton *>(QStringLiteral("cmdRemove"))->click();
        // Closing returns from the modal loop, and the window rebuilds its menu from what the
        // dialog reports.
        dialog.findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
    });

    ui(w).selARCST->trigger();

    // driven turns true only if the handler ran to its end, so a dialog never opened fails here.
    ASSERT_TRUE(*driven);
    ASSERT_EQ(MainWindowProbe::selDesc(w).size(), 5u);
    EXPECT_TRUE(customItem(1)->isSeparator());
    EXPECT_EQ(customItem(2)->text(), QStringLiteral("Greek"));
    // With the lower-case title removed, the two Greek records remain ahead of the new Latin one.
    EXPECT_EQ(customItem(3)->text(), QStringLiteral("Greek"));
    EXPECT_EQ(customItem(4)->text(), QStringLiteral("Latin"));
    customItem(4)->trigger();
    // The new title shows the text entered in the dialog.
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), QStringLiteral("lorem"));
    EXPECT_TRUE(f.dialogs.shown.empty());
}

} // namespace
