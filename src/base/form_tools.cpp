#include "base/form_tools.h"

#include "base/error_advice.h"
#include "base/error_trap.h"
#include "platform/font_system.h"
#include "platform/runtime_error.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QRadioButton>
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

QFont FormFont(FontSystem &fonts)
{
    QFont font(fonts.ResolveFamily(QStringLiteral("MS Sans Serif")));
    font.setPointSizeF(8.25);
    font.setBold(true);
    return font;
}

void KeepCaptionsWhole(QWidget &form)
{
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
        const int need = control->sizeHint().width();
        QRect place = control->geometry();
        if (place.width() >= need && place.left() >= 0 && place.right() < parent->width())
            continue;
        if (growsLeft)
            place.setLeft(std::max(0, place.right() + 1 - need));
        else
            place.setWidth(std::min(need, parent->width() - place.left()));
        control->setGeometry(place);
        // Held by the parent's edge: a slightly smaller font, down to a
        // size that still reads well.
        QFont font = control->font();
        while (control->sizeHint().width() > place.width() && font.pointSizeF() - 0.25 >= 7.0) {
            font.setPointSizeF(font.pointSizeF() - 0.25);
            control->setFont(font);
        }
    }
}

} // namespace glyphor
