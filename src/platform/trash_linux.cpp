#include "platform/trash.h"

#include "platform/files.h"
#include "platform/runtime_error.h"

#include <QDateTime>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphor {

namespace {

constexpr int CantRenameAcrossVolumes = 74;

// A folder and the folders above it, made private to the user as the trash
// wants them; one that is there already stays as it is.
void makeFolder(const QByteArray &folder)
{
    if (::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST)
        return;
    if (errno == ENOENT) {
        const qsizetype slash = folder.lastIndexOf('/');
        if (slash > 0) {
            makeFolder(folder.left(slash));
            if (::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST)
                return;
        }
    }
    throw RuntimeError(ErrorNumberFromErrno(errno));
}

// The name with n before its extension: "a.ttf" as "a.2.ttf", "a" as "a.2",
// ".hidden" as ".hidden.2".
QByteArray numberedName(const QByteArray &name, int n)
{
    if (n == 1)
        return name;
    const QByteArray number = '.' + QByteArray::number(n);
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0)
        return name + number;
    return name.left(dot) + number + name.mid(dot);
}

class FreedesktopTrash final : public Trash
{
public:
    explicit FreedesktopTrash(const QString &folder) : m_folder(encodeFileName(folder))
    {
        while (m_folder.size() > 1 && m_folder.endsWith('/'))
            m_folder.chop(1);
    }

    QString MoveToTrash(const QString &path) override
    {
        const QByteArray source = encodeFileName(path);
        struct stat st {};
        if (::lstat(source.constData(), &st) != 0)
            throw RuntimeError(ErrorNumberFromErrno(errno));
        if (S_ISDIR(st.st_mode))
            throw RuntimeError(Err::PathFileAccessError);

        const QByteArray files = m_folder + "/files";
        const QByteArray info = m_folder + "/info";
        makeFolder(files);
        makeFolder(info);

        const qsizetype slash = source.lastIndexOf('/');
        const QByteArray name = slash >= 0 ? source.mid(slash + 1) : source;
        const QByteArray record = "[Trash Info]\nPath=" + source.toPercentEncoding("/")
                                  + "\nDeletionDate="
                                  + QDateTime::currentDateTime()
                                        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                                        .toLatin1()
                                  + '\n';
        for (int n = 1;; ++n) {
            const QByteArray entry = numberedName(name, n);
            const QByteArray infoPath = info + '/' + entry + ".trashinfo";
            // Making the record first, exclusively, claims the name.
            const int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) {
                if (errno == EEXIST)
                    continue;
                throw RuntimeError(ErrorNumberFromErrno(errno));
            }
            const int writeError = writeFully(fd, record);
            const bool closed = ::close(fd) == 0;
            if (writeError != 0 || !closed) {
                const int error = writeError != 0 ? writeError : errno;
                ::unlink(infoPath.constData());
                throw RuntimeError(ErrorNumberFromErrno(error));
            }
            const QByteArray target = files + '/' + entry;
            struct stat taken {};
            if (::lstat(target.constData(), &taken) == 0) {
                // A file without its record; the name stays with it.
                ::unlink(infoPath.constData());
                continue;
            }
            if (::rename(source.constData(), target.constData()) != 0) {
                const int renameError = errno;
                ::unlink(infoPath.constData());
                throw RuntimeError(renameError == EXDEV ? CantRenameAcrossVolumes
                                                        : ErrorNumberFromErrno(renameError));
            }
            return decodeFileName(entry);
        }
    }

private:
    QByteArray m_folder;
};

} // namespace

std::unique_ptr<Trash> makeFreedesktopTrash(const QString &folder)
{
    return std::make_unique<FreedesktopTrash>(folder);
}

namespace {

// The path with every link resolved; empty when it does not exist.
QByteArray resolved(const QByteArray &path)
{
    char *real = ::realpath(path.constData(), nullptr);
    if (!real)
        return QByteArray();
    QByteArray result(real);
    ::free(real);
    return result;
}

} // namespace

bool liesInFolder(const QString &path, const QString &folder)
{
    return FolderMembership(folder).Holds(path);
}

FolderMembership::FolderMembership(const QString &folder)
    : m_root(resolved(encodeFileName(folder)))
{
    if (!m_root.isEmpty() && !m_root.endsWith('/'))
        m_root += '/';
}

bool FolderMembership::Holds(const QString &path)
{
    if (m_root.isEmpty())
        return false;
    QStringView file(path);
    while (file.size() > 1 && file.endsWith(u'/'))
        file.chop(1);
    const qsizetype slash = file.lastIndexOf(u'/');
    if (slash < 0)
        return false;
    const QStringView folder = slash == 0 ? QStringView(u"/") : file.left(slash);
    // The faces of a family mostly lie side by side.
    if (m_lastValid && folder == m_lastFolder)
        return m_lastInside;
    const QString key = folder.toString();
    auto known = m_holders.constFind(key);
    if (known == m_holders.constEnd()) {
        QByteArray holder = resolved(encodeFileName(key));
        if (!holder.isEmpty() && !holder.endsWith('/'))
            holder += '/';
        known = m_holders.insert(key, !holder.isEmpty() && holder.startsWith(m_root));
    }
    m_lastFolder = key;
    m_lastInside = *known;
    m_lastValid = true;
    return m_lastInside;
}

QString homeTrashFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Trash");
}

} // namespace glyphor
