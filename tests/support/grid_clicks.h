#pragma once

#include "catalog/grid.h"

#include <QTest>

namespace glyphor::test {

// Clicks the middle of a grid cell as the user would.
inline void clickCell(Grid &grid, int row, int col)
{
    const QRect cell = grid.visualRect(grid.model()->index(row, col));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace glyphor::test
