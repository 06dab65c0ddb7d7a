#include "app/draw_progress.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

namespace glyphor {

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
    , BackColor(palette().color(QPalette::Button))
{
    // The form's font ("MS Sans Serif" 8.25 bold) is inherited.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage &PictureBox::Image()
{
    if (m_image.size() != size()) {
        QImage resized(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        resized.fill(BackColor);
        if (!m_image.isNull()) {
            QPainter painter(&resized);
            painter.drawImage(0, 0, m_image);
        }
        m_image = resized;
    }
    return m_image;
}

void PictureBox::Clear()
{
    m_image = QImage();
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), BackColor);
    if (!m_image.isNull())
        painter.drawImage(0, 0, m_image);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_image.isNull())
        Image();
}

void DrawProgress(PictureBox &PictureBox, int Percent)
{
    QImage &image = PictureBox.Image();
    const int W = image.width();
    const int H = image.height();
    const double X = W * static_cast<double>(Percent) / 100.0;
    {
        QPainter painter(&image);
        painter.fillRect(QRectF(0, 0, X, H), PictureBox.FillColor);
        // The original started the background one twip past the bar; in pixels
        // that would leave a stale column, so it starts where the bar ends.
        painter.fillRect(QRectF(X, 0, W - X, H), PictureBox.BackColor);
        const QString label = QString::number(Percent) + u'%';
        painter.setFont(PictureBox.font());
        // Measured on the image itself, whose resolution may differ from the
        // screen's.
        const QFontMetrics metrics = painter.fontMetrics();
        const int x = (W - metrics.horizontalAdvance(label)) / 2;
        const int y = (H - metrics.height()) / 2;
        painter.setPen(PictureBox.ForeColor);
        painter.drawText(QPoint(x, y + metrics.ascent()), label);
    }
    PictureBox.update();
    QCoreApplication::processEvents();
}

} // namespace glyphor
