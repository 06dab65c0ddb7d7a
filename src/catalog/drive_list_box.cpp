/*
 * A combo box of the system's drive roots, with its own screen-reader interface. It reloads its
 * items from SystemInfo when it is made and each time its popup opens. Change is emitted when the
 * current index moves, and when a reload loses the drive that was shown, but not for the index
 * moves the reload makes itself, which m_setting silences. While the popup is open, m_highlighted
 * tracks the highlighted row for HighlightedDrive. Key presses on the box and on its popup view go
 * first to KeyDown listeners.
 */
#include "catalog/drive_list_box.h"

#include "base/key_codes.h"
#include "platform/system_info.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QStyle>

namespace glyphor {

namespace {

// The drive list as a screen reader sees it: a combo box named by what it
// chooses (its name, or its caption's), whose value is the drive. Qt's own
// combo box on Linux gives the value as the name as well, so a list without
// a caption would be read as "/".
class DriveListBoxAccessible : public QAccessibleWidget
{
public:
    explicit DriveListBoxAccessible(DriveListBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
    }

    DriveListBox *box() const { return static_cast<DriveListBox *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        // The value is the shown drive; the name and other texts come from QAccessibleWidget, so
        // the accessible name is kept.
        if (t == QAccessible::Value)
            return box()->currentText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        // expanded follows the popup view's visibility, so the state holds however the popup was
        // opened or closed.
        state.expanded = box()->view()->isVisible();
        state.collapsed = !state.expanded;
        state.hasPopup = true;
        return state;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &name) override
    {
        // Both actions toggle the popup.
        if (name == showMenuAction() || name == pressAction()) {
            if (box()->view()->isVisible())
                box()->hidePopup();
            else
                box()->showPopup();
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *driveListBoxFactory(const QString &className, QObject *object)
{
    // The factory is asked for every accessible object. It answers only for the exact DriveListBox
    // class name and returns nullptr otherwise, so Qt's own interfaces serve everything else.
    if (className == QLatin1String(DriveListBox::staticMetaObject.className()) && object && object->isWidgetType())
        return new DriveListBoxAccessible(static_cast<DriveListBox *>(object));
    return nullptr;
}

} // namespace

DriveListBox::DriveListBox(SystemInfo &system, QWidget *parent)
    : QComboBox(parent)
    , m_system(system)
{
    // A function-local static installs the factory once per process, however many boxes are made.
    static const bool accessible = [] {
        QAccessible::installFactory(driveListBoxFactory);
        return true;
    }();
    (void)accessible;
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        // Index moves made inside RefreshDrives are silenced here; it emits Change itself when
        // needed.
        if (!m_setting)
            Q_EMIT Change();
    });
    connect(this, &QComboBox::highlighted, this, [this](int index) { m_highlighted = index; });
    // While the popup is open its view takes the keys, so they are filtered there as well.
    view()->installEventFilter(this);
    setAccessibleName(QStringLiteral("Drive"));
    RefreshDrives();
}

QString DriveListBox::Drive() const
{
    return currentIndex() < 0 ? QString() : itemText(currentIndex());
}

void DriveListBox::SetDrive(const QString &path)
{
    QStringList drives;
    for (int i = 0; i < count(); ++i)
        drives.append(itemText(i));
    // The listed root that holds path is chosen. When findText gives -1, nothing changes and no
    // Change is emitted.
    const int index = findText(driveOfPath(path, drives), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // setCurrentIndex emits Change only when the index really moves.
    if (index >= 0)
        setCurrentIndex(index);
}

void DriveListBox::RefreshDrives()
{
    const QStringList drives = m_system.Drives();
    QStringList shown;
    for (int i = 0; i < count(); ++i)
        shown.append(itemText(i));
    // With an unchanged list nothing is rebuilt, so the current index and the highlighted row are
    // kept.
    if (drives == shown)
        return;

    const QString before = Drive();
    m_setting = true;
    clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const QString &root : drives)
        addItem(icon, root);
    // For example, if "/media/usb" has gone, the exact match fails and the listed root holding it
    // is tried next. Failing that, the next line falls back to the first item, or -1 when the list
    // is empty.
    int index = findText(before, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0 && !before.isEmpty())
        index = findText(driveOfPath(before, drives), Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(index < 0 && count() > 0 ? 0 : index);
    m_setting = false;
    // The drive that was shown has gone: whoever follows the drive must move.
    if (!before.isEmpty() && Drive() != before)
        Q_EMIT Change();
}

QString DriveListBox::HighlightedDrive() const
{
    if (view()->isVisible() && m_highlighted >= 0 && m_highlighted < count())
        return itemText(m_highlighted);
    return Drive();
}

void DriveListBox::showPopup()
{
    RefreshDrives();
    // Starts from the current item, since highlighted fires only when the highlight moves.
    m_highlighted = currentIndex();
    QComboBox::showPopup();
}

void DriveListBox::hidePopup()
{
    QComboBox::hidePopup();
    // Reset to -1 so that HighlightedDrive falls back to Drive once the popup is closed.
    m_highlighted = -1;
}

void DriveListBox::keyPressEvent(QKeyEvent *event)
{
    if (KeyDownConsumed(*event, [this](int &keyCode, int &shift) { Q_EMIT KeyDown(keyCode, shift); })) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool DriveListBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (KeyDownConsumed(*keyEvent,
                            [this](int &keyCode, int &shift) { Q_EMIT KeyDown(keyCode, shift); }))
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace glyphor
