#include "platform/trash.h"

#include "platform/files.h"
#include "platform/runtime_error.h"

#include <QDateTime>
#include <QStandardPaths>

#include <algorithm>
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
// ".hidden" as ".hidden.2". A name longer than room bytes loses the end of
// its stem (at a character's start, so UTF-8 stays whole); the record keeps
// the full path for the way back.
QByteArray numberedName(const QByteArray &name, int n, qsizetype room)
{
    const QByteArray number = n == 1 ? QByteArray() : '.' + QByteArray::number(n);
    const qsizetype dot = name.lastIndexOf('.');
    QByteArray stem = dot <= 0 ? name : name.left(dot);
    QByteArray extension = dot <= 0 ? QByteArray() : name.mid(dot);
    // An extension that leaves no room for a stem is cut like one.
    if (extension.size() + number.size() >= room) {
        stem = name;
        extension.clear();
    }
    qsizetype keep = std::max<qsizetype>(room - number.size() - extension.size(), 1);
    if (stem.size() > keep) {
        while (keep > 1 && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80)
            --keep;
        stem.truncate(keep);
    }
    return stem + number + extension;
}

// Bytes a name in folder may have (255 on the usual file systems).
qsizetype longestName(const QByteArray &folder)
{
    const long limit = ::pathconf(folder.constData(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<qsizetype>(limit) : 255;
}

constexpr char RecordSuffix[] = ".trashinfo";
constexpr qsizetype RecordSuffixSize = sizeof(RecordSuffix) - 1;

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
        // The record's name is the entry's and its suffix; both must fit.
        const qsizetype room = std::min(longestName(files), longestName(info) - RecordSuffixSize);
        for (int n = 1;; ++n) {
            const QByteArray entry = numberedName(name, n, room);
            const QByteArray infoPath = info + '/' + entry + RecordSuffix;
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
            // A file may lie there without its record; the name stays with
            // it, even one that appeared after the record was made.
            const int moveError = renameWithoutReplacing(decodeFileName(source), decodeFileName(target));
            if (moveError != 0) {
                ::unlink(infoPath.constData());
                if (moveError == EEXIST)
                    continue;
                throw RuntimeError(moveError == EXDEV ? CantRenameAcrossVolumes
                                                      : ErrorNumberFromErrno(moveError));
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
