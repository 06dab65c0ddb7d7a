#pragma once

#include <qnamespace.h>

#include <functional>

class QDialog;
class QFont;
class QLabel;
class QPoint;
class QWidget;

namespace glyphor {

class Dialogs;
class FontSystem;
class RuntimeError;

// The busy pointer over a form for the length of a step: the hourglass, or
// the arrow with the hourglass over a form that stays usable meanwhile (a
// Cancel button). A step inside another keeps the outer step's pointer,
// which goes back when the outer step ends.
class BusyPointer
{
public:
    explicit BusyPointer(QWidget &form, Qt::CursorShape shape = Qt::WaitCursor);
    ~BusyPointer();
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    QWidget &m_form;
    bool m_owner = false;
};

// Runs the work of one of form's handlers and traps the run-time error that
// ends it (running out of memory counts as error 7): the form's pointer is
// put back first, then the error is reported in the "Please Note" box.
// Returns whether the work ran to its end.
bool RunHandler(QWidget &form, Dialogs &dialogs, const std::function<void()> &work);
// The same for a handler that answers a trapped error in its own way: after
// the pointer is back, onError gets the error instead of the box.
bool RunHandler(QWidget &form, const std::function<void()> &work,
                const std::function<void(const RuntimeError &)> &onError);

// The forms' own font, "MS Sans Serif" 8.25 point bold, or the installed
// family that stands for it.
QFont FormFont(FontSystem &fonts);

// Where a dialog is placed when it is first shown.
enum class DialogPlace {
    AboveOwner,  // centred on its owner window, a little above the middle
    AboveScreen, // centred on the screen, a little above the middle
    ScreenCentre // centred on the screen
};

// What every dialog of the program shares: a fixed dialog frame without
// minimize or maximize box (owned by the main window, it stays out of the
// task bar), with the close box and system menu unless closeBox is false;
// its place, set once when it is first shown (the window frame is known
// only then), so a dialog hidden and shown again stays where the user put
// it; and Enter, which presses the button that has the focus and is left to
// the default button only when no button has it.
void SetUpDialog(QDialog &dialog, DialogPlace place, bool closeBox = true);

// The forms' places were drawn for a narrower screen font than the stand-ins
// Linux has: a label, check box or option whose caption would be cut gets the
// width it needs, growing away from its aligned side and stopping
// CaptionEdgeTwips short of its parent's edge, so no caption touches it;
// held there, its font is made a little smaller (not below 7 points) until
// the caption fits. An option or check box in a frame whose title the style
// draws above the frame's box is moved down into the box. Call it once the
// form's font is set and its controls placed.
void KeepCaptionsWhole(QWidget &form);

// The room a caption keeps from its parent's edges.
inline constexpr int CaptionEdgeTwips = 60;

// Places a one-line label whose text changes (what an operation is doing,
// a count) at its design place topLeft, running to right; where its line
// would reach below bottom (the top of the control under it) it moves up.
// With an ElidingLabel, a text longer than that shows elided in the middle.
void PlaceLineLabel(QLabel &label, QPoint topLeft, int right, int bottom);

// Makes control's font a little smaller (not below 7 points) until its
// caption fits width.
void FitCaptionFont(QWidget &control, int width);

} // namespace glyphor
