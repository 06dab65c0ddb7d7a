// The main window's size: the design's layout at its first size, the extra
// room of a larger window for the lists, the preview box and the status
// line, and the size kept with the position.
#include "base/twips.h"
#include "catalog/dir_list_box.h"
#include "catalog/drive_list_box.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "main_window_fixture.h"
#include "preview/size_scroll_bar.h"
#include "test_environment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace glyphor;
using namespace glyphor::test;

namespace {

// Where each control stands in the design, in twips, relative to its
// container (the client area, the tab control or the preview frame).
struct Place
{
    // The object name the window's child control is found by.
    const char *name;
    // The control's design rectangle in twips; pixels() turns it into the pixel geometry it is
    // compared with.
    QRect twips;
};

// One entry per checked control; the first-size test and the return to the first size compare
// every entry, while the grown test looks entries up by name through its at() helper.
const Place DesignPlaces[] = {
    {"tabBy", {60, 60, 5325, 2835}},          {"Picture1", {120, 450, 5085, 1875}},
    {"Picture2", {120, 450, 1845, 1875}},     {"dirDirectory", {2070, 450, 3135, 1830}},
    {"drvDrive", {2070, 2400, 3135, 315}},    {"Frame1", {60, 2940, 5325, 2715}},
    {"txtFontName", {1260, 300, 2265, 285}},  {"txtFontSize", {4620, 308, 345, 285}},
    {"vscSize", {5010, 300, 165, 300}},       {"txtDisp", {150, 690, 5025, 1875}},
    {"lblStatusBar", {0, 5700, 5445, 255}},
};

// On a missing name a non-fatal failure is recorded and the window itself is returned, so the
// caller's geometry comparison still runs and fails instead of dereferencing null.
QWidget &control(frmMain &w, const Place &place)
{
    auto *found = w.findChild<QWidget *>(QString::fromLatin1(place.name));
    EXPECT_NE(found, nullptr) << place.name;
    return found ? *found : w;
}

class WindowSize : public ::testing::Test
{
protected:
    // Calls f.load() on every call and waits until the window is exposed, so the layout has run
    // before geometry is read.
    frmMain &shown()
    {
        frmMain &w = f.load();
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }

    // Grows the window by (dx, dy) pixels and lets the layout run.
    void grow(frmMain &w, int dx, int dy)
    {
        const QSize wanted = w.size() + QSize(dx, dy);
        w.resize(wanted);
        // The short wait lets the resize and layout events be processed; the assertion then fails
        // the test if the size was clamped, for example by the minimum size.
        QTest::qWait(20);
        ASSERT_EQ(w.size(), wanted);
    }

    // Both axes use the horizontal logical dpi. With 1440 twips to the inch, 96 dpi gives 15 twips
    // per pixel, so tabBy's 5325-twip width becomes 355 pixels.
    QRect pixels(const frmMain &w, const QRect &twips) const
    {
        return TwipsRect(twips.x(), twips.y(), twips.width(), twips.height(), w.logicalDpiX());
    }

    MainWindowFixture f;
};

} // namespace

TEST_F(WindowSize, AtItsFirstSizeEveryControlStandsWhereTheDesignPutsIt)
{
    frmMain &w = shown();
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    EXPECT_LT(w.minimumSize().width(), w.maximumSize().width());
    EXPECT_EQ(w.minimumSize(), w.size()) << "the first size is the smallest";
    // The client area is 5445 x 5955 twips, which is 363 x 397 pixels at 96 dpi.
    EXPECT_EQ(w.centralWidget()->size(), pixels(w, {0, 0, 5445, 5955}).size());
    for (const Place &place : DesignPlaces)
        EXPECT_EQ(control(w, place).geometry(), pixels(w, place.twips)) << place.name;
}

TEST_F(WindowSize, ALargerWindowGivesTheRoomToTheListsThePreviewAndTheStatusLine)
{
    frmMain &w = shown();
    w.SetTab(1);
    // Widths of column 1 before growing; the window grows and is later shrunk back, and these are
    // compared afterwards.
    const int filesColumn = ui(w).grdFiles->Model().ColWidth(1);
    const int fontsColumn = ui(w).grdFonts->Model().ColWidth(1);
    grow(w, 300, 200);
    // Gives the control's current geometry paired with its design geometry in pixels; an unknown
    // name adds a failure and yields two empty rectangles.
    const auto at = [&](const char *name) {
        for (const Place &place : DesignPlaces) {
            if (qstrcmp(place.name, name) == 0)
                return std::make_pair(control(w, place).geometry(), pixels(w, place.twips));
        }
        ADD_FAILURE() << name;
        return std::make_pair(QRect(), QRect());
    };
    // adjusted(x, y, x + width, y + height) moves the design rectangle by (x, y) and enlarges it
    // by (width, height); drvDrive's (150, 100, 150, 0) moves it 150 right and 100 down and makes
    // it 150 wider at the same height.
    const auto expectGrown = [&](const char *name, int x, int y, int width, int height) {
        const auto [now, design] = at(name);
        EXPECT_EQ(now, design.adjusted(x, y, x + width, y + height)) << name;
    };
    // The lists take half the extra height, the preview the other half.
    expectGrown("tabBy", 0, 0, 300, 100);
    expectGrown("Picture1", 0, 0, 300, 100);
    // The 300 extra pixels of width are split: Picture2 takes 150 and dirDirectory moves right by
    // those 150 and takes the other 150.
    expectGrown("Picture2", 0, 0, 150, 100);
    expectGrown("dirDirectory", 150, 0, 150, 100);
    expectGrown("drvDrive", 150, 100, 150, 0);
    // Frame1 moves down by the lists' 100 pixels and grows by the preview's 100.
    expectGrown("Frame1", 0, 100, 300, 100);
    expectGrown("txtFontName", 0, 0, 300, 0);
    expectGrown("txtFontSize", 300, 0, 0, 0);
    expectGrown("vscSize", 300, 0, 0, 0);
    expectGrown("lblStatusBar", 0, 200, 300, 0);
    // txtDisp is checked by size only, not by position.
    EXPECT_EQ(ui(w).txtDisp->width(), at("txtDisp").second.width() + 300);
    EXPECT_EQ(ui(w).txtDisp->height(), at("txtDisp").second.height() + 100);
    // The grids fill their containers and their name columns take the width.
    EXPECT_EQ(ui(w).grdFiles->size(), ui(w).Picture2->size());
    EXPECT_EQ(ui(w).grdFonts->size(), ui(w).Picture1->size());
    // Column widths are in twips, so the extra pixels are converted and rounded: 150 pixels at 96
    // dpi is 2250 twips.
    EXPECT_EQ(ui(w).grdFiles->Model().ColWidth(1), filesColumn + qRound(PixelsToTwips(150, w.logicalDpiX())));
    EXPECT_EQ(ui(w).grdFonts->Model().ColWidth(1), fontsColumn + qRound(PixelsToTwips(300, w.logicalDpiX())));

    // Back at the first size, everything is where it was.
    w.resize(w.minimumSize());
    QTest::qWait(20);
    for (const Place &place : DesignPlaces)
        EXPECT_EQ(control(w, place).geometry(), pixels(w, place.twips)) << place.name;
    EXPECT_EQ(ui(w).grdFiles->Model().ColWidth(1), filesColumn);
}

TEST_F(WindowSize, TheSizeFittingUsesTheBoxesNewHeight)
{
    f.fonts.screenFonts = {QStringLiteral("DejaVu Sans")};
    frmMain &w = shown();
    // Types 99, then moves the focus from the size box to the preview; the box's text afterwards
    // is the fitted size.
    const auto fittedAt99 = [&] {
        ui(w).txtFontSize->setText(QStringLiteral("99"));
        ui(w).txtFontSize->setFocus();
        ui(w).txtDisp->setFocus(); // leaving the size box fits the size
        return ui(w).txtFontSize->text().toInt();
    };
    // At the first size 99 points does not fit, so the fitted size lies strictly between 1 and 99.
    const int small = fittedAt99();
    ASSERT_GT(small, 1);
    ASSERT_LT(small, 99);
    // Of the 40 extra pixels of height the preview gets half, which is the 20 pixels added to room
    // below.
    grow(w, 200, 40);
    const int large = fittedAt99();
    EXPECT_GT(large, small);
    EXPECT_LT(large, 99);
    // One line at the fitted size fits the grown box; a point more does not.
    const auto lineTwips = [&](int points) {
        QFont font = ui(w).txtDisp->font();
        font.setPointSize(points);
        const QFontMetricsF metrics(font);
        // Line height plus any positive leading, converted from font pixels to twips through the
        // font's dpi, plus a fixed 180 twips.
        return (metrics.height() + std::max(metrics.leading(), 0.0)) * 1440.0 / metrics.fontDpi() + 12 * 15;
    };
    // The design height of txtDisp plus its 20 grown pixels; at 96 dpi that is 1875 + 300 = 2175
    // twips.
    const double room = 1875 + PixelsToTwips(20, w.logicalDpiY());
    EXPECT_LE(lineTwips(large), room);
    EXPECT_GT(lineTwips(large + 1), room);

    // Made smaller again, the size too large for the box is fitted anew.
    w.resize(w.minimumSize());
    // Polls for up to three seconds until the size box shows the value fitted at the first size.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui(w).txtFontSize->text().toInt() == small; }, 3000));
    EXPECT_EQ(ui(w).txtDisp->height(), TwipsToPixels(1875, w.logicalDpiY()));
}

TEST_F(WindowSize, NeverSmallerThanTheFirstSize)
{
    frmMain &w = shown();
    const QSize first = w.size();
    // A request below the minimum size is not honoured; the window keeps its first size.
    w.resize(first - QSize(100, 100));
    QTest::qWait(20);
    EXPECT_EQ(w.size(), first);
}

TEST_F(WindowSize, TheSizeIsSavedAndRestoredWithThePosition)
{
    QSize saved;
    {
        frmMain &w = shown();
        grow(w, 120, 80);
        saved = w.size();
        // Closing the window is what the settings read below come from.
        w.close();
    }
    const double dpi = f.window().logicalDpiX();
    // Stored as whole twips, truncated by the cast: 483 pixels at 96 dpi gives 7245.
    EXPECT_EQ(f.setting(QStringLiteral("frmMainWidth")),
              QString::number(static_cast<int>(PixelsToTwips(saved.width(), dpi))));
    EXPECT_EQ(f.setting(QStringLiteral("frmMainHeight")),
              QString::number(static_cast<int>(PixelsToTwips(saved.height(), dpi))));

    // A fresh fixture given only the stored width and height; the size must be restored before the
    // window is shown.
    MainWindowFixture again;
    again.setSetting(QStringLiteral("frmMainWidth"), f.setting(QStringLiteral("frmMainWidth")));
    again.setSetting(QStringLiteral("frmMainHeight"), f.setting(QStringLiteral("frmMainHeight")));
    frmMain &w = again.load();
    EXPECT_EQ(w.size(), saved);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The status line takes the whole extra width, so it is 120 pixels wider than its design
    // width.
    EXPECT_EQ(ui(w).lblStatusBar->width(), TwipsToPixels(5445, dpi) + 120);
}

TEST_F(WindowSize, AStoredSizeThatIsNoneOrFitsNoScreenGivesTheFirstSize)
{
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const QString tooWide = QString::number(PixelsToTwips(screen.width() + 50, 96));
    struct Case
    {
        const char *name;
        QString width;
        QString height;
    };
    const Case cases[] = {
        {"empty", QString(), QString()},
        {"width only", QStringLiteral("9000"), QString()},
        {"zero", QStringLiteral("0"), QStringLiteral("7000")},
        {"negative", QStringLiteral("-9000"), QStringLiteral("7000")},
        {"not a number", QStringLiteral("wide"), QStringLiteral("7000")},
        {"wider than every screen", tooWide, QStringLiteral("7000")},
        {"smaller than the first size", QStringLiteral("1500"), QStringLiteral("1500")},
    };
    // Set by the first case, which has no stored size; every later case must give that same size
    // and minimum size.
    QSize first;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture fixture;
        fixture.setSetting(QStringLiteral("frmMainWidth"), c.width);
        fixture.setSetting(QStringLiteral("frmMainHeight"), c.height);
        frmMain &w = fixture.load();
        if (first.isEmpty())
            first = w.size();
        EXPECT_EQ(w.size(), first);
        EXPECT_EQ(w.minimumSize(), first);
    }
}

// A maximised window stands at the screen's corner with the screen's size;
// what is kept is where and how large it was before, and that it was
// maximised, so the next start comes up maximised and goes back there.
TEST_F(WindowSize, AMaximisedWindowKeepsItsNormalPlaceAndSizeAndComesBackMaximised)
{
    QRect normal;
    {
        frmMain &w = shown();
        w.move(150, 120);
        grow(w, 60, 40);
        normal = w.frameGeometry();
        w.showMaximized();
        // Waits until the window is both maximised and moved away from its normal corner, so the
        // stored values cannot come from the normal geometry by accident.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.isMaximized() && w.pos() != normal.topLeft(); }));
        w.close();
    }
    const double dpiX = f.window().logicalDpiX();
    const double dpiY = f.window().logicalDpiY();
    // Left and top stored are those of the frame before maximising, not the maximised position.
    EXPECT_EQ(f.setting(QStringLiteral("frmMainLeft")),
              QString::number(static_cast<int>(PixelsToTwips(normal.left(), dpiX))));
    EXPECT_EQ(f.setting(QStringLiteral("frmMainTop")),
              QString::number(static_cast<int>(PixelsToTwips(normal.top(), dpiY))));
    EXPECT_EQ(f.setting(QStringLiteral("frmMainMaximized")), QStringLiteral("True"));

    MainWindowFixture again;
    for (const char *key : {"frmMainLeft", "frmMainTop", "frmMainWidth", "frmMainHeight", "frmMainMaximized"})
        again.setSetting(QString::fromLatin1(key), f.setting(QString::fromLatin1(key)));
    frmMain &w = again.load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.isMaximized());
    // Restoring must return to the normal frame copied through the settings.
    w.showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isMaximized(); }));
    QTest::qWait(20);
    EXPECT_EQ(w.frameGeometry(), normal) << "back where it was before it was maximised";
}

TEST_F(WindowSize, SettingsWithoutTheMaximisedStateOpenANormalWindow)
{
    // A null string means the key is not set at all; "False" and lowercase "true" must both give a
    // normal window.
    for (const QString &stored : {QString(), QStringLiteral("False"), QStringLiteral("true")}) {
        MainWindowFixture fixture;
        fixture.setSetting(QStringLiteral("frmMainLeft"), QStringLiteral("1500"));
        fixture.setSetting(QStringLiteral("frmMainTop"), QStringLiteral("1200"));
        if (!stored.isNull())
            fixture.setSetting(QStringLiteral("frmMainMaximized"), stored);
        frmMain &w = fixture.load();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_FALSE(w.isMaximized()) << stored.toStdString();
        // 1500 and 1200 twips are 100 and 80 pixels at 15 twips per pixel; the stored values place
        // the frame's top-left corner.
        EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(100, 80)) << stored.toStdString();
    }
}
