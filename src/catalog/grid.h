#pragma once

#include <QElapsedTimer>
#include <QTableView>

#include <optional>

namespace glyphor {

class GridModel;

// The grid control: a table without header rows or columns that shows its
// own GridModel. The model is the truth; the view follows its current cell,
// column widths and switches, and clicks and keys move the model's current
// cell. It reports the control's events in the control's order: a mouse press
// on a cell makes the cell current, then Click; a key press reports KeyDown
// before the current cell moves (a handler may set KeyCode to 0 to swallow
// the key), the key release reports KeyUp with the new current cell.
class Grid : public QTableView
{
    Q_OBJECT

public:
    explicit Grid(QWidget *parent = nullptr);
    ~Grid() override;
    Q_DISABLE_COPY_MOVE(Grid)

    GridModel &Model() const;

    // Puts the widget's size into the model's Width and Height (twips). Runs
    // on every resize; call it after resizing a grid that is not shown yet,
    // since a hidden widget gets no resize event until it is shown.
    void UpdateModelSize();

    // Scrolls row into view. A grid that is not shown has no scroll range
    // yet, so there the row is brought into view when the grid is shown.
    void ScrollToRow(int row);

    // What a screen reader's actions on a row do: toggling is the space bar
    // on that row, focusing makes it current.
    void ToggleRow(int row);
    void FocusRow(int row);

Q_SIGNALS:
    void Click();
    void DblClick();
    void KeyDown(int &KeyCode, int &Shift);
    void KeyUp(int &KeyCode, int &Shift);
    // Typed letters moved the current row to the first name starting with
    // them.
    void KeySearch();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void updateGeometries() override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    bool searchRows(const QString &typed);
    void announceChecks(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void announceFocusedRow(int row);

    void showModelCurrentCell();
    void applyLayoutProperties();
    void applyColumnWidths();
    void applyRowHeight();

    GridModel *m_model = nullptr;
    std::optional<int> m_rowToShow;
    QString m_search;
    QElapsedTimer m_searchTyped;
};

} // namespace glyphor
