#include "base/form_tools.h"

#include "base/error_advice.h"
#include "base/error_trap.h"
#include "platform/font_system.h"
#include "platform/runtime_error.h"

#include <QFont>
#include <QWidget>

namespace glyphor {

BusyPointer::BusyPointer(QWidget &form)
    : m_form(form)
{
    if (m_form.testAttribute(Qt::WA_SetCursor) && m_form.cursor().shape() == Qt::WaitCursor)
        return;
    m_owner = true;
    m_form.setCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer()
{
    if (m_owner)
        m_form.unsetCursor();
}

bool RunHandler(QWidget &form, Dialogs &dialogs, const std::function<void()> &work)
{
    return RunHandler(form, work, [&dialogs](const RuntimeError &error) { ReportError(dialogs, error); });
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

} // namespace glyphor
