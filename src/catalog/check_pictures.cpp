#include "catalog/check_pictures.h"

#include <QColor>
#include <QPalette>

namespace glyphor {

namespace {

constexpr int PictureSize = CheckPictureSize;
constexpr int BoxFirst = 2;
constexpr int BoxLast = 12;

// The pictures are indexed: each part of the picture has its own entry of
// the colour table, which the grid replaces by the palette's colours.
enum Part : uchar { Ground, Inside, DarkEdge, LightEdge, Tick, PartCount };

QImage makeBox()
{
    QImage image(PictureSize, PictureSize, QImage::Format_Indexed8);
    QList<QRgb> colours(PartCount);
    colours[Ground] = qRgb(255, 255, 255);
    colours[Inside] = qRgb(255, 255, 255);
    colours[DarkEdge] = qRgb(0, 0, 0);
    colours[LightEdge] = qRgb(192, 192, 192);
    colours[Tick] = qRgb(0, 0, 0);
    image.setColorTable(colours);
    image.fill(Ground);
    for (int y = BoxFirst + 1; y < BoxLast; ++y)
        for (int x = BoxFirst + 1; x < BoxLast; ++x)
            image.setPixel(x, y, Inside);
    // The light edges run the full length, so they own the two corners
    // where the dark and light edges meet, as a sunken box is drawn.
    for (int i = BoxFirst; i <= BoxLast; ++i) {
        image.setPixel(i, BoxLast, LightEdge);
        image.setPixel(BoxLast, i, LightEdge);
    }
    for (int i = BoxFirst; i < BoxLast; ++i) {
        image.setPixel(i, BoxFirst, DarkEdge);
        image.setPixel(BoxFirst, i, DarkEdge);
    }
    return image;
}

bool isCheckPicture(const QImage &picture)
{
    return picture.format() == QImage::Format_Indexed8 && picture.colorCount() == PartCount
           && picture.size() == QSize(PictureSize, PictureSize);
}

QRgb mixed(const QColor &from, const QColor &to, double share)
{
    const auto channel = [share](int a, int b) { return int(a + (b - a) * share + 0.5); };
    return qRgb(channel(from.red(), to.red()), channel(from.green(), to.green()),
                channel(from.blue(), to.blue()));
}

} // namespace

QImage MakeUncheckedPicture()
{
    return makeBox();
}

QImage MakeCheckedPicture()
{
    QImage image = makeBox();
    // A tick two pixels thick: down from (4,6) to its bottom at (6,8), then
    // up to the right to (10,4).
    for (int i = 0; i <= 2; ++i) {
        image.setPixel(4 + i, 6 + i, Tick);
        image.setPixel(4 + i, 7 + i, Tick);
    }
    for (int i = 0; i <= 4; ++i) {
        image.setPixel(6 + i, 8 - i, Tick);
        image.setPixel(6 + i, 9 - i, Tick);
    }
    return image;
}

QImage CheckPictureInPalette(const QImage &picture, const QPalette &palette, bool highlighted)
{
    if (!isCheckPicture(picture))
        return picture;
    const QColor fill = palette.color(highlighted ? QPalette::Highlight : QPalette::Base);
    const QColor ink = palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text);
    QList<QRgb> colours(PartCount);
    colours[Ground] = qRgba(0, 0, 0, 0);
    colours[Inside] = fill.rgb();
    colours[DarkEdge] = ink.rgb();
    // 63 of 255: the light grey of the picture as made, on white with black.
    colours[LightEdge] = mixed(fill, ink, 63.0 / 255.0);
    colours[Tick] = ink.rgb();
    // A copy: the picture shared with the list keeps its colours and handle.
    QImage shown = picture.copy();
    shown.setColorTable(colours);
    return shown;
}

} // namespace glyphor
