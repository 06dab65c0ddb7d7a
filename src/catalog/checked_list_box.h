#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace glyphor {

class GridModel;

// The width of a checked list's check column in twips: the 15-pixel picture.
inline constexpr int CheckColumnWidth = 225;

// A list with a check box in front of every row, built on a two-column
// grid: column 0 holds the check picture, column 1 the item's text. A row is
// checked when its picture has the checked image's handle, unchecked with
// the unchecked image's handle, and has no box without a picture.
class CheckedListBox
{
public:
    // vntCheckValue: missing gives an unchecked box; false gives no box; any
    // other value leaves the cell's picture as it is.
    void AddITem(const QString &strItem, const std::optional<QVariant> &vntCheckValue = std::nullopt);
    // AddITem of every item in turn, without a check value, with the same
    // rows and current cell as the result, but the rows are added in one step
    // and the current cell moves once.
    void AddItems(const QStringList &items);
    void SetCheckedPicture(const QImage &image);
    void SetUnCheckedPicture(const QImage &image);
    // The space bar (32) toggles the current row; other keys do nothing.
    void KeyDown(int &KeyCode, int &Shift);
    void CheckAll();
    // Checks the rows whose entry is true and unchecks the others; rows
    // without a box keep having none.
    void SetChecks(const QList<bool> &checks);
    void UnCheckAll();
    // Toggles the current cell's box when it has one and the selection starts
    // in column 0.
    void DblClick();
    // Takes the grid and lays it out; set before any other member is used.
    void SetBaseControl(GridModel &grid);
    // Empty (an invalid QVariant) out of range, else the text of the cell in
    // row Index and the current column.
    QVariant List(int Index) const;
    int ListCount() const;
    void SetListindex(int index);
    int Listindex() const;
    bool Selected(int Index) const;
    // The texts of the checked rows, top to bottom, read without moving the
    // current cell: what printing and copying work on.
    QStringList CheckedNames() const;
    // The text of every row, and whether each row is checked, top to bottom,
    // read without moving the current cell.
    QStringList RowNames() const;
    QList<bool> RowChecks() const;

private:
    GridModel *BaseGrid = nullptr;
    QImage CheckedImage;
    QImage UncheckedImage;
};

} // namespace glyphor
