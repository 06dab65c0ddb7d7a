#include "platform/files.h"

#include "platform/runtime_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphor {

namespace {

// The folder part of a path, "/" for a file at the root.
QString parentFolder(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

// ENOENT means "no such file" for the file itself but "no such path" when a
// folder on the way is missing; the two get different error numbers.
[[noreturn]] void raiseForPath(const QString &path, int err)
{
    if (err == ENOENT && !QFileInfo(parentFolder(path)).isDir())
        throw RuntimeError(Err::PathNotFound);
    throw RuntimeError(ErrorNumberFromErrno(err));
}

void requireFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        throw RuntimeError(Err::PathFileAccessError);
    if (!info.exists())
        raiseForPath(path, ENOENT);
}

void requireFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        throw RuntimeError(Err::PathNotFound);
    if (!info.isDir())
        throw RuntimeError(Err::PathNotFound);
}

// Opens a file descriptor that closes itself.
class PosixFile
{
public:
    PosixFile(const QString &path, int flags, mode_t mode = 0666)
        : m_fd(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, mode))
    {
    }
    ~PosixFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PosixFile(const PosixFile &) = delete;
    PosixFile &operator=(const PosixFile &) = delete;

    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

    // Closes now so that a late write error (NFS, full disk) is reported.
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd = -1;
};

QByteArray readUpTo(const QString &path, qint64 maxBytes)
{
    requireFile(path);
    PosixFile file(path, O_RDONLY);
    if (!file.isOpen())
        raiseForPath(path, errno);
    QByteArray result;
    if (maxBytes <= 0)
        return result;
    constexpr qint64 chunk = 64 * 1024;
    while (result.size() < maxBytes) {
        const qint64 want = std::min(chunk, maxBytes - result.size());
        const qsizetype before = result.size();
        result.resize(before + want);
        ssize_t got = 0;
        do {
            got = ::read(file.fd(), result.data() + before, static_cast<size_t>(want));
        } while (got < 0 && errno == EINTR);
        if (got < 0)
            throw RuntimeError(ErrorNumberFromErrno(errno));
        result.resize(before + got);
        if (got == 0)
            break;
    }
    return result;
}

void writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw RuntimeError(ErrorNumberFromErrno(errno));
        }
        data += written;
        left -= written;
    }
}

// Compiling a wildcard per call is costly in loops over many names, so the
// last pattern is kept.
const QRegularExpression &patternExpression(const QString &pattern)
{
    thread_local QString lastPattern;
    thread_local QRegularExpression lastExpression;
    thread_local bool compiled = false;
    if (!compiled || pattern != lastPattern) {
        // "*.*" means every file, as users of DOS-style patterns expect,
        // including names without an extension.
        const QString wildcard = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
        lastExpression = QRegularExpression(
            QRegularExpression::wildcardToRegularExpression(wildcard),
            QRegularExpression::CaseInsensitiveOption);
        lastPattern = pattern;
        compiled = true;
    }
    return lastExpression;
}

bool lessIgnoringCase(const QString &a, const QString &b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

QFileInfoList entriesOf(const QString &folder, QDir::Filters filters)
{
    requireFolder(folder);
    const QFileInfo info(folder);
    if (!info.isReadable() || !info.isExecutable())
        throw RuntimeError(Err::PermissionDenied);
    QDir dir(folder);
    if (!dir.isReadable())
        throw RuntimeError(Err::PermissionDenied);
    return dir.entryInfoList(filters | QDir::NoDotAndDotDot, QDir::NoSort);
}

} // namespace

QString withTrailingSlash(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

bool matchesPattern(const QString &name, const QString &pattern)
{
    return patternExpression(pattern).match(name).hasMatch();
}

bool fileExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool folderExists(const QString &path)
{
    return QFileInfo(path).isDir();
}

qint64 fileLength(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        raiseForPath(path, errno);
    if (S_ISDIR(st.st_mode))
        throw RuntimeError(Err::PathFileAccessError);
    return static_cast<qint64>(st.st_size);
}

void deleteFile(const QString &path)
{
    requireFile(path);
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        raiseForPath(path, errno);
}

int deleteMatching(const QString &folder, const QString &pattern)
{
    int deleted = 0;
    const QString base = withTrailingSlash(folder);
    for (const QString &name : listFiles(folder, pattern, true)) {
        if (::unlink(QFile::encodeName(base + name).constData()) != 0)
            raiseForPath(base + name, errno);
        ++deleted;
    }
    return deleted;
}

void copyFile(const QString &source, const QString &target)
{
    requireFile(source);
    if (QFileInfo(target).isDir())
        throw RuntimeError(Err::PathFileAccessError);
    const QString folder = parentFolder(target);
    if (!QFileInfo(folder).isDir())
        throw RuntimeError(Err::PathNotFound);
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return;
    // A read-only file is not replaced behind the user's back.
    if (QFileInfo(target).exists() && !QFileInfo(target).isWritable())
        throw RuntimeError(Err::PathFileAccessError);

    PosixFile in(source, O_RDONLY);
    if (!in.isOpen())
        raiseForPath(source, errno);

    // The copy goes to a temporary file beside the target, so a failure
    // part-way leaves any existing target as it was.
    QByteArray temporaryName = QFile::encodeName(withTrailingSlash(folder)
                                                 + QStringLiteral(".glyphor-copy-XXXXXX"));
    const int outFd = ::mkstemp(temporaryName.data());
    if (outFd < 0)
        throw RuntimeError(ErrorNumberFromErrno(errno));
    struct TemporaryGuard
    {
        QByteArray name;
        bool keep = false;
        ~TemporaryGuard()
        {
            if (!keep)
                ::unlink(name.constData());
        }
    } guard{temporaryName};

    {
        int fd = outFd;
        struct FdCloser
        {
            int &fd;
            ~FdCloser()
            {
                if (fd >= 0)
                    ::close(fd);
            }
        } closer{fd};

        QByteArray buffer(256 * 1024, Qt::Uninitialized);
        for (;;) {
            const ssize_t got = ::read(in.fd(), buffer.data(), static_cast<size_t>(buffer.size()));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                throw RuntimeError(ErrorNumberFromErrno(errno));
            }
            if (got == 0)
                break;
            writeAll(fd, QByteArray::fromRawData(buffer.constData(), got));
        }
        struct stat st {};
        if (::fstat(in.fd(), &st) == 0)
            ::fchmod(fd, st.st_mode & 0777);
        if (::fsync(fd) != 0 && errno != EINVAL)
            throw RuntimeError(ErrorNumberFromErrno(errno));
        const int closeResult = ::close(fd);
        fd = -1;
        if (closeResult != 0)
            throw RuntimeError(ErrorNumberFromErrno(errno));
    }

    if (::rename(temporaryName.constData(), QFile::encodeName(target).constData()) != 0)
        throw RuntimeError(ErrorNumberFromErrno(errno));
    guard.keep = true;
}

void renameFile(const QString &from, const QString &to)
{
    requireFile(from);
    if (!QFileInfo(parentFolder(to)).isDir())
        throw RuntimeError(Err::PathNotFound);
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        if (errno == EXDEV) {
            copyFile(from, to);
            deleteFile(from);
            return;
        }
        throw RuntimeError(ErrorNumberFromErrno(errno));
    }
}

QByteArray readFirstBytes(const QString &path, qint64 maxBytes)
{
    return readUpTo(path, maxBytes);
}

QByteArray readWholeFile(const QString &path)
{
    return readUpTo(path, std::max<qint64>(fileLength(path), 0) + 1);
}

void writeFileAtomically(const QString &path, const QByteArray &content)
{
    if (QFileInfo(path).isDir())
        throw RuntimeError(Err::PathFileAccessError);
    if (!QFileInfo(parentFolder(path)).isDir())
        throw RuntimeError(Err::PathNotFound);
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        const int err = errno;
        throw RuntimeError(err != 0 ? ErrorNumberFromErrno(err) : Err::PermissionDenied);
    }
    errno = 0;
    if (file.write(content) != content.size()) {
        const int err = errno;
        file.cancelWriting();
        throw RuntimeError(err != 0 ? ErrorNumberFromErrno(err) : Err::DeviceIOError);
    }
    errno = 0;
    if (!file.commit()) {
        const int err = errno;
        throw RuntimeError(err != 0 ? ErrorNumberFromErrno(err) : Err::DeviceIOError);
    }
}

void appendToFile(const QString &path, const QByteArray &bytes)
{
    if (QFileInfo(path).isDir())
        throw RuntimeError(Err::PathFileAccessError);
    PosixFile file(path, O_WRONLY | O_APPEND | O_CREAT);
    if (!file.isOpen())
        raiseForPath(path, errno);
    writeAll(file.fd(), bytes);
    if (file.close() != 0)
        throw RuntimeError(ErrorNumberFromErrno(errno));
}

QStringList listFiles(const QString &folder, const QString &pattern, bool includeHidden)
{
    QDir::Filters filters = QDir::Files;
    if (includeHidden)
        filters |= QDir::Hidden;
    const QRegularExpression expression = patternExpression(pattern);
    QStringList names;
    for (const QFileInfo &entry : entriesOf(folder, filters)) {
        const QString name = entry.fileName();
        if (!includeHidden && name.startsWith(QLatin1Char('.')))
            continue;
        if (expression.match(name).hasMatch())
            names.append(name);
    }
    std::sort(names.begin(), names.end(), lessIgnoringCase);
    return names;
}

QStringList listFolders(const QString &folder)
{
    QStringList names;
    for (const QFileInfo &entry : entriesOf(folder, QDir::Dirs))
        names.append(entry.fileName());
    std::sort(names.begin(), names.end(), lessIgnoringCase);
    return names;
}

} // namespace glyphor
