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
    const QStringList names = fonts.ScreenFonts();
    for (const QString &name : names) {
        if (name.isEmpty())
            continue;
        // The exact-match search (whole entry, ignoring case) keeps the form
        // met first; only whether it finds an entry matters here.
        if (!lstFonts.Contains(name))
            lstFonts.Insert(name);
    }
}

void FillCheckedList(const SortedList &list, CheckedListBox &checkList)
{
    const QStringList items = list.Items();
    for (const QString &item : items)
        checkList.AddITem(item);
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
