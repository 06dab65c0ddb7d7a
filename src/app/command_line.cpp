/*
 * Turns the program's arguments into what a start needs. ParseCommandLine splits the switches from
 * the paths to open. ReadCommandLineRequest looks only at options beginning with "--" to see
 * whether the start should just print the help or the version, or fail. AnswerCommandLineRequest
 * prints that text and gives the exit status. The two readers are separate passes over the same
 * list, and both stop reading options at the first "--".
 */
#include "app/command_line.h"

#include "base/globals.h"

#include <QDir>

#include <cstdio>

namespace glyphor {

namespace {

const QLatin1String EndOfOptions("--");

// Written in the local 8-bit encoding and flushed at once, so the text is out before the caller
// returns its exit status.
void print(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

CommandLineArguments ParseCommandLine(const QStringList &arguments, const QString &workingFolder)
{
    CommandLineArguments result;
    QStringList switches;
    bool pathsOnly = false;
    for (const QString &argument : arguments) {
        // Only the first "--" is dropped; a second one after it is taken as a path.
        if (!pathsOnly && argument == EndOfOptions) {
            pathsOnly = true;
            continue;
        }
        // An empty argument goes with the switches and opens nothing, but the join still gives it
        // a place: {"", "/verfont"} joins to " /verfont", not "/verfont".
        if (argument.isEmpty()
            || (!pathsOnly
                && (argument == QLatin1String("/verfont") || argument == QLatin1String("/dispfont")))) {
            switches.append(argument);
            continue;
        }
        // Only the text is joined: a path is never made canonical, since
        // following its links could name another file than the one given.
        result.paths.append(QDir::isAbsolutePath(argument)
                                ? QDir::cleanPath(argument)
                                : QDir::cleanPath(workingFolder + QLatin1Char('/') + argument));
    }
    result.switches = switches.join(QLatin1Char(' '));
    return result;
}

CommandLineRequest ReadCommandLineRequest(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument == EndOfOptions)
            break;
        // A single dash does not count, so "-h", "/verfont" and every path are passed over here.
        if (!argument.startsWith(EndOfOptions))
            continue;
        if (argument == QLatin1String("--help"))
            return {CommandLineRequest::Kind::Help, argument};
        if (argument == QLatin1String("--version"))
            return {CommandLineRequest::Kind::Version, argument};
        // The first "--" option decides alone: "--helpx --help" is Unknown for "--helpx", and
        // "--help" is never looked at.
        return {CommandLineRequest::Kind::Unknown, argument};
    }
    return {};
}

QString UsageText(const QString &program)
{
    return QStringLiteral(
               "Usage: %1 [/dispfont] [--] [FILE|FOLDER]...\n"
               "       %1 /verfont\n"
               "       %1 --help | --version\n"
               "\n"
               "Browse, preview, print and copy TrueType and OpenType fonts.\n"
               "\n"
               "  FILE|FOLDER  font files (.ttf, .otf, .ttc) or folders to open; when\n"
               "               Glyphor already runs, they open in its window\n"
               "  /dispfont    font files show their own name as the preview text, and\n"
               "               copying says which file it copies\n"
               "  /verfont     alone on the command line: show the font folder and the\n"
               "               system's name and version at start\n"
               "  --           every argument after it is a file or folder, even one\n"
               "               beginning with \"--\"\n"
               "  --help       print this help and exit\n"
               "  --version    print the name and version and exit\n")
        .arg(program);
}

QString VersionLine()
{
    return AppName + QLatin1Char(' ') + VersionNumber + QLatin1Char('\n');
}

std::optional<int> AnswerCommandLineRequest(const CommandLineRequest &request, const QString &program)
{
    switch (request.kind) {
    case CommandLineRequest::Kind::Run:
        return std::nullopt;
    case CommandLineRequest::Kind::Help:
        print(stdout, UsageText(program));
        return 0;
    case CommandLineRequest::Kind::Version:
        print(stdout, VersionLine());
        return 0;
    case CommandLineRequest::Kind::Unknown:
        // The error and the whole usage both go to standard error, and the status is 2, not 0.
        print(stderr, QStringLiteral("%1: unknown option '%2'\n").arg(program, request.option)
                          + UsageText(program));
        return 2;
    }
    // Reached only for a kind outside the four named ones, which then counts as Run.
    return std::nullopt;
}

} // namespace glyphor
