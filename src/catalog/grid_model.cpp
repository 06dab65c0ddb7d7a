/*
 * Holds a grid control's cells as a vector of rows, each a vector of m_cols cells, with one width
 * per column, the current cell, the selection start column and display switches. Setters check
 * their input and throw RuntimeError codes before changing anything, then tell views through Qt's
 * model signals: insert, remove or reset notifications for structure, dataChanged for the current
 * cell's text or picture, currentCellChanged when the current cell moves and
 * layoutPropertiesChanged for widths, switches and colour. Removing rows pulls the current row
 * back inside the remaining rows. The current-cell accessors guard against that cell lying outside
 * an empty grid.
 */
#include "catalog/grid_model.h"

#include "platform/runtime_error.h"

#include <algorithm>

namespace glyphor {

namespace {

constexpr int InvalidPropertyValue = 380;
constexpr int InvalidPropertyArrayIndex = 381;
constexpr int InvalidProcedureCall = 5;

// A new column's width before anyone sets it, about a short word.
constexpr int DefaultColWidth = 600;

} // namespace

GridModel::GridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    // m_cols is already 2 here, so a new model has one row of two empty cells and two columns of
    // width 600.
    m_rows.emplace_back(static_cast<std::size_t>(m_cols));
    m_colWidths.assign(static_cast<std::size_t>(m_cols), DefaultColWidth);
}

int GridModel::Rows() const
{
    return static_cast<int>(m_rows.size());
}

void GridModel::SetRows(int rows)
{
    if (rows < 0)
        throw RuntimeError(InvalidPropertyValue);
    const int old = Rows();
    if (rows > old) {
        beginInsertRows({}, old, rows - 1);
        // New rows come with m_cols empty cells each, keeping every row as wide as the grid.
        m_rows.resize(static_cast<std::size_t>(rows), std::vector<Cell>(static_cast<std::size_t>(m_cols)));
        endInsertRows();
    } else if (rows < old) {
        beginRemoveRows({}, rows, old - 1);
        m_rows.resize(static_cast<std::size_t>(rows));
        endRemoveRows();
        // With 10 rows and current row 8, SetRows(5) moves the current row to 4. The signal
        // follows endRemoveRows so receivers see the new row count.
        if (m_row >= rows && rows > 0) {
            m_row = rows - 1;
            // SetRows(0) leaves Row() at 0 with no row under it.
            Q_EMIT currentCellChanged(m_row, m_col);
        } else if (rows == 0 && m_row != 0) {
            m_row = 0;
            Q_EMIT currentCellChanged(m_row, m_col);
        }
    }
}

int GridModel::Cols() const
{
    return m_cols;
}

void GridModel::SetCols(int cols)
{
    if (cols < 0)
        throw RuntimeError(InvalidPropertyValue);
    if (cols == m_cols)
        return;
    // A reset instead of column insert and remove notifications; every row and the width list are
    // resized together so all stay m_cols long.
    beginResetModel();
    for (auto &row : m_rows)
        row.resize(static_cast<std::size_t>(cols));
    m_colWidths.resize(static_cast<std::size_t>(cols), DefaultColWidth);
    m_cols = cols;
    const bool moved = m_col >= cols && cols > 0;
    if (moved)
        m_col = cols - 1;
    // Clamps into the new columns: with cols 3 a start of 5 becomes 2; with cols 0 it becomes 0.
    m_selStartCol = std::min(m_selStartCol, std::max(cols - 1, 0));
    endResetModel();
    if (moved)
        Q_EMIT currentCellChanged(m_row, m_col);
    Q_EMIT layoutPropertiesChanged();
}

void GridModel::SetFixedRows(int rows)
{
    if (rows != 0)
        throw RuntimeError(InvalidPropertyValue);
}

void GridModel::SetFixedCols(int cols)
{
    if (cols != 0)
        throw RuntimeError(InvalidPropertyValue);
}

int GridModel::Row() const
{
    return m_row;
}

void GridModel::SetRow(int row)
{
    if (row < 0 || row >= Rows())
        throw RuntimeError(InvalidPropertyArrayIndex);
    // Moving the current cell collapses the selection onto it.
    m_selStartCol = m_col;
    // The selection start is reset even when the row stays the same.
    if (row == m_row)
        return;
    m_row = row;
    Q_EMIT currentCellChanged(m_row, m_col);
}

int GridModel::Col() const
{
    return m_col;
}

void GridModel::SetCol(int col)
{
    if (col < 0 || col >= m_cols)
        throw RuntimeError(InvalidPropertyArrayIndex);
    m_selStartCol = col;
    if (col == m_col)
        return;
    m_col = col;
    Q_EMIT currentCellChanged(m_row, m_col);
}

GridModel::Cell &GridModel::current()
{
    // An empty grid, after SetRows(0) or SetCols(0), has no current cell: writes through this
    // accessor throw 381, while the const one returns a static empty cell so Text reads as empty.
    if (m_row >= Rows() || m_col >= m_cols)
        throw RuntimeError(InvalidPropertyArrayIndex);
    return m_rows[static_cast<std::size_t>(m_row)][static_cast<std::size_t>(m_col)];
}

const GridModel::Cell &GridModel::current() const
{
    static const Cell none;
    if (m_row >= Rows() || m_col >= m_cols)
        return none;
    return m_rows[static_cast<std::size_t>(m_row)][static_cast<std::size_t>(m_col)];
}

QString GridModel::Text() const
{
    return current().text;
}

void GridModel::SetText(const QString &text)
{
    current().text = text;
    const QModelIndex cell = index(m_row, m_col);
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole});
}

QImage GridModel::Picture() const
{
    return current().picture;
}

void GridModel::SetPicture(const QImage &picture)
{
    // Any null image is stored as a default QImage, which PictureHandle reports as 0.
    current().picture = picture.isNull() ? QImage() : picture;
    const QModelIndex cell = index(m_row, m_col);
    Q_EMIT dataChanged(cell, cell, {Qt::DecorationRole});
}

void GridModel::SetCheckPictureHandles(qint64 checked, qint64 unchecked)
{
    m_checkedHandle = checked;
    m_uncheckedHandle = unchecked;
}

std::optional<bool> GridModel::RowChecked(int row) const
{
    if (row < 0 || row >= Rows() || m_cols < 1)
        return std::nullopt;
    const qint64 handle = CellPictureHandle(row, 0);
    // The non-zero test keeps unset check handles, which are 0, from matching a cell without a
    // picture.
    if (handle != 0 && handle == m_checkedHandle)
        return true;
    if (handle != 0 && handle == m_uncheckedHandle)
        return false;
    return std::nullopt;
}

qint64 GridModel::PictureHandle() const
{
    const QImage &picture = current().picture;
    return picture.isNull() ? 0 : picture.cacheKey();
}

QString GridModel::CellText(int row, int col) const
{
    if (row < 0 || row >= Rows() || col < 0 || col >= m_cols)
        throw RuntimeError(InvalidPropertyArrayIndex);
    return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].text;
}

qint64 GridModel::CellPictureHandle(int row, int col) const
{
    if (row < 0 || row >= Rows() || col < 0 || col >= m_cols)
        throw RuntimeError(InvalidPropertyArrayIndex);
    const QImage &picture = m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].picture;
    return picture.isNull() ? 0 : picture.cacheKey();
}

int GridModel::ColWidth(int col) const
{
    if (col < 0 || col >= m_cols)
        throw RuntimeError(InvalidPropertyArrayIndex);
    return m_colWidths[static_cast<std::size_t>(col)];
}

void GridModel::SetColWidth(int col, int twips)
{
    if (col < 0 || col >= m_cols)
        throw RuntimeError(InvalidPropertyArrayIndex);
    if (twips < 0)
        throw RuntimeError(InvalidPropertyValue);
    m_colWidths[static_cast<std::size_t>(col)] = twips;
    Q_EMIT layoutPropertiesChanged();
}

void GridModel::AddItem(const QString &text)
{
    std::vector<Cell> row(static_cast<std::size_t>(m_cols));
    // With two columns, "A\tB\tC" fills "A" and "B" and drops "C"; "A" alone leaves the second
    // cell empty.
    const QStringList texts = text.split(QLatin1Char('\t'));
    const auto filled = std::min<qsizetype>(texts.size(), m_cols);
    for (qsizetype col = 0; col < filled; ++col)
        row[static_cast<std::size_t>(col)].text = texts[col];
    const int at = Rows();
    beginInsertRows({}, at, at);
    m_rows.push_back(std::move(row));
    endInsertRows();
}

void GridModel::AppendRows(const QStringList &texts, int textCol, const QImage &picture)
{
    if (textCol < 0 || textCol >= m_cols)
        throw RuntimeError(InvalidPropertyArrayIndex);
    if (texts.isEmpty())
        return;
    const int at = Rows();
    beginInsertRows({}, at, at + static_cast<int>(texts.size()) - 1);
    // Reserving once avoids repeated reallocation for long lists such as font names.
    m_rows.reserve(m_rows.size() + static_cast<std::size_t>(texts.size()));
    for (const QString &text : texts) {
        std::vector<Cell> row(static_cast<std::size_t>(m_cols));
        // Safe to index 0: the textCol check above ensures at least one column.
        row[0].picture = picture;
        row[static_cast<std::size_t>(textCol)].text = text;
        m_rows.push_back(std::move(row));
    }
    endInsertRows();
}

void GridModel::RemoveItem(int row)
{
    RemoveItems(row, 1);
}

void GridModel::RemoveItems(int row, int count)
{
    if (count == 0)
        return;
    // Written as count > Rows() - row so that row + count cannot overflow.
    if (row < 0 || count < 0 || row >= Rows() || count > Rows() - row)
        throw RuntimeError(InvalidPropertyArrayIndex);
    // After the checks above this holds only for row 0 with count equal to Rows(); it throws
    // before beginRemoveRows, so views and data stay untouched.
    if (count >= Rows())
        throw RuntimeError(InvalidProcedureCall);
    beginRemoveRows({}, row, row + count - 1);
    const auto first = m_rows.begin() + row;
    m_rows.erase(first, first + count);
    // The current cell stays on its row when that row survives, else it
    // takes the row that moved into the removed place.
    const int oldRow = m_row;
    // With 10 rows, current 7 and 2 rows removed at 3, the current row becomes 5. With current 9
    // and rows 8 to 9 removed, min(8, 7) gives the new last row 7.
    if (m_row >= row + count)
        m_row -= count;
    else if (m_row >= row)
        m_row = std::min(row, Rows() - 1);
    endRemoveRows();
    // Emitted after endRemoveRows, so receivers see the new row count.
    if (m_row != oldRow)
        Q_EMIT currentCellChanged(m_row, m_col);
}

int GridModel::SelStartCol() const
{
    return m_selStartCol;
}

void GridModel::SetSelStartCol(int col)
{
    if (col < 0 || col >= m_cols)
        throw RuntimeError(InvalidPropertyArrayIndex);
    // Emits nothing; views are not told of this change.
    m_selStartCol = col;
}

bool GridModel::GridLines() const
{
    return m_gridLines;
}

void GridModel::SetGridLines(bool on)
{
    if (on == m_gridLines)
        return;
    m_gridLines = on;
    Q_EMIT layoutPropertiesChanged();
}

bool GridModel::HighLight() const
{
    return m_highLight;
}

void GridModel::SetHighLight(bool on)
{
    if (on == m_highLight)
        return;
    m_highLight = on;
    Q_EMIT layoutPropertiesChanged();
}

bool GridModel::Enabled() const
{
    return m_enabled;
}

void GridModel::SetEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    Q_EMIT layoutPropertiesChanged();
}

QPalette::ColorRole GridModel::BackColor() const
{
    return m_backColor;
}

void GridModel::SetBackColor(QPalette::ColorRole role)
{
    if (role == m_backColor)
        return;
    m_backColor = role;
    Q_EMIT layoutPropertiesChanged();
}

int GridModel::Width() const
{
    return m_width;
}

void GridModel::SetWidth(int twips)
{
    // Only stored; no signal, since the widget writes it from its own size.
    m_width = twips;
}

int GridModel::Height() const
{
    return m_height;
}

void GridModel::SetHeight(int twips)
{
    m_height = twips;
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: valid parents have no children.
    return parent.isValid() ? 0 : Rows();
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    // Invalid or out-of-range indexes get an empty QVariant instead of reaching the vectors.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Cell &cell = m_rows[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return cell.text;
    case Qt::DecorationRole:
        // No picture yields an empty QVariant, so the view draws no decoration.
        return cell.picture.isNull() ? QVariant() : QVariant(cell.picture);
    default:
        return {};
    }
}

} // namespace glyphor
