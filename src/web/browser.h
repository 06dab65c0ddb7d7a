#pragma once

#include <QString>

#include <functional>

namespace glyphor {

class Dialogs;
class ProcessLauncher;
struct Globals;

// What opening an address in the browser works with: the shared state
// (AppDir, InternetBrowser), the choosers and message boxes, the programs,
// and the busy pointer over the main window.
struct BrowserContext
{
    Globals &globals;
    Dialogs &dialogs;
    ProcessLauncher &processes;
    std::function<void(bool busy)> setBusy = [](bool) {};
};

// The probe file whose program is the browser, in AppDir.
inline const QString ProbeFileName = QStringLiteral("temp.htm");

// Opens address in the browser: InternetBrowser, or when that is empty the
// program the system opens temp.htm with (remembered in InternetBrowser), or
// when there is none the one the user chooses. The browser is started as its
// path with the address, unchanged, as its one argument. A failure (a
// browser that is no longer there, an AppDir that cannot hold temp.htm) is
// reported in "Please Note"; InternetBrowser keeps its value. An address
// that begins with "-" is not passed, since the browser would take it for an
// option of its own.
void OpenURLInBrowser(const BrowserContext &context, const QString &address);

// Lets the user choose the browser program in the open-file chooser;
// InternetBrowser becomes its path, or empty when the user cancels. Reports
// nothing.
void SetDefaultBrowser(const BrowserContext &context);

} // namespace glyphor
