#include "catalog/check_pictures.h"

#include <QColor>

namespace glyphor {

namespace {

constexpr int PictureSize = CheckPictureSize;
constexpr int BoxFirst = 2;
constexpr int BoxLast = 12;

QImage makeBox()
{
    QImage image(PictureSize, PictureSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRgb black = qRgb(0, 0, 0);
    const QRgb grey = qRgb(192, 192, 192);
    // The light edges run the full length, so they own the two corners
    // where the dark and light edges meet, as a sunken box is drawn.
    for (int i = BoxFirst; i <= BoxLast; ++i) {
        image.setPixel(i, BoxLast, grey);
        image.setPixel(BoxLast, i, grey);
    }
    for (int i = BoxFirst; i < BoxLast; ++i) {
        image.setPixel(i, BoxFirst, black);
        image.setPixel(BoxFirst, i, black);
    }
    return image;
}

} // namespace

QImage MakeUncheckedPicture()
{
    return makeBox();
}

QImage MakeCheckedPicture()
{
    QImage image = makeBox();
    const QRgb black = qRgb(0, 0, 0);
    // A tick two pixels thick: down from (4,6) to its bottom at (6,8), then
    // up to the right to (10,4).
    for (int i = 0; i <= 2; ++i) {
        image.setPixel(4 + i, 6 + i, black);
        image.setPixel(4 + i, 7 + i, black);
    }
    for (int i = 0; i <= 4; ++i) {
        image.setPixel(6 + i, 8 - i, black);
        image.setPixel(6 + i, 9 - i, black);
    }
    return image;
}

} // namespace glyphor
