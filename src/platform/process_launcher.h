#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace glyphor {

// Starting outside programs. A program is always a path plus an argument
// list, never a shell command line.
class ProcessLauncher
{
public:
    virtual ~ProcessLauncher() = default;

    // The full path of the first of candidates found on PATH (a candidate
    // holding "/" is taken as a path); "" when none is there.
    virtual QString FindProgram(const QStringList &candidates) = 0;

    // The program that the desktop opens file with, as a full path; "" when
    // there is none. For an HTML file (such as the probe "temp.htm") that is
    // the desktop's default text/html program, else the first of
    // x-www-browser, sensible-browser, xdg-open on PATH.
    virtual QString FindExecutable(const QString &file) = 0;

    // Starts program with arguments without waiting for it. Raises
    // RuntimeError 53 when the program does not exist or cannot be started,
    // and 5 when the arguments are longer than the system passes to a
    // program (E2BIG: on Linux 128 KiB for one argument).
    virtual void StartDetached(const QString &program, const QStringList &arguments) = 0;
};

std::unique_ptr<ProcessLauncher> makeProcessLauncher();

} // namespace glyphor
