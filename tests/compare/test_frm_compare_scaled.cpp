// The Compare Fonts rows on a screen scaled by 2 (the test runs with
// QT_SCALE_FACTOR=2): drawn at the screen's pixels, not enlarged.
#include "compare/frm_compare.h"

#include "platform/font_coverage.h"
#include "platform/font_style_reader.h"
#include "platform/font_system.h"

#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

using namespace glyphor;

namespace {

// Whether some 2 x 2 block of device pixels in the image holds two
// colours: text drawn at the logical size and scaled up never does.
bool hasDetailFinerThanALogicalPixel(const QImage &image)
{
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb c = image.pixel(x, y);
            if (image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c || image.pixel(x + 1, y + 1) != c)
                return true;
        }
    return false;
}

} // namespace

TEST(CompareWindowScaled, RowsAreDrawnAtTheScreensPixels)
{
    const auto fonts = makeLinuxFontSystem();
    const auto styleReader = makeFreeTypeStyleReader();
    const auto coverage = makeFontconfigCoverage();
    CompareInput input;
    input.names = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Serif")};
    input.checks = {false, false};
    input.sampleText = QStringLiteral("Hamburgefonstiv");
    input.pointSize = 12;
    frmCompare dialog(CompareServices{*fonts, *styleReader, *coverage}, input);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto *rows = dialog.findChild<QListView *>(QStringLiteral("lstCompare"));
    rows->viewport()->repaint();
    for (int turns = 0; dialog.FacesPending() && turns < 10000; ++turns)
        QCoreApplication::processEvents();
    ASSERT_EQ(dialog.devicePixelRatio(), 2.0);
    const QRect first = rows->visualRect(rows->model()->index(0, 0));
    // A row is as tall in logical pixels as the text needs: the name and
    // one line of 12 points.
    EXPECT_GT(first.height(), QFontMetrics(rows->font()).height() + 12);
    const QImage row = rows->viewport()->grab(first).toImage();
    EXPECT_EQ(row.height(), 2 * first.height());
    EXPECT_TRUE(hasDetailFinerThanALogicalPixel(row));
}
