#pragma once

#include <QStringList>

class QCollator;

namespace glyphor {

// The order of the system's sorted list boxes: the user's locale, without
// regard to case, so accented letters stand among their base letters. A "C"
// or POSIX locale expresses no preference, so it gets the neutral order of
// English rather than the order of character codes.
QCollator ListBoxCollator();

// Sorts names in the list box's order; equal names keep their order. Each
// name's sort key is computed once, so many names still sort in n log n.
void SortLikeListBox(QStringList &names);

} // namespace glyphor
