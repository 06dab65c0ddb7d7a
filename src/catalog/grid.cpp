#include "catalog/grid.h"

#include "base/key_codes.h"
#include "base/screen_reader.h"
#include "base/twips.h"
#include "catalog/check_pictures.h"
#include "catalog/grid_accessible.h"
#include "catalog/grid_model.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <utility>

namespace glyphor {

namespace {

// Draws a cell's text as usual and its picture centred in the cell, as the
// check boxes of column 0 are shown.
class CentredPictureDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const QImage picture = index.data(Qt::DecorationRole).value<QImage>();
        cell.features &= ~QStyleOptionViewItem::HasDecoration;
        cell.icon = QIcon();
        const QWidget *widget = cell.widget;
        QStyle *style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        if (!picture.isNull()) {
            QRect target(QPoint(0, 0), picture.size());
            target.moveCenter(cell.rect.center());
            QPalette colours = cell.palette;
            if (!(cell.state & QStyle::State_Enabled))
                colours.setCurrentColorGroup(QPalette::Disabled);
            else
                colours.setCurrentColorGroup((cell.state & QStyle::State_Active) ? QPalette::Active
                                                                                 : QPalette::Inactive);
            // The picture fills most of its cell, so on the current cell it
            // takes on the highlight, else the current row could not be seen
            // while the box column is current.
            painter->drawImage(target.topLeft(),
                               CheckPictureInPalette(picture, colours, cell.state & QStyle::State_Selected));
        }
    }
};

bool isMovementKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

Grid::Grid(QWidget *parent)
    : QTableView(parent)
    , m_model(new GridModel(this))
{
    InstallGridAccessibility();
    setModel(m_model);
    setItemDelegate(new CentredPictureDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setWordWrap(false);
    applyRowHeight();

    connect(m_model, &GridModel::currentCellChanged, this, &Grid::showModelCurrentCell);
    connect(m_model, &GridModel::layoutPropertiesChanged, this, &Grid::applyLayoutProperties);
    // Resets and removals drop or move the view's current index; the model's
    // current cell is what counts.
    connect(m_model, &QAbstractItemModel::modelReset, this, &Grid::showModelCurrentCell);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &Grid::showModelCurrentCell);
    connect(m_model, &QAbstractItemModel::modelReset, this, &Grid::applyLayoutProperties);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &Grid::announceChecks);
    applyLayoutProperties();
    showModelCurrentCell();
}

Grid::~Grid() = default;

GridModel &Grid::Model() const
{
    return *m_model;
}

void Grid::UpdateModelSize()
{
    const double dpi = logicalDpiX();
    m_model->SetWidth(static_cast<int>(std::lround(PixelsToTwips(width(), dpi))));
    m_model->SetHeight(static_cast<int>(std::lround(PixelsToTwips(height(), logicalDpiY()))));
}

void Grid::showModelCurrentCell()
{
    if (m_model->Rows() == 0 || m_model->Cols() == 0)
        return;
    const QModelIndex cell = m_model->index(m_model->Row(), m_model->Col());
    // Setting the current cell from code does not scroll the grid, as
    // setting the control's row does not; the user's moves do.
    const bool scroll = hasAutoScroll();
    setAutoScroll(false);
    const auto command = m_model->HighLight() ? QItemSelectionModel::ClearAndSelect
                                              : QItemSelectionModel::NoUpdate;
    selectionModel()->setCurrentIndex(cell, command);
    setAutoScroll(scroll);
}

void Grid::applyColumnWidths()
{
    const double dpi = logicalDpiX();
    const int cols = m_model->Cols();
    int used = 0;
    for (int col = 0; col < cols; ++col) {
        int width = TwipsToPixels(m_model->ColWidth(col), dpi);
        // The widths are worked out from the control's outer width, which
        // includes its border; the last column ends at the visible area, so
        // that making a cell current never scrolls the grid sideways.
        if (col == cols - 1 && used < viewport()->width())
            width = std::min(width, viewport()->width() - used);
        used += width;
        if (columnWidth(col) != width)
            horizontalHeader()->resizeSection(col, width);
    }
}

void Grid::updateGeometries()
{
    QTableView::updateGeometries();
    // The visible area changes when the vertical scroll bar comes or goes.
    applyColumnWidths();
}

void Grid::applyLayoutProperties()
{
    applyColumnWidths();
    setShowGrid(m_model->GridLines());
    setEnabled(m_model->Enabled());
    // The ground between and behind the cells; the cells draw on it.
    viewport()->setBackgroundRole(m_model->BackColor());
    if (m_model->HighLight()) {
        setSelectionMode(QAbstractItemView::SingleSelection);
        if (currentIndex().isValid())
            selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
    } else {
        setSelectionMode(QAbstractItemView::NoSelection);
        clearSelection();
    }
}

void Grid::applyRowHeight()
{
    // Room for the check picture and a line of text; the picture's height is
    // the least, so that eight rows fill a list of the catalog's height.
    const int height = std::max(fontMetrics().height() + 2, CheckPictureSize);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height);
}

void Grid::mousePressEvent(QMouseEvent *event)
{
    // Only the left button picks a cell; another button changes nothing,
    // so the highlighted row stays the one the preview shows.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QModelIndex cell = indexAt(event->position().toPoint());
    if (!cell.isValid()) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
    m_model->SetRow(cell.row());
    m_model->SetCol(cell.column());
    Q_EMIT Click();
}

void Grid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QModelIndex cell = indexAt(event->position().toPoint());
    if (!cell.isValid()) {
        event->accept();
        return;
    }
    // A second press on another cell is an ordinary press there.
    if (cell.row() != m_model->Row() || cell.column() != m_model->Col()) {
        mousePressEvent(event);
        return;
    }
    event->accept();
    Q_EMIT DblClick();
}

void Grid::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging does not select a range of cells: the current cell stays
    // where the press put it.
    if (event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void Grid::keyPressEvent(QKeyEvent *event)
{
    if (KeyDownConsumed(*event, [this](int &KeyCode, int &Shift) { Q_EMIT KeyDown(KeyCode, Shift); })) {
        event->accept();
        return;
    }
    // Ctrl+Tab and Ctrl+Shift+Tab would reach the view tabs around the
    // grid and switch the view; the window handles Ctrl+Tab before the grid
    // sees it, and Ctrl+Shift+Tab means nothing.
    const bool tabKey = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tabKey && (event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        return;
    }
    // Typed letters move to the first name that starts with them; the
    // space bar is the toggle and never searches.
    const QString typed = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && !typed.isEmpty() && typed.at(0).isPrint() && !typed.at(0).isSpace()) {
        if (searchRows(typed))
            Q_EMIT KeySearch();
        event->accept();
        return;
    }
    // Only the movement keys reach the table: typing must not edit, and the
    // space bar must not change the selection.
    if (!isMovementKey(event->key())) {
        event->ignore();
        return;
    }
    QTableView::keyPressEvent(event);
    const QModelIndex cell = currentIndex();
    if (cell.isValid()) {
        m_model->SetRow(cell.row());
        m_model->SetCol(cell.column());
    }
    event->accept();
}

void Grid::keyReleaseEvent(QKeyEvent *event)
{
    // One KeyUp when the key is let go, not one per repeat.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    int KeyCode = VbKeyCode(event->key());
    int Shift = VbShiftMask(event->modifiers());
    Q_EMIT KeyUp(KeyCode, Shift);
    event->accept();
}

void Grid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    UpdateModelSize();
}

void Grid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyRowHeight();
}

void Grid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    UpdateModelSize();
    if (const std::optional<int> row = std::exchange(m_rowToShow, std::nullopt))
        ScrollToRow(*row);
}

bool Grid::searchRows(const QString &typed)
{
    // Letters typed in quick succession make one search text.
    if (!m_searchTyped.isValid() || m_searchTyped.elapsed() > QApplication::keyboardInputInterval())
        m_search.clear();
    m_searchTyped.start();
    m_search += typed;
    const int rows = m_model->Rows();
    const int col = m_model->Cols() - 1;
    if (rows == 0 || col < 0)
        return false;
    const auto startsWith = [&](int row, const QString &text) {
        return m_model->CellText(row, col).startsWith(text, Qt::CaseInsensitive);
    };
    const int current = m_model->Row();
    std::optional<int> found;
    // One letter, or the same letter again and again, steps through the
    // names that start with it; a longer text finds the first name.
    const bool oneLetter = m_search.count(m_search.front()) == m_search.size();
    if (oneLetter && (m_search.size() > 1 || startsWith(current, m_search))) {
        const QString letter = m_search.left(1);
        for (int step = 1; step <= rows && !found; ++step) {
            const int row = (current + step) % rows;
            if (startsWith(row, letter))
                found = row;
        }
    } else {
        for (int row = 0; row < rows && !found; ++row) {
            if (startsWith(row, m_search))
                found = row;
        }
    }
    if (!found || *found == current)
        return false;
    m_model->SetRow(*found);
    scrollTo(m_model->index(*found, m_model->Col()));
    return true;
}

void Grid::ToggleRow(int row)
{
    if (row < 0 || row >= m_model->Rows())
        return;
    m_model->SetRow(row);
    int KeyCode = KeySpace;
    int Shift = 0;
    Q_EMIT KeyDown(KeyCode, Shift);
}

void Grid::FocusRow(int row)
{
    if (row < 0 || row >= m_model->Rows())
        return;
    setFocus(Qt::OtherFocusReason);
    m_model->SetRow(row);
    scrollTo(m_model->index(row, m_model->Col()));
}

QModelIndex Grid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Home and End go to the first and the last row, as in a list, with or
    // without Ctrl; the column stays.
    if ((cursorAction == MoveHome || cursorAction == MoveEnd) && m_model->Rows() > 0) {
        const int row = cursorAction == MoveHome ? 0 : m_model->Rows() - 1;
        return m_model->index(row, std::clamp(m_model->Col(), 0, std::max(0, m_model->Cols() - 1)));
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void Grid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The table's own announcement counts its hidden header cells and every
    // cell; assistive technology sees one item per row instead.
    QAbstractItemView::currentChanged(current, previous);
    // The focus frame spans the row, beyond the cells the view repaints.
    if (hasFocus())
        viewport()->update();
    if (current.isValid() && (!previous.isValid() || previous.row() != current.row()))
        announceFocusedRow(current.row());
}

void Grid::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // Without the table's announcement of cells by their table position: the
    // focused row says which item is selected.
    QAbstractItemView::selectionChanged(selected, deselected);
}

void Grid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
    announceFocusedRow(m_model->Row());
}

void Grid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

void Grid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // The highlight looks the same with and without the focus; while the
    // list has it, a dotted frame around the current row shows it.
    if (!hasFocus() || m_model->Rows() == 0 || m_model->Cols() == 0)
        return;
    const int row = m_model->Row();
    const QRect frame = visualRect(m_model->index(row, 0)).united(visualRect(m_model->index(row, m_model->Cols() - 1)));
    if (!frame.isValid())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
}

void Grid::announceFocusedRow(int row)
{
    if (!hasFocus() || !AnnouncementsHeard())
        return;
    if (row < 0 || row >= m_model->Rows())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(row);
    Announce(focus);
}

void Grid::announceChecks(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    if (topLeft.column() > 0 || !AnnouncementsHeard())
        return;
    if (!roles.isEmpty() && !roles.contains(Qt::DecorationRole))
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        event.setChild(row);
        Announce(event);
    }
}

void Grid::ScrollToRow(int row)
{
    if (!isVisible()) {
        m_rowToShow = row;
        return;
    }
    m_rowToShow.reset();
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The scroll range follows the rows only once the pending layout has run.
    executeDelayedItemsLayout();
    updateGeometries();
    scrollTo(m_model->index(row, 0));
}

} // namespace glyphor
