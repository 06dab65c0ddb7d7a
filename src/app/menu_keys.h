#pragma once

class QKeyEvent;
class QMenu;
class QWidget;

namespace glyphor {

// Makes a menu's access keys skip disabled and hidden commands: a key that
// only one usable command of the open menu carries runs it; a key that
// several carry moves the highlight from one to the next. (Left alone, a
// disabled command that shares the key with a later one holds the key.)
void UseAccessKeysOfUsableCommands(QMenu &menu);

// Keeps menu on the screen however many commands it holds: a menu taller
// than the screen scrolls in one column (arrows at its ends, the wheel and
// the arrow keys move it), as the site and custom-text lists can make it;
// left to some styles, it would spread over the screen in columns and run
// off its edge.
void ScrollWhenTallerThanTheScreen(QMenu &menu);

// Whether the key press is the shortcut of an enabled command of window.
// Text boxes have their own meanings for some of these keys (Ctrl+A selects
// all, Ctrl+U erases the line, Ctrl+X, Ctrl+C and Ctrl+V their own cut, copy
// and paste); the window's commands come first, so a text box must not claim
// such a key.
bool IsWindowShortcut(const QKeyEvent &event, const QWidget &window);

} // namespace glyphor
