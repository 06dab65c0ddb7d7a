#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the program writes for a moment, and what it removes at start when a
// run ended before it could (killed, crashed, the power lost).
//
// Each such file or folder is named by a template of its own: a prefix no
// other program uses, the writing process's id and six random characters
// (the "XXXXXX" that mkstemp and QTemporaryDir fill in). The clean-up
// removes only names of exactly that shape, owned by this user, whose
// process no longer runs, so nothing else can be mistaken for a leftover.
namespace glyphor {

// ".glyphor-partial-<pid>-XXXXXX": a file being written beside its target
// (a copy, an atomic write), renamed over the target once complete.
QString PartialFileTemplate();

// "<temporary folder>/glyphor-print-<pid>-XXXXXX": the folder a print job is
// written into before it is handed on.
QString PrintFolderTemplate();

// The process id a name made from one of the templates carries; nullopt for
// any other name. prefix is ".glyphor-partial-" or "glyphor-print-".
std::optional<qint64> LeftoverProcessId(const QString &name, const QString &prefix);

// Removes the partial files in folders (not in their sub-folders) and the
// print folders in tempFolder, with the files in them, that earlier runs
// left: names of the templates' shape, owned by this user, written by a
// process that has ended (or that had this process's id, since this one
// has written nothing yet). Anything that cannot be removed is passed over.
// Returns the number of files and folders removed.
int RemoveLeftovers(const QStringList &folders, const QString &tempFolder);

// The same with the system's temporary folder.
int RemoveLeftovers(const QStringList &folders);

} // namespace glyphor
