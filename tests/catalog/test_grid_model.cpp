/*
 * Checks GridModel, a grid of cells with a current row and column and a selection start, both
 * through its own calls and as a Qt item model. The tests cover the error numbers raised by
 * out-of-range calls and that those calls change nothing, the tab-separated rows added by AddItem,
 * per-cell picture handles, how the current row follows rows being added or removed, and the model
 * signals each change emits. The helpers gridWithRows and column1 build a grid whose column 1
 * reads r0, r1, and so on, and read that column back.
 */
#include "catalog/grid_model.h"
#include "platform/runtime_error.h"
#include "test_helpers.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace glyphor;
using glyphor::test::errorNumberOf;

namespace {

// A grid whose rows hold "r0", "r1", ... in column 1.
std::unique_ptr<GridModel> gridWithRows(int rows)
{
    // Row 0 exists from the start, so its text is set in place through the current cell in column
    // 1. Each appended row has a leading tab, which puts its text in column 1 too, and appending
    // leaves row 0 current. Any count below 2 gives a single row.
    auto grid = std::make_unique<GridModel>();
    grid->SetCol(1);
    grid->SetText(QStringLiteral("r0"));
    for (int row = 1; row < rows; ++row)
        grid->AddItem(QStringLiteral("\tr%1").arg(row));
    return grid;
}

QStringList column1(const GridModel &grid)
{
    QStringList texts;
    for (int row = 0; row < grid.Rows(); ++row)
        texts << grid.CellText(row, 1);
    return texts;
}

} // namespace

TEST(GridModel, StartsWithOneEmptyRowOfTwoColumnsAndCellZeroCurrent)
{
    GridModel grid;
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(grid.Cols(), 2);
    EXPECT_EQ(grid.Row(), 0);
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_TRUE(grid.Text().isEmpty());
    EXPECT_EQ(grid.PictureHandle(), 0);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.columnCount(), 2);
}

struct BadCall
{
    const char *name;
    std::function<void(GridModel &)> call;
    int error;
};

class GridModelErrors : public ::testing::TestWithParam<BadCall>
{
};

TEST_P(GridModelErrors, RaisesTheControlsErrorAndChangesNothing)
{
    // With three rows, valid rows are 0 to 2 and valid columns are 0 and 1. Each bad call must
    // raise its error and leave the row count and the current cell, row 1 in column 1, unchanged.
    auto grid = gridWithRows(3);
    grid->SetRow(1);
    EXPECT_EQ(errorNumberOf([&] { GetParam().call(*grid); }), GetParam().error);
    EXPECT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 1);
}

// 381 is the invalid property array index error, as the description checked below shows. Removing
// all three rows at once raises 5, the same number as removing a lone row.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, GridModelErrors,
    ::testing::Values(BadCall{"RowNegative", [](GridModel &g) { g.SetRow(-1); }, 381},
                      BadCall{"RowEqualToRows", [](GridModel &g) { g.SetRow(3); }, 381},
                      BadCall{"ColNegative", [](GridModel &g) { g.SetCol(-1); }, 381},
                      BadCall{"ColEqualToCols", [](GridModel &g) { g.SetCol(2); }, 381},
                      BadCall{"ColWidthOfMissingColumn", [](GridModel &g) { g.SetColWidth(2, 100); }, 381},
                      BadCall{"CellTextOutside", [](GridModel &g) { (void)g.CellText(3, 0); }, 381},
                      BadCall{"RemoveMissingRow", [](GridModel &g) { g.RemoveItem(3); }, 381},
                      BadCall{"RemoveEveryRowAtOnce", [](GridModel &g) { g.RemoveItems(0, 3); }, 5},
                      BadCall{"FixedRows", [](GridModel &g) { g.SetFixedRows(1); }, 380},
                      BadCall{"FixedCols", [](GridModel &g) { g.SetFixedCols(1); }, 380}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GridModel, TheOnlyRowCannotBeRemoved)
{
    GridModel grid;
    EXPECT_EQ(errorNumberOf([&] { grid.RemoveItem(0); }), 5);
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(ErrorDescription(381), QStringLiteral("Invalid property array index"));
}

struct AddItemCase
{
    const char *name;
    QString text;
    QString col0;
    QString col1;
};

class GridModelAddItem : public ::testing::TestWithParam<AddItemCase>
{
};

TEST_P(GridModelAddItem, TabsSeparateTheCells)
{
    // A new grid has one row, so the added row is row 1. The text splits at tabs; missing cells
    // are left empty and cells beyond the two columns are dropped, so x, y, z gives x and y.
    GridModel grid;
    grid.AddItem(GetParam().text);
    ASSERT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.CellText(1, 0), GetParam().col0);
    EXPECT_EQ(grid.CellText(1, 1), GetParam().col1);
    EXPECT_EQ(grid.Row(), 0) << "appending does not move the current cell";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GridModelAddItem,
    ::testing::Values(AddItemCase{"NoTab", "Arial", "Arial", ""},
                      AddItemCase{"LeadingTab", "\tArial", "", "Arial"},
                      AddItemCase{"TwoCells", "x\tArial", "x", "Arial"},
                      AddItemCase{"MoreCellsThanColumns", "x\ty\tz", "x", "y"},
                      AddItemCase{"Empty", "", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GridModel, ACellGivenAnImageSharesItsHandle)
{
    GridModel grid;
    QImage box(15, 15, QImage::Format_RGB32);
    box.fill(Qt::white);
    QImage other(15, 15, QImage::Format_RGB32);
    other.fill(Qt::black);

    // A picture handle is the image's cacheKey, and an empty image gives handle 0. Each cell keeps
    // its own picture, so clearing column 1 leaves column 0's picture and its DecorationRole data
    // in place.
    grid.SetPicture(box);
    EXPECT_NE(grid.PictureHandle(), 0);
    EXPECT_EQ(grid.PictureHandle(), box.cacheKey());
    EXPECT_EQ(grid.CellPictureHandle(0, 0), box.cacheKey());
    EXPECT_EQ(grid.Picture().cacheKey(), box.cacheKey());

    grid.SetCol(1);
    grid.SetPicture(other);
    EXPECT_NE(grid.PictureHandle(), box.cacheKey());

    grid.SetPicture(QImage());
    EXPECT_EQ(grid.PictureHandle(), 0);
    EXPECT_EQ(grid.CellPictureHandle(0, 0), box.cacheKey());
    EXPECT_FALSE(grid.data(grid.index(0, 1), Qt::DecorationRole).isValid());
    EXPECT_EQ(grid.data(grid.index(0, 0), Qt::DecorationRole).value<QImage>().cacheKey(), box.cacheKey());
}

TEST(GridModel, MovingTheCurrentCellCollapsesTheSelectionOntoIt)
{
    // After AddItem there are two rows. The selection start follows the current column: after
    // being set to 0 by hand, it returns to the current column 1 when the row changes, and also
    // when SetCol is given the column that is already current.
    GridModel grid;
    grid.AddItem(QString());
    grid.SetCol(1);
    EXPECT_EQ(grid.SelStartCol(), 1);
    grid.SetSelStartCol(0);
    EXPECT_EQ(grid.SelStartCol(), 0);
    grid.SetRow(1);
    EXPECT_EQ(grid.SelStartCol(), 1);
    grid.SetSelStartCol(0);
    grid.SetCol(1);
    EXPECT_EQ(grid.SelStartCol(), 1) << "setting the same column still collapses";
}

TEST(GridModel, SetRowsGrowsWithEmptyRowsAndShrinksFromTheEnd)
{
    // Rows r0 to r3 with row 3 current. Growing to six rows adds two empty rows; shrinking to two
    // drops rows from the end, so the current row falls back to 1, the last row left.
    auto grid = gridWithRows(4);
    grid->SetRow(3);
    grid->SetRows(6);
    EXPECT_EQ(column1(*grid), (QStringList{"r0", "r1", "r2", "r3", "", ""}));
    grid->SetRows(2);
    EXPECT_EQ(column1(*grid), (QStringList{"r0", "r1"}));
    EXPECT_EQ(grid->Row(), 1);
}

struct RemoveCase
{
    const char *name;
    int currentRow;
    int first;
    int count;
    QStringList remaining;
    int rowAfter;
};

class GridModelRemoveItems : public ::testing::TestWithParam<RemoveCase>
{
};

TEST_P(GridModelRemoveItems, BulkRemovalMatchesRemovingOneRowAtATime)
{
    const RemoveCase &c = GetParam();
    auto bulk = gridWithRows(5);
    auto single = gridWithRows(5);
    bulk->SetRow(c.currentRow);
    single->SetRow(c.currentRow);

    // The single grid removes at the same index count times, because each removal shifts the next
    // row into that index. In MiddleRowsBelowCurrent, current row 4 loses the two rows above it
    // and becomes 2. In CurrentRowRemoved it lands on 1, the first removed index. In
    // TailWithCurrentInIt it falls back to 2, the last row.
    bulk->RemoveItems(c.first, c.count);
    for (int i = 0; i < c.count; ++i)
        single->RemoveItem(c.first);

    EXPECT_EQ(column1(*bulk), c.remaining);
    EXPECT_EQ(column1(*single), c.remaining);
    EXPECT_EQ(bulk->Row(), c.rowAfter);
    EXPECT_EQ(single->Row(), c.rowAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GridModelRemoveItems,
    ::testing::Values(RemoveCase{"AllButLastWithLastCurrent", 4, 0, 4, {"r4"}, 0},
                      RemoveCase{"AllButLastWithFirstCurrent", 0, 0, 4, {"r4"}, 0},
                      RemoveCase{"MiddleRowsBelowCurrent", 4, 1, 2, {"r0", "r3", "r4"}, 2},
                      RemoveCase{"CurrentRowRemoved", 2, 1, 2, {"r0", "r3", "r4"}, 1},
                      RemoveCase{"TailWithCurrentInIt", 4, 3, 2, {"r0", "r1", "r2"}, 2},
                      RemoveCase{"RowsAfterCurrent", 1, 2, 2, {"r0", "r1", "r4"}, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GridModelSignals, ChangesAreReportedCellByCellAndRowByRow)
{
    GridModel grid;
    // The tester fails the test at once if the model breaks the item model rules during any of the
    // changes below.
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&grid, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&grid, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
    QSignalSpy current(&grid, &GridModel::currentCellChanged);
    QSignalSpy reset(&grid, &QAbstractItemModel::modelReset);

    grid.AddItem(QStringLiteral("a"));
    grid.AddItem(QStringLiteral("b"));
    ASSERT_EQ(inserted.count(), 2);
    // rowsInserted carries the parent, the first row and the last row, so the second append
    // inserts row 2 alone.
    EXPECT_EQ(inserted.at(1).at(1).toInt(), 2);
    EXPECT_EQ(inserted.at(1).at(2).toInt(), 2);

    grid.SetRow(2);
    grid.SetCol(1);
    ASSERT_EQ(current.count(), 2);
    EXPECT_EQ(current.at(1), (QList<QVariant>{2, 1}));
    grid.SetRow(2);
    EXPECT_EQ(current.count(), 2) << "no signal when the cell stays";

    grid.SetText(QStringLiteral("x"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), grid.index(2, 1));
    EXPECT_EQ(changed.at(0).at(1).toModelIndex(), grid.index(2, 1));
    EXPECT_EQ(grid.data(grid.index(2, 1), Qt::DisplayRole).toString(), QStringLiteral("x"));

    // Removing rows 0 and 1 raises a single rowsRemoved for rows 0 to 1. Current row 2 shifts to
    // row 0, which is announced as row 0, column 1.
    grid.RemoveItems(0, 2);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 0);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 1);
    EXPECT_EQ(current.last(), (QList<QVariant>{0, 1}));

    // Changing the column count resets the model rather than inserting columns, and existing cell
    // text is kept.
    grid.SetCols(4);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(grid.columnCount(), 4);
    EXPECT_EQ(grid.CellText(0, 1), QStringLiteral("x"));
}

TEST(GridModelSignals, LayoutPropertiesAreAnnounced)
{
    GridModel grid;
    QSignalSpy layout(&grid, &GridModel::layoutPropertiesChanged);
    // Together the five setters raise layoutPropertiesChanged five times, and each value reads
    // back as it was set.
    grid.SetColWidth(1, 900);
    grid.SetGridLines(false);
    grid.SetHighLight(false);
    grid.SetEnabled(false);
    grid.SetBackColor(QPalette::Button);
    EXPECT_EQ(layout.count(), 5);
    EXPECT_EQ(grid.ColWidth(1), 900);
    EXPECT_FALSE(grid.GridLines());
    EXPECT_FALSE(grid.HighLight());
    EXPECT_FALSE(grid.Enabled());
    EXPECT_EQ(grid.BackColor(), QPalette::Button);
}
