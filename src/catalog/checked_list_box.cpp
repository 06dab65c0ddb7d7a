/*
 * Drives a two-column grid as a checked list. Members move the grid's current row and column, then
 * set pictures or text through them. A row's state is read back by comparing its column-0
 * picture's cacheKey with the handles of CheckedImage and UncheckedImage. SetBaseControl must come
 * first, because every other member dereferences BaseGrid, and the picture setters pass the
 * handles on whenever a grid is there. A null picture has handle 0, and the whole-list members
 * leave rows alone when a picture they need is missing.
 */
#include "catalog/checked_list_box.h"

#include "base/key_codes.h"
#include "catalog/grid_model.h"
#include "platform/runtime_error.h"

#include <cmath>

namespace glyphor {

namespace {

// 195 twips is 13 pixels at 96 dpi. It is kept off the text column's width so that a vertical
// scroll bar does not cover the text.
constexpr int ScrollBarAllowance = 195; // twips kept free for the scroll bar

qint64 handleOf(const QImage &image)
{
    // 0 stands for "no picture", so the members check a handle against 0 before trusting a match.
    return image.isNull() ? 0 : image.cacheKey();
}

// Whether a check value compares equal to False the way a variant does:
// Empty, false and zero do; "True"/"False" and numeric texts convert first;
// any other text cannot be compared (type mismatch).
bool equalsFalse(const QVariant &value)
{
    if (!value.isValid())
        return true;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return !value.toBool();
    // For example, "  0 " trims to "0", converts and counts as False, while "yes" raises a type
    // mismatch. A double 0.0 or an int 0 goes to the default branch and is False; a value that
    // cannot convert is not.
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return false;
        bool numeric = false;
        const double number = text.toDouble(&numeric);
        if (!numeric)
            throw RuntimeError(Err::TypeMismatch);
        return number == 0.0;
    }
    default: {
        bool numeric = false;
        const double number = value.toDouble(&numeric);
        return numeric && number == 0.0;
    }
    }
}

} // namespace

void CheckedListBox::AddITem(const QString &strItem, const std::optional<QVariant> &vntCheckValue)
{
    // An emptied list keeps one row with empty text: the first item reuses it.
    if (!BaseGrid->Text().isEmpty()) {
        // The current row already has text, so a new empty row is appended and made current, and
        // the item goes below every existing row.
        BaseGrid->AddItem(QString());
        BaseGrid->SetRow(BaseGrid->Rows() - 1);
    }
    BaseGrid->SetCol(0);
    // With no value the row gets an unchecked box. A false-like value clears the picture. Any
    // other value, true included, leaves the cell's picture untouched.
    if (!vntCheckValue)
        BaseGrid->SetPicture(UncheckedImage);
    else if (equalsFalse(*vntCheckValue))
        BaseGrid->SetPicture(QImage());
    BaseGrid->SetCol(1);
    BaseGrid->SetText(strItem);
}

void CheckedListBox::AddItems(const QStringList &items)
{
    if (items.isEmpty())
        return;
    // Each AddITem writes into the current row while that row's text is
    // empty and appends a row otherwise; the rows appended are collected and
    // added at once.
    QString currentText = BaseGrid->Text();
    bool currentTouched = false;
    QStringList appended;
    for (const QString &item : items) {
        // target is the last text so far: the current row's while nothing is appended, else the
        // last appended one. For example, with the current text "" and items a, b, c, a fills the
        // current row and b and c are appended; with current text "x", all three are appended.
        QString &target = appended.isEmpty() ? currentText : appended.last();
        if (!target.isEmpty()) {
            appended.append(item);
        } else {
            target = item;
            // Set only when the current row itself was filled, not an appended one.
            currentTouched = currentTouched || appended.isEmpty();
        }
    }
    // As AddITem without a check value would do, the filled row also gets the unchecked picture.
    if (currentTouched) {
        BaseGrid->SetCol(0);
        BaseGrid->SetPicture(UncheckedImage);
        BaseGrid->SetCol(1);
        BaseGrid->SetText(currentText);
    }
    if (!appended.isEmpty()) {
        // The appended rows go in with the unchecked picture, and the last one is made current,
        // where AddITem would have left it.
        BaseGrid->AppendRows(appended, 1, UncheckedImage);
        BaseGrid->SetCol(1);
        BaseGrid->SetRow(BaseGrid->Rows() - 1);
    }
}

void CheckedListBox::SetCheckedPicture(const QImage &image)
{
    CheckedImage = image;
    // Before SetBaseControl there is no grid, and SetBaseControl passes the handles on itself.
    if (BaseGrid)
        BaseGrid->SetCheckPictureHandles(handleOf(CheckedImage), handleOf(UncheckedImage));
}

void CheckedListBox::SetUnCheckedPicture(const QImage &image)
{
    UncheckedImage = image;
    if (BaseGrid)
        BaseGrid->SetCheckPictureHandles(handleOf(CheckedImage), handleOf(UncheckedImage));
}

void CheckedListBox::KeyDown(int &KeyCode, int &Shift)
{
    Q_UNUSED(Shift)
    if (KeyCode == KeySpace)
        DblClick();
}

void CheckedListBox::CheckAll()
{
    const qint64 unchecked = handleOf(UncheckedImage);
    BaseGrid->SetCol(0);
    for (int row = 0; row < BaseGrid->Rows(); ++row) {
        BaseGrid->SetRow(row);
        // Only unchecked boxes turn checked; rows with no picture or already checked stay as they
        // are.
        if (unchecked != 0 && BaseGrid->PictureHandle() == unchecked)
            BaseGrid->SetPicture(CheckedImage);
    }
}

void CheckedListBox::SetChecks(const QList<bool> &checks)
{
    const qint64 checked = handleOf(CheckedImage);
    const qint64 unchecked = handleOf(UncheckedImage);
    if (checked == 0 || unchecked == 0)
        return;
    BaseGrid->SetCol(0);
    for (int row = 0; row < BaseGrid->Rows(); ++row) {
        // Read without moving the row. Only rows that change are made current, so the current row
        // ends on the last changed row, or stays if none changes. checks.value gives false past
        // the list's end, so rows beyond it are unchecked.
        const qint64 handle = BaseGrid->CellPictureHandle(row, 0);
        const bool check = checks.value(row);
        if ((handle == checked && !check) || (handle == unchecked && check)) {
            BaseGrid->SetRow(row);
            BaseGrid->SetPicture(check ? CheckedImage : UncheckedImage);
        }
    }
}

void CheckedListBox::UnCheckAll()
{
    const qint64 checked = handleOf(CheckedImage);
    BaseGrid->SetCol(0);
    for (int row = 0; row < BaseGrid->Rows(); ++row) {
        BaseGrid->SetRow(row);
        if (checked != 0 && BaseGrid->PictureHandle() == checked)
            BaseGrid->SetPicture(UncheckedImage);
    }
}

void CheckedListBox::DblClick()
{
    // The current cell's picture: 0 means no box there, and the toggle also needs the selection to
    // start in column 0.
    const qint64 handle = BaseGrid->PictureHandle();
    if (handle == 0 || BaseGrid->SelStartCol() != 0)
        return;
    // Any handle other than the checked one, the unchecked one included, toggles to the checked
    // picture.
    const QImage &next = handle == handleOf(CheckedImage) ? UncheckedImage : CheckedImage;
    // Without both pictures a toggle would take the row's box away.
    if (!next.isNull())
        BaseGrid->SetPicture(next);
}

void CheckedListBox::SetBaseControl(GridModel &grid)
{
    BaseGrid = &grid;
    grid.SetCols(2);
    grid.SetFixedCols(0);
    grid.SetFixedRows(0);
    grid.SetRows(1);
    grid.SetColWidth(0, CheckColumnWidth);
    // For example, a grid 3000 twips wide gives 3000 - 225 - 195 = 2580 twips for the text column.
    // A grid narrower than 420 twips gives 0 rather than a negative width.
    const auto textWidth = std::lround(static_cast<double>(grid.Width()) - CheckColumnWidth - ScrollBarAllowance);
    grid.SetColWidth(1, static_cast<int>(std::max(textWidth, 0L)));
    grid.SetHighLight(true);
    grid.SetGridLines(false);
    grid.SetCheckPictureHandles(handleOf(CheckedImage), handleOf(UncheckedImage));
}

QVariant CheckedListBox::List(int Index) const
{
    if (Index < 0 || Index >= BaseGrid->Rows())
        return {};
    // Read without moving the current cell, so the current row is kept.
    return BaseGrid->CellText(Index, BaseGrid->Col());
}

int CheckedListBox::ListCount() const
{
    return BaseGrid->Rows();
}

void CheckedListBox::SetListindex(int index)
{
    if (index >= 0 && index < BaseGrid->Rows())
        BaseGrid->SetRow(index);
}

int CheckedListBox::Listindex() const
{
    return BaseGrid->Row();
}

bool CheckedListBox::Selected(int Index) const
{
    if (Index < 0 || Index >= BaseGrid->Rows() || CheckedImage.isNull())
        return false;
    // The cell read is in the current column, as List reads it, not column 0.
    return BaseGrid->CellPictureHandle(Index, BaseGrid->Col()) == handleOf(CheckedImage);
}

QStringList CheckedListBox::CheckedNames() const
{
    QStringList names;
    const qint64 checked = handleOf(CheckedImage);
    if (checked == 0)
        return names;
    for (int row = 0; row < BaseGrid->Rows(); ++row) {
        // Pictures are read from column 0 and texts from column 1, whatever the current cell is.
        if (BaseGrid->CellPictureHandle(row, 0) == checked)
            names.append(BaseGrid->CellText(row, 1));
    }
    return names;
}

QStringList CheckedListBox::RowNames() const
{
    QStringList names;
    for (int row = 0; row < BaseGrid->Rows(); ++row)
        names.append(BaseGrid->CellText(row, 1));
    return names;
}

QList<bool> CheckedListBox::RowChecks() const
{
    QList<bool> checks;
    const qint64 checked = handleOf(CheckedImage);
    for (int row = 0; row < BaseGrid->Rows(); ++row)
        checks.append(checked != 0 && BaseGrid->CellPictureHandle(row, 0) == checked);
    return checks;
}

} // namespace glyphor
