#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

namespace glyphor {

// The desktop's trash: files moved there can be restored by a file manager.
class Trash
{
public:
    virtual ~Trash() = default;

    // Moves the file (or symbolic link) at path into the trash and records
    // where it came from and when; returns the name it has in the trash.
    // The file is renamed, never copied: nothing is deleted. Raises
    // RuntimeError and leaves the file where it was when it cannot be moved:
    // 53 when it is not there, 70 when its folder or the trash cannot be
    // written, 74 when the trash lies on another volume.
    virtual QString MoveToTrash(const QString &path) = 0;
};

// The freedesktop.org trash in folder (the user's is
// $XDG_DATA_HOME/Trash): the file goes to folder/files/NAME and its record
// to folder/info/NAME.trashinfo, with the original path (URL-encoded) and
// the local time of deletion. NAME is the file's own name, or with a number
// before its extension when that is taken ("a.2.ttf").
std::unique_ptr<Trash> makeFreedesktopTrash(const QString &folder);

// True when the folder that holds path (its symbolic links resolved, the
// file's own name not) is folder or lies inside it. A link in folder to a
// file elsewhere lies in folder; a file reached through a link to folder
// does too.
bool liesInFolder(const QString &path, const QString &folder);

// liesInFolder for many paths and one folder: the folder and each folder
// holding a path are resolved once, so that the faces of many fonts in few
// folders cost few look-ups.
class FolderMembership
{
public:
    explicit FolderMembership(const QString &folder);
    bool Holds(const QString &path);

private:
    QByteArray m_root; // resolved, ending in "/"; empty when folder is not there
    QHash<QString, bool> m_holders; // by the folder as the paths name it
    QString m_lastFolder;
    bool m_lastInside = false;
    bool m_lastValid = false;
};

// The user's trash folder: $XDG_DATA_HOME/Trash (~/.local/share/Trash).
QString homeTrashFolder();

} // namespace glyphor
