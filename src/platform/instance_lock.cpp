#include "platform/instance_lock.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace glyphor {

namespace {

QString defaultLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/glyphor.lock");
}

} // namespace

InstanceLock::InstanceLock(const QString &lockPath)
    : m_lock(std::make_unique<QLockFile>(lockPath.isEmpty() ? defaultLockPath() : lockPath))
{
    // The lock is held for the whole run; only the death of its holder makes
    // it stale, never its age.
    m_lock->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::TryAcquire()
{
    if (m_lock->isLocked())
        return true;
    if (m_lock->tryLock(0))
        return true;
    // A lock that cannot be written at all (a read-only or missing runtime
    // folder) says nothing about another instance, so the program still runs.
    return m_lock->error() != QLockFile::LockFailedError;
}

} // namespace glyphor
