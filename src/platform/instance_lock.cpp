#include "platform/instance_lock.h"

#include "platform/files.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphor {

namespace {

QString defaultLockPath()
{
    const QString folder = InstanceRuntimeFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/glyphor.lock");
}

// Something at the lock's path that is no lock file (a folder, a symbolic
// link) has no live holder; it is cleared away where that is harmless.
bool clearNonFile(const QByteArray &path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return false;
    if (S_ISDIR(st.st_mode))
        return ::rmdir(path.constData()) == 0;
    if (S_ISLNK(st.st_mode))
        return ::unlink(path.constData()) == 0;
    return false;
}

} // namespace

bool IsPrivateFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    struct stat st {};
    if (::lstat(encodeFileName(folder).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QString InstanceRuntimeFolder()
{
    // Qt falls back to "<temp>/runtime-<user>" without XDG_RUNTIME_DIR, and
    // gives nothing when that folder is another user's.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return IsPrivateFolder(folder) ? folder : QString();
}

InstanceLock::InstanceLock(const QString &lockPath)
{
    const QString path = lockPath.isEmpty() ? defaultLockPath() : lockPath;
    if (path.isEmpty())
        return;
    m_folder = QFileInfo(path).path();
    m_path = encodeFileName(path);
}

InstanceLock::~InstanceLock()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so no other start can lock the old file
    // after this one let it go.
    ::unlink(m_path.constData());
    ::close(m_fd);
}

bool InstanceLock::TryAcquire()
{
    if (m_fd >= 0)
        return true;
    // Checked again at the moment of use: a lock in a folder others can
    // write is theirs to fake or to hold.
    if (m_path.isEmpty() || !IsPrivateFolder(m_folder))
        return true;
    // A few rounds: the file may be removed by its holder between our open
    // and our lock, and a folder in its place may be cleared first.
    for (int round = 0; round < 4; ++round) {
        const int fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if ((errno == EISDIR || errno == ELOOP) && clearNonFile(m_path))
                continue;
            // A lock that cannot be made at all (a read-only or missing
            // runtime folder, a folder that is not empty at its place) says
            // nothing about another instance, so the program still runs.
            return true;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK)
                return false;
            return true;
        }
        // The holder before us may have removed the file after we opened it;
        // a lock on a file no longer at the path guards nothing.
        struct stat locked {};
        struct stat current {};
        if (::fstat(fd, &locked) != 0 || ::stat(m_path.constData(), &current) != 0
            || locked.st_dev != current.st_dev || locked.st_ino != current.st_ino) {
            ::close(fd);
            continue;
        }
        // The process number, for a person who looks; nothing reads it.
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        if (::ftruncate(fd, 0) == 0)
            (void)!::write(fd, pid.constData(), size_t(pid.size()));
        m_fd = fd;
        return true;
    }
    return true;
}

} // namespace glyphor
