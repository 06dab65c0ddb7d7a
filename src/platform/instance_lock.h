#pragma once

#include <QByteArray>
#include <QString>

namespace glyphor {

// True when folder is a folder itself (not a link to one) that this user
// owns and no one else can enter or write (mode 0700). Only there are the
// lock and the hand-over socket kept: whoever can write beside them could
// put a lock or a socket of their own in their place and take what a second
// start hands over.
bool IsPrivateFolder(const QString &folder);

// The user's runtime folder, where the lock and the instances' hand-over
// socket are kept; empty when the user has none that is private (a shared
// temporary folder is never used in its place).
QString InstanceRuntimeFolder();

// The single-instance test: a lock file in the runtime folder, locked by the
// system (flock) while the program runs. The system releases that lock when
// its holder ends in any way, so whatever a lock file holds (nothing,
// garbage, the number of a dead process) only a running instance blocks a
// start.
class InstanceLock
{
public:
    // lockPath empty: "<runtime folder>/glyphor.lock". With no private
    // runtime folder (or a lockPath in a folder that is not private) there
    // is no lock: every start runs as the only one.
    explicit InstanceLock(const QString &lockPath = {});
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // True when no other instance holds the lock; this one holds it from then on.
    bool TryAcquire();

private:
    QString m_folder;
    QByteArray m_path;
    int m_fd = -1;
};

} // namespace glyphor
