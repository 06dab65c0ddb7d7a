#include "base/draw_progress.h"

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
    // The image has the screen's pixels, so drawing on it stays sharp on a
    // scaled screen; painters draw on it in the widget's units.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize().expandedTo(QSize(1, 1));
    if (m_image.size() != pixels || m_image.devicePixelRatio() != ratio) {
        QImage resized(pixels, QImage::Format_RGB32);
        resized.setDevicePixelRatio(ratio);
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
    // The border is filled, not stroked, so it covers whole widget pixels
    // at any scale and no row of the bar shows outside it.
    const QColor border = palette().color(QPalette::Dark);
    const QRect box = rect();
    painter.fillRect(QRect(box.left(), box.top(), box.width(), 1), border);
    painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), border);
    painter.fillRect(QRect(box.left(), box.top(), 1, box.height()), border);
    painter.fillRect(QRect(box.right(), box.top(), 1, box.height()), border);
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
    const int W = PictureBox.width();
    const int H = PictureBox.height();
    const double X = W * static_cast<double>(Percent) / 100.0;
    {
        QPainter painter(&image);
        painter.fillRect(QRectF(0, 0, X, H), PictureBox.FillColor);
        // The background starts where the bar ends: one twip further would
        // leave a stale column of pixels.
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
