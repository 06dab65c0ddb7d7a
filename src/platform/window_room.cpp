#include "platform/window_room.h"

#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace glyphor {

namespace {

QSize frameOf(const QWidget &window)
{
    return window.frameGeometry().size() - window.size();
}

} // namespace

QSize WindowRoom(const QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QSize frame = frameOf(window);
    if (frame.isEmpty() && window.parentWidget())
        frame = frameOf(*window.parentWidget()->window());
    return screen->availableGeometry().size() - frame;
}

void KeepOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    // The left and top edges win over the right and bottom ones: there are
    // the title bar and the beginning of the text.
    const int left = std::max(room.left(), std::min(frame.left(), room.right() + 1 - frame.width()));
    const int top = std::max(room.top(), std::min(frame.top(), room.bottom() + 1 - frame.height()));
    if (left != frame.left() || top != frame.top())
        window.move(left, top);
}

} // namespace glyphor
