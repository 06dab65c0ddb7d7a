#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace glyphor {

// The program's arguments split into its switches and the files or folders
// it is asked to open ("glyphor FILE...", the desktop entry's %F).
struct CommandLineArguments
{
    // The arguments that are not paths to open, joined by blanks: what the
    // switches "/verfont" (the whole text) and "/dispfont" (anywhere in it)
    // are looked for in. A path to open never counts here, so a folder
    // named ".../dispfont..." switches nothing on.
    QString switches;
    // The paths to open, absolute, in the order given.
    QStringList paths;
};

// arguments: without the program's name. "/verfont" and "/dispfont" are the
// switches and an empty argument opens nothing; every other argument is a
// path, a relative one taken from workingFolder. The first "--" ends the
// switches: every argument after it is a path, so a file whose name begins
// with "--" or is "/verfont" can still be opened.
CommandLineArguments ParseCommandLine(const QStringList &arguments, const QString &workingFolder);

// What the options beginning with "--" ask of a start, read before anything
// else is set up (no display, no running instance is needed for them).
struct CommandLineRequest
{
    enum class Kind
    {
        Run,     // no such option: start as usual
        Help,    // "--help": print the usage, end with 0
        Version, // "--version": print the name and version, end with 0
        Unknown, // any other option beginning with "--": an error, end with 2
    };
    Kind kind = Kind::Run;
    QString option; // the unknown option as given
};

// arguments: without the program's name. The options are read up to the
// first "--"; the first of them decides.
CommandLineRequest ReadCommandLineRequest(const QStringList &arguments);

// The text "--help" prints; program is the name the usage shows.
QString UsageText(const QString &program);

// The text "--version" prints: the program's name and version, one line.
QString VersionLine();

// Carries out a request that ends the start: prints what it asks for (the
// usage and an error on standard error for an unknown option) and gives the
// exit status; nothing for Kind::Run.
std::optional<int> AnswerCommandLineRequest(const CommandLineRequest &request, const QString &program);

} // namespace glyphor
