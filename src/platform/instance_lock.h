#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace glyphor {

// The single-instance test: a lock file in the runtime folder, held while
// the program runs.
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
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace glyphor
