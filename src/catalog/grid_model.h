#pragma once

#include <QAbstractTableModel>
#include <QPalette>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace glyphor {

// The data of a grid control: rows of cells with a text and a picture, a
// current cell, column widths in twips and the display switches. The widget
// Grid shows it; the logic (CheckedListBox, the list fills) works on it
// alone, without widgets. A picture's handle is the image's cacheKey(), so a
// cell given an image shares that image's handle; no picture is handle 0.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit GridModel(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(GridModel)

    int Rows() const;
    // Grows with empty rows or drops rows from the end; at least 0.
    void SetRows(int rows);
    int Cols() const;
    void SetCols(int cols);
    // Header rows and columns are not supported: only 0 is accepted.
    int FixedRows() const { return 0; }
    int FixedCols() const { return 0; }
    void SetFixedRows(int rows);
    void SetFixedCols(int cols);

    int Row() const;
    // Out-of-range values raise RuntimeError 381 (invalid property array index).
    void SetRow(int row);
    int Col() const;
    void SetCol(int col);

    // The current cell.
    QString Text() const;
    void SetText(const QString &text);
    QImage Picture() const;
    void SetPicture(const QImage &picture); // a null image clears the picture
    qint64 PictureHandle() const;           // 0 when the cell has no picture

    // Any cell.
    QString CellText(int row, int col) const;
    qint64 CellPictureHandle(int row, int col) const;

    // The handles of the pictures that mark a checked and an unchecked box
    // in column 0, so that what a screen reader hears of a row can include
    // its box. RowChecked is nullopt for a row whose column 0 shows neither.
    void SetCheckPictureHandles(qint64 checked, qint64 unchecked);
    std::optional<bool> RowChecked(int row) const;

    int ColWidth(int col) const; // twips
    void SetColWidth(int col, int twips);

    // Appends a row; tabs in text separate the cells' texts.
    void AddItem(const QString &text);
    // Appends one row per text in one step: column textCol holds the text,
    // column 0 the picture. The current cell does not move.
    void AppendRows(const QStringList &texts, int textCol, const QImage &picture);
    // Removes one row; the last remaining row cannot be removed (error 5).
    void RemoveItem(int row);
    // Removes count rows from row on in one step, with the same result as
    // count calls of RemoveItem(row); leaves the grid unchanged and raises
    // error 5 when that would remove every row.
    void RemoveItems(int row, int count);

    int SelStartCol() const;
    void SetSelStartCol(int col);

    bool GridLines() const;
    void SetGridLines(bool on);
    bool HighLight() const;
    void SetHighLight(bool on);
    bool Enabled() const;
    void SetEnabled(bool on);
    // The background is a colour of the desktop's palette, so that a dark
    // colour scheme's text stays readable on it: Base for the lists' white
    // ground, Button for the button face.
    QPalette::ColorRole BackColor() const;
    void SetBackColor(QPalette::ColorRole role);

    // The control's width in twips, set by the widget that shows the model.
    int Width() const;
    void SetWidth(int twips);
    int Height() const;
    void SetHeight(int twips);

    // QAbstractTableModel: DisplayRole is the text, DecorationRole the picture.
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

Q_SIGNALS:
    void currentCellChanged(int row, int col);
    void layoutPropertiesChanged(); // widths, switches, colours, enabled

private:
    struct Cell
    {
        QString text;
        QImage picture;
    };
    Cell &current();
    const Cell &current() const;

    std::vector<std::vector<Cell>> m_rows;
    int m_cols = 2;
    int m_row = 0;
    int m_col = 0;
    int m_selStartCol = 0;
    std::vector<int> m_colWidths;
    bool m_gridLines = true;
    bool m_highLight = true;
    bool m_enabled = true;
    QPalette::ColorRole m_backColor = QPalette::Base;
    int m_width = 0;
    int m_height = 0;
    qint64 m_checkedHandle = 0;
    qint64 m_uncheckedHandle = 0;
};

} // namespace glyphor
