/*
 * Finds and starts outside programs through Qt. A candidate name that holds a slash is treated as
 * a path and checked directly, and any other name is searched for on PATH. A file's opener is
 * chosen by its MIME type, and an HTML file with no desktop default falls back to a browser list.
 * Programs are launched detached from an argument list. A failed start becomes a RuntimeError: an
 * invalid-call error with its own message when the system's reason ends with the E2BIG text,
 * otherwise a file-not-found error.
 */
#include "platform/process_launcher.h"

#include "platform/desktop_defaults.h"
#include "platform/runtime_error.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

namespace glyphor {

namespace {

// Only a regular file with execute permission for this process counts, so a directory whose
// execute bit is set is rejected.
bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

class QtProcessLauncher final : public ProcessLauncher
{
public:
    QString FindProgram(const QStringList &candidates) override
    {
        for (const QString &candidate : candidates) {
            if (candidate.isEmpty())
                continue;
            // A slash makes the candidate a path, resolved against the working folder when
            // relative (e.g. "./tool"), and it is never looked up on PATH.
            if (candidate.contains(QLatin1Char('/'))) {
                if (isExecutableFile(candidate))
                    return QFileInfo(candidate).absoluteFilePath();
                continue;
            }
            // An empty result means the name is not on PATH, so the loop tries the next candidate;
            // the list order is the order of preference.
            const QString found = QStandardPaths::findExecutable(candidate);
            if (!found.isEmpty())
                return found;
        }
        return QString();
    }

    QString FindExecutable(const QString &file) override
    {
        // The type is looked up by name and by content, so it can come out wrong when the file
        // does not exist yet.
        QString mimeType = QMimeDatabase().mimeTypeForFile(file).name();
        const QString suffix = QFileInfo(file).suffix().toLower();
        // Without the system's MIME database the name still tells.
        if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
            mimeType = QStringLiteral("text/html");
        const QString program = defaultProgramForMimeType(mimeType);
        // A desktop default is returned for any type; only text/html without one falls back to the
        // browser list, so other types without a default give "".
        if (!program.isEmpty() || mimeType != QLatin1String("text/html"))
            return program;
        return FindProgram({QStringLiteral("x-www-browser"), QStringLiteral("sensible-browser"),
                            QStringLiteral("xdg-open")});
    }

    void StartDetached(const QString &program, const QStringList &arguments) override
    {
        // Uses the same slash rule as FindProgram, but a path is passed on as given rather than
        // made absolute.
        const QString path = program.contains(QLatin1Char('/'))
                                 ? (isExecutableFile(program) ? program : QString())
                                 : QStandardPaths::findExecutable(program);
        // Reported with the plain description, as the user's message shows it.
        if (path.isEmpty())
            throw RuntimeError(Err::FileNotFound);
        QProcess process;
        process.setProgram(path);
        process.setArguments(arguments);
        // No QProcess is kept running or waited on, so the local object can go out of scope at
        // once.
        if (process.startDetached())
            return;
        // QProcess hands on the system's reason only as its text.
        if (process.errorString().endsWith(QString::fromLocal8Bit(std::strerror(E2BIG))))
            throw RuntimeError(Err::InvalidProcedureCall,
                               QStringLiteral("The arguments are too long for the system to pass "
                                              "to the program %1.")
                                   .arg(path));
        // Any other start failure is reported the same way as a program that is not there.
        throw RuntimeError(Err::FileNotFound);
    }
};

} // namespace

// Callers own the launcher through the returned pointer; each call makes a new one.
std::unique_ptr<ProcessLauncher> makeProcessLauncher()
{
    return std::make_unique<QtProcessLauncher>();
}

} // namespace glyphor
