#pragma once

#include "app/frm_main.h"
#include "base/globals.h"
#include "base/services.h"
#include "fake_dialogs.h"
#include "fake_font_system.h"
#include "fake_print_service.h"
#include "fake_process_launcher.h"
#include "fake_settings_store.h"
#include "fake_system_info.h"
#include "main_window_controls.h"
#include "main_window_probe.h"
#include "platform/font_coverage.h"
#include "platform/font_info.h"
#include "platform/font_system.h"

#include <QTemporaryDir>

#include <memory>

namespace glyphor {
class FontStyleReader;
class Trash;
}

namespace glyphor::test {

// Everything a main window needs, made for one test: real font services
// (fontconfig, FreeType) seen through a fake that records the calls and can
// replace the screen font list, scripted dialogs and programs, settings in
// memory and its own program and font folders.
class MainWindowFixture
{
public:
    MainWindowFixture();
    ~MainWindowFixture();
    MainWindowFixture(const MainWindowFixture &) = delete;
    MainWindowFixture &operator=(const MainWindowFixture &) = delete;

    QString appDir() const { return system.appDir; }
    QString fontDir() const { return system.fontDir; }
    // A folder of the test's own, ending in "/".
    QString scratchDir() const;
    // The trash the window moves files to, without a trailing "/".
    QString trashFolder() const;

    // Stores a setting as the previous run would have.
    void setSetting(const QString &key, const QString &value);
    QString setting(const QString &key) const;

    // Makes the main window and runs its load.
    frmMain &load();
    frmMain &window() { return *m_window; }

    std::unique_ptr<FontSystem> realFonts = makeLinuxFontSystem();
    Globals globals;
    FakeSettingsStore settings;
    FakeFontSystem fonts{realFonts.get()};
    FakeDialogs dialogs;
    FakeProcessLauncher processes;
    FakeSystemInfo system;
    std::unique_ptr<FontStyleReader> styleReader;
    // Jobs become PDF files in a folder of the fixture's own.
    std::unique_ptr<FakePrintService> printer;
    // Real font files read as they are; the trash is a folder of the
    // fixture's own (trashFolder()).
    std::unique_ptr<FontInfoSource> fontInfo = makeLinuxFontInfoSource();
    std::unique_ptr<Trash> trash;
    // fontconfig's answers under the tests' own set-up.
    std::unique_ptr<FontCoverage> coverage = makeFontconfigCoverage();
    std::unique_ptr<Services> services;

private:
    QTemporaryDir m_root;
    std::unique_ptr<frmMain> m_window;
};

} // namespace glyphor::test
