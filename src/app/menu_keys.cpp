/*
 * Changes how menus take keys and finds a window's shortcuts. One function installs an event
 * filter that answers a menu's key presses from its enabled, visible, non-separator commands.
 * Another gives the menu a proxy of the application's style that makes menus scroll. Both objects
 * are parented to the menu and are deleted with it.
 */
#include "app/menu_keys.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleFactory>

#include <utility>

namespace glyphor {

namespace {

bool usable(const QAction &action)
{
    return action.isEnabled() && action.isVisible() && !action.isSeparator();
}

QChar accessKeyOf(const QAction &action)
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(action.text());
    if (mnemonic.isEmpty())
        return {};
    // The first key of the mnemonic, upper-cased so it compares with the upper-cased typed
    // character: "&Open" gives 'O'.
    return QChar(static_cast<char16_t>(mnemonic[0].key())).toUpper();
}

class AccessKeyFilter : public QObject
{
public:
    explicit AccessKeyFilter(QMenu &menu)
        : QObject(&menu)
        , m_menu(menu)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_menu || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is dropped so a digit from the keypad counts like any other digit. Only
        // a lone character typed plain, with Alt or with Shift is taken; any other combination
        // goes on to the menu.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->text().size() != 1 || (modifiers != Qt::NoModifier && modifiers != Qt::AltModifier
                                         && modifiers != Qt::ShiftModifier))
            return false;
        const QChar wanted = key->text().front().toUpper();
        if (!wanted.isPrint() || wanted.isSpace())
            return false;

        QList<QAction *> matches;
        for (QAction *action : m_menu.actions()) {
            if (usable(*action) && accessKeyOf(*action) == wanted)
                matches.append(action);
        }
        // No usable command has the key: returning false lets the menu treat the press its own
        // way.
        if (matches.isEmpty())
            return false;
        if (matches.size() == 1) {
            // Return on the highlighted command runs it the menu's own way:
            // the menus close, then the command runs (or its submenu opens).
            m_menu.setActiveAction(matches.front());
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(&m_menu, &enter);
            return true;
        }
        // indexOf gives -1 when the highlighted command is none of the matches, so the first match
        // is chosen. With three matches and the second highlighted, the third is next, and after
        // it the first again.
        const qsizetype current = matches.indexOf(m_menu.activeAction());
        m_menu.setActiveAction(matches.at((current + 1) % matches.size()));
        return true;
    }

private:
    QMenu &m_menu;
};

// The application's style, but for menus that scroll.
class ScrollingMenuStyle : public QProxyStyle
{
public:
    // Built on a new instance of the application's style, found by its name, so the menu looks
    // like the rest of the program.
    explicit ScrollingMenuStyle(QObject &owner)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
    {
        setParent(&owner);
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void ScrollWhenTallerThanTheScreen(QMenu &menu)
{
    menu.setStyle(new ScrollingMenuStyle(menu));
}

void UseAccessKeysOfUsableCommands(QMenu &menu)
{
    menu.installEventFilter(new AccessKeyFilter(menu));
}

bool IsWindowShortcut(const QKeyEvent &event, const QWidget &window)
{
    const QKeySequence pressed(event.keyCombination());
    for (const QAction *action : window.findChildren<QAction *>()) {
        if (!action->isEnabled())
            continue;
        for (const QKeySequence &shortcut : action->shortcuts()) {
            // Only an exact match counts: the first key of a two-key shortcut does not.
            if (shortcut.matches(pressed) == QKeySequence::ExactMatch)
                return true;
        }
    }
    return false;
}

} // namespace glyphor
