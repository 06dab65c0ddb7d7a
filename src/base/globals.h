#pragma once

#include "base/project_info.h"

#include <QString>

#include <cstdint>

namespace glyphor {

// Flags are 16-bit integers: -1 for true, 0 for false.
using Flag = std::int16_t;
inline constexpr Flag True = -1;
inline constexpr Flag False = 0;

inline const QString CopyrightNotice =
    QStringLiteral("Copyright \u00A9 1997-2026 Brackwell Software");

// The licence the About box states under the copyright notice (the full
// text is the LICENSE file).
inline const QString LicenceNotice =
    QStringLiteral("Glyphor is free software under the GNU General Public License, version 3 "
                   "or (at your option) any later version. It comes with ABSOLUTELY NO WARRANTY.");

// Application name and section under which the settings are stored.
inline const QString AppName = QStringLiteral("Glyphor");
inline const QString SettingsSection = QStringLiteral("Settings");

// The state that all forms share for the whole run. One instance is made at
// start and handed to every form with the services.
struct Globals
{
    QString AppDir;  // the program's data folder, ending in "/"
    QString FontDir; // the user's font folder, ending in "/"
    QString OSName;
    Flag CancelRequested = False;
    QString CrLf = QStringLiteral("\r\n");
    QString TabChar = QStringLiteral("\t");
    Flag VerifyFontDir = False;
    QString VersionText;
    QString FindPath;
    QString LastDrive;
    QString LastDir;
    QString LastDestination; // the system chooser's last destination, for the run
    QString InternetBrowser;
    QString SavedSampleText;
    QString CommandLine; // the arguments as one text, joined by blanks
};

} // namespace glyphor
