#pragma once

#include <QString>
#include <QStringList>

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
// path, a relative one taken from workingFolder.
CommandLineArguments ParseCommandLine(const QStringList &arguments, const QString &workingFolder);

} // namespace glyphor
