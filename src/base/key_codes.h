#pragma once

#include <Qt>

#include <functional>

class QKeyEvent;

namespace glyphor {

// Key codes as the program's key handlers know them: Backspace 8, Tab 9,
// Enter 13, Shift 16, Ctrl 17, Alt 18, Escape 27, Space 32, Page Up 33,
// Page Down 34, End 35, Home 36, Left 37, Up 38, Right 39, Down 40, Insert 45,
// Delete 46, digits 48-57, letters 65-90 (upper case), F1-F12 112-123;
// any other key is 0.
int VbKeyCode(int qtKey);

// The codes the handlers test by name.
inline constexpr int KeyReturn = 13;
inline constexpr int KeySpace = 32;
inline constexpr int KeyPageUp = 33;
inline constexpr int KeyPageDown = 34;
inline constexpr int KeyEnd = 35;
inline constexpr int KeyHome = 36;
inline constexpr int KeyUp = 38;
inline constexpr int KeyRight = 39;
inline constexpr int KeyDown = 40;

// The modifier mask of the key handlers: 1 Shift, 2 Ctrl, 4 Alt, summed.
int VbShiftMask(Qt::KeyboardModifiers modifiers);

// Hands a key press to a KeyDown handler in these codes; true when
// the handler consumed the key by setting its code to 0.
bool KeyDownConsumed(const QKeyEvent &event, const std::function<void(int &, int &)> &keyDown);

} // namespace glyphor
