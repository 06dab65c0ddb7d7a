/*
 * Gives a test a tiny tmpfs it can fill. The constructor mounts 256 KiB over a QTemporaryDir when
 * running as root, or records in m_reason why it could not. fill() then writes a filler file there
 * until the kernel answers ENOSPC. The destructor detaches the mount only if one was made, and
 * does so before m_dir removes the folder.
 */
#include "full_file_system.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace glyphor::test {

FullFileSystem::FullFileSystem()
{
    if (!m_dir.isValid()) {
        m_reason = QStringLiteral("no temporary folder for the mount point");
        return;
    }
    if (::geteuid() != 0) {
        m_reason = QStringLiteral("mounting a small tmpfs needs root (CI runs as root)");
        return;
    }
    const QByteArray point = QFile::encodeName(m_dir.path());
    if (::mount("glyphor-test", point.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=256k,mode=0755")
        != 0) {
        m_reason = QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

FullFileSystem::~FullFileSystem()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool FullFileSystem::fill()
{
    if (!m_mounted)
        return false;
    const QByteArray filler = QFile::encodeName(m_dir.path() + QStringLiteral("/.filler"));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Whole blocks first, then single bytes for the rest of the last block.
    static const char block[4096] = {};
    bool full = false;
    // The 4096-byte pass stops at ENOSPC once less than a block is left, and the 1-byte pass then
    // takes whatever room remains. Any other error ends both passes, and fill() returns false.
    for (size_t chunk : {sizeof block, size_t(1)}) {
        for (;;) {
            const ssize_t written = ::write(fd, block, chunk);
            if (written < 0) {
                full = errno == ENOSPC;
                break;
            }
        }
        if (!full)
            break;
    }
    ::close(fd);
    return full;
}

} // namespace glyphor::test
