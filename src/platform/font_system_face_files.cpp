/*
 * Writes each face the font system hands to Qt into a new file in a private folder that mkdtemp
 * makes, named by the process id and a random suffix. The first write calls makeFolder, which
 * sweeps each candidate parent for folders of dead processes, creates the folder and registers it
 * with AddPrivateFaceFolder. Later writes number files by a serial. The destructor unregisters the
 * folder and removes it with its files.
 */
#include "platform/font_system_face_files.h"

#include "platform/app_font_match.h"
#include "platform/files.h"
#include "platform/leftovers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphor {

namespace {

const QString FolderPrefix = QStringLiteral("glyphor-faces-");

// lstat: a link is never followed.
bool ownEntry(const QByteArray &path, mode_t type)
{
    struct stat st {};
    // True only for an entry of exactly this type owned by the effective user; a failed lstat, for
    // a missing entry for example, gives false.
    return ::lstat(path.constData(), &st) == 0 && (st.st_mode & S_IFMT) == type && st.st_uid == ::geteuid();
}

// Folders of this kind, this user's, whose process no longer runs (killed
// or crashed): their files, then the folder. Another font system of this
// process may still use a folder with its id.
void removeLeftFolders(const QString &parent)
{
    const QDir folder(parent);
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const std::optional<qint64> pid = LeftoverProcessId(name, FolderPrefix);
        // A folder is kept unless its name yields a pid of another process that kill reports gone
        // with ESRCH; EPERM means the process runs under another user.
        if (!pid || *pid == QCoreApplication::applicationPid() || ::kill(pid_t(*pid), 0) == 0 || errno != ESRCH)
            continue;
        const QDir left(folder.filePath(name));
        if (!ownEntry(QFile::encodeName(left.path()), S_IFDIR))
            continue;
        for (const QString &file : left.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
            const QByteArray path = QFile::encodeName(left.filePath(file));
            if (ownEntry(path, S_IFREG))
                ::unlink(path.constData());
        }
        ::rmdir(QFile::encodeName(left.path()).constData());
    }
}

} // namespace

FaceFiles::FaceFiles(const QString &parent) : m_parent(parent)
{
}

FaceFiles::~FaceFiles()
{
    // Nothing was ever written, so there is no folder to unregister or remove.
    if (m_folder.isEmpty())
        return;
    RemovePrivateFaceFolder(QFile::encodeName(m_folder));
    QDir(m_folder).removeRecursively();
}

bool FaceFiles::makeFolder()
{
    QStringList parents;
    if (!m_parent.isEmpty()) {
        parents << m_parent;
    } else {
        // With no parent given, the runtime folder is tried first, then the temporary one; an
        // empty location is skipped below.
        parents << QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) << QDir::tempPath();
    }
    for (const QString &parent : std::as_const(parents)) {
        if (parent.isEmpty())
            continue;
        removeLeftFolders(parent);
        // The paths come from Qt and go back to Qt: Qt's own encoding.
        QByteArray pattern = QFile::encodeName(
            QDir(parent).filePath(FolderPrefix + QString::number(QCoreApplication::applicationPid())
                                  + QStringLiteral("-XXXXXX")));
        // mkdtemp fills in the XXXXXX in place and creates the folder with mode 0700.
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_folder = QFile::decodeName(pattern);
            // Only this object's faces are ever in it.
            AddPrivateFaceFolder(QFile::encodeName(QFileInfo(m_folder).absoluteFilePath()));
            return true;
        }
    }
    return false;
}

QString FaceFiles::write(const QByteArray &data)
{
    if (m_folder.isEmpty() && !makeFolder())
        return QString();
    // Pre-incremented, so the first file is "1.ttf"; no name repeats while the object lives.
    const QString path = QDir(m_folder).filePath(QStringLiteral("%1.ttf").arg(++m_serial));
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return QString();
    const bool written = writeFully(fd, data) == 0;
    // A failed close also counts as failure, since it can report a deferred write error.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(name.constData());
        return QString();
    }
    return path;
}

void FaceFiles::remove(const QString &path)
{
    if (!path.isEmpty())
        ::unlink(QFile::encodeName(path).constData());
}

} // namespace glyphor
