#include "preview/measuring_box.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace glyphor {

MeasuringBox::MeasuringBox()
{
    m_font.setFamily(QStringLiteral("Arial"));
    m_font.setPointSizeF(14.25);
    m_font.setItalic(true);
    // Measured as the preview shows it: with the font's own characters only.
    m_font.setStyleStrategy(QFont::NoFontMerging);
    // Not measured yet: the owner names the installed family that stands for
    // the design font first.
}

void MeasuringBox::SetFontName(const QString &name)
{
    m_font.setFamily(name);
    grow();
}

void MeasuringBox::SetFontSize(double points)
{
    if (points > 0) {
        m_font.setPointSizeF(points);
        grow();
    }
}

void MeasuringBox::SetFontBold(bool on)
{
    m_font.setBold(on);
    grow();
}

void MeasuringBox::SetFontItalic(bool on)
{
    m_font.setItalic(on);
    grow();
}

void MeasuringBox::SetHeight(int twips)
{
    m_height = twips;
    grow();
}

int MeasuringBox::MinimumHeight() const
{
    // Measured in points (20 twips each) so the answer does not depend on the
    // screen's resolution: a 96 dpi pixel is 15 twips.
    QFont measured = m_font;
    const QFontMetricsF metrics(measured);
    // The text box lays its lines out with the font's line gap included, so
    // one line needs the gap too; measuring without it would let a size pass
    // at which the box can show its one line only in part.
    const double linePixels = metrics.height() + std::max(metrics.leading(), 0.0);
    const double lineTwips = linePixels * 1440.0 / metrics.fontDpi();
    return static_cast<int>(std::ceil(lineTwips)) + FramePixels * 15;
}

int MeasuringBox::Height() const
{
    if (!m_measured) {
        m_height = std::max(m_height, MinimumHeight());
        m_measured = true;
    }
    return m_height;
}

int FitPointSize(MeasuringBox &box, int size, int maxHeight)
{
    const int height = box.Height();
    for (int n = height; n >= maxHeight && size > SmallestPointSize; --n) {
        --size;
        box.SetFontSize(size);
        box.SetHeight(maxHeight);
        if (box.Height() <= maxHeight)
            break;
    }
    return size;
}

} // namespace glyphor
