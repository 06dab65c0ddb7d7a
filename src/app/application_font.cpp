/*
 * Keeps the application font in the family the font system resolves its family to. This is done
 * once when the keeper is made, and again on each later application font change, which an event
 * filter on the application watches for. The flag m_setting is set around the keeper's own
 * setFont, so the change event that call sends is not taken for an outside change.
 */
#include "app/application_font.h"

#include "platform/font_system.h"

#include <QApplication>
#include <QEvent>
#include <QFont>

namespace glyphor {

ApplicationFontKeeper::ApplicationFontKeeper(FontSystem &fonts) : m_fonts(fonts)
{
    nameInstalledFamily();
    qApp->installEventFilter(this);
}

ApplicationFontKeeper::~ApplicationFontKeeper()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool ApplicationFontKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationFontChange && !m_setting)
        nameInstalledFamily();
    return QObject::eventFilter(watched, event);
}

void ApplicationFontKeeper::nameInstalledFamily()
{
    QFont font = QApplication::font();
    const QString family = m_fonts.ResolveFamily(font.family());
    // A family that already resolves to itself sets nothing, so no further change event is sent.
    if (family == font.family())
        return;
    font.setFamily(family);
    // Setting it sends the change again; that one is this setting's own.
    m_setting = true;
    QApplication::setFont(font);
    m_setting = false;
}

} // namespace glyphor
