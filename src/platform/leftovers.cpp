#include "platform/leftovers.h"

#include "platform/files.h"

#include <QDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphor {

namespace {

const QString PartialPrefix = QStringLiteral(".glyphor-partial-");
const QString PrintPrefix = QStringLiteral("glyphor-print-");
constexpr int RandomLength = 6;

QString templateFor(const QString &prefix)
{
    return prefix + QString::number(::getpid()) + QStringLiteral("-XXXXXX");
}

bool isRandomCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// A process that still runs may still be writing; one that ended left what
// it wrote. This process has written nothing when the clean-up runs, so a
// name with its id is from an earlier process that had the same id.
bool leftBehind(qint64 pid)
{
    if (pid == ::getpid())
        return true;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Calls visit(name) for every entry of folder; nothing when it cannot be read.
template<typename Visit>
void forEachEntry(const QString &folder, Visit visit)
{
    DIR *stream = ::opendir(encodeFileName(folder).constData());
    if (!stream)
        return;
    QStringList names;
    while (const dirent *entry = ::readdir(stream)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.append(decodeFileName(QByteArray(entry->d_name)));
    }
    ::closedir(stream);
    for (const QString &name : names)
        visit(name);
}

// lstat: a link is never followed, so only the link itself could be touched.
bool ownEntry(const QString &path, mode_t type)
{
    struct stat st {};
    return ::lstat(encodeFileName(path).constData(), &st) == 0 && (st.st_mode & S_IFMT) == type
           && st.st_uid == ::geteuid();
}

bool removeFile(const QString &path)
{
    return ::unlink(encodeFileName(path).constData()) == 0;
}

// The files in a print folder, then the folder; a folder holding anything
// else is left as it is.
int removePrintFolder(const QString &folder)
{
    int removed = 0;
    forEachEntry(folder, [&](const QString &name) {
        const QString path = withTrailingSlash(folder) + name;
        if (ownEntry(path, S_IFREG) && removeFile(path))
            ++removed;
    });
    if (::rmdir(encodeFileName(folder).constData()) == 0)
        ++removed;
    return removed;
}

bool isLeftover(const QString &name, const QString &prefix)
{
    const std::optional<qint64> pid = LeftoverProcessId(name, prefix);
    return pid && leftBehind(*pid);
}

} // namespace

QString PartialFileTemplate()
{
    return templateFor(PartialPrefix);
}

QString PrintFolderTemplate()
{
    return withTrailingSlash(QDir::tempPath()) + templateFor(PrintPrefix);
}

std::optional<qint64> LeftoverProcessId(const QString &name, const QString &prefix)
{
    if (!name.startsWith(prefix))
        return std::nullopt;
    const QStringView rest = QStringView(name).sliced(prefix.size());
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    // 1 to 10 digits (a pid_t), a dash and the six random characters.
    if (dash < 1 || dash > 10 || rest.size() != dash + 1 + RandomLength)
        return std::nullopt;
    const QStringView digits = rest.first(dash);
    if (digits.front() == QLatin1Char('0'))
        return std::nullopt;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    for (QChar c : rest.sliced(dash + 1)) {
        if (!isRandomCharacter(c))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 pid = digits.toLongLong(&ok);
    if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return std::nullopt;
    return pid;
}

int RemoveLeftovers(const QStringList &folders, const QString &tempFolder)
{
    int removed = 0;
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        forEachEntry(folder, [&](const QString &name) {
            const QString path = withTrailingSlash(folder) + name;
            if (isLeftover(name, PartialPrefix) && ownEntry(path, S_IFREG) && removeFile(path))
                ++removed;
        });
    }
    if (!tempFolder.isEmpty()) {
        forEachEntry(tempFolder, [&](const QString &name) {
            const QString path = withTrailingSlash(tempFolder) + name;
            if (isLeftover(name, PrintPrefix) && ownEntry(path, S_IFDIR))
                removed += removePrintFolder(path);
        });
    }
    return removed;
}

int RemoveLeftovers(const QStringList &folders)
{
    return RemoveLeftovers(folders, QDir::tempPath());
}

} // namespace glyphor
