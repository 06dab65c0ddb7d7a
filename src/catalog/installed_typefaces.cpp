#include "catalog/installed_typefaces.h"

#include "catalog/checked_list_box.h"
#include "catalog/grid_model.h"
#include "catalog/sorted_list.h"
#include "platform/font_system.h"


namespace glyphor {

void LoadInstalledTypefaces(FontSystem &fonts, SortedList &lstFonts, GridModel &grdFonts)
{
    lstFonts.Clear();
    EmptyGrid(grdFonts);
    QStringList names = fonts.ScreenFonts();
    names.removeAll(QString());
    // The exact-match search (whole entry, ignoring case) keeps the form met
    // first; the names kept are then sorted once.
    lstFonts.Assign(names, SortedList::Repeats::Drop);
}

void FillCheckedList(const SortedList &list, CheckedListBox &checkList)
{
    checkList.AddItems(list.Items());
}

void EmptyGrid(GridModel &grid)
{
    if (grid.Rows() == 0)
        grid.SetRows(1);
    // One bulk removal of the first n - 1 rows: the last row is the one that
    // remains, its check picture kept until the next item replaces it.
    grid.RemoveItems(0, grid.Rows() - 1);
    grid.SetText(QString());
}

} // namespace glyphor
