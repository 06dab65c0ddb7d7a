/*
 * Exposes a Grid to Qt's accessibility framework as a list whose children are one item per row.
 * The factory, installed once, builds a GridAccessible for a Grid; that object creates a
 * GridRowAccessible for a row number the first time it is asked, registers it with QAccessible and
 * caches its id by row. Each row item reads name, role, state and bounds live from the grid's
 * model through a QPointer, so it turns invalid once its row is past the item count or the grid is
 * destroyed. Model resets, removals and insertions delete the cached items from the first affected
 * row on.
 */
#include "catalog/grid_accessible.h"

#include "catalog/grid.h"
#include "catalog/grid_model.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <map>
#include <memory>

namespace glyphor {

namespace {

// The text of a checked list is in its last column.
int textColumn(const GridModel &model)
{
    // Yields -1 for a grid with no columns; callers reach this only after itemCount or isValid has
    // ruled that out.
    return model.Cols() - 1;
}

// The rows assistive technology sees: an emptied list keeps one row without
// text, which is no item.
int itemCount(const GridModel &model)
{
    if (model.Cols() < 1)
        return 0;
    // With one row, an empty last cell means no items: one row reading "Arial" counts 1, one empty
    // row counts 0. Zero rows also count 0.
    if (model.Rows() == 1 && model.CellText(0, textColumn(model)).isEmpty())
        return 0;
    return model.Rows();
}

class GridRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    GridRowAccessible(Grid *grid, int row)
        : m_grid(grid)
        , m_row(row)
    {
    }

    // Row numbers come only from child(), which passes indexes of 0 or more, so only the upper
    // bound is checked.
    bool isValid() const override { return m_grid && m_row < itemCount(m_grid->Model()); }
    // A row has no QObject of its own; everything it reports goes through m_grid.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_grid && m_grid->window() ? m_grid->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_grid.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        const GridModel &model = m_grid->Model();
        return model.CellText(m_row, textColumn(model));
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const GridModel &model = m_grid->Model();
        const QRect first = m_grid->visualRect(model.index(m_row, 0));
        // Spans the row from its first to its last column in viewport coordinates, then moves the
        // top-left corner to screen coordinates and keeps the size.
        const QRect row = first.united(m_grid->visualRect(model.index(m_row, model.Cols() - 1)));
        return QRect(m_grid->viewport()->mapToGlobal(row.topLeft()), row.size());
    }

    QAccessible::Role role() const override
    {
        // The optional is tested for having a value, not for being true: a row whose column 0
        // shows either check picture is a check box, checked or not.
        if (isValid() && m_grid->Model().RowChecked(m_row))
            return QAccessible::CheckBox;
        return QAccessible::ListItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const GridModel &model = m_grid->Model();
        state.focusable = true;
        state.selectable = true;
        // Only the model's current row is selected; it is focused only while the grid itself holds
        // keyboard focus.
        const bool current = model.Row() == m_row;
        state.selected = current;
        state.focused = current && m_grid->hasFocus();
        state.disabled = !m_grid->isEnabled();
        state.invisible = !m_grid->isVisible();
        const QRect row = m_grid->visualRect(model.index(m_row, 0));
        // Tested with column 0's cell only, so a row scrolled above or below the viewport reports
        // offscreen.
        state.offscreen = !m_grid->viewport()->rect().intersects(row);
        if (const std::optional<bool> checked = model.RowChecked(m_row)) {
            state.checkable = true;
            state.checked = *checked;
        }
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        QStringList names{setFocusAction()};
        // Same test as role(): check-box rows offer toggling first, then focusing; other rows
        // offer only focusing.
        if (isValid() && m_grid->Model().RowChecked(m_row))
            names.prepend(toggleAction());
        return names;
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == toggleAction())
            return {QStringLiteral("Space")};
        return {};
    }
    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        if (name == toggleAction())
            m_grid->ToggleRow(m_row);
        else if (name == setFocusAction())
            m_grid->FocusRow(m_row);
    }

    int row() const { return m_row; }
    const Grid *grid() const { return m_grid.data(); }

private:
    QPointer<Grid> m_grid;
    int m_row;
};

class GridAccessible : public QAccessibleWidget
{
public:
    explicit GridAccessible(Grid *grid)
        : QAccessibleWidget(grid, QAccessible::List)
        , m_guard(std::make_unique<QObject>())
    {
        // A row's item stands for a row number: when rows go or move, the
        // items from there on are made afresh.
        GridModel *model = &grid->Model();
        // GridAccessible is not a QObject, so m_guard is the connections' context; it is destroyed
        // with this object, which disconnects these lambdas that capture this.
        QObject::connect(model, &QAbstractItemModel::modelReset, m_guard.get(), [this] { dropRows(0); });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, m_guard.get(),
                         [this](const QModelIndex &, int first, int) { dropRows(first); });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, m_guard.get(),
                         [this](const QModelIndex &, int first, int) { dropRows(first); });
    }

    // Deletes every registered row item, so none outlives the list that made it.
    ~GridAccessible() override { dropRows(0); }

    Grid *grid() const { return static_cast<Grid *>(widget()); }

    int childCount() const override { return itemCount(grid()->Model()); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // A cached id returns the same interface for repeated queries of a row; the first query
        // for row 3 creates, registers and caches it.
        const auto found = m_rows.find(index);
        if (found != m_rows.end())
            return QAccessible::accessibleInterface(found->second);
        auto *row = new GridRowAccessible(grid(), index);
        m_rows.emplace(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Rejects other interface types, rows of another grid and rows that no longer count as
        // items.
        const auto *row = dynamic_cast<const GridRowAccessible *>(child);
        if (!row || row->grid() != grid())
            return -1;
        return row->row() < childCount() ? row->row() : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Accessibility passes screen coordinates; indexAt needs viewport coordinates.
        const QPoint point = grid()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex cell = grid()->indexAt(point);
        return cell.isValid() ? child(cell.row()) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        if (!grid()->hasFocus())
            return nullptr;
        // child() returns nullptr when the current row is no item, as in an emptied list.
        return child(grid()->Model().Row());
    }

private:
    void dropRows(int first)
    {
        // Removes ids of rows first and above: a removal at row 5 keeps items 0 to 4 and deletes
        // the rest, which are made afresh on the next query.
        for (auto it = m_rows.lower_bound(first); it != m_rows.end();) {
            QAccessible::deleteAccessibleInterface(it->second);
            it = m_rows.erase(it);
        }
    }

    std::unique_ptr<QObject> m_guard;
    // Mutable because the const child() fills this cache.
    mutable std::map<int, QAccessible::Id> m_rows;
};

QAccessibleInterface *gridFactory(const QString &className, QObject *object)
{
    // Returns nullptr for every other class, leaving those objects to other factories or Qt's
    // defaults.
    if (className == QLatin1String(Grid::staticMetaObject.className()) && object && object->isWidgetType())
        return new GridAccessible(static_cast<Grid *>(object));
    return nullptr;
}

} // namespace

void InstallGridAccessibility()
{
    // A function-local static runs its initializer once, so the factory is installed once however
    // often this is called.
    static const bool installed = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    (void)installed;
}

} // namespace glyphor
