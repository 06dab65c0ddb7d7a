#pragma once

namespace glyphor {

// Makes assistive technology see a Grid as a list with one item per row:
// the row's text as its name and, where column 0 shows a check picture, a
// check box with its state. The table's own cells and its hidden column
// headers are not shown. Installed once; later calls do nothing.
void InstallGridAccessibility();

} // namespace glyphor
