#pragma once

#include <QImage>

class QPalette;

namespace glyphor {

// The check-box pictures of the checked lists: 15 x 15 pixels on white, an
// 11 x 11 box from pixel 2 to 12 with black top and left edges and light grey
// bottom and right edges. The checked picture adds a black tick in the box.
// Each picture is made once and keeps its handle (the image's cacheKey())
// for the run: the checked rows are told by it.
inline constexpr int CheckPictureSize = 15;

QImage MakeCheckedPicture();
QImage MakeUncheckedPicture();

// How a grid shows a check picture in the desktop's colours, so a dark
// colour scheme shows it as well as a light one: the ground clear for the
// cell's own colour, the box filled with the palette's base colour, its dark
// edges and the tick in the text colour and its light edges a quarter of the
// way from the base to the text colour (on the light default palette, the
// picture as made); on the highlighted cell the box takes on the highlight
// and its edges and tick the highlighted text colour. The picture itself,
// and so its handle, stays as it is. A picture not made above is returned
// unchanged.
QImage CheckPictureInPalette(const QImage &picture, const QPalette &palette, bool highlighted);

} // namespace glyphor
