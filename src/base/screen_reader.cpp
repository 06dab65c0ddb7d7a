/*
 * Gives QuietLabel its own accessible interface through a factory installed once, when the first
 * label is built. Announcements go both to a process-wide watcher function and to Qt's
 * accessibility layer. The factory answers only for objects whose class name is exactly
 * QuietLabel's; it returns null for any other, which leaves them to Qt's usual interfaces.
 */
#include "base/screen_reader.h"

#include <QAccessibleWidget>

namespace glyphor {

namespace {


std::function<void(QAccessibleEvent &)> &announcementWatcher()
{
    // A function-local static exists before its first use, however early that comes.
    static std::function<void(QAccessibleEvent &)> watcher;
    return watcher;
}

class BlankLabelAccessible : public QAccessibleWidget
{
public:
    explicit BlankLabelAccessible(QLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    const QLabel *label() const { return static_cast<const QLabel *>(widget()); }
    bool blank() const { return label()->text().trimmed().isEmpty(); }

    // Blank means empty after trimming, so a label of only spaces reports Whitespace, the
    // invisible state and an empty name.
    QAccessible::Role role() const override { return blank() ? QAccessible::Whitespace : QAccessible::StaticText; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return label()->text().trimmed();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (blank())
            state.invisible = true;
        return state;
    }
};

QAccessibleInterface *quietLabelFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(QuietLabel::staticMetaObject.className()) && object && object->isWidgetType())
        return new BlankLabelAccessible(static_cast<QuietLabel *>(object));
    return nullptr;
}

void installQuietLabelFactory()
{
    // The static's initializer runs once per process, so later labels do not install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(quietLabelFactory);
        return true;
    }();
    (void)installed;
}

} // namespace

QuietLabel::QuietLabel(QWidget *parent)
    : QLabel(parent)
{
    installQuietLabelFactory();
}

QuietLabel::QuietLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    // The text is set once the label is one, so that a screen reader asked
    // at once reads it as such.
    installQuietLabelFactory();
    setText(text);
}

bool AnnouncementsHeard()
{
    return QAccessible::isActive() || announcementWatcher();
}

void Announce(QAccessibleEvent &event)
{
    // The watcher sees the event before Qt does, and Qt is told whether or not a watcher is set.
    if (announcementWatcher())
        announcementWatcher()(event);
    QAccessible::updateAccessibility(&event);
}

void WatchAnnouncements(std::function<void(QAccessibleEvent &)> watcher)
{
    announcementWatcher() = std::move(watcher);
}

} // namespace glyphor
