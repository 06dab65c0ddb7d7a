/*
 * Opens an address in the user's browser and lets the user pick that browser. OpenURLInBrowser
 * finds the program once, by looking up the program associated with a probe file in AppDir or else
 * by asking through SetDefaultBrowser, and keeps it in the shared InternetBrowser. Any failure in
 * the whole step is caught and shown as one report.
 */
#include "web/browser.h"

#include "base/error_advice.h"
#include "base/error_trap.h"
#include "base/globals.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/process_launcher.h"
#include "platform/runtime_error.h"

namespace glyphor {

namespace {

const QString OptionAddressRefused = QStringLiteral(
    "This address cannot be opened because it begins with \"-\", which the browser would take "
    "for one of its own options.");

void makeProbeFile(const QString &path)
{
    // An existing probe file is left as it is, and only a missing one is written.
    if (!fileExists(path))
        writeFileAtomically(path, QByteArrayLiteral("\"Brackwell Software\"\r\n"));
}

// An address longer than the system passes to a program is named as the
// cause, rather than a browser that seems to be missing.
void startBrowser(ProcessLauncher &processes, const QString &browser, const QString &address)
{
    try {
        processes.StartDetached(browser, {address});
    } catch (const RuntimeError &error) {
        // Only this error is reworded with the address's length; any other error passes up
        // unchanged.
        if (error.number() != Err::InvalidProcedureCall)
            throw;
        throw RuntimeError(Err::InvalidProcedureCall,
                           QStringLiteral("This address is too long to pass to the browser: it "
                                          "has %L1 characters, more than the system passes to a "
                                          "program.")
                               .arg(address.size()));
    }
}

} // namespace

void OpenURLInBrowser(const BrowserContext &context, const QString &address)
{
    Globals &g = context.globals;
    // The busy pointer is set first and cleared on both ways out: inside the trapped work on
    // success, and after it on failure.
    context.setBusy(true);
    const auto failure = Trapped([&] {
        // The address is refused before the probe file or the chooser is touched, so such an
        // address changes nothing.
        if (address.startsWith(QLatin1Char('-')))
            throw RuntimeError(Err::InvalidProcedureCall, OptionAddressRefused);
        if (g.InternetBrowser.isEmpty()) {
            const QString probe = g.AppDir + ProbeFileName;
            makeProbeFile(probe);
            const QString found = context.processes.FindExecutable(probe);
            if (!found.isEmpty())
                g.InternetBrowser = found;
            else
                SetDefaultBrowser(context);
        }
        // If InternetBrowser is still empty because the chooser was cancelled, nothing is started
        // and nothing is reported.
        if (!g.InternetBrowser.isEmpty())
            startBrowser(context.processes, g.InternetBrowser, address);
        context.setBusy(false);
    });
    if (failure) {
        context.setBusy(false);
        ReportError(context.dialogs, *failure);
    }
}

void SetDefaultBrowser(const BrowserContext &context)
{
    Globals &g = context.globals;
    const auto failure = Trapped([&] {
        OpenFileRequest request;
        request.filter = QStringLiteral("Internet Browsers |*.exe");
        request.initialFile = g.InternetBrowser;
        request.initialFolder = ProgramsFolder;
        const std::optional<QString> chosen = context.dialogs.OpenFile(request);
        g.InternetBrowser = chosen.value_or(QString());
    });
    // Any failure of the chooser leaves no browser remembered.
    if (failure)
        g.InternetBrowser.clear();
}

} // namespace glyphor
