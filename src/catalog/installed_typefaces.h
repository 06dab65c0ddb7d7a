#pragma once

namespace glyphor {

class FontSystem;
class GridModel;
class SortedList;
class CheckedListBox;

// Empties lstFonts and grdFonts and refills lstFonts from the screen font
// list: empty names skipped, one entry per name ignoring case (the form met
// first), sorted without regard to case. The grid is not filled.
void LoadInstalledTypefaces(FontSystem &fonts, SortedList &lstFonts, GridModel &grdFonts);

// Fills the grid from the list, every row unchecked.
void FillCheckedList(const SortedList &list, CheckedListBox &checkList);

// Empties a grid as the list owners do: one row left, its text empty.
void EmptyGrid(GridModel &grid);

} // namespace glyphor
