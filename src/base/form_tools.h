#pragma once

#include <qnamespace.h>

#include <functional>

class QFont;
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

// The forms' places were drawn for a narrower screen font than the stand-ins
// Linux has: a label, check box or option whose caption would be cut gets the
// width it needs, growing away from its aligned side and never past its
// parent's edge; held by that edge, its font is made a little smaller (not
// below 7 points) until the caption fits. Call it once the form's font is set
// and its controls placed.
void KeepCaptionsWhole(QWidget &form);

} // namespace glyphor
