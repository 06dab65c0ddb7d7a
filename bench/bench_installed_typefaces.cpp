// Rebuilding the installed-typeface list: LoadInstalledTypefaces followed by
// the fill of the checked list, from 1,000 and from 10,000 screen font names
// of which a third repeat an earlier name in another case. The time per name
// should stay about the same as the list grows.
#include "catalog/check_pictures.h"
#include "catalog/checked_list_box.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "catalog/installed_typefaces.h"
#include "catalog/sorted_list.h"

#include "fake_font_system.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

using namespace glyphor;

namespace {

// Builds count names in which the last count/3 are upper-case copies of the names at even places
// 0, 2, 4 and so on. For 1,000 this gives 667 made names and 333 copies of names 0 to 664, which
// are then shuffled.
QStringList screenNames(int count)
{
    const int repeats = count / 3;
    std::vector<QString> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count - repeats; ++i)
        names.push_back(QStringLiteral("Family %1 %2").arg(i * 7919 % 100000).arg(QChar(u'a' + i % 26)));
    for (int i = 0; i < repeats; ++i)
        names.push_back(names[static_cast<std::size_t>(i * 2)].toUpper());
    // The fixed seed gives the same order on every run, so results can be compared between runs.
    std::mt19937 random(12345);
    std::shuffle(names.begin(), names.end(), random);
    return QStringList(names.begin(), names.end());
}

// Holds the checked list and the sorted list that one refresh fills. The two pictures are members
// declared after the list, so both are made before the constructor body hands them to it.
struct View
{
    explicit View(GridModel &grid)
    {
        grid.SetWidth(5085);
        list.SetBaseControl(grid);
        list.SetCheckedPicture(checked);
        list.SetUnCheckedPicture(unchecked);
    }
    CheckedListBox list;
    SortedList lstFonts;
    QImage checked = MakeCheckedPicture();
    QImage unchecked = MakeUncheckedPicture();
};

void BM_RefreshOnGridModel(benchmark::State &state)
{
    test::FakeFontSystem fonts;
    fonts.screenFonts = screenNames(static_cast<int>(state.range(0)));
    GridModel grid;
    View view(grid);
    // Each timed pass loads the whole installed list again from the same fake font system and then
    // fills the checked list from the sorted list.
    for (auto _ : state) {
        LoadInstalledTypefaces(fonts, view.lstFonts, grid);
        FillCheckedList(view.lstFonts, view.list);
    }
    // The row count after the last pass can be set against range(0) to see how the names that
    // differ only in case were counted.
    state.counters["rows"] = grid.Rows();
    // Counting one item per name makes the report give a rate per name, so the 1,000 and 10,000
    // cases can be compared directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RefreshOnShownGrid(benchmark::State &state)
{
    test::FakeFontSystem fonts;
    fonts.screenFonts = screenNames(static_cast<int>(state.range(0)));
    Grid widget;
    widget.resize(339, 125);
    // The grid is shown so that processing events in the loop also lays out and paints it after
    // each refresh.
    widget.show();
    View view(widget.Model());
    for (auto _ : state) {
        LoadInstalledTypefaces(fonts, view.lstFonts, widget.Model());
        FillCheckedList(view.lstFonts, view.list);
        // Setting row 0 on every pass makes each pass start from the same grid position.
        widget.Model().SetRow(0);
        QApplication::processEvents();
    }
    state.counters["rows"] = widget.Model().Rows();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_RefreshOnGridModel)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshOnShownGrid)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
