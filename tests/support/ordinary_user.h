#pragma once

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include <unistd.h>

namespace glyphor::test {

// While it lives, the test program acts as an ordinary user who owns tree
// (a test's temporary folders and everything in them), so that permissions
// apply as they do for the program's users: root may read and write
// anything, and CI runs the tests as root. For an ordinary user it changes
// nothing. When the system does not allow the change, ok() is false and the
// test skips with skipReason().
class AsOrdinaryUser
{
public:
    explicit AsOrdinaryUser(const QStringList &trees)
    {
        if (::geteuid() != 0)
            return;
        for (const QString &tree : trees) {
            if (!chownTree(tree)) {
                m_failure = QStringLiteral("cannot give the test folders to an ordinary user");
                return;
            }
        }
        // The real ids change too, since access() asks about them; the saved
        // ids stay root's, which lets the destructor change back.
        if (::setresgid(OrdinaryId, OrdinaryId, 0) != 0) {
            m_failure = QStringLiteral("cannot act as an ordinary user");
            return;
        }
        if (::setresuid(OrdinaryId, OrdinaryId, 0) != 0) {
            (void)!::setresgid(0, 0, 0);
            m_failure = QStringLiteral("cannot act as an ordinary user");
            return;
        }
        m_dropped = true;
    }
    ~AsOrdinaryUser() { restore(); }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

    bool ok() const { return m_failure.isEmpty(); }
    QByteArray skipReason() const { return m_failure.toUtf8(); }

private:
    // The id of "nobody" on Debian: owns nothing of the system's.
    static constexpr uid_t OrdinaryId = 65534;

    static bool chownTree(const QString &tree)
    {
        if (::lchown(QFile::encodeName(tree).constData(), OrdinaryId, OrdinaryId) != 0)
            return false;
        QDirIterator it(tree, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            if (::lchown(QFile::encodeName(it.next()).constData(), OrdinaryId, OrdinaryId) != 0)
                return false;
        }
        return true;
    }

    void restore()
    {
        if (m_dropped) {
            // The saved ids are still root's, so this always works.
            (void)!::setresuid(0, 0, 0);
            (void)!::setresgid(0, 0, 0);
            m_dropped = false;
        }
    }

    bool m_dropped = false;
    QString m_failure;
};

} // namespace glyphor::test
