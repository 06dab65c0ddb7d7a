#include "catalog/drive_list_box.h"

#include "base/key_codes.h"
#include "platform/system_info.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QStyle>

namespace glyphor {

DriveListBox::DriveListBox(SystemInfo &system, QWidget *parent)
    : QComboBox(parent)
    , m_system(system)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!m_setting)
            Q_EMIT Change();
    });
    connect(this, &QComboBox::highlighted, this, [this](int index) { m_highlighted = index; });
    view()->installEventFilter(this);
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
    if (drives == shown)
        return;

    const QString before = Drive();
    m_setting = true;
    clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const QString &root : drives)
        addItem(icon, root);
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
    m_highlighted = currentIndex();
    QComboBox::showPopup();
}

void DriveListBox::hidePopup()
{
    QComboBox::hidePopup();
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
