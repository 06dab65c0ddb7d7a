/*
 * Checks how the installed-typefaces view turns a font system's screen-font names into a sorted
 * name list and then into grid rows with check pictures. The fixture connects a CheckedListBox to
 * a GridModel and gives it a checked and an unchecked picture. refresh() sets the fake's screen
 * fonts, runs LoadInstalledTypefaces into the SortedList and the grid, then runs FillCheckedList
 * from that list. gridTexts() reads the name column and checkedRows() compares picture handles, so
 * check state is read only through picture identity. The parameterized cases cover names merged
 * ignoring case, the first form kept, empty names skipped and case-insensitive sorting.
 */
#include "catalog/check_pictures.h"
#include "catalog/checked_list_box.h"
#include "catalog/grid_model.h"
#include "catalog/installed_typefaces.h"
#include "catalog/sorted_list.h"

#include "fake_font_system.h"

#include <gtest/gtest.h>

using namespace glyphor;

namespace {

// The main window's installed-typefaces view: lstFonts, grdFonts and
// FontsCheckList over a font table whose screen fonts the test sets.
class InstalledTypefaces : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grdFonts.SetWidth(5085);
        // The checked list box draws its items into grdFonts, so every text and picture the tests
        // read back comes from the grid model.
        FontsCheckList.SetBaseControl(grdFonts);
        // Both pictures are set before any fill, because checkedRows and the tests compare cell
        // picture handles against these two images' cache keys.
        FontsCheckList.SetCheckedPicture(checkedImage);
        FontsCheckList.SetUnCheckedPicture(uncheckedImage);
    }

    void refresh(const QStringList &screenFonts)
    {
        // The order matters: the names are loaded into lstFonts and the grid is emptied first, and
        // only then does FillCheckedList copy the sorted names into the grid rows.
        fonts.screenFonts = screenFonts;
        LoadInstalledTypefaces(fonts, lstFonts, grdFonts);
        FillCheckedList(lstFonts, FontsCheckList);
    }

    QStringList gridTexts() const
    {
        QStringList texts;
        for (int row = 0; row < grdFonts.Rows(); ++row)
            texts << grdFonts.CellText(row, 1);
        return texts;
    }

    int checkedRows() const
    {
        int count = 0;
        for (int row = 0; row < grdFonts.Rows(); ++row)
            count += grdFonts.CellPictureHandle(row, 0) == checkedImage.cacheKey() ? 1 : 0;
        return count;
    }

    test::FakeFontSystem fonts;
    SortedList lstFonts;
    GridModel grdFonts;
    CheckedListBox FontsCheckList;
    // Each test builds its own pair of images, and their cacheKey values are what both helpers and
    // the tests compare against.
    QImage checkedImage = MakeCheckedPicture();
    QImage uncheckedImage = MakeUncheckedPicture();
};

// Each parameter row holds the names the fake reports, in that order, and the names lstFonts must
// then hold, in order; name becomes the test's suffix.
struct ScreenFontsCase
{
    const char *name;
    QStringList screenFonts;
    QStringList listed;
};

class InstalledTypefacesList : public InstalledTypefaces,
                               public ::testing::WithParamInterface<ScreenFontsCase>
{
};

} // namespace

TEST_P(InstalledTypefacesList, ListsEachNameOnceInItsFirstFormSortedIgnoringCase)
{
    fonts.screenFonts = GetParam().screenFonts;
    LoadInstalledTypefaces(fonts, lstFonts, grdFonts);
    EXPECT_EQ(lstFonts.Items(), GetParam().listed);
    EXPECT_EQ(grdFonts.Rows(), 1) << "the grid is emptied, not filled";

    FillCheckedList(lstFonts, FontsCheckList);
    // When nothing is listed, the grid keeps the one empty row that EmptyGrid leaves, so its name
    // column reads as a single empty string, not as an empty list.
    if (GetParam().listed.isEmpty())
        EXPECT_EQ(gridTexts(), QStringList{QString()});
    else
        EXPECT_EQ(gridTexts(), GetParam().listed);
}

// Example: {"ARIAL", "Zapf", "Arial"} keeps "ARIAL" because it is met first and "Arial" counts as
// the same name; "Zapf" then sorts after it when case is ignored.
INSTANTIATE_TEST_SUITE_P(
    ScreenFonts, InstalledTypefacesList,
    ::testing::Values(
        ScreenFontsCase{"NoFonts", {}, {}},
        ScreenFontsCase{"OnlyEmptyNames", {"", ""}, {}},
        ScreenFontsCase{"EmptyNameSkipped", {"Zapf", "", "Arial"}, {"Arial", "Zapf"}},
        ScreenFontsCase{"ReportedTwice", {"Arial", "Courier New", "Arial"}, {"Arial", "Courier New"}},
        ScreenFontsCase{"OtherCaseKeepsFirstForm", {"Arial", "ARIAL", "arial"}, {"Arial"}},
        ScreenFontsCase{"UpperCaseMetFirst", {"ARIAL", "Zapf", "Arial"}, {"ARIAL", "Zapf"}},
        ScreenFontsCase{"SortedIgnoringCase",
                        {"liberation Serif", "DejaVu Sans", "Arial", "bitstream Charter"},
                        {"Arial", "bitstream Charter", "DejaVu Sans", "liberation Serif"}},
        ScreenFontsCase{"NamesWithBracketsListed", {"Zeta [Test]", "Zeta", "Arial"},
                        {"Arial", "Zeta", "Zeta [Test]"}},
        ScreenFontsCase{"AccentedDuplicate", {"Élan", "ÉLAN", "élan"}, {"Élan"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(InstalledTypefaces, RefreshClearsEveryCheckAndStartsWithTheFirstName)
{
    // Four rows, all checked by CheckAll, so the second refresh starts from a grid that is full of
    // checked pictures.
    refresh({"Zapf", "Bodoni", "Courier New", "Arial"});
    FontsCheckList.CheckAll();
    ASSERT_EQ(checkedRows(), 4);

    // Six names, with Arial given in two forms: ARIAL is met first and kept, giving five rows, and
    // each row is refilled with the unchecked picture.
    refresh({"Zapf", "bodoni", "Courier New", "ARIAL", "Arial", "Avenir"});
    EXPECT_EQ(gridTexts(), (QStringList{"ARIAL", "Avenir", "bodoni", "Courier New", "Zapf"}));
    EXPECT_EQ(checkedRows(), 0);
    for (int row = 0; row < grdFonts.Rows(); ++row)
        EXPECT_EQ(grdFonts.CellPictureHandle(row, 0), uncheckedImage.cacheKey()) << "row " << row;
    // Item 0 of the checked list is the first name in sorted order, the kept form ARIAL.
    EXPECT_EQ(FontsCheckList.List(0).toString(), QStringLiteral("ARIAL"));
}

TEST_F(InstalledTypefaces, ASmallerRefillLeavesNoOldRows)
{
    // Five rows and then one: the refill must shrink the grid, not overwrite row 0 and leave rows
    // 1 to 4 behind.
    refresh({"A", "B", "C", "D", "E"});
    refresh({"Q"});
    EXPECT_EQ(gridTexts(), QStringList{"Q"});
    EXPECT_EQ(lstFonts.ListCount(), 1);
}

TEST_F(InstalledTypefaces, EmptyGridLeavesOneRowWithTheCurrentTextCleared)
{
    refresh({"A", "B", "C"});
    FontsCheckList.CheckAll();
    // Column 1 is made current so that Text() reads the name cell of the current row after the
    // grid is emptied.
    grdFonts.SetCol(1);
    EmptyGrid(grdFonts);
    EXPECT_EQ(grdFonts.Rows(), 1);
    EXPECT_EQ(grdFonts.Row(), 0);
    EXPECT_TRUE(grdFonts.Text().isEmpty());
    EXPECT_EQ(grdFonts.CellPictureHandle(0, 0), checkedImage.cacheKey())
        << "the remaining row keeps its picture until the next item";
    // The next added item replaces the stale checked picture, so the only row now holds New with
    // the unchecked picture.
    FontsCheckList.AddITem(QStringLiteral("New"));
    EXPECT_EQ(gridTexts(), QStringList{"New"});
    EXPECT_EQ(checkedRows(), 0);
}

TEST_F(InstalledTypefaces, EmptyGridOnAGridWithoutRowsLeavesOne)
{
    // Even a grid with zero rows ends with exactly one row and an empty current text.
    grdFonts.SetRows(0);
    EmptyGrid(grdFonts);
    EXPECT_EQ(grdFonts.Rows(), 1);
    EXPECT_TRUE(grdFonts.Text().isEmpty());
}
