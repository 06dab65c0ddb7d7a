#pragma once

#include <QString>
#include <QStringList>

// The desktop's default programs, read from the freedesktop.org files:
// mimeapps.list (and the older defaults.list) name a desktop entry per MIME
// type, the entry's Exec key names its program.
namespace glyphor {

// The mimeapps.list files in the order they are asked: for each folder of
// $XDG_CONFIG_HOME, $XDG_CONFIG_DIRS, then the applications folders of
// $XDG_DATA_HOME and $XDG_DATA_DIRS, the lists of the current desktops
// ($XDG_CURRENT_DESKTOP, lower case: "gnome-mimeapps.list") before the
// plain one; the data folders' defaults.list files last.
QStringList mimeAppsListFiles();

// The desktop ids listed as defaults for mimeType in the file's
// [Default Applications] group, in their order.
QStringList defaultDesktopIds(const QString &listFile, const QString &mimeType);

// The file of a desktop entry id in the applications folders ("" when
// none): "foo.desktop" as applications/foo.desktop, "kde-foo.desktop" also
// as applications/kde/foo.desktop.
QString desktopEntryFile(const QString &desktopId);

// The arguments of an Exec value, quoting and escapes resolved.
QStringList splitExecLine(const QString &exec);

// The full path of the program a desktop entry starts, when the entry can
// be started as that program with one file or address as its only argument:
// its Exec is a program and field codes, nothing else (an entry that needs
// fixed arguments such as "flatpak run ..." cannot). "" otherwise, also for a
// hidden entry or a program that is not there.
QString desktopEntryProgram(const QString &entryFile);

// The program of the first usable default desktop entry for mimeType; ""
// when the desktop names none.
QString defaultProgramForMimeType(const QString &mimeType);

} // namespace glyphor
