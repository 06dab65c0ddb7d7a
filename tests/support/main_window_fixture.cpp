/*
 * Builds one test's world under a temporary root: the app, fonts, scratch and printed folders plus
 * a Trash path, with the fake system info pointed at them. The style reader, print service and
 * trash are made over those folders, and all the services are bundled into one Services. load()
 * then creates frmMain over those services and runs Form_Load; window() is valid only after
 * load().
 */
#include "main_window_fixture.h"

#include "platform/font_style_reader.h"
#include "platform/trash.h"
#include "platform/font_system.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace glyphor::test {

MainWindowFixture::MainWindowFixture()
{
    if (!m_root.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    styleReader = makeFreeTypeStyleReader();
    QDir root(m_root.path());
    root.mkpath(QStringLiteral("app"));
    root.mkpath(QStringLiteral("fonts"));
    root.mkpath(QStringLiteral("scratch"));
    // Private, as a runtime folder: locks made here are kept.
    QFile::setPermissions(m_root.path() + QStringLiteral("/scratch"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    root.mkpath(QStringLiteral("printed"));
    printer = std::make_unique<FakePrintService>(m_root.path() + QStringLiteral("/printed"));
    system.appDir = m_root.path() + QStringLiteral("/app/");
    system.fontDir = m_root.path() + QStringLiteral("/fonts/");
    system.fontFolders = {system.fontDir};
    system.drives = {QStringLiteral("/")};
    trash = makeFreedesktopTrash(m_root.path() + QStringLiteral("/Trash"));
    // Comes last because it dereferences styleReader, printer and trash, which are only made
    // above.
    services = std::make_unique<Services>(Services{globals, settings, fonts, *styleReader, dialogs,
                                                   processes, system, *printer, *fontInfo, *trash,
                                                   *coverage});
}

// Defined here, where FontStyleReader and Trash are complete types, so their unique_ptr members
// can be destroyed.
MainWindowFixture::~MainWindowFixture() = default;

QString MainWindowFixture::scratchDir() const
{
    return m_root.path() + QStringLiteral("/scratch/");
}

QString MainWindowFixture::trashFolder() const
{
    return m_root.path() + QStringLiteral("/Trash");
}

void MainWindowFixture::setSetting(const QString &key, const QString &value)
{
    settings.SaveSetting(AppName, SettingsSection, key, value);
}

QString MainWindowFixture::setting(const QString &key) const
{
    return settings.values.value(AppName + u'/' + SettingsSection + u'/' + key);
}

frmMain &MainWindowFixture::load()
{
    // A second call replaces, and so destroys, the earlier window.
    m_window = std::make_unique<frmMain>(*services);
    m_window->Form_Load();
    return *m_window;
}

} // namespace glyphor::test
