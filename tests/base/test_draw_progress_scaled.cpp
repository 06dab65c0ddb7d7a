// The progress bar on a screen scaled by 2 (the test runs with
// QT_SCALE_FACTOR=2).
#include "base/draw_progress.h"

#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

using namespace glyphor;

namespace {

// Whether some 2 x 2 block of device pixels in the area holds two colours:
// a picture drawn at the logical size and scaled up never does.
bool hasDetailFinerThanALogicalPixel(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y + 1 <= area.bottom(); y += 2)
        for (int x = area.left(); x + 1 <= area.right(); x += 2) {
            const QRgb c = image.pixel(x, y);
            if (image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c || image.pixel(x + 1, y + 1) != c)
                return true;
        }
    return false;
}

} // namespace

TEST(DrawProgressScaled, PaintsAtTheScreensPixelsInsideTheBorder)
{
    PictureBox box;
    box.resize(163, 21);
    box.BackColor = QColor(200, 200, 200);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    ASSERT_EQ(box.devicePixelRatioF(), 2.0) << "run with QT_SCALE_FACTOR=2";

    DrawProgress(box, 50);
    EXPECT_EQ(box.Image().size(), QSize(326, 42));
    EXPECT_EQ(box.Image().devicePixelRatio(), 2.0);

    const QImage shown = box.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(326, 42));
    // The label's edges are drawn at the screen's resolution.
    EXPECT_TRUE(hasDetailFinerThanALogicalPixel(shown, QRect(100, 4, 126, 34)));
    // The border covers the outermost device pixels all round.
    const QRgb border = box.palette().color(QPalette::Dark).rgb();
    for (int x = 0; x < shown.width(); ++x) {
        ASSERT_EQ(shown.pixel(x, 41), border) << "bottom row, x " << x;
        ASSERT_EQ(shown.pixel(x, 0), border) << "top row, x " << x;
    }
    for (int y = 0; y < shown.height(); ++y) {
        ASSERT_EQ(shown.pixel(0, y), border) << "left column, y " << y;
        ASSERT_EQ(shown.pixel(325, y), border) << "right column, y " << y;
    }
}
