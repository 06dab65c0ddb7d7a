#pragma once

#include <QListWidget>

namespace glyphor {

// The folder list: the chain of folders from the volume root down to the
// current folder (shown open), then the current folder's sub-folders.
// Double-clicking an entry, or setting Path by code, opens that folder and
// emits Change. Reading a folder that cannot be read raises RuntimeError
// (76 missing, 70 permission, 68 device) from SetPath and keeps the old path.
class DirListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit DirListBox(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(DirListBox)

    // The open folder, without a trailing "/" (except "/").
    QString Path() const { return m_path; }
    // Opens path (a trailing "/" is dropped); emits Change when it differs.
    void SetPath(const QString &path);
    // The full path of the highlighted entry; Path() when none is.
    QString HighlightedPath() const;
    // The volume roots the chain starts from: the longest one that holds the
    // open folder ("/" when none does). By default only "/".
    void setVolumeRoots(const QStringList &roots);

Q_SIGNALS:
    void Change();
    // Key presses before the list handles them; KeyCode as in VbKeyCode.
    void KeyDown(int &KeyCode, int &Shift);
    // An error raised while opening a folder the user double-clicked.
    void OpenFailed(int errorNumber);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    class FolderDelegate;

    void fill(const QStringList &subFolders);
    void open(const QModelIndex &index);

    QString m_path;
    QStringList m_entryPaths;
    QStringList m_volumeRoots{QStringLiteral("/")};
    // Rows 0 .. m_chainLength - 1 are the chain down to the open folder.
    int m_chainLength = 0;
};

} // namespace glyphor
