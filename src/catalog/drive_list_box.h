#pragma once

#include <QComboBox>

namespace glyphor {

class SystemInfo;

// The drive list: the volumes a user browses (SystemInfo::Drives), shown by
// their roots. Setting the drive, by code or by the user choosing an entry,
// emits Change; it never fails itself: the Change handler finds out whether
// the drive is ready when it opens it.
class DriveListBox : public QComboBox
{
    Q_OBJECT

public:
    DriveListBox(SystemInfo &system, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(DriveListBox)

    // The selected drive's root.
    QString Drive() const;
    // Selects the drive of path (the volume whose root is the longest prefix
    // of it) and emits Change when the drive differs from the current one.
    void SetDrive(const QString &path);
    // Re-reads the volumes, keeping the selection where possible.
    void RefreshDrives();
    // The entry highlighted in the open list (or the current one).
    QString HighlightedDrive() const;

    // Opening the list re-reads the volumes, so a medium mounted since shows.
    void showPopup() override;
    void hidePopup() override;

Q_SIGNALS:
    void Change();
    void KeyDown(int &KeyCode, int &Shift);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Keys pressed in the open list raise KeyDown as well.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SystemInfo &m_system;
    int m_highlighted = -1;
    bool m_setting = false;
};

} // namespace glyphor
