#pragma once

#include <QImage>

namespace glyphor {

// The check-box pictures of the checked lists: 15 x 15 pixels on white, an
// 11 x 11 box from pixel 2 to 12 with black top and left edges and light grey
// bottom and right edges. The checked picture adds a black tick in the box.
inline constexpr int CheckPictureSize = 15;

QImage MakeCheckedPicture();
QImage MakeUncheckedPicture();

} // namespace glyphor
