#include "base/form_tools.h"

#include "base/error_advice.h"
#include "base/error_trap.h"
#include "base/twips.h"
#include "platform/font_system.h"
#include "platform/runtime_error.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace glyphor {

BusyPointer::BusyPointer(QWidget &form, Qt::CursorShape shape)
    : m_form(form)
{
    const auto busyShape = [](Qt::CursorShape s) { return s == Qt::WaitCursor || s == Qt::BusyCursor; };
    if (m_form.testAttribute(Qt::WA_SetCursor) && busyShape(m_form.cursor().shape()))
        return;
    m_owner = true;
    m_form.setCursor(shape);
}

BusyPointer::~BusyPointer()
{
    if (m_owner)
        m_form.unsetCursor();
}

bool RunHandler(QWidget &form, Dialogs &dialogs, const std::function<void()> &work)
{
    // An outer step may still hold the busy pointer; the message is read with
    // the normal one.
    return RunReported(dialogs, work, [&form] { form.unsetCursor(); });
}

bool RunHandler(QWidget &form, const std::function<void()> &work,
                const std::function<void(const RuntimeError &)> &onError)
{
    const auto failure = Trapped(work);
    if (!failure)
        return true;
    // An outer step may still hold the busy pointer; the message is read with
    // the normal one.
    form.unsetCursor();
    onError(*failure);
    return false;
}

namespace {

bool isEnterKey(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
           && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Watches a dialog for its first show and for Enter. A key the focused
// control leaves alone reaches the dialog; a button that is not an automatic
// default leaves Enter alone, and the dialog would give it to its default
// button.
class DialogWatcher : public QObject
{
public:
    DialogWatcher(QDialog &dialog, DialogPlace place)
        : QObject(&dialog)
        , m_dialog(dialog)
        , m_place(place)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_dialog)
            return false;
        if (event->type() == QEvent::Show && !m_placed) {
            m_placed = placeDialog();
        } else if (event->type() == QEvent::KeyPress && isEnterKey(*static_cast<QKeyEvent *>(event))) {
            auto *button = qobject_cast<QPushButton *>(m_dialog.focusWidget());
            if (button && button->isEnabled() && button->isVisible()) {
                button->click();
                return true;
            }
        }
        return false;
    }

private:
    bool placeDialog()
    {
        const QSize size = m_dialog.frameGeometry().size();
        if (m_place == DialogPlace::AboveOwner) {
            QWidget *owner = m_dialog.parentWidget();
            if (!owner)
                return false;
            m_dialog.move(PlaceAboveCentre(owner->window()->frameGeometry(), size));
            return true;
        }
        const QScreen *screen = m_dialog.screen() ? m_dialog.screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return false;
        const QRect outer = screen->geometry();
        if (m_place == DialogPlace::AboveScreen)
            m_dialog.move(PlaceAboveCentre(outer, size));
        else
            m_dialog.move(outer.left() + (outer.width() - size.width()) / 2,
                          outer.top() + (outer.height() - size.height()) / 2);
        return true;
    }

    QDialog &m_dialog;
    DialogPlace m_place;
    bool m_placed = false;
};

} // namespace

void SetUpDialog(QDialog &dialog, DialogPlace place, bool closeBox)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::MSWindowsFixedSizeDialogHint;
    if (closeBox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    dialog.setWindowFlags(flags);
    dialog.installEventFilter(new DialogWatcher(dialog, place));
}

QFont FormFont(FontSystem &fonts)
{
    QFont font(fonts.ResolveFamily(QStringLiteral("MS Sans Serif")));
    font.setPointSizeF(8.25);
    font.setBold(true);
    return font;
}

void PlaceLineLabel(QLabel &label, QPoint topLeft, int right, int bottom)
{
    const int height = label.fontMetrics().height() + 2 * (label.margin() + label.frameWidth());
    const int top = std::min(topLeft.y(), bottom - height);
    label.setGeometry(topLeft.x(), top, right - topLeft.x(), height);
}

void FitCaptionFont(QWidget &control, int width)
{
    QFont font = control.font();
    while (control.sizeHint().width() > width && font.pointSizeF() - 0.25 >= 7.0) {
        font.setPointSizeF(font.pointSizeF() - 0.25);
        control.setFont(font);
    }
}

void KeepCaptionsWhole(QWidget &form)
{
    const int edge = TwipsToPixels(CaptionEdgeTwips, form.logicalDpiX());
    const QList<QWidget *> controls = form.findChildren<QWidget *>();
    for (QWidget *control : controls) {
        QWidget *parent = control->parentWidget();
        if (!parent)
            continue;
        bool growsLeft = false;
        if (auto *label = qobject_cast<QLabel *>(control)) {
            if (label->text().isEmpty() || label->wordWrap())
                continue;
            growsLeft = (label->alignment() & Qt::AlignRight) != 0;
        } else if (auto *option = qobject_cast<QAbstractButton *>(control)) {
            if (option->text().isEmpty()
                || !(qobject_cast<QCheckBox *>(option) || qobject_cast<QRadioButton *>(option)))
                continue;
        } else {
            continue;
        }
        QRect place = control->geometry();
        // A frame's title that the style draws above the frame's box takes
        // room from the top of the frame: an option there would sit on the
        // box's top edge.
        if (auto *frame = qobject_cast<QGroupBox *>(parent); frame && !qobject_cast<QLabel *>(control)) {
            const int top = frame->contentsRect().top();
            if (place.top() < top && top + place.height() <= frame->height())
                place.moveTop(top);
        }
        const int need = control->sizeHint().width();
        if (place.width() < need) {
            // Growing stops short of the parent's edge, or at the place the
            // design gave it when that is nearer the edge.
            if (growsLeft)
                place.setLeft(std::max(std::min(edge, place.left()), place.right() + 1 - need));
            else
                place.setRight(std::min(std::max(parent->width() - 1 - edge, place.right()), place.left() + need - 1));
        }
        control->setGeometry(place);
        // Held by the parent's edge: a slightly smaller font, down to a
        // size that still reads well.
        FitCaptionFont(*control, place.width());
    }
}

} // namespace glyphor
