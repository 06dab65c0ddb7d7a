/*
 * Drives DrawProgress on a PictureBox and inspects the result. The checks cover the filled share
 * of the box's Image, the centred percentage label and its contrast under light and dark palettes,
 * the running of pending events, and the accessible progress-bar value a screen reader hears. Most
 * checks read the top row of pixels, which the label never reaches, so fill and background can be
 * told apart there without it.
 */
#include "base/draw_progress.h"
#include "base/screen_reader.h"
#include "dark_palette.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

using namespace glyphor;

namespace {

// Builds a 163 by 21 box with a light grey background, so fill and background differ by colour
// alone.
std::unique_ptr<PictureBox> makeBar()
{
    auto box = std::make_unique<PictureBox>();
    box->resize(163, 21);
    box->BackColor = QColor(200, 200, 200);
    return box;
}

// Colours at the top row, where the centred label never reaches.
QColor topPixel(PictureBox &box, int x)
{
    return box.Image().pixelColor(x, 0);
}

} // namespace

TEST(DrawProgress, ZeroAndHundredFillTheWholeBox)
{
    auto box = makeBar();
    DrawProgress(*box, 0);
    EXPECT_EQ(topPixel(*box, 0), box->BackColor);
    EXPECT_EQ(topPixel(*box, 162), box->BackColor);
    DrawProgress(*box, 100);
    EXPECT_EQ(topPixel(*box, 0), box->FillColor);
    EXPECT_EQ(topPixel(*box, 162), box->FillColor);
}

TEST(DrawProgress, ALowerPercentageShowsOnlyTheShorterBar)
{
    auto box = makeBar();
    DrawProgress(*box, 80);
    EXPECT_EQ(topPixel(*box, 120), box->FillColor);
    DrawProgress(*box, 25);
    // 163 * 25 / 100 is 40 in integer division, so column 39 must be filled and columns 41 onward
    // must be background; column 40 is left unchecked. Following the earlier 80 % bar, this also
    // shows that a shorter bar clears the old fill.
    const int end = 163 * 25 / 100;
    EXPECT_EQ(topPixel(*box, end - 1), box->FillColor);
    for (int x = end + 1; x < 163; ++x)
        ASSERT_EQ(topPixel(*box, x), box->BackColor) << x;
}

TEST(DrawProgress, LabelIsCentredInTheForeColour)
{
    auto box = makeBar();
    DrawProgress(*box, 100);
    // The label is what differs from the full bar; it lies around the middle.
    const QImage &image = box->Image();
    // Finds the outermost columns of every pixel that is not the fill colour; at 100 % only the
    // label differs from the bar.
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != box->FillColor) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    ASSERT_GE(last, first);
    // The label's midpoint must lie within 2 pixels of 81.5, the box's middle, and its left edge
    // must lie past column 40.
    EXPECT_NEAR((first + last) / 2.0, image.width() / 2.0, 2.0);
    EXPECT_GT(first, 40);
}

namespace {

// The label's pixels of box that differ from the colour ground and are
// wanted, counted between columns from and to.
int labelPixels(PictureBox &box, const QColor &ground, int from, int to, const std::function<bool(QColor)> &wanted)
{
    const QImage &image = box.Image();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = from; x < to; ++x) {
            const QColor colour = image.pixelColor(x, y);
            // The condition is a bool, added as 1 only when the pixel both differs from the ground
            // and passes wanted.
            count += colour != ground && wanted(colour);
        }
    return count;
}

} // namespace

TEST(DrawProgress, FollowsThePaletteAndTheLabelStandsOutOnBothParts)
{
    struct Case
    {
        const char *name;
        bool dark;
    };
    for (const Case &c : {Case{"light palette", false}, Case{"dark palette", true}}) {
        SCOPED_TRACE(c.name);
        // The dark palette, when wanted, lives only for this iteration, and the palette colours
        // below are read while it is in force.
        std::optional<test::DarkPalette> dark;
        if (c.dark)
            dark.emplace();
        PictureBox box;
        box.resize(163, 21);
        const QColor button = QApplication::palette().color(QPalette::Button);
        const QColor buttonText = QApplication::palette().color(QPalette::ButtonText);
        // With BackColor left unset, the box's background is the palette's button colour.
        EXPECT_EQ(box.Background(), button);

        // At 30 % the centred label stands on the background.
        DrawProgress(box, 30);
        EXPECT_EQ(topPixel(box, 162), button);
        EXPECT_EQ(topPixel(box, 0), box.FillColor) << "the bar keeps its blue";
        const auto readable = [&](QColor colour) {
            // Lightness runs from 0 to 255; a label pixel counts as readable when it differs from
            // the background by more than 100.
            return std::abs(colour.lightness() - button.lightness()) > 100;
        };
        // 163 * 30 / 100 is 48, so columns 49 onward lie to the right of the bar, and the label
        // pixels counted there stand on the background.
        EXPECT_GT(labelPixels(box, button, 163 * 30 / 100 + 1, 163, readable), 10)
            << "the label in a colour that stands out from " << button.name().toStdString()
            << " (button text " << buttonText.name().toStdString() << ")";

        // At 100 % it stands on the bar, in white.
        DrawProgress(box, 100);
        const auto white = [](QColor colour) { return colour.lightness() > 200; };
        EXPECT_GT(labelPixels(box, box.FillColor, 0, 163, white), 10);
    }
}

TEST(DrawProgress, LetsPendingEventsRun)
{
    auto box = makeBar();
    bool cancelled = false;
    // A zero-delay timer fires only when the event loop runs, so cancelled becomes true only if
    // DrawProgress processes pending events.
    QTimer::singleShot(0, box.get(), [&] { cancelled = true; });
    DrawProgress(*box, 10);
    EXPECT_TRUE(cancelled);
}

TEST(DrawProgress, AScreenReaderReadsAProgressBarWithThePercentageDrawn)
{
    auto box = makeBar();
    std::vector<int> announced;
    // Collects the value of each ValueChanged event for this box; passing an empty watcher later
    // stops the collecting.
    WatchAnnouncements([&](QAccessibleEvent &event) {
        if (event.type() == QAccessible::ValueChanged && event.object() == box.get())
            announced.push_back(static_cast<QAccessibleValueChangeEvent &>(event).value().toInt());
    });
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(box.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
    ASSERT_NE(bar->valueInterface(), nullptr);
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 0);
    EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 100);

    DrawProgress(*box, 42);
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 42);
    EXPECT_EQ(bar->text(QAccessible::Value), QStringLiteral("42%"));
    // Drawing 42 again must not announce again. Clear resets the value to 0 and announces it, so
    // the announcements are 42, 100 and 0.
    DrawProgress(*box, 42);
    DrawProgress(*box, 100);
    box->Clear();
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 0);
    WatchAnnouncements({});
    EXPECT_EQ(announced, (std::vector<int>{42, 100, 0})) << "each new percentage once";
}
