#pragma once

#include <QByteArray>
#include <QString>

namespace glyphor {

// The user's runtime folder (the temporary folder when there is none), where
// the lock and the instances' hand-over socket are kept.
QString InstanceRuntimeFolder();

// The single-instance test: a lock file in the runtime folder, locked by the
// system (flock) while the program runs. The system releases that lock when
// its holder ends in any way, so whatever a lock file holds (nothing,
// garbage, the number of a dead process) only a running instance blocks a
// start.
class InstanceLock
{
public:
    // lockPath empty: "<runtime folder>/glyphor.lock".
    explicit InstanceLock(const QString &lockPath = {});
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // True when no other instance holds the lock; this one holds it from then on.
    bool TryAcquire();

private:
    QByteArray m_path;
    int m_fd = -1;
};

} // namespace glyphor
