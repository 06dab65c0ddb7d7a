// What a screen reader reads of a checked list on a grid, and how the
// keyboard moves in it, through Qt's accessibility interfaces.
#include "base/screen_reader.h"
#include "catalog/check_pictures.h"
#include "catalog/checked_list_box.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "test_environment.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace glyphor;

namespace {

// One accessibility event as the tests see it: its kind, the object it was raised for, the child
// index within that object and, for state changes only, which states changed. For every other
// kind, changed stays empty.
struct Announcement
{
    QAccessible::Event type;
    QObject *object;
    int child;
    QAccessible::State changed;
};

// The list recordAnnouncement appends to. It is null outside a fixture's SetUp and TearDown, and
// any event raised while it is null is dropped.
std::vector<Announcement> *g_announcements = nullptr;

void recordAnnouncement(QAccessibleEvent &announced)
{
    QAccessibleEvent *event = &announced;
    if (!g_announcements)
        return;
    Announcement seen{event->type(), event->object(), event->child(), {}};
    // Only StateChanged events are QAccessibleStateChangeEvent objects, so the cast and the
    // changed states are limited to that kind.
    if (event->type() == QAccessible::StateChanged)
        seen.changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
    g_announcements->push_back(seen);
}

// A shown grid with a checked list of the given names, the host's handling
// of the space bar, and every accessibility event recorded.
class GridAccessibility : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hook is installed before g_announcements is set, so it drops anything raised until
        // the next line. TearDown undoes both, in the same order, before the grid is destroyed.
        WatchAnnouncements(recordAnnouncement);
        g_announcements = &announcements;
        grid = std::make_unique<Grid>();
        grid->setAccessibleName(QStringLiteral("Installed typefaces"));
        grid->resize(200, 120);
        grid->show();
        // QTest key clicks go to the focus widget of the active window, so the grid must be
        // exposed and active first. The ASSERTs end the test here if it never becomes active.
        QApplication::setActiveWindow(grid.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
        // The list writes into the grid's model and draws its boxes with these two images. The
        // tests tell a checked box by comparing a cell's picture handle with
        // checkedImage.cacheKey().
        list.SetBaseControl(grid->Model());
        list.SetCheckedPicture(checkedImage);
        list.SetUnCheckedPicture(uncheckedImage);
        // As the main window forwards the space bar.
        QObject::connect(grid.get(), &Grid::KeyDown, grid.get(), [this](int &KeyCode, int &Shift) {
            GridModel &model = grid->Model();
            if (KeyCode == 32 && model.SelStartCol() == 1) {
                model.SetSelStartCol(0);
                model.SetCol(0);
                list.KeyDown(KeyCode, Shift);
                model.SetCol(1);
            } else if (KeyCode == 32) {
                list.KeyDown(KeyCode, Shift);
            }
        });
    }

    void TearDown() override
    {
        WatchAnnouncements({});
        g_announcements = nullptr;
        grid.reset();
    }

    // Adds each name as a row of the list, then makes row 0 current in column 1, the text column.
    // The space handler and the keyboard tests expect to start from there.
    void fill(const QStringList &names)
    {
        for (const QString &name : names)
            list.AddITem(name);
        grid->Model().SetRow(0);
        grid->Model().SetCol(1);
    }

    QAccessibleInterface *gridInterface() const { return QAccessible::queryAccessibleInterface(grid.get()); }

    // What a screen reader says of each row: "name, role, state".
    QStringList spokenRows() const
    {
        QStringList rows;
        QAccessibleInterface *list = gridInterface();
        // A row with the CheckBox role is spoken with its checked state; a row with any other role
        // is read as a plain list item.
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface *row = list->child(i);
            QString said = row->text(QAccessible::Name);
            if (row->role() == QAccessible::CheckBox)
                said += row->state().checked ? QStringLiteral(", check box, checked")
                                             : QStringLiteral(", check box, not checked");
            else
                said += QStringLiteral(", list item");
            rows << said;
        }
        return rows;
    }

    // Held by pointer so that TearDown can destroy the grid after the event hook is removed, and
    // before the list bound to its model.
    std::unique_ptr<Grid> grid;
    CheckedListBox list;
    QImage checkedImage = MakeCheckedPicture();
    QImage uncheckedImage = MakeUncheckedPicture();
    // Every event recorded since SetUp. Tests clear it so they count only what a single key press
    // raises.
    std::vector<Announcement> announcements;
};

} // namespace

TEST_F(GridAccessibility, ReadsEachRowAsItsNameWithACheckBoxAndNoHeaders)
{
    fill({QStringLiteral("Arimo"), QStringLiteral("Cousine"), QStringLiteral("Tinos")});
    grid->Model().SetRow(1);
    grid->Model().SetCol(0);
    // Double-clicking row 1 in the box column checks Cousine, the only row later spoken as
    // checked.
    list.DblClick();
    // A row added without a box is a plain item.
    grid->Model().SetRow(2);
    grid->Model().SetCol(1);
    list.AddITem(QStringLiteral("Symbol"), QVariant(false));

    QAccessibleInterface *iface = gridInterface();
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::List);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Installed typefaces"));
    EXPECT_EQ(spokenRows(), (QStringList{QStringLiteral("Arimo, check box, not checked"),
                                         QStringLiteral("Cousine, check box, checked"),
                                         QStringLiteral("Tinos, check box, not checked"),
                                         QStringLiteral("Symbol, list item")}));
    // Each of the four rows must map back to its own index and to the list as its parent. None of
    // them may be a column header or be named by a bare row number.
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *row = iface->child(i);
        EXPECT_EQ(iface->indexOfChild(row), i);
        EXPECT_EQ(row->parent(), iface);
        EXPECT_NE(row->role(), QAccessible::ColumnHeader);
        EXPECT_NE(row->text(QAccessible::Name), QStringLiteral("1"));
    }
    // The check pictures are what they were: the box is still told by its
    // handle.
    EXPECT_EQ(grid->Model().CellPictureHandle(1, 0), checkedImage.cacheKey());
}

TEST_F(GridAccessibility, AnEmptiedListHasNoItems)
{
    // Before fill, the list exposes no child rows at all; adding one name gives exactly one child,
    // read by that name.
    EXPECT_EQ(gridInterface()->childCount(), 0);
    fill({QStringLiteral("Arimo")});
    EXPECT_EQ(gridInterface()->childCount(), 1);
    EXPECT_EQ(gridInterface()->child(0)->text(QAccessible::Name), QStringLiteral("Arimo"));
}

TEST_F(GridAccessibility, SpaceChecksTheRowAndAnnouncesIt)
{
    fill({QStringLiteral("Arimo"), QStringLiteral("Cousine"), QStringLiteral("Tinos")});
    grid->setFocus();
    QTest::keyClick(grid.get(), Qt::Key_Down);
    ASSERT_EQ(grid->Model().Row(), 1);
    // Clearing here means only the events from the space press below are counted, not those from
    // the focus change and the Down move.
    announcements.clear();

    QTest::keyClick(grid.get(), Qt::Key_Space);

    QAccessibleInterface *row = gridInterface()->child(1);
    EXPECT_TRUE(row->state().checked);
    EXPECT_TRUE(row->state().focused);
    EXPECT_FALSE(gridInterface()->child(0)->state().checked);
    int checkChanges = 0;
    for (const Announcement &seen : announcements) {
        // Exactly one state change with checked set must be raised on the grid, and it must name
        // child 1, the row that was just toggled.
        if (seen.type == QAccessible::StateChanged && seen.object == grid.get() && seen.changed.checked) {
            EXPECT_EQ(seen.child, 1);
            ++checkChanges;
        }
    }
    EXPECT_EQ(checkChanges, 1);

    // A second space clears the same box, so the key toggles rather than only checks.
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_FALSE(gridInterface()->child(1)->state().checked);
}

TEST_F(GridAccessibility, MovingAnnouncesTheFocusedRowNotATableCell)
{
    fill({QStringLiteral("Arimo"), QStringLiteral("Cousine"), QStringLiteral("Tinos")});
    grid->setFocus();
    announcements.clear();
    // Two Down presses from row 0 must announce focus on child 1 and then child 2, which are row
    // indices, with no separate focus event for each cell.
    QTest::keyClick(grid.get(), Qt::Key_Down);
    QTest::keyClick(grid.get(), Qt::Key_Down);

    std::vector<int> focused;
    for (const Announcement &seen : announcements) {
        if (seen.type == QAccessible::Focus && seen.object == grid.get())
            focused.push_back(seen.child);
    }
    EXPECT_EQ(focused, (std::vector<int>{1, 2}));
    EXPECT_EQ(gridInterface()->focusChild()->text(QAccessible::Name), QStringLiteral("Tinos"));
}

TEST_F(GridAccessibility, TheToggleActionIsTheSpaceBar)
{
    fill({QStringLiteral("Arimo"), QStringLiteral("Cousine")});
    // The toggle action works without any key press or focus. It checks row 1's box, as its
    // picture handle shows, and makes row 1 current.
    QAccessibleActionInterface *actions = gridInterface()->child(1)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(grid->Model().CellPictureHandle(1, 0), checkedImage.cacheKey());
    EXPECT_EQ(grid->Model().Row(), 1);
}

TEST_F(GridAccessibility, RowsRemovedAndAddedAreReadAfresh)
{
    fill({QStringLiteral("Arimo"), QStringLiteral("Cousine"), QStringLiteral("Tinos")});
    EXPECT_EQ(gridInterface()->child(2)->text(QAccessible::Name), QStringLiteral("Tinos"));
    // After the first row is removed, the children are renumbered from the model: former child 1
    // becomes child 0, and index 2 no longer exists.
    grid->Model().RemoveItem(0);
    EXPECT_EQ(gridInterface()->childCount(), 2);
    EXPECT_EQ(gridInterface()->child(0)->text(QAccessible::Name), QStringLiteral("Cousine"));
    EXPECT_EQ(gridInterface()->child(2), nullptr);
}

struct SearchCase
{
    const char *name;
    int startRow;
    const char *typed;
    int wantedRow;
};

class GridKeyboardSearch : public GridAccessibility, public ::testing::WithParamInterface<SearchCase>
{
};

TEST_P(GridKeyboardSearch, TypedLettersMoveToTheFirstNameStartingWithThem)
{
    // The rows are 0 to 5 in this order. Tracing SameLetterAgainSteps from row 0: the first c goes
    // to Carlito in row 1, and the second steps on to the next name starting with c, Cousine in
    // row 2. Typing cou instead matches Cousine directly.
    fill({QStringLiteral("Arimo"), QStringLiteral("Carlito"), QStringLiteral("Cousine"), QStringLiteral("DejaVu Sans"),
          QStringLiteral("DejaVu Serif"), QStringLiteral("Tinos")});
    const SearchCase &c = GetParam();
    grid->Model().SetRow(c.startRow);
    grid->setFocus();
    int searched = 0;
    QObject::connect(grid.get(), &Grid::KeySearch, grid.get(), [&] { ++searched; });
    QTest::keyClicks(grid.get(), QString::fromLatin1(c.typed));
    EXPECT_EQ(grid->Model().Row(), c.wantedRow);
    EXPECT_EQ(grid->Model().Col(), 1) << "the text stays current";
    // KeySearch must be raised exactly in the cases where the row moves, so NoMatchStays expects
    // no signal.
    EXPECT_EQ(searched > 0, c.wantedRow != c.startRow);
    // Typed letters must not land in the current cell: column 1 of row 0 still reads Arimo.
    EXPECT_EQ(grid->Model().CellText(0, 1), QStringLiteral("Arimo")) << "typing edits nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridKeyboardSearch,
    ::testing::Values(SearchCase{"OneLetter", 0, "t", 5}, SearchCase{"UpperCase", 0, "D", 3},
                      SearchCase{"Prefix", 0, "cou", 2}, SearchCase{"SameLetterAgainSteps", 0, "cc", 2},
                      SearchCase{"LetterOfTheCurrentRowGoesToTheNext", 1, "c", 2},
                      SearchCase{"StepsWrapAround", 2, "c", 1}, SearchCase{"NoMatchStays", 2, "x", 2}),
    [](const auto &info) { return std::string(info.param.name); });

struct HomeEndCase
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int wantedRow;
};

class GridHomeEnd : public GridAccessibility, public ::testing::WithParamInterface<HomeEndCase>
{
};

TEST_P(GridHomeEnd, MoveToTheFirstOrLastRowInTheSameColumn)
{
    QStringList names;
    // Thirty rows, named Font 00 to Font 29, with the number zero-padded to two digits.
    for (int i = 0; i < 30; ++i)
        names << QStringLiteral("Font %1").arg(i, 2, 10, QLatin1Char('0'));
    fill(names);
    grid->Model().SetRow(10);
    grid->setFocus();
    const HomeEndCase &c = GetParam();
    // From row 10, Home with or without Control goes to row 0 and End goes to row 29; the column
    // stays 1 in every case.
    QTest::keyClick(grid.get(), c.key, c.modifiers);
    EXPECT_EQ(grid->Model().Row(), c.wantedRow);
    EXPECT_EQ(grid->Model().Col(), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, GridHomeEnd,
                         ::testing::Values(HomeEndCase{"Home", Qt::Key_Home, Qt::NoModifier, 0},
                                           HomeEndCase{"CtrlHome", Qt::Key_Home, Qt::ControlModifier, 0},
                                           HomeEndCase{"End", Qt::Key_End, Qt::NoModifier, 29},
                                           HomeEndCase{"CtrlEnd", Qt::Key_End, Qt::ControlModifier, 29}),
                         [](const auto &info) { return std::string(info.param.name); });

// Built without the fixture, so no announcements are recorded here. The grid and the line edit
// belong to the window through its layout.
TEST(GridFocus, TheListShowsWhetherItHasTheFocus)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new Grid;
    auto *other = new QLineEdit;
    layout->addWidget(grid);
    layout->addWidget(other);
    window.resize(200, 200);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    CheckedListBox list;
    list.SetBaseControl(grid->Model());
    const QImage checkedImage = MakeCheckedPicture();
    const QImage uncheckedImage = MakeUncheckedPicture();
    list.SetCheckedPicture(checkedImage);
    list.SetUnCheckedPicture(uncheckedImage);
    for (const char *name : {"Arimo", "Cousine", "Tinos"})
        list.AddITem(QString::fromLatin1(name));
    grid->Model().SetRow(1);
    grid->Model().SetCol(1);
    // Column 1 must be wide enough that a frame around the current row spans clearly more than a
    // few pixels.
    ASSERT_GT(grid->columnWidth(1), 50);

    // The viewport is grabbed once with focus on the line edit and once with focus on the grid.
    // processEvents lets each focus change repaint before the grab.
    other->setFocus();
    QApplication::processEvents();
    const QImage without = grid->viewport()->grab().toImage();
    grid->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid->hasFocus());
    const QImage with = grid->viewport()->grab().toImage();
    // Only the current row differs.
    const QRect row = grid->visualRect(grid->Model().index(1, 0)).united(grid->visualRect(grid->Model().index(1, 1)));
    // The whole row is framed, the box too, not only the highlighted text.
    const QRect box = grid->visualRect(grid->Model().index(1, 0));
    int changed = 0;
    int changedInBox = 0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y)) {
                ++changed;
                changedInBox += box.contains(x, y) ? 1 : 0;
                // Every changed pixel must lie within the current row's two cells, grown by one
                // pixel on each side so that a frame drawn on the edge still counts.
                EXPECT_TRUE(row.adjusted(-1, -1, 1, 1).contains(x, y)) << x << "," << y;
            }
        }
    }
    // Having more changed pixels than the row is wide rules out a lone focus mark. At least half
    // the box column's width changing inside the box shows that the frame covers the box too.
    EXPECT_GT(changed, row.width()) << "a frame around the row, not a dot";
    EXPECT_GE(changedInBox, box.width() / 2);
}
