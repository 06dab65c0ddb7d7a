/*
 * Drives a shown Grid through its GridModel and a CheckedListBox bound to that model, checking
 * what the view draws and which signals it raises. The GridWidget fixture records each Click,
 * DblClick, KeyDown and KeyUp with the model's current row and column at the moment the signal
 * fires, so tests can tell whether the cell moved before or after it. Sizes are in twips, 15 to a
 * pixel at the 96 dpi the tests assert. VbKeyCode and VbShiftMask are checked by tables.
 * CatalogGrid rebuilds the catalog's file list size to check scroll bars and column widths.
 */
#include "base/key_codes.h"
#include "catalog/check_pictures.h"
#include "catalog/checked_list_box.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "dark_palette.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTabWidget>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace glyphor;

namespace {

// One recorded signal: its name, the model's current cell when it fired, and for key signals the
// code and shift mask the handler received.
struct Event
{
    QString name;
    int row;
    int col;
    int keyCode = 0;
    int shift = 0;
};

// A shown grid of 200 x 120 pixels with a checked list of items on it and
// every event recorded with the model's current cell at that moment.
class GridWidget : public ::testing::Test
{
protected:
    // The grid is shown and exposed first, so visualRect, grabs and mouse clicks work on real
    // geometry. The list is bound to grid->Model() before any test adds items, and the pictures
    // let CellPictureHandle tell checked rows from unchecked ones.
    void SetUp() override
    {
        grid = std::make_unique<Grid>();
        grid->setObjectName(QStringLiteral("grdFonts"));
        grid->resize(200, 120);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        list.SetBaseControl(grid->Model());
        list.SetCheckedPicture(checkedImage);
        list.SetUnCheckedPicture(uncheckedImage);
        QObject::connect(grid.get(), &Grid::Click, grid.get(), [this] { record(QStringLiteral("Click")); });
        QObject::connect(grid.get(), &Grid::DblClick, grid.get(), [this] { record(QStringLiteral("DblClick")); });
        // KeyCode and Shift arrive by reference. This handler records them and then zeroes KeyCode
        // when swallowKeys is set, which stops the grid from acting on the key.
        QObject::connect(grid.get(), &Grid::KeyDown, grid.get(), [this](int &KeyCode, int &Shift) {
            record(QStringLiteral("KeyDown"), KeyCode, Shift);
            if (swallowKeys)
                KeyCode = 0;
        });
        QObject::connect(grid.get(), &Grid::KeyUp, grid.get(), [this](int &KeyCode, int &Shift) {
            record(QStringLiteral("KeyUp"), KeyCode, Shift);
        });
    }

    void fill(int items)
    {
        for (int i = 0; i < items; ++i)
            list.AddITem(QStringLiteral("Font %1").arg(i));
    }

    // Reads Row and Col at signal time, not after the event completes, which is what the ordering
    // tests compare.
    void record(const QString &name, int keyCode = 0, int shift = 0)
    {
        events.push_back({name, grid->Model().Row(), grid->Model().Col(), keyCode, shift});
    }

    // Cell centre in viewport coordinates, the point the QTest mouse calls on grid->viewport()
    // expect.
    QPoint centreOf(int row, int col) const
    {
        return grid->visualRect(grid->model()->index(row, col)).center();
    }

    GridModel &model() const { return grid->Model(); }

    std::unique_ptr<Grid> grid;
    CheckedListBox list;
    QImage checkedImage = MakeCheckedPicture();
    QImage uncheckedImage = MakeUncheckedPicture();
    std::vector<Event> events;
    bool swallowKeys = false;
};

} // namespace

TEST_F(GridWidget, ShowsItsModelWithoutHeaders)
{
    EXPECT_EQ(grid->model(), &grid->Model());
    EXPECT_EQ(grid->Model().parent(), grid.get());
    EXPECT_FALSE(grid->horizontalHeader()->isVisible());
    EXPECT_FALSE(grid->verticalHeader()->isVisible());
    EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// Widths are model twips divided by 15. Column 0 is 225 twips, or 15 px. Column 1 fills the
// 3000-twip width less 420 twips, giving 2580 / 15 = 172 px, and setting it to 1500 twips gives
// 100 px. Grid lines, back colour and enabled state reach the view as soon as the model changes.
TEST_F(GridWidget, LayoutFollowsTheModel)
{
    ASSERT_EQ(grid->logicalDpiX(), 96) << "the widths below are for 96 dpi";
    EXPECT_EQ(grid->columnWidth(0), 15) << "225 twips";
    EXPECT_EQ(grid->columnWidth(1), (3000 - 420) / 15) << "width 200 px = 3000 twips";
    EXPECT_FALSE(grid->showGrid());

    model().SetColWidth(1, 1500);
    model().SetGridLines(true);
    model().SetBackColor(QPalette::Button);
    model().SetEnabled(false);
    EXPECT_EQ(grid->columnWidth(1), 100);
    EXPECT_TRUE(grid->showGrid());
    EXPECT_EQ(grid->viewport()->backgroundRole(), QPalette::Button);
    EXPECT_FALSE(grid->isEnabled());
}

// Draws the grid with test::DarkPalette in scope and compares pixels of a grabbed viewport with
// its colours. Row 0 is checked by the host's DblClick while (0, 0) is current, so its box sits on
// the highlight; row 1 is an ordinary unchecked row.
TEST_F(GridWidget, DrawsInTheColoursOfADarkPalette)
{
    test::DarkPalette dark;
    fill(3);
    // Row 0 checked, with its box the current cell.
    model().SetRow(0);
    model().SetCol(0);
    list.DblClick();
    ASSERT_EQ(model().CellPictureHandle(0, 0), checkedImage.cacheKey());
    // Lets pending updates run, so the grab shows the toggled picture.
    QApplication::processEvents();
    const QImage shot = grid->viewport()->grab().toImage();
    const auto at = [&](const QPoint &point) { return shot.pixelColor(point); };
    // The style shades the highlight a little.
    const auto nearly = [](const QColor &seen, const QColor &wanted) {
        return std::abs(seen.red() - wanted.red()) <= 8 && std::abs(seen.green() - wanted.green()) <= 8
               && std::abs(seen.blue() - wanted.blue()) <= 8;
    };
    // Centres a CheckPictureSize square on the row's column-0 cell and returns its top-left, so
    // offsets such as (2, 7) address pixels of the picture as drawn.
    const auto pictureAt = [&](int row) {
        QRect target(0, 0, CheckPictureSize, CheckPictureSize);
        target.moveCenter(grid->visualRect(grid->model()->index(row, 0)).center());
        return target.topLeft();
    };

    // Row 1: light text on the palette's base colour.
    const QRect text = grid->visualRect(grid->model()->index(1, 1));
    EXPECT_EQ(at(QPoint(text.right() - 2, text.center().y())), test::DarkPalette::Base);
    // Counts pixels with lightness above 160 in the first 60 pixels of the text cell; more than 10
    // shows light text on the dark base.
    int lightPixels = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x < text.left() + 60; ++x)
            lightPixels += shot.pixelColor(x, y).lightness() > 160;
    EXPECT_GT(lightPixels, 10) << "the text is drawn in the palette's light text colour";

    // Its box: filled with the base colour, the edges in the text colour.
    const QPoint box = pictureAt(1);
    EXPECT_EQ(at(box + QPoint(0, 0)), test::DarkPalette::Base);
    EXPECT_EQ(at(box + QPoint(5, 5)), test::DarkPalette::Base);
    EXPECT_EQ(at(box + QPoint(2, 7)), test::DarkPalette::Text);
    EXPECT_NE(at(box + QPoint(12, 7)), test::DarkPalette::Base) << "the light edge shows";

    // The current cell's box on the highlight, its tick in the highlighted
    // text colour.
    const QPoint current = pictureAt(0);
    EXPECT_TRUE(nearly(at(current + QPoint(0, 0)), test::DarkPalette::Highlight))
        << at(current).name().toStdString();
    EXPECT_EQ(at(current + QPoint(3, 10)), test::DarkPalette::Highlight);
    EXPECT_EQ(at(current + QPoint(6, 9)), test::DarkPalette::HighlightedText);
    EXPECT_EQ(at(current + QPoint(2, 7)), test::DarkPalette::HighlightedText);

    // The grey ground of a list without files is the palette's button face.
    model().SetBackColor(QPalette::Button);
    // With one row, the rest of the viewport is empty ground, so a pixel near the bottom-right
    // corner shows the back colour set just above.
    model().SetRows(1);
    QApplication::processEvents();
    const QImage grey = grid->viewport()->grab().toImage();
    EXPECT_EQ(grey.pixelColor(grey.width() - 3, grey.height() - 3), test::DarkPalette::Button);

    // The rows are told checked by the picture as before.
    EXPECT_EQ(model().CellPictureHandle(0, 0), checkedImage.cacheKey());
}

TEST_F(GridWidget, RowsAreHighEnoughForTheFontAndTheCheckPicture)
{
    fill(2);
    EXPECT_GE(grid->rowHeight(0), checkedImage.height());
    EXPECT_GE(grid->rowHeight(0), grid->fontMetrics().height());
    QFont large = grid->font();
    large.setPixelSize(40);
    grid->setFont(large);
    EXPECT_GE(grid->rowHeight(0), 40);
}

// The model's size tracks the widget in twips: 200 x 120 px is 3000 x 1800, and 150 x 90 px is
// 2250 x 1350.
TEST_F(GridWidget, ModelSizeFollowsTheWidget)
{
    EXPECT_EQ(model().Width(), 3000);
    EXPECT_EQ(model().Height(), 1800);
    grid->resize(150, 90);
    EXPECT_EQ(model().Width(), 2250);
    EXPECT_EQ(model().Height(), 1350);
}

// Two rows fit the 120-px grid but 42 do not; the bar's visibility is checked only after events
// are processed.
TEST_F(GridWidget, VerticalScrollBarOnlyWhenRowsDoNotFit)
{
    fill(2);
    QApplication::processEvents();
    EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
    fill(40);
    QApplication::processEvents();
    EXPECT_TRUE(grid->verticalScrollBar()->isVisible());
}

// Right and middle clicks on row 3, even a double-click on its box, leave the current cell at (1,
// 1) and the box unchecked, and they raise no signal at all.
TEST_F(GridWidget, OtherButtonsThanTheLeftChangeNothing)
{
    fill(5);
    model().SetRow(1);
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(grid->viewport(), button, {}, centreOf(3, 1));
        QTest::mouseDClick(grid->viewport(), button, {}, centreOf(3, 0));
        EXPECT_EQ(model().Row(), 1);
        EXPECT_EQ(model().Col(), 1);
        EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 1));
        EXPECT_EQ(model().CellPictureHandle(3, 0), uncheckedImage.cacheKey());
    }
    EXPECT_TRUE(events.empty());
}

// Row 2 shows the white inside of the box. The current row's box cell is painted with the active
// highlight instead, within 3 per channel for the style's shading.
TEST_F(GridWidget, CurrentBoxCellShowsTheHighlight)
{
    fill(3);
    model().SetRow(1);
    model().SetCol(0);
    const QImage shown = grid->viewport()->grab().toImage();
    // The box's inside is white in the picture.
    const QColor current = shown.pixelColor(centreOf(1, 0));
    const QColor other = shown.pixelColor(centreOf(2, 0));
    EXPECT_EQ(other, QColor(Qt::white));
    const QColor highlight = grid->palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_NEAR(current.red(), highlight.red(), 3);
    EXPECT_NEAR(current.green(), highlight.green(), 3);
    EXPECT_NEAR(current.blue(), highlight.blue(), 3);
}

// Moving the model row moves the view's current index and its single selected cell, in column 1
// here. After SetHighLight(false) the current index still follows, but nothing is selected.
TEST_F(GridWidget, CurrentCellFollowsTheModelWithTheHighlight)
{
    fill(10);
    model().SetRow(4);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(4, 1));
    EXPECT_EQ(grid->selectionModel()->selectedIndexes(), QModelIndexList{grid->model()->index(4, 1)});

    model().SetHighLight(false);
    EXPECT_TRUE(grid->selectionModel()->selectedIndexes().isEmpty());
    model().SetRow(6);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(6, 1));
    EXPECT_TRUE(grid->selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(GridWidget, RemovingRowsKeepsViewAndModelTogether)
{
    fill(10);
    model().RemoveItems(0, 9);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 1));
}

// The press updates the model's cell before Click is raised, so the one recorded event already
// sees row 2, column 1; SelStartCol follows the clicked column.
TEST_F(GridWidget, MousePressMakesTheCellCurrentThenClicks)
{
    fill(5);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(2, 1));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, QStringLiteral("Click"));
    EXPECT_EQ(events[0].row, 2);
    EXPECT_EQ(events[0].col, 1);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(2, 1));
    EXPECT_EQ(model().SelStartCol(), 1);
}

// The grid does not toggle a box by itself; this host handler calls list.DblClick when Click lands
// in column 0. A click in column 1 of row 1 runs the handler and leaves that row unchecked.
TEST_F(GridWidget, ClickOnTheBoxTogglesThroughTheHost)
{
    fill(5);
    QObject::connect(grid.get(), &Grid::Click, grid.get(), [this] {
        if (model().Col() == 0)
            list.DblClick();
    });
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(3, 0));
    EXPECT_TRUE(list.Selected(3));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(1, 1));
    EXPECT_EQ(model().CellPictureHandle(1, 0), uncheckedImage.cacheKey());
}

// The first click makes row 1 current, so the last signal of the double-click must be DblClick on
// that row.
TEST_F(GridWidget, DoubleClickReportsDblClick)
{
    fill(5);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(1, 1));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centreOf(1, 1));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, QStringLiteral("DblClick"));
    EXPECT_EQ(events.back().row, 1);
}

// The move happens between the two key signals: KeyDown for Down (40) still sees row 1 and KeyUp
// sees row 2, both with shift mask 1. The Shift key itself arrives as code 16.
TEST_F(GridWidget, KeyDownSeesTheOldCellAndKeyUpTheNewOne)
{
    fill(5);
    model().SetRow(1);
    grid->setFocus();
    QTest::keyClick(grid.get(), Qt::Key_Down, Qt::ShiftModifier);
    // Shift goes down first and up last, as with a real keyboard.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].name, QStringLiteral("KeyDown"));
    EXPECT_EQ(events[0].keyCode, 16);
    EXPECT_EQ(events[1].name, QStringLiteral("KeyDown"));
    EXPECT_EQ(events[1].keyCode, 40);
    EXPECT_EQ(events[1].shift, 1);
    EXPECT_EQ(events[1].row, 1);
    EXPECT_EQ(events[2].name, QStringLiteral("KeyUp"));
    EXPECT_EQ(events[2].keyCode, 40);
    EXPECT_EQ(events[2].shift, 1);
    EXPECT_EQ(events[2].row, 2);
    EXPECT_EQ(events[3].name, QStringLiteral("KeyUp"));
    EXPECT_EQ(events[3].keyCode, 16);
    EXPECT_EQ(model().Row(), 2);
    EXPECT_EQ(model().Col(), 1);
}

// Left ends in column 0 and moves SelStartCol with it. With three rows, Down ends on row 2, the
// last one; three Ups from there stop at row 0.
TEST_F(GridWidget, ArrowKeysMoveBetweenColumnsAndStopAtTheEdges)
{
    fill(3);
    grid->setFocus();
    QTest::keyClick(grid.get(), Qt::Key_Left);
    EXPECT_EQ(model().Col(), 0);
    EXPECT_EQ(model().SelStartCol(), 0);
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(model().Row(), 2);
    QTest::keyClick(grid.get(), Qt::Key_Up);
    QTest::keyClick(grid.get(), Qt::Key_Up);
    QTest::keyClick(grid.get(), Qt::Key_Up);
    EXPECT_EQ(model().Row(), 0);
}

// The fixture's handler zeroes KeyCode, so the grid ignores Down and row 1 stays; only one KeyDown
// and one KeyUp are recorded.
TEST_F(GridWidget, AKeyDownHandlerCanSwallowTheKey)
{
    fill(5);
    model().SetRow(1);
    grid->setFocus();
    swallowKeys = true;
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(model().Row(), 1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].name, QStringLiteral("KeyUp"));
}

// The fixture's recording handler was connected first, so Qt calls it first and events[0] holds
// the raw space. This handler then toggles through list.KeyDown in column 0 and returns to column
// 1. The view must end with (2, 1) current and as the only selected cell.
TEST_F(GridWidget, SpaceReachesKeyDownAndTogglesThroughTheHost)
{
    fill(5);
    model().SetRow(2);
    grid->setFocus();
    QObject::connect(grid.get(), &Grid::KeyDown, grid.get(), [this](int &KeyCode, int &Shift) {
        if (KeyCode == 32 && model().SelStartCol() == 1) {
            model().SetSelStartCol(0);
            model().SetCol(0);
            list.KeyDown(KeyCode, Shift);
            model().SetCol(1);
        }
    });
    QTest::keyClick(grid.get(), Qt::Key_Space);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].name, QStringLiteral("KeyDown"));
    EXPECT_EQ(events[0].keyCode, 32);
    EXPECT_TRUE(model().CellPictureHandle(2, 0) == checkedImage.cacheKey());
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(2, 1));
    EXPECT_EQ(grid->selectionModel()->selectedIndexes(), QModelIndexList{grid->model()->index(2, 1)});
}

// Items are "Font 0" to "Font 4", so F from row 0 finds the next name starting with that letter on
// row 1. The key reaches KeyDown as 70, and no editor opens or changes the text.
TEST_F(GridWidget, TypingALetterSearchesWithoutEditing)
{
    fill(5);
    model().SetRow(0);
    grid->setFocus();
    QTest::keyClick(grid.get(), Qt::Key_F);
    EXPECT_EQ(model().Row(), 1) << "the next name starting with the letter";
    EXPECT_EQ(events[0].keyCode, 70);
    EXPECT_EQ(QApplication::focusWidget(), grid.get()) << "no editor took the focus";
    EXPECT_EQ(model().CellText(0, 1), QStringLiteral("Font 0"));
}

struct KeyCodeCase
{
    const char *name;
    int qtKey;
    int code;
};

class KeyCodes : public ::testing::TestWithParam<KeyCodeCase>
{
};

// Letters, digits, F1 to F12 and the named keys map to the listed codes. Backtab shares Tab's 9
// and Enter shares Return's 13, while keys outside these, such as F13, comma and Caps Lock, give
// 0.
TEST_P(KeyCodes, MapQtKeysToTheHandlersCodes)
{
    EXPECT_EQ(VbKeyCode(GetParam().qtKey), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCodes,
    ::testing::Values(KeyCodeCase{"Backspace", Qt::Key_Backspace, 8}, KeyCodeCase{"Tab", Qt::Key_Tab, 9},
                      KeyCodeCase{"Backtab", Qt::Key_Backtab, 9}, KeyCodeCase{"Return", Qt::Key_Return, 13},
                      KeyCodeCase{"Enter", Qt::Key_Enter, 13}, KeyCodeCase{"Shift", Qt::Key_Shift, 16},
                      KeyCodeCase{"Control", Qt::Key_Control, 17}, KeyCodeCase{"Alt", Qt::Key_Alt, 18},
                      KeyCodeCase{"Escape", Qt::Key_Escape, 27}, KeyCodeCase{"Space", Qt::Key_Space, 32},
                      KeyCodeCase{"PageUp", Qt::Key_PageUp, 33}, KeyCodeCase{"PageDown", Qt::Key_PageDown, 34},
                      KeyCodeCase{"End", Qt::Key_End, 35}, KeyCodeCase{"Home", Qt::Key_Home, 36},
                      KeyCodeCase{"Left", Qt::Key_Left, 37}, KeyCodeCase{"Up", Qt::Key_Up, 38},
                      KeyCodeCase{"Right", Qt::Key_Right, 39}, KeyCodeCase{"Down", Qt::Key_Down, 40},
                      KeyCodeCase{"Insert", Qt::Key_Insert, 45}, KeyCodeCase{"Delete", Qt::Key_Delete, 46},
                      KeyCodeCase{"Digit0", Qt::Key_0, 48}, KeyCodeCase{"Digit9", Qt::Key_9, 57},
                      KeyCodeCase{"LetterA", Qt::Key_A, 65}, KeyCodeCase{"LetterZ", Qt::Key_Z, 90},
                      KeyCodeCase{"F1", Qt::Key_F1, 112}, KeyCodeCase{"F12", Qt::Key_F12, 123},
                      KeyCodeCase{"F13", Qt::Key_F13, 0}, KeyCodeCase{"Comma", Qt::Key_Comma, 0},
                      KeyCodeCase{"CapsLock", Qt::Key_CapsLock, 0}),
    [](const auto &info) { return std::string(info.param.name); });

struct ShiftCase
{
    const char *name;
    Qt::KeyboardModifiers modifiers;
    int mask;
};

class ShiftMasks : public ::testing::TestWithParam<ShiftCase>
{
};

// Shift, Ctrl and Alt add 1, 2 and 4, so all three give 7; the keypad modifier adds nothing.
TEST_P(ShiftMasks, SumOneTwoAndFour)
{
    EXPECT_EQ(VbShiftMask(GetParam().modifiers), GetParam().mask);
}

INSTANTIATE_TEST_SUITE_P(
    Modifiers, ShiftMasks,
    ::testing::Values(ShiftCase{"None", Qt::NoModifier, 0}, ShiftCase{"Shift", Qt::ShiftModifier, 1},
                      ShiftCase{"Ctrl", Qt::ControlModifier, 2}, ShiftCase{"Alt", Qt::AltModifier, 4},
                      ShiftCase{"ShiftCtrlAlt", Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 7},
                      ShiftCase{"KeypadIsNoModifier", Qt::KeypadModifier, 0}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

// A grid of the catalog's file list size (1845 x 1875 twips at 96 dpi) in
// the forms' font, set up as a checked list with items rows.
struct CatalogGrid
{
    // 123 x 125 px is the catalog size divided by 15 twips per pixel. Events are processed at the
    // end so row layout and scroll bar reflect the added items before a test looks.
    explicit CatalogGrid(int items)
    {
        QFont font = grid.font();
        font.setPointSizeF(8.25);
        font.setBold(true);
        grid.setFont(font);
        grid.resize(123, 125);
        grid.show();
        list.SetBaseControl(grid.Model());
        list.SetCheckedPicture(checked);
        list.SetUnCheckedPicture(unchecked);
        for (int i = 0; i < items; ++i)
            list.AddITem(QStringLiteral("font%1.ttf").arg(i));
        QApplication::processEvents();
    }

    int columnsWidth() const { return grid.columnWidth(0) + grid.columnWidth(1); }

    Grid grid;
    CheckedListBox list;
    QImage checked = MakeCheckedPicture();
    QImage unchecked = MakeUncheckedPicture();
};

} // namespace

// Eight rows in the bold 8.25-point font end inside the viewport with no scroll bar; a ninth makes
// the vertical bar show.
TEST(GridGeometry, EightRowsFitWithoutAScrollBarNineDoNot)
{
    CatalogGrid eight(8);
    ASSERT_EQ(eight.grid.logicalDpiY(), 96);
    EXPECT_FALSE(eight.grid.verticalScrollBar()->isVisible());
    EXPECT_LE(eight.grid.rowViewportPosition(7) + eight.grid.rowHeight(7),
              eight.grid.viewport()->height());
    CatalogGrid nine(9);
    EXPECT_TRUE(nine.grid.verticalScrollBar()->isVisible());
}

TEST(GridGeometry, ColumnsEndAtTheVisibleAreaSoClicksNeverScrollSideways)
{
    for (const int items : {8, 9}) {
        CatalogGrid c(items);
        GridModel &model = c.grid.Model();
        // The file view's widths: the whole width, or room for a scroll bar.
        const int scrollBar = 15 * c.grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // With 8 items column 1 takes the rest of the width. With 9 the vertical bar takes its
        // share, so in both cases the two columns exactly fill the viewport. A click on row 2's
        // text must then leave the horizontal bar at 0 and column 0 at x 0.
        model.SetColWidth(1, items <= 8 ? model.Width() - 225 : model.Width() - 225 - scrollBar);
        QApplication::processEvents();
        EXPECT_EQ(c.columnsWidth(), c.grid.viewport()->width()) << items << " items";
        const QRect text = c.grid.visualRect(c.grid.model()->index(2, 1));
        QTest::mouseClick(c.grid.viewport(), Qt::LeftButton, {}, text.center());
        EXPECT_EQ(c.grid.horizontalScrollBar()->value(), 0) << items << " items";
        EXPECT_EQ(c.grid.visualRect(c.grid.model()->index(2, 0)).left(), 0) << items << " items";
    }
}

// The QTabWidget owns both pages once added. Ctrl+Shift+Tab, sent both as Backtab and as Tab while
// the grid has focus, must not move the tab widget off its first page.
TEST(GridInTabs, CtrlShiftTabDoesNotSwitchTheView)
{
    QTabWidget tabs;
    auto *grid = new Grid;
    tabs.addTab(grid, QStringLiteral("Installed Typefaces"));
    tabs.addTab(new QWidget, QStringLiteral("TTF files"));
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    grid->setFocus();
    for (const auto &press : {std::pair{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
                              std::pair{Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier}}) {
        QTest::keyClick(grid, press.first, press.second);
        EXPECT_EQ(tabs.currentIndex(), 0);
    }
}
