#include "platform/files.h"

#include "platform/leftovers.h"
#include "platform/runtime_error.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace glyphor {

namespace {

constexpr char16_t EscapeBase = 0xDC00;

thread_local DiskWriteRecorder *activeRecorder = nullptr;

// Length of the valid UTF-8 sequence at data[i], 0 when it is not one
// (overlong forms, surrogates and values above U+10FFFF are not valid).
int validSequenceLength(const unsigned char *data, qsizetype size, qsizetype i)
{
    const unsigned char lead = data[i];
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > size)
        return 0;
    if (data[i + 1] < low || data[i + 1] > high)
        return 0;
    for (int k = 2; k < length; ++k) {
        if (data[i + k] < 0x80 || data[i + k] > 0xBF)
            return 0;
    }
    return length;
}

bool isEscapedByte(char16_t unit)
{
    return unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF;
}

// The folder part of a path, "/" for a file at the root.
QString parentFolder(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

// stat() of a path, links followed; 0 or the errno value.
int statOf(const QString &path, struct stat &st)
{
    return ::stat(encodeFileName(path).constData(), &st) == 0 ? 0 : errno;
}

bool isFolder(const QString &path)
{
    struct stat st {};
    return statOf(path, st) == 0 && S_ISDIR(st.st_mode);
}

// A path longer than the system allows is not a missing path: it names its
// own cause, so the user does not look for a folder that may well exist.
[[noreturn]] void raisePathTooLong()
{
    throw RuntimeError(Err::PathFileAccessError,
                       QStringLiteral("Path/File access error: the path is longer than the "
                                      "system allows"));
}

// ENOENT means "no such file" for the file itself but "no such path" when a
// folder on the way is missing; the two get different error numbers.
[[noreturn]] void raiseForPath(const QString &path, int err)
{
    if (err == ENAMETOOLONG)
        raisePathTooLong();
    if (err == ENOENT && !isFolder(parentFolder(path)))
        throw RuntimeError(Err::PathNotFound);
    throw RuntimeError(ErrorNumberFromErrno(err));
}

void requireFile(const QString &path)
{
    struct stat st {};
    const int err = statOf(path, st);
    if (err != 0)
        raiseForPath(path, err);
    if (S_ISDIR(st.st_mode))
        throw RuntimeError(Err::PathFileAccessError);
}

// A folder that does not exist, or a file where a folder was meant, is a
// path not found.
[[noreturn]] void raiseForFolder(int err)
{
    if (err == ENAMETOOLONG)
        raisePathTooLong();
    if (err == ENOENT || err == ENOTDIR)
        throw RuntimeError(Err::PathNotFound);
    throw RuntimeError(ErrorNumberFromErrno(err));
}

// Opens a file descriptor that closes itself.
class PosixFile
{
public:
    PosixFile(const QString &path, int flags, mode_t mode = 0666)
        : m_fd(::open(encodeFileName(path).constData(), flags | O_CLOEXEC, mode))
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

// Forces what fd holds to the disk. The step is noted only once fsync has
// returned, so a recorder sees the syncs that were really asked for.
int syncToDisk(int fd, DiskWriteRecorder::Step step, const QString &path)
{
    const int result = ::fsync(fd);
    const int error = errno;
    DiskWriteRecorder::note(step, path);
    errno = error;
    return result;
}

// A temporary file beside a target, removed again unless it was kept (renamed
// into place).
class TemporaryFile
{
public:
    explicit TemporaryFile(const QString &folder)
        : m_name(encodeFileName(withTrailingSlash(folder) + PartialFileTemplate()))
    {
        m_fd = ::mkostemp(m_name.data(), O_CLOEXEC);
        if (m_fd < 0)
            raiseForFolder(errno);
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_kept)
            ::unlink(m_name.constData());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    int fd() const { return m_fd; }

    // Forces the content to the disk and closes, reporting what the kernel
    // held back: on a full or failing disk the data may only fail here.
    void finish()
    {
        const int synced = syncToDisk(m_fd, DiskWriteRecorder::Step::SyncFile, decodeFileName(m_name));
        if (synced != 0 && errno != EINVAL && errno != EROFS)
            throw RuntimeError(ErrorNumberFromErrno(errno));
        const int result = ::close(m_fd);
        m_fd = -1;
        if (result != 0)
            throw RuntimeError(ErrorNumberFromErrno(errno));
    }

    // Renames the finished file over target (exact bytes).
    void replace(const QByteArray &target)
    {
        if (::rename(m_name.constData(), target.constData()) != 0)
            throw RuntimeError(ErrorNumberFromErrno(errno));
        m_kept = true;
        DiskWriteRecorder::note(DiskWriteRecorder::Step::Rename, decodeFileName(m_name),
                                decodeFileName(target));
    }

private:
    QByteArray m_name;
    int m_fd = -1;
    bool m_kept = false;
};

// The permissions a newly created file gets: 0666 less the process's umask.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// After a rename the folder entry itself must reach the disk too.
void syncFolder(const QString &folder)
{
    PosixFile dir(folder, O_RDONLY | O_DIRECTORY);
    if (dir.isOpen()) {
        syncToDisk(dir.fd(), DiskWriteRecorder::Step::SyncFolder, folder);
    }
}

QByteArray readUpTo(const QString &path, qint64 maxBytes)
{
    requireFile(path);
    // Without O_NONBLOCK a FIFO would wait for a writer for ever; anything
    // but a plain file (a FIFO, a device, a socket) reads as unreadable.
    PosixFile file(path, O_RDONLY | O_NONBLOCK);
    if (!file.isOpen())
        raiseForPath(path, errno);
    struct stat opened {};
    if (::fstat(file.fd(), &opened) != 0)
        throw RuntimeError(ErrorNumberFromErrno(errno));
    if (!S_ISREG(opened.st_mode))
        throw RuntimeError(Err::PathFileAccessError);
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
    if (const int error = writeFully(fd, bytes))
        throw RuntimeError(ErrorNumberFromErrno(error));
}

// Compiling a wildcard per call is costly in loops over many names, so the
// last pattern is kept.
const QRegularExpression &patternExpression(const QString &pattern)
{
    thread_local QString lastPattern;
    thread_local QRegularExpression lastExpression;
    thread_local bool compiled = false;
    if (!compiled || pattern != lastPattern) {
        // Several patterns are separated by ";" ("*.ttf;*.otf"), as in a
        // file list's pattern; a name matching any of them matches. "*.*"
        // means every file, as users of DOS-style patterns expect,
        // including names without an extension.
        QStringList alternatives;
        for (const QString &part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString wildcard = part == QLatin1String("*.*") ? QStringLiteral("*") : part;
            alternatives.append(QRegularExpression::wildcardToRegularExpression(wildcard));
        }
        lastExpression = QRegularExpression(
            alternatives.isEmpty() ? QStringLiteral("(?!)") : alternatives.join(QLatin1Char('|')),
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

struct FolderEntry
{
    QString name;
    bool isFile = false;
    bool isFolder = false;
};

// The entries of a folder with what they are once links are followed. Only
// regular files and folders count; a link counts as what it points to, and a
// dangling link, a device, a pipe or a socket as neither.
std::vector<FolderEntry> entriesOf(const QString &folder)
{
    const QByteArray native = encodeFileName(folder);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        raiseForFolder(errno);
    DIR *stream = ::fdopendir(fd);
    if (!stream) {
        const int err = errno;
        ::close(fd);
        throw RuntimeError(ErrorNumberFromErrno(err));
    }
    // closedir closes the descriptor too.
    struct StreamCloser
    {
        DIR *stream;
        ~StreamCloser() { ::closedir(stream); }
    } closer{stream};
    // A folder whose names can be read but whose files cannot be reached is
    // of no use to the lists.
    if (::access(native.constData(), R_OK | X_OK) != 0)
        throw RuntimeError(Err::PermissionDenied);

    std::vector<FolderEntry> entries;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(stream);
        if (!entry) {
            if (errno != 0)
                throw RuntimeError(ErrorNumberFromErrno(errno));
            break;
        }
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        FolderEntry item;
        if (entry->d_type == DT_REG) {
            item.isFile = true;
        } else if (entry->d_type == DT_DIR) {
            item.isFolder = true;
        } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(::dirfd(stream), name, &st, 0) != 0)
                continue;
            item.isFile = S_ISREG(st.st_mode);
            item.isFolder = S_ISDIR(st.st_mode);
        }
        if (!item.isFile && !item.isFolder)
            continue;
        item.name = decodeFileName(QByteArray(name));
        entries.push_back(std::move(item));
    }
    return entries;
}

} // namespace

QString decodeFileName(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const int length = validSequenceLength(data, size, i);
        if (length == 0)
            break;
        i += length;
    }
    if (i == size)
        return QString::fromUtf8(bytes);

    QString text = QString::fromUtf8(bytes.constData(), i);
    while (i < size) {
        const int length = validSequenceLength(data, size, i);
        if (length == 0) {
            text.append(QChar(char16_t(EscapeBase + data[i])));
            ++i;
        } else {
            text.append(QString::fromUtf8(bytes.constData() + i, length));
            i += length;
        }
    }
    return text;
}

QByteArray encodeFileName(const QString &path)
{
    if (std::none_of(path.cbegin(), path.cend(),
                     [](QChar c) { return isEscapedByte(c.unicode()); }))
        return path.toUtf8();
    QByteArray bytes;
    bytes.reserve(path.size() * 2);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path.at(i).unicode();
        if (!isEscapedByte(unit))
            continue;
        bytes += QStringView(path).sliced(runStart, i - runStart).toUtf8();
        bytes += char(unit - EscapeBase);
        runStart = i + 1;
    }
    bytes += QStringView(path).sliced(runStart).toUtf8();
    return bytes;
}

QString displayFileName(const QString &name)
{
    QString shown = name;
    for (QChar &c : shown) {
        if (isEscapedByte(c.unicode()))
            c = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

QString withTrailingSlash(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

bool matchesPattern(const QString &name, const QString &pattern)
{
    return patternExpression(pattern).match(displayFileName(name)).hasMatch();
}

bool fileExists(const QString &path)
{
    struct stat st {};
    return statOf(path, st) == 0 && !S_ISDIR(st.st_mode);
}

bool folderExists(const QString &path)
{
    return isFolder(path);
}

bool regularFileExists(const QString &path)
{
    struct stat st {};
    return statOf(path, st) == 0 && S_ISREG(st.st_mode);
}

bool pathExists(const QString &path)
{
    struct stat st {};
    return ::lstat(encodeFileName(path).constData(), &st) == 0;
}

bool openFile(QFile &file, const QString &path, QIODevice::OpenMode mode)
{
    int flags = O_CLOEXEC;
    if (mode & QIODevice::WriteOnly) {
        if (mode & QIODevice::ReadOnly)
            return false;
        flags |= O_WRONLY | O_CREAT | (mode & QIODevice::NewOnly ? O_EXCL : O_TRUNC);
    } else {
        flags |= O_RDONLY;
    }
    const int fd = ::open(encodeFileName(path).constData(), flags, 0666);
    if (fd < 0)
        return false;
    if (!file.open(fd, mode & ~QIODevice::OpenMode(QIODevice::NewOnly), QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

int writeFully(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        data += written;
        left -= written;
    }
    return 0;
}

qint64 fileLength(const QString &path)
{
    struct stat st {};
    const int err = statOf(path, st);
    if (err != 0)
        raiseForPath(path, err);
    if (S_ISDIR(st.st_mode))
        throw RuntimeError(Err::PathFileAccessError);
    return static_cast<qint64>(st.st_size);
}

void deleteFile(const QString &path)
{
    requireFile(path);
    if (::unlink(encodeFileName(path).constData()) != 0)
        raiseForPath(path, errno);
}

int deleteMatching(const QString &folder, const QString &pattern)
{
    int deleted = 0;
    const QString base = withTrailingSlash(folder);
    for (const QString &name : listFiles(folder, pattern, true)) {
        if (::unlink(encodeFileName(base + name).constData()) != 0)
            raiseForPath(base + name, errno);
        ++deleted;
    }
    return deleted;
}

void copyFile(const QString &source, const QString &target)
{
    requireFile(source);
    if (isFolder(target))
        throw RuntimeError(Err::PathFileAccessError);
    const QString folder = parentFolder(target);
    struct stat folderStat {};
    if (const int err = statOf(folder, folderStat); err != 0 || !S_ISDIR(folderStat.st_mode))
        raiseForFolder(err != 0 ? err : ENOTDIR);
    struct stat sourceStat {};
    struct stat targetStat {};
    const bool targetExists = statOf(target, targetStat) == 0;
    if (statOf(source, sourceStat) == 0 && targetExists && sourceStat.st_dev == targetStat.st_dev
        && sourceStat.st_ino == targetStat.st_ino)
        return;
    // A read-only file is not replaced behind the user's back, and one
    // without any write permission bit not even for root, who may write
    // anything: replacing by rename would succeed over it.
    if (targetExists
        && (::access(encodeFileName(target).constData(), W_OK) != 0
            || (targetStat.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0))
        throw RuntimeError(Err::PathFileAccessError,
                           QStringLiteral("The file %1 is read-only.").arg(displayFileName(target)));

    PosixFile in(source, O_RDONLY);
    if (!in.isOpen())
        raiseForPath(source, errno);

    // The copy goes to a temporary file beside the target, so a failure
    // part-way leaves any existing target as it was.
    TemporaryFile out(folder);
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
        writeAll(out.fd(), QByteArray::fromRawData(buffer.constData(), got));
    }
    struct stat st {};
    if (::fstat(in.fd(), &st) == 0)
        ::fchmod(out.fd(), st.st_mode & 0777);
    out.finish();
    out.replace(encodeFileName(target));
}

std::optional<FileIdentity> fileIdentity(const QString &path)
{
    struct stat st {};
    if (statOf(path, st) != 0)
        return std::nullopt;
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino)};
}

bool sameFileContent(const QString &a, const QString &b)
{
    struct stat stA {};
    struct stat stB {};
    if (statOf(a, stA) != 0 || statOf(b, stB) != 0 || !S_ISREG(stA.st_mode) || !S_ISREG(stB.st_mode)
        || stA.st_size != stB.st_size)
        return false;
    if (stA.st_dev == stB.st_dev && stA.st_ino == stB.st_ino)
        return true;
    PosixFile first(a, O_RDONLY);
    PosixFile second(b, O_RDONLY);
    if (!first.isOpen() || !second.isOpen())
        return false;
    constexpr qsizetype chunk = 64 * 1024;
    QByteArray bufferA(chunk, Qt::Uninitialized);
    QByteArray bufferB(chunk, Qt::Uninitialized);
    // Reads of a regular file return what was asked for until its end.
    const auto fill = [](int fd, QByteArray &buffer) -> qsizetype {
        qsizetype done = 0;
        while (done < buffer.size()) {
            const ssize_t got = ::read(fd, buffer.data() + done, size_t(buffer.size() - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return -1;
            if (got == 0)
                break;
            done += got;
        }
        return done;
    };
    for (;;) {
        const qsizetype gotA = fill(first.fd(), bufferA);
        const qsizetype gotB = fill(second.fd(), bufferB);
        if (gotA < 0 || gotA != gotB
            || std::memcmp(bufferA.constData(), bufferB.constData(), size_t(gotA)) != 0)
            return false;
        if (gotA < chunk)
            return true;
    }
}

DiskWriteRecorder::DiskWriteRecorder() : m_outer(activeRecorder)
{
    activeRecorder = this;
}

DiskWriteRecorder::~DiskWriteRecorder()
{
    activeRecorder = m_outer;
}

void DiskWriteRecorder::note(Step step, const QString &path, const QString &to)
{
    if (activeRecorder)
        activeRecorder->m_entries.push_back(Entry{step, path, to});
}

void renameFile(const QString &from, const QString &to)
{
    requireFile(from);
    if (!isFolder(parentFolder(to)))
        throw RuntimeError(Err::PathNotFound);
    if (::rename(encodeFileName(from).constData(), encodeFileName(to).constData()) != 0) {
        if (errno == EXDEV) {
            copyFile(from, to);
            deleteFile(from);
            return;
        }
        raiseForPath(to, errno);
    }
}

int renameWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = encodeFileName(from);
    const QByteArray target = encodeFileName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // A file system without the flag: a second hard link cannot replace
    // anything either, and the old name goes once the new one holds.
    if (::link(source.constData(), target.constData()) == 0) {
        if (::unlink(source.constData()) == 0)
            return 0;
        const int error = errno;
        ::unlink(target.constData());
        return error;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS)
        return errno;
    // Neither (FAT): look, then move; the window between is unavoidable here.
    struct stat st {};
    if (::lstat(target.constData(), &st) == 0)
        return EEXIST;
    return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

QByteArray readFirstBytes(const QString &path, qint64 maxBytes)
{
    return readUpTo(path, maxBytes);
}

QByteArray readWholeFile(const QString &path)
{
    return readUpTo(path, std::max<qint64>(fileLength(path), 0) + 1);
}

QString linkTarget(const QString &path)
{
    QString current = path;
    // The system's own limit on links in a row; a loop fails at the write.
    for (int hop = 0; hop < 40; ++hop) {
        const QByteArray native = encodeFileName(current);
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(native.constData(), target.data(),
                                          static_cast<size_t>(target.size()));
        if (length < 0 || length >= target.size())
            return current;
        target.resize(length);
        const QString next = decodeFileName(target);
        current = next.startsWith(QLatin1Char('/'))
                      ? next
                      : withTrailingSlash(parentFolder(current)) + next;
    }
    return current;
}

void writeFileAtomically(const QString &path, const QByteArray &content)
{
    // Through a symbolic link the file it points to is replaced; renaming
    // over the link itself would turn the link into a plain file.
    const QString target = linkTarget(path);
    if (isFolder(target))
        throw RuntimeError(Err::PathFileAccessError);
    const QString folder = parentFolder(target);
    struct stat folderStat {};
    if (const int err = statOf(folder, folderStat); err != 0)
        raiseForFolder(err);
    // A file where the folder should be: the path itself is wrong.
    if (!S_ISDIR(folderStat.st_mode))
        throw RuntimeError(Err::PathFileAccessError);

    TemporaryFile file(folder);
    struct stat old {};
    const mode_t mode = statOf(target, old) == 0 ? (old.st_mode & 07777) : newFileMode();
    ::fchmod(file.fd(), mode);
    writeAll(file.fd(), content);
    file.finish();
    file.replace(encodeFileName(target));
    syncFolder(folder);
}

void appendToFile(const QString &path, const QByteArray &bytes)
{
    if (isFolder(path))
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
    const QRegularExpression expression = patternExpression(pattern);
    QStringList names;
    for (const FolderEntry &entry : entriesOf(folder)) {
        if (!entry.isFile)
            continue;
        if (!includeHidden && entry.name.startsWith(QLatin1Char('.')))
            continue;
        if (expression.match(displayFileName(entry.name)).hasMatch())
            names.append(entry.name);
    }
    std::sort(names.begin(), names.end(), lessIgnoringCase);
    return names;
}

QStringList listFolders(const QString &folder)
{
    QStringList names;
    for (const FolderEntry &entry : entriesOf(folder)) {
        if (entry.isFolder && !entry.name.startsWith(QLatin1Char('.')))
            names.append(entry.name);
    }
    std::sort(names.begin(), names.end(), lessIgnoringCase);
    return names;
}

} // namespace glyphor
