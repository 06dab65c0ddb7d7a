#pragma once

#include <QSize>

class QWidget;

namespace glyphor {

// The largest size the contents of the top-level window may take on the
// screen it is on: the screen's available area less the window's frame. A
// window the window manager has not framed yet is given its owner's frame.
QSize WindowRoom(const QWidget &window);

// Moves the top-level window, if its frame reaches past the available area
// of its screen, back into that area as far as its size lets it.
void KeepOnScreen(QWidget &window);

} // namespace glyphor
