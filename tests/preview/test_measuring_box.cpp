// The fitting of the preview's point size over the measuring box, apart from
// the widgets around it.
#include "preview/measuring_box.h"
#include "test_environment.h"

#include <gtest/gtest.h>

namespace glyphor::test {
namespace {

constexpr int PreviewHeight = 1875;

MeasuringBox boxOf(const QString &family, int size)
{
    MeasuringBox box;
    box.SetFontName(family);
    box.SetFontItalic(false);
    box.SetFontSize(size);
    return box;
}

TEST(FitPointSize, FindsTheLargestSizeWhoseLineFitsAndLeavesTheBoxThere)
{
    MeasuringBox box = boxOf(QStringLiteral("DejaVu Sans"), 99);
    ASSERT_GT(box.Height(), PreviewHeight);

    const int fitted = FitPointSize(box, 99, PreviewHeight);

    EXPECT_LT(fitted, 99);
    EXPECT_GT(fitted, 1);
    EXPECT_EQ(box.FontSize(), fitted);
    EXPECT_LE(box.Height(), PreviewHeight);
    // One point larger does not fit.
    MeasuringBox larger = boxOf(QStringLiteral("DejaVu Sans"), fitted + 1);
    larger.SetHeight(PreviewHeight);
    EXPECT_GT(larger.Height(), PreviewHeight);
}

TEST(FitPointSize, NeverGoesBelowTheSmallestSize)
{
    MeasuringBox box = boxOf(QStringLiteral("DejaVu Sans"), 40);
    // A box so low that no size fits stops at the smallest size.
    EXPECT_EQ(FitPointSize(box, 40, 10), SmallestPointSize);
}

} // namespace
} // namespace glyphor::test
