#pragma once

#include <QRect>

#include <cmath>

namespace glyphor {

// Forms are laid out in twips: 15 twips are one pixel at 96 dpi, scaled by
// the screen's logical dpi.
inline int TwipsToPixels(double twips, double logicalDpi = 96.0)
{
    return static_cast<int>(std::lround(twips / 15.0 * logicalDpi / 96.0));
}

inline double PixelsToTwips(int pixels, double logicalDpi = 96.0)
{
    return pixels * 15.0 * 96.0 / logicalDpi;
}

inline QRect TwipsRect(int left, int top, int width, int height, double logicalDpi = 96.0)
{
    return QRect(TwipsToPixels(left, logicalDpi), TwipsToPixels(top, logicalDpi),
                 TwipsToPixels(width, logicalDpi), TwipsToPixels(height, logicalDpi));
}

// The top-left corner that places an inner box horizontally centred on an
// outer one and vertically a little above the centre: (outer height - inner
// height) x 0.85 / 2 from the outer top.
inline QPoint PlaceAboveCentre(const QRect &outer, const QSize &inner)
{
    return QPoint(outer.left() + (outer.width() - inner.width()) / 2,
                  outer.top() + static_cast<int>((outer.height() - inner.height()) * 0.85 / 2));
}

} // namespace glyphor
