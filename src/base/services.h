#pragma once

namespace glyphor {

class Dialogs;
class FontCoverage;
class FontInfoSource;
class FontStyleReader;
class FontSystem;
class PrintService;
class ProcessLauncher;
class SettingsStore;
class SystemInfo;
class Trash;
struct Globals;

// The platform services and shared state a form works with. main() builds it
// from the real implementations, tests from fakes and temporary folders.
struct Services
{
    Globals &globals;
    SettingsStore &settings;
    FontSystem &fonts;
    FontStyleReader &styleReader;
    Dialogs &dialogs;
    ProcessLauncher &processes;
    SystemInfo &system;
    PrintService &printer;
    FontInfoSource &fontInfo;
    Trash &trash;
    FontCoverage &coverage;
};

} // namespace glyphor
