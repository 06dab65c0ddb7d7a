/*
 * Translates Qt keys and modifiers into the numeric key codes and shift mask the key handlers use.
 * KeyDownConsumed hands both to a handler by reference and counts the key as consumed when the
 * handler sets its code to 0.
 */
#include "base/key_codes.h"

#include <QKeyEvent>

namespace glyphor {

int VbKeyCode(int qtKey)
{
    // Qt numbers these keys consecutively, so an offset is enough: Qt::Key_5 gives 48 + 5 = 53.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return 48 + (qtKey - Qt::Key_0);
    // Qt reports letters by their upper-case code whatever the case typed.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 65 + (qtKey - Qt::Key_A);
    // F1 to F12 are consecutive too: Qt::Key_F3 gives 112 + 2 = 114.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab. It maps to Tab, and the Shift shows in the mask.
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyReturn;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return KeySpace;
    case Qt::Key_PageUp:
        return KeyPageUp;
    case Qt::Key_PageDown:
        return KeyPageDown;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return KeyUp;
    case Qt::Key_Right:
        return KeyRight;
    case Qt::Key_Down:
        return KeyDown;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}

int VbShiftMask(Qt::KeyboardModifiers modifiers)
{
    // Bits add up: Ctrl+Shift gives 2 + 1 = 3.
    int mask = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        mask += 1;
    if (modifiers.testFlag(Qt::ControlModifier))
        mask += 2;
    if (modifiers.testFlag(Qt::AltModifier))
        mask += 4;
    return mask;
}

bool KeyDownConsumed(const QKeyEvent &event, const std::function<void(int &, int &)> &keyDown)
{
    const int original = VbKeyCode(event.key());
    int keyCode = original;
    int shift = VbShiftMask(event.modifiers());
    // The handler may change shift as well, but only keyCode is read back.
    keyDown(keyCode, shift);
    // A key with no code starts at 0, so it never counts as consumed.
    return original != 0 && keyCode == 0;
}

} // namespace glyphor
