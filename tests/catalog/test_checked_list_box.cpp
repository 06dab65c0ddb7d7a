/*
 * Tests CheckedListBox driving a GridModel, where column 0 of each row shows a checked picture, an
 * unchecked picture or none, and column 1 holds the item text. The fixture binds the list to a
 * grid of the main window's width and gives it the images from MakeCheckedPicture and
 * MakeUncheckedPicture. It reads a row's state back by comparing the cell's picture handle with
 * each image's cacheKey. hostClick and hostKeyDown stand in for the form's event handlers, which
 * call DblClick and KeyDown. Further suites cover the bitmaps themselves, recolouring for a
 * palette, CheckedNames, and bulk AddItems against one AddITem per item.
 */
#include "catalog/check_pictures.h"
#include "catalog/checked_list_box.h"
#include "catalog/grid_model.h"
#include "platform/runtime_error.h"

#include <QPalette>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace glyphor;

namespace {

// State of one row as read from its picture cell.
enum class Box { Checked, Unchecked, None };

// Used by PrintTo so gtest failures show the state by name rather than as a raw enum value.
const char *boxName(Box box)
{
    switch (box) {
    case Box::Checked:
        return "checked";
    case Box::Unchecked:
        return "unchecked";
    case Box::None:
        return "no box";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

// A checked list on a grid as wide as the main window's grdFonts, with the
// window's two pictures.
class CheckedList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The width is set before SetBaseControl, which lays the columns out from it.
        grid.SetWidth(5085);
        list.SetBaseControl(grid);
        list.SetCheckedPicture(checkedImage);
        list.SetUnCheckedPicture(uncheckedImage);
    }

    Box box(int row) const
    {
        // A handle of 0 means the cell has no picture. A handle other than those of the two images
        // fails the test, but box() still reports Unchecked so the comparison can go on.
        const qint64 handle = grid.CellPictureHandle(row, 0);
        if (handle == 0)
            return Box::None;
        if (handle == checkedImage.cacheKey())
            return Box::Checked;
        EXPECT_EQ(handle, uncheckedImage.cacheKey()) << "row " << row << " shows a foreign picture";
        return Box::Unchecked;
    }

    std::vector<Box> boxes() const
    {
        std::vector<Box> all;
        for (int row = 0; row < grid.Rows(); ++row)
            all.push_back(box(row));
        return all;
    }

    // Items A, B, C: checked, unchecked and without a box.
    void addMixedRows()
    {
        list.AddITem(QStringLiteral("A"));
        list.AddITem(QStringLiteral("B"));
        // A check value of false gives C no box at all.
        list.AddITem(QStringLiteral("C"), QVariant(false));
        grid.SetRow(0);
        grid.SetCol(0);
        // Double-clicking cell (0, 0) checks A and leaves B unchecked.
        list.DblClick();
        ASSERT_EQ(boxes(), (std::vector{Box::Checked, Box::Unchecked, Box::None}));
    }

    // The host form's Click forwarding: a click makes the cell current, and
    // a click in column 0 toggles the box.
    void hostClick(int row, int col)
    {
        grid.SetRow(row);
        grid.SetCol(col);
        if (grid.Col() == 0)
            list.DblClick();
    }

    // The host form's KeyDown forwarding.
    void hostKeyDown(int keyCode)
    {
        int KeyCode = keyCode;
        int Shift = 0;
        // When the selection starts in the text column, the handler moves to column 0 for the
        // KeyDown and then back to column 1, so the toggle reaches the box and the current column
        // ends where it was. Keys other than 32 are not forwarded.
        if (KeyCode == 32 && grid.SelStartCol() == 1) {
            grid.SetSelStartCol(0);
            grid.SetCol(0);
            list.KeyDown(KeyCode, Shift);
            grid.SetCol(1);
        } else if (KeyCode == 32 && grid.SelStartCol() == 0) {
            list.KeyDown(KeyCode, Shift);
        }
    }

    GridModel grid;
    CheckedListBox list;
    // The cacheKey of each image is what box() compares cell handles with.
    QImage checkedImage = MakeCheckedPicture();
    QImage uncheckedImage = MakeUncheckedPicture();
};

// Defined in the namespace of Box, so gtest finds it by argument-dependent lookup when printing
// values.
void PrintTo(Box box, std::ostream *out)
{
    *out << boxName(box);
}

} // namespace

// A fresh base control has one empty row. Column 0 is 225 wide and column 1 takes the grid width
// less 225 and 195, here 5085 - 420 = 4665.
TEST_F(CheckedList, BaseControlLaysOutTwoColumnsWithOneEmptyRow)
{
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(list.ListCount(), 1);
    EXPECT_EQ(grid.Cols(), 2);
    EXPECT_TRUE(grid.CellText(0, 1).isEmpty());
    EXPECT_EQ(grid.ColWidth(0), 225);
    EXPECT_EQ(grid.ColWidth(1), 5085 - 225 - 195);
    EXPECT_TRUE(grid.HighLight());
    EXPECT_FALSE(grid.GridLines());
}

// A grid that already has four columns and two rows is cut back. Column 1 follows the same rule:
// 1845 - 420 = 1425.
TEST_F(CheckedList, BaseControlCutsAUsedGridBackToOneRowAndTwoColumns)
{
    GridModel used;
    used.SetWidth(1845);
    used.SetCols(4);
    used.AddItem(QStringLiteral("x"));
    used.AddItem(QStringLiteral("y"));
    CheckedListBox other;
    other.SetBaseControl(used);
    EXPECT_EQ(used.Rows(), 1);
    EXPECT_EQ(used.Cols(), 2);
    EXPECT_EQ(used.ColWidth(1), 1845 - 420);
}

// Each AddITem fills the next row with an unchecked box and leaves the current cell on the added
// text, at row 2, column 1 after three items.
TEST_F(CheckedList, ThreeItemsFillRowsInOrderUncheckedWithTheLastTextCurrent)
{
    for (const char *item : {"A", "B", "C"})
        list.AddITem(QString::fromLatin1(item));
    EXPECT_EQ(list.ListCount(), 3);
    EXPECT_EQ(grid.CellText(0, 1), QStringLiteral("A"));
    EXPECT_EQ(grid.CellText(1, 1), QStringLiteral("B"));
    EXPECT_EQ(grid.CellText(2, 1), QStringLiteral("C"));
    EXPECT_EQ(boxes(), (std::vector{Box::Unchecked, Box::Unchecked, Box::Unchecked}));
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 1);
}

TEST_F(CheckedList, AnEmptyItemLeavesItsRowForTheNextItem)
{
    list.AddITem(QStringLiteral("A"));
    // An empty item counts as a row, but the next item overwrites it, so the count is still 2
    // after B.
    list.AddITem(QString());
    EXPECT_EQ(list.ListCount(), 2);
    list.AddITem(QStringLiteral("B"));
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_EQ(grid.CellText(1, 1), QStringLiteral("B"));
}

struct CheckValueCase
{
    const char *name;
    // nullopt stands for calling AddITem with no check value at all.
    std::optional<QVariant> value;
    Box onReusedCheckedRow; // the emptied list's row still shows a checked box
    Box onNewRow;           // an appended row starts without a picture
};

class CheckedListCheckValue : public CheckedList, public ::testing::WithParamInterface<CheckValueCase>
{
};

TEST_P(CheckedListCheckValue, DecidesTheBoxOfTheAddedRow)
{
    const CheckValueCase &c = GetParam();
    list.AddITem(QStringLiteral("first"));
    // The first row is checked, then its text is cleared so the next AddITem reuses a row whose
    // picture is still the checked one.
    list.CheckAll();
    // CheckAll leaves column 0 current, so column 1 must be made current before SetText clears the
    // item text.
    grid.SetCol(1);
    grid.SetText(QString());

    list.AddITem(QStringLiteral("reused"), c.value);
    EXPECT_EQ(list.ListCount(), 1);
    EXPECT_EQ(box(0), c.onReusedCheckedRow);

    list.AddITem(QStringLiteral("appended"), c.value);
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_EQ(box(1), c.onNewRow);
    EXPECT_EQ(grid.CellText(1, 1), QStringLiteral("appended"));
}

// A missing value sets the unchecked picture, and any value that reads as false removes the
// picture. A value that reads as true leaves the row's picture as it was, so the reused row stays
// checked and a fresh row stays without a box.
INSTANTIATE_TEST_SUITE_P(
    Values, CheckedListCheckValue,
    ::testing::Values(CheckValueCase{"Missing", std::nullopt, Box::Unchecked, Box::Unchecked},
                      CheckValueCase{"False", QVariant(false), Box::None, Box::None},
                      CheckValueCase{"Zero", QVariant(0), Box::None, Box::None},
                      CheckValueCase{"Empty", QVariant(), Box::None, Box::None},
                      CheckValueCase{"TextFalse", QVariant(QStringLiteral("False")), Box::None, Box::None},
                      CheckValueCase{"True", QVariant(true), Box::Checked, Box::None},
                      CheckValueCase{"MinusOne", QVariant(-1), Box::Checked, Box::None},
                      CheckValueCase{"One", QVariant(1.0), Box::Checked, Box::None},
                      CheckValueCase{"TextTrue", QVariant(QStringLiteral("True")), Box::Checked, Box::None}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CheckedList, ACheckValueTextThatIsNoBooleanIsATypeMismatch)
{
    // Text that is neither True nor False raises RuntimeError 13; FAIL() runs only when nothing is
    // thrown.
    try {
        list.AddITem(QStringLiteral("A"), QVariant(QStringLiteral("yes")));
        FAIL() << "no error raised";
    } catch (const RuntimeError &error) {
        EXPECT_EQ(error.number(), 13);
    }
}

struct ClickCase
{
    const char *name;
    std::vector<int> clickedColumns;
    Box expected;
};

class CheckedListClicks : public CheckedList, public ::testing::WithParamInterface<ClickCase>
{
};

// Every click is on row 0, and only clicks in column 0 toggle. The result depends only on how many
// of those there were, and row 1 never changes.
TEST_P(CheckedListClicks, OnlyTheBoxColumnToggles)
{
    list.AddITem(QStringLiteral("A"));
    list.AddITem(QStringLiteral("B"));
    for (int col : GetParam().clickedColumns)
        hostClick(0, col);
    EXPECT_EQ(box(0), GetParam().expected);
    EXPECT_EQ(box(1), Box::Unchecked);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, CheckedListClicks,
    ::testing::Values(ClickCase{"BoxOnce", {0}, Box::Checked},
                      ClickCase{"BoxTwice", {0, 0}, Box::Unchecked},
                      ClickCase{"TextOnce", {1}, Box::Unchecked},
                      ClickCase{"BoxThenText", {0, 1}, Box::Checked},
                      ClickCase{"TextThenBoxThenText", {1, 0, 1, 1}, Box::Checked}),
    [](const auto &info) { return std::string(info.param.name); });

struct KeyCase
{
    const char *name;
    int currentCol;
    int keyCode;
    bool rowHasBox;
    Box expected;
};

class CheckedListKeys : public CheckedList, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(CheckedListKeys, TheSpaceBarTogglesAndKeepsTheCurrentColumn)
{
    const KeyCase &c = GetParam();
    // With rowHasBox false, A is added with the check value false and so has no picture.
    list.AddITem(QStringLiteral("A"), c.rowHasBox ? std::nullopt : std::optional<QVariant>(false));
    list.AddITem(QStringLiteral("B"));
    grid.SetRow(0);
    grid.SetCol(c.currentCol);
    hostKeyDown(c.keyCode);
    EXPECT_EQ(box(0), c.expected);
    EXPECT_EQ(box(1), Box::Unchecked);
    // The current cell must end on row 0 and the column it started in, even when the handler
    // detoured through column 0.
    EXPECT_EQ(grid.Row(), 0);
    EXPECT_EQ(grid.Col(), c.currentCol);
}

// 32 toggles from either column and 65 and 13 are not forwarded. A row without a box stays without
// one.
INSTANTIATE_TEST_SUITE_P(
    Keys, CheckedListKeys,
    ::testing::Values(KeyCase{"SpaceOnBox", 0, 32, true, Box::Checked},
                      KeyCase{"SpaceOnText", 1, 32, true, Box::Checked},
                      KeyCase{"LetterOnBox", 0, 65, true, Box::Unchecked},
                      KeyCase{"EnterOnText", 1, 13, true, Box::Unchecked},
                      KeyCase{"SpaceOnRowWithoutBox", 1, 32, false, Box::None}),
    [](const auto &info) { return std::string(info.param.name); });

// Two presses with the text column current cancel out, and column 1 stays current.
TEST_F(CheckedList, TheSpaceBarTogglesBackOnASecondPressInTheTextColumn)
{
    list.AddITem(QStringLiteral("A"));
    hostKeyDown(32);
    hostKeyDown(32);
    EXPECT_EQ(box(0), Box::Unchecked);
    EXPECT_EQ(grid.Col(), 1);
}

// KeyDown ignores the Shift state: a value of 3 still toggles.
TEST_F(CheckedList, KeyDownWithSpaceTogglesWhateverTheShiftState)
{
    list.AddITem(QStringLiteral("A"));
    grid.SetCol(0);
    int KeyCode = 32;
    int Shift = 3;
    list.KeyDown(KeyCode, Shift);
    EXPECT_EQ(box(0), Box::Checked);
}

// Column 0 is current but the selection starts in column 1, so DblClick does not toggle. The
// selection start, not only Col, decides.
TEST_F(CheckedList, DblClickNeedsTheSelectionToStartInTheBoxColumn)
{
    list.AddITem(QStringLiteral("A"));
    grid.SetCol(0);
    grid.SetSelStartCol(1);
    list.DblClick();
    EXPECT_EQ(box(0), Box::Unchecked);
}

// Toggling, CheckAll and UnCheckAll all pass over C, which keeps no picture.
TEST_F(CheckedList, ARowWithoutBoxIsNeverToggledNorCheckedAll)
{
    addMixedRows();
    grid.SetRow(2);
    grid.SetCol(0);
    list.DblClick();
    EXPECT_EQ(box(2), Box::None);
    list.CheckAll();
    EXPECT_EQ(boxes(), (std::vector{Box::Checked, Box::Checked, Box::None}));
    list.UnCheckAll();
    EXPECT_EQ(boxes(), (std::vector{Box::Unchecked, Box::Unchecked, Box::None}));
}

// Wherever the current cell was, both end on column 0 of the last row, row 2 here.
TEST_F(CheckedList, CheckAllAndUnCheckAllEndInColumnZeroOfTheLastRow)
{
    addMixedRows();
    grid.SetRow(0);
    grid.SetCol(1);
    list.CheckAll();
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 0);
    grid.SetRow(1);
    grid.SetCol(1);
    list.UnCheckAll();
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 0);
}

struct ListindexCase
{
    const char *name;
    int written;
    int expected;
};

class CheckedListListindex : public CheckedList, public ::testing::WithParamInterface<ListindexCase>
{
};

// Written values outside 0 to 2 raise nothing and leave both Listindex and the grid row at 1; -1
// does not clear it either.
TEST_P(CheckedListListindex, OnlyRowsInRangeBecomeCurrent)
{
    for (const char *item : {"A", "B", "C"})
        list.AddITem(QString::fromLatin1(item));
    grid.SetRow(1);
    list.SetListindex(GetParam().written);
    EXPECT_EQ(list.Listindex(), GetParam().expected);
    EXPECT_EQ(grid.Row(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Indexes, CheckedListListindex,
    ::testing::Values(ListindexCase{"MinusOne", -1, 1}, ListindexCase{"RowCount", 3, 1},
                      ListindexCase{"First", 0, 0}, ListindexCase{"Last", 2, 2}),
    [](const auto &info) { return std::string(info.param.name); });

// List(i) reads column Col() of row i without moving the current row. Out-of-range indexes give an
// invalid QVariant, and with column 0 current the text read is empty.
TEST_F(CheckedList, ListReadsTheCurrentColumnAndKeepsTheCurrentRow)
{
    for (const char *item : {"A", "B", "C"})
        list.AddITem(QString::fromLatin1(item));
    grid.SetRow(1);
    EXPECT_EQ(list.List(0).toString(), QStringLiteral("A"));
    EXPECT_EQ(list.List(2).toString(), QStringLiteral("C"));
    EXPECT_FALSE(list.List(-1).isValid());
    EXPECT_FALSE(list.List(3).isValid());
    EXPECT_EQ(grid.Row(), 1);
    grid.SetCol(0);
    EXPECT_EQ(list.List(0).toString(), QString());
    EXPECT_EQ(grid.Row(), 1);
}

struct SelectedCase
{
    const char *name;
    int currentCol;
    int index;
    bool expected;
};

class CheckedListSelected : public CheckedList, public ::testing::WithParamInterface<SelectedCase>
{
};

// Selected(i) is true only when column 0 is current and row i shows the checked picture. Row 2 has
// no box, -1 and 3 are out of range, and the current row stays 1 throughout.
TEST_P(CheckedListSelected, IsTrueOnlyForACheckedBoxInTheCurrentColumn)
{
    addMixedRows();
    grid.SetRow(1);
    grid.SetCol(GetParam().currentCol);
    EXPECT_EQ(list.Selected(GetParam().index), GetParam().expected);
    EXPECT_EQ(grid.Row(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CheckedListSelected,
    ::testing::Values(SelectedCase{"CheckedRowBoxColumn", 0, 0, true},
                      SelectedCase{"UncheckedRowBoxColumn", 0, 1, false},
                      SelectedCase{"RowWithoutBox", 0, 2, false},
                      SelectedCase{"CheckedRowTextColumn", 1, 0, false},
                      SelectedCase{"BelowZero", 0, -1, false},
                      SelectedCase{"PastTheEnd", 0, 3, false}),
    [](const auto &info) { return std::string(info.param.name); });

// Only the unchecked picture is set. DblClick leaves that picture on the current cell, and
// Selected stays false.
TEST(CheckedListWithoutPictures, SelectedIsFalseAndTogglingKeepsTheBox)
{
    GridModel grid;
    CheckedListBox list;
    list.SetBaseControl(grid);
    const QImage unchecked = MakeUncheckedPicture();
    list.SetUnCheckedPicture(unchecked);
    list.AddITem(QStringLiteral("A"));
    grid.SetCol(0);
    list.DblClick();
    EXPECT_EQ(grid.PictureHandle(), unchecked.cacheKey());
    EXPECT_FALSE(list.Selected(0));
}

struct PixelCase
{
    const char *name;
    int x;
    int y;
    // unchecked and checked are the expected colours at (x, y) in each image.
    QRgb unchecked;
    QRgb checked;
};

class CheckPictures : public ::testing::TestWithParam<PixelCase>
{
};

constexpr QRgb White = 0xffffffff;
constexpr QRgb Black = 0xff000000;
constexpr QRgb Grey = 0xffc0c0c0;

// Both images are 15 by 15 on a white ground. The box runs from 2 to 12, with black top and left
// edges, grey bottom and right edges, and a white inside. Only the checked image has black tick
// pixels, sampled here at (4, 6), (6, 9) and (10, 4).
TEST_P(CheckPictures, HaveTheBoxAndTheTick)
{
    const QImage unchecked = MakeUncheckedPicture();
    const QImage checked = MakeCheckedPicture();
    ASSERT_EQ(unchecked.size(), QSize(15, 15));
    ASSERT_EQ(checked.size(), QSize(15, 15));
    EXPECT_EQ(unchecked.pixel(GetParam().x, GetParam().y), GetParam().unchecked);
    EXPECT_EQ(checked.pixel(GetParam().x, GetParam().y), GetParam().checked);
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, CheckPictures,
    ::testing::Values(PixelCase{"GroundTopLeft", 0, 0, White, White},
                      PixelCase{"GroundOutsideRight", 13, 7, White, White},
                      PixelCase{"GroundBelow", 7, 14, White, White},
                      PixelCase{"TopEdge", 7, 2, Black, Black},
                      PixelCase{"LeftEdge", 2, 7, Black, Black},
                      PixelCase{"BoxTopLeftCorner", 2, 2, Black, Black},
                      PixelCase{"BottomEdge", 7, 12, Grey, Grey},
                      PixelCase{"RightEdge", 12, 7, Grey, Grey},
                      PixelCase{"BoxBottomRightCorner", 12, 12, Grey, Grey},
                      PixelCase{"InsideTopLeft", 3, 3, White, White},
                      PixelCase{"InsideBottomRight", 11, 11, White, White},
                      PixelCase{"TickStart", 4, 6, White, Black},
                      PixelCase{"TickBottom", 6, 9, White, Black},
                      PixelCase{"TickEnd", 10, 4, White, Black},
                      PixelCase{"BesideTheTick", 9, 9, White, White}),
    [](const auto &info) { return std::string(info.param.name); });

// Distinct cache keys are what let box() tell the two states apart.
TEST(CheckPictures, EachPictureHasItsOwnHandle)
{
    EXPECT_NE(MakeCheckedPicture().cacheKey(), MakeUncheckedPicture().cacheKey());
}

TEST(CheckPictures, AreShownInThePalettesColoursKeepingTheirHandles)
{
    const QImage checked = MakeCheckedPicture();
    const qint64 handle = checked.cacheKey();
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    QPalette dark;
    const QColor base(0x1c, 0x1c, 0x1c), text(0xe8, 0xe8, 0xe8);
    const QColor highlight(0x2a, 0x82, 0xda), highlightedText(Qt::white);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Highlight, highlight);
    dark.setColor(QPalette::HighlightedText, highlightedText);

    // On the light palette the box is the picture as made; its ground is
    // left clear for the cell's own colour.
    const QImage onLight = CheckPictureInPalette(checked, light, false);
    // The ground is the ring outside the box, where x or y is below 2 or above 12. There alpha
    // must be 0; every other pixel matches the source image.
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x) {
            const bool ground = x < 2 || y < 2 || x > 12 || y > 12;
            if (ground)
                ASSERT_EQ(qAlpha(onLight.pixel(x, y)), 0) << x << "," << y;
            else
                ASSERT_EQ(onLight.pixel(x, y), checked.pixel(x, y)) << x << "," << y;
        }

    struct Case
    {
        const char *name;
        bool highlighted;
        QColor fill;
        QColor ink;
    };
    // On the dark palette the inside takes the fill, while the black edge and the tick take the
    // ink. The grey edge becomes a colour distinct from both, and the ground stays transparent.
    // Highlighted switches fill and ink to Highlight and HighlightedText.
    for (const Case &c : {Case{"on the base colour", false, base, text},
                          Case{"on the highlight", true, highlight, highlightedText}}) {
        SCOPED_TRACE(c.name);
        const QImage shown = CheckPictureInPalette(checked, dark, c.highlighted);
        EXPECT_EQ(shown.pixelColor(3, 3), c.fill) << "inside the box";
        EXPECT_EQ(shown.pixelColor(2, 7), c.ink) << "the dark edge";
        EXPECT_EQ(shown.pixelColor(6, 9), c.ink) << "the tick";
        const QColor lightEdge = shown.pixelColor(12, 7);
        EXPECT_NE(lightEdge, c.fill);
        EXPECT_NE(lightEdge, c.ink);
        EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    }
    // The source keeps its handle and its pixels, so the recolouring works on a copy and box()
    // comparisons still hold.
    EXPECT_EQ(checked.cacheKey(), handle);
    EXPECT_EQ(checked.pixel(3, 3), White);

    // Any other picture is shown as it is.
    QImage other(15, 15, QImage::Format_RGB32);
    other.fill(Qt::red);
    EXPECT_EQ(CheckPictureInPalette(other, dark, false).cacheKey(), other.cacheKey());
}

TEST_F(CheckedList, CheckedNamesListTheCheckedRowsWithoutMovingTheCurrentCell)
{
    // D is added after C at row 3 and checked by double-clicking its box. Then the current cell is
    // moved to (1, 1).
    addMixedRows();
    grid.SetRow(2);
    grid.SetCol(1);
    list.AddITem(QStringLiteral("D"));
    grid.SetRow(3);
    grid.SetCol(0);
    list.DblClick();
    grid.SetRow(1);
    grid.SetCol(1);

    // CheckedNames gives the checked rows in row order, skipping B, which is unchecked, and C,
    // which has no box. The current cell is left at (1, 1).
    EXPECT_EQ(list.CheckedNames(), (QStringList{"A", "D"}));
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);

    list.UnCheckAll();
    EXPECT_TRUE(list.CheckedNames().isEmpty());
}

TEST(CheckedListWithoutPictures, HasNoCheckedNames)
{
    GridModel grid;
    CheckedListBox list;
    list.SetBaseControl(grid);
    list.AddITem(QStringLiteral("A"));
    // With no pictures set, no row counts as checked.
    EXPECT_TRUE(list.CheckedNames().isEmpty());
}

namespace {

// A grid state to start from and the items then added.
struct BulkCase
{
    const char *name;
    QStringList before; // added one by one first; "" leaves its row for the next
    int currentRow;     // -1: where the adds left it
    int currentCol;
    QStringList items;
};

class BulkAdd : public CheckedList, public ::testing::WithParamInterface<BulkCase>
{
protected:
    // Applies the same starting state to any list and grid pair, so the reference and the tested
    // list begin alike.
    static void prepare(CheckedListBox &target, GridModel &model)
    {
        for (const QString &item : GetParam().before)
            target.AddITem(item);
        if (GetParam().currentRow >= 0)
            model.SetRow(GetParam().currentRow);
        model.SetCol(GetParam().currentCol);
    }
};

} // namespace

TEST_P(BulkAdd, GivesTheRowsAndCurrentCellOfOneAddITemPerItem)
{
    // The reference grid is set up like the fixture's and filled by one AddITem per item. AddItems
    // must give the same row count, texts, pictures and current cell.
    GridModel oneByOne;
    oneByOne.SetWidth(5085);
    CheckedListBox reference;
    reference.SetBaseControl(oneByOne);
    reference.SetCheckedPicture(checkedImage);
    reference.SetUnCheckedPicture(uncheckedImage);
    prepare(reference, oneByOne);
    for (const QString &item : GetParam().items)
        reference.AddITem(item);
    prepare(list, grid);

    list.AddItems(GetParam().items);

    ASSERT_EQ(grid.Rows(), oneByOne.Rows());
    for (int row = 0; row < grid.Rows(); ++row) {
        EXPECT_EQ(grid.CellText(row, 1), oneByOne.CellText(row, 1)) << "row " << row;
        EXPECT_EQ(grid.CellPictureHandle(row, 0), oneByOne.CellPictureHandle(row, 0)) << "row " << row;
    }
    EXPECT_EQ(grid.Row(), oneByOne.Row());
    EXPECT_EQ(grid.Col(), oneByOne.Col());
}

// Covers empty items whose rows are reused, an empty last row taken by the first new item,
// starting from column 0 or from a middle row, and an empty item list.
INSTANTIATE_TEST_SUITE_P(
    Cases, BulkAdd,
    ::testing::Values(
        BulkCase{"IntoAnEmptiedList", {}, -1, 1, {"A", "B", "C"}},
        BulkCase{"AfterItemsAlreadyThere", {"A", "B"}, -1, 1, {"C", "D"}},
        BulkCase{"EmptyItemsLeaveTheirRowsForTheNext", {}, -1, 1, {"", "A", "", "", "B", ""}},
        BulkCase{"AnEmptyLastRowIsReused", {"A", ""}, -1, 1, {"B"}},
        BulkCase{"FromTheBoxColumnWhoseTextIsEmpty", {"A", "B"}, 0, 0, {"C", "D"}},
        BulkCase{"FromARowInTheMiddle", {"A", "B", "C"}, 1, 1, {"D"}},
        BulkCase{"NothingToAdd", {"A"}, -1, 1, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// A view redraws and scrolls on each signal, so a long fill must not send
// one per row.
TEST_F(CheckedList, BulkAddInsertsOnceAndMovesTheCurrentCellOnce)
{
    QStringList items;
    for (int i = 0; i < 1000; ++i)
        items << QStringLiteral("Family %1").arg(i);
    QSignalSpy inserted(&grid, &QAbstractItemModel::rowsInserted);
    QSignalSpy moved(&grid, &GridModel::currentCellChanged);

    list.AddItems(items);

    EXPECT_EQ(grid.Rows(), 1000);
    // All 1000 rows arrive in one rowsInserted, with at most three currentCellChanged emissions.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_LE(moved.count(), 3) << "column 0, column 1 and the last row at most";
}
