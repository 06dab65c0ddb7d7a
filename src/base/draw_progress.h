#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

namespace glyphor {

// A picture box that keeps what was drawn on it (persistent drawing):
// painting goes into an image, which the widget shows.
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(PictureBox)

    QColor ForeColor = Qt::white;
    QColor FillColor = QColor(0, 0, 255);
    // No colour of its own: the palette's button colour at each drawing, so
    // the bar follows the desktop's colour scheme.
    QColor BackColor;

    // The background drawn: BackColor, else the palette's button colour.
    QColor Background() const;

    // The drawing surface, sized to the widget.
    QImage &Image();
    // Assigns an empty picture: the box shows its background again.
    void Clear();

    // The percentage DrawProgress last drew, until Clear; what a screen
    // reader reads of the box, which it sees as a progress bar.
    std::optional<int> ShownPercent() const { return m_percent; }
    void SetShownPercent(std::optional<int> percent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_image;
    std::optional<int> m_percent;
};

// Paints a percentage bar with its centred label into box, then lets pending
// events run, which is where a Cancel click of a long operation is seen. The
// label is in the ForeColor over the bar; over the background, where the
// ForeColor may not stand out (white on a light grey), it is in the
// ForeColor or the palette's button text colour, whichever stands out more.
void DrawProgress(PictureBox &PictureBox, int Percent);

} // namespace glyphor
