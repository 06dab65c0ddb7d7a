/*
 * Draws a progress bar that keeps its picture. A PictureBox holds an image in device pixels.
 * DrawProgress paints the bar and label into it, records the percent and runs pending events.
 * paintEvent copies the image over the background inside a one-pixel border. The first box made
 * installs an accessibility factory that shows boxes as progress bars.
 */
#include "base/draw_progress.h"

#include "base/screen_reader.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace glyphor {

namespace {

double luminance(const QColor &colour)
{
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // The sRGB channels are linearised and weighted into a luminance from 0 (black) to 1 (white).
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Black on white gives (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class ProgressAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit ProgressAccessible(PictureBox *box)
        : QAccessibleWidget(box, QAccessible::ProgressBar)
    {
    }

    const PictureBox *box() const { return static_cast<const PictureBox *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Handing out the value interface lets a screen reader read the percent within its 0 to
        // 100 range.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(box()->ShownPercent().value_or(0)) + u'%';
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return box()->ShownPercent().value_or(0); }
    // The value is only read: a screen reader cannot set it.
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface *progressFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(PictureBox::staticMetaObject.className()) && object && object->isWidgetType())
        return new ProgressAccessible(static_cast<PictureBox *>(object));
    return nullptr;
}

} // namespace

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
    // The form's font ("MS Sans Serif" 8.25 bold) is inherited.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A function-local static is initialised once, so the factory is installed once however many
    // boxes are made.
    static const bool accessible = [] {
        QAccessible::installFactory(progressFactory);
        return true;
    }();
    (void)accessible;
}

void PictureBox::SetShownPercent(std::optional<int> percent)
{
    if (percent == m_percent)
        return;
    m_percent = percent;
    QAccessibleValueChangeEvent event(this, m_percent.value_or(0));
    Announce(event);
}

QColor PictureBox::Background() const
{
    return BackColor.isValid() ? BackColor : palette().color(QPalette::Button);
}

QImage &PictureBox::Image()
{
    // The image has the screen's pixels, so drawing on it stays sharp on a
    // scaled screen; painters draw on it in the widget's units.
    const qreal ratio = devicePixelRatioF();
    // At least one pixel, so a box of zero size still gets an image. A 200 by 20 box at ratio 1.5
    // gives 300 by 30.
    const QSize pixels = (QSizeF(size()) * ratio).toSize().expandedTo(QSize(1, 1));
    // A new image is made only when the size or ratio changes. It is filled with the background,
    // and the old picture is copied into its top-left corner.
    if (m_image.size() != pixels || m_image.devicePixelRatio() != ratio) {
        QImage resized(pixels, QImage::Format_RGB32);
        resized.setDevicePixelRatio(ratio);
        resized.fill(Background());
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
    // With no image, paintEvent shows only the background and resizeEvent makes no new image.
    m_image = QImage();
    SetShownPercent(std::nullopt);
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The opaque-paint attribute means Qt does not clear the widget first, so the background is
    // filled here.
    painter.fillRect(event->rect(), Background());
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
    // Only an existing picture follows the widget's new size.
    if (!m_image.isNull())
        Image();
}

void DrawProgress(PictureBox &PictureBox, int Percent)
{
    QImage &image = PictureBox.Image();
    const int W = PictureBox.width();
    const int H = PictureBox.height();
    // The bar's edge may fall between pixels: 37 % of 250 is 92.5.
    const double X = W * static_cast<double>(Percent) / 100.0;
    {
        QPainter painter(&image);
        painter.fillRect(QRectF(0, 0, X, H), PictureBox.FillColor);
        // The background starts where the bar ends: one twip further would
        // leave a stale column of pixels.
        const QColor background = PictureBox.Background();
        painter.fillRect(QRectF(X, 0, W - X, H), background);
        const QString label = QString::number(Percent) + u'%';
        painter.setFont(PictureBox.font());
        // Measured on the image itself, whose resolution may differ from the
        // screen's.
        const QFontMetrics metrics = painter.fontMetrics();
        // Centred: the text block's top is half the spare height down, and the baseline lies one
        // ascent below it.
        const QPoint at((W - metrics.horizontalAdvance(label)) / 2, (H - metrics.height()) / 2 + metrics.ascent());
        const QColor buttonText = PictureBox.palette().color(QPalette::ButtonText);
        const QColor onBackground = contrast(buttonText, background) > contrast(PictureBox.ForeColor, background)
                                        ? buttonText
                                        : PictureBox.ForeColor;
        // The label is drawn twice, each time clipped to one side of the bar's edge, so a label
        // the edge crosses changes colour there.
        painter.setClipRect(QRectF(0, 0, X, H));
        painter.setPen(PictureBox.ForeColor);
        painter.drawText(at, label);
        painter.setClipRect(QRectF(X, 0, W - X, H));
        painter.setPen(onBackground);
        painter.drawText(at, label);
    }
    PictureBox.SetShownPercent(Percent);
    PictureBox.update();
    // Pending events, including the repaint just asked for, run before the caller goes on.
    QCoreApplication::processEvents();
}

} // namespace glyphor
