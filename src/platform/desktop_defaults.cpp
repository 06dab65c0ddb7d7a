/*
 * Finds the program the desktop would open a MIME type with. defaultProgramForMimeType walks
 * mimeAppsListFiles in order, reads each file's [Default Applications] value through
 * readKeyFileGroup, maps each desktop id to an entry file with desktopEntryFile, and returns the
 * first entry whose Exec line desktopEntryProgram reduces to a bare program path. Key files go
 * through a small line parser into KeyFileGroup's two parallel lists. Nothing is cached: each call
 * reads the files again.
 */
#include "platform/desktop_defaults.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace glyphor {

namespace {

// The lines of one group of a freedesktop.org key file as key and raw value.
struct KeyFileGroup
{
    QStringList keys;
    QStringList values;

    // The index found in keys picks the value in the parallel list; a key with an empty value
    // gives "", not nullopt.
    std::optional<QString> value(const QString &key) const
    {
        const qsizetype at = keys.indexOf(key);
        if (at < 0)
            return std::nullopt;
        return values.at(at);
    }
};

// A missing or unreadable file gives an empty group. Lines are trimmed, so a \r line ending is
// dropped.
KeyFileGroup readKeyFileGroup(const QString &path, const QString &group)
{
    KeyFileGroup result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QString header = QLatin1Char('[') + group + QLatin1Char(']');
    bool inGroup = false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Every header switches the state, so only lines under [group] are kept; a second
            // [group] header resumes collecting.
            inGroup = line == header;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals <= 0 also drops a line starting with "=", which has no key.
        if (!inGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // The first entry of a key counts, as the key-file readers do.
        if (result.keys.contains(key))
            continue;
        result.keys.append(key);
        result.values.append(line.mid(equals + 1).trimmed());
    }
    return result;
}

// A string value with its escapes (\s \n \t \r \\) resolved.
QString unescapeValue(const QString &value)
{
    QString result;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            result.append(c);
            continue;
        }
        const QChar next = value.at(++i);
        // A backslash at the very end stays as it is; any escaped character other than s, n, t and
        // r is kept without its backslash, so "\;" gives ";".
        switch (next.unicode()) {
        case 's': result.append(QLatin1Char(' ')); break;
        case 'n': result.append(QLatin1Char('\n')); break;
        case 't': result.append(QLatin1Char('\t')); break;
        case 'r': result.append(QLatin1Char('\r')); break;
        default: result.append(next); break;
        }
    }
    return result;
}

QStringList currentDesktops()
{
    QStringList names;
    const QString desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    // "ubuntu:GNOME" gives "ubuntu" and "gnome", each of which gets its own list file.
    for (const QString &name : desktops.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        names.append(name.toLower());
    return names;
}

// The field codes that stand for the file or address, or expand to nothing
// the program needs.
bool isFieldCode(const QString &argument)
{
    static const QStringList codes = {
        QStringLiteral("%f"), QStringLiteral("%F"), QStringLiteral("%u"), QStringLiteral("%U"),
        QStringLiteral("%d"), QStringLiteral("%D"), QStringLiteral("%n"), QStringLiteral("%N"),
        QStringLiteral("%v"), QStringLiteral("%m"), QStringLiteral("%i"), QStringLiteral("%c"),
        QStringLiteral("%k")};
    return codes.contains(argument);
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

QStringList mimeAppsListFiles()
{
    const QStringList desktops = currentDesktops();
    QStringList files;
    // For /etc/xdg with desktops ubuntu and gnome this adds ubuntu-mimeapps.list,
    // gnome-mimeapps.list, then mimeapps.list.
    const auto addFolder = [&](const QString &folder) {
        for (const QString &desktop : desktops)
            files.append(folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list"));
        files.append(folder + QStringLiteral("/mimeapps.list"));
    };
    for (const QString &folder :
         QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        addFolder(folder);
    const QStringList applications =
        QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString &folder : applications)
        addFolder(folder);
    for (const QString &folder : applications)
        files.append(folder + QStringLiteral("/defaults.list"));
    return files;
}

QStringList defaultDesktopIds(const QString &listFile, const QString &mimeType)
{
    const KeyFileGroup group = readKeyFileGroup(listFile, QStringLiteral("Default Applications"));
    const std::optional<QString> value = group.value(mimeType);
    if (!value)
        return {};
    QStringList ids;
    for (const QString &id : value->split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!id.trimmed().isEmpty())
            ids.append(id.trimmed());
    return ids;
}

QString desktopEntryFile(const QString &desktopId)
{
    // An id with a slash, or without the .desktop end, is refused outright.
    if (desktopId.contains(QLatin1Char('/')) || !desktopId.endsWith(QLatin1String(".desktop")))
        return QString();
    QStringList names{desktopId};
    const qsizetype dash = desktopId.indexOf(QLatin1Char('-'));
    // Only the first dash splits: "kde-foo-bar.desktop" is also tried as kde/foo-bar.desktop. In
    // each folder the plain name goes first.
    if (dash > 0)
        names.append(desktopId.left(dash) + QLatin1Char('/') + desktopId.mid(dash + 1));
    for (const QString &folder :
         QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        for (const QString &name : names) {
            const QString path = folder + QLatin1Char('/') + name;
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return QString();
}

QStringList splitExecLine(const QString &exec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    // Outside quotes a space or tab ends an argument; inside, a backslash takes the next character
    // literally and a closing quote ends the quoted run but not the argument, so a"b c"d gives the
    // one argument "ab cd".
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                current.append(exec.at(++i));
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current.append(c);
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        // A quote sets inArgument, so a lone pair of quotes yields one empty argument; "%%"
        // becomes a single "%".
        if (c == QLatin1Char('"'))
            quoted = true;
        else if (c == QLatin1Char('%') && i + 1 < exec.size() && exec.at(i + 1) == QLatin1Char('%'))
            current.append(exec.at(++i));
        else
            current.append(c);
    }
    if (inArgument)
        arguments.append(current);
    return arguments;
}

QString desktopEntryProgram(const QString &entryFile)
{
    const KeyFileGroup entry = readKeyFileGroup(entryFile, QStringLiteral("Desktop Entry"));
    if (entry.value(QStringLiteral("Hidden")).value_or(QString()) == QLatin1String("true"))
        return QString();
    const QStringList arguments =
        splitExecLine(unescapeValue(entry.value(QStringLiteral("Exec")).value_or(QString())));
    if (arguments.isEmpty())
        return QString();
    // Every argument after the program must be a bare field code: "foo %U" passes, "foo --new %U"
    // gives "".
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!isFieldCode(arguments.at(i)))
            return QString();
    const QString program = arguments.first();
    // A relative path with a slash is refused; a bare name is looked up on PATH, giving "" when
    // not found.
    if (program.startsWith(QLatin1Char('/')))
        return isExecutableFile(program) ? program : QString();
    if (program.contains(QLatin1Char('/')))
        return QString();
    return QStandardPaths::findExecutable(program);
}

QString defaultProgramForMimeType(const QString &mimeType)
{
    // An id without an entry file or a usable program falls through to the next id and then the
    // next file, so a broken earlier default never hides a later one.
    for (const QString &list : mimeAppsListFiles()) {
        for (const QString &id : defaultDesktopIds(list, mimeType)) {
            const QString entry = desktopEntryFile(id);
            if (entry.isEmpty())
                continue;
            const QString program = desktopEntryProgram(entry);
            if (!program.isEmpty())
                return program;
        }
    }
    return QString();
}

} // namespace glyphor
