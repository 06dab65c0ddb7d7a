#pragma once

#include <QString>
#include <QTemporaryDir>

namespace glyphor::test {

// A small file system of its own (tmpfs) for tests of a full disk: the test
// writes its files into path(), then fill() takes every free block, so the
// next write that needs room fails with ENOSPC as on a real full disk.
// Mounting needs root, as CI runs; otherwise skipReason() says why not.
class FullFileSystem
{
public:
    FullFileSystem();
    ~FullFileSystem();
    FullFileSystem(const FullFileSystem &) = delete;
    FullFileSystem &operator=(const FullFileSystem &) = delete;

    bool isMounted() const { return m_mounted; }
    QString skipReason() const { return m_reason; }
    QString path() const { return m_dir.path(); }

    // Takes every block still free; false when the disk could not be filled.
    bool fill();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_reason;
};

} // namespace glyphor::test
