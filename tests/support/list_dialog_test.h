#pragma once

#include "base/globals.h"
#include "base/services.h"
#include "fake_dialogs.h"
#include "fake_font_coverage.h"
#include "fake_font_info_source.h"
#include "fake_font_system.h"
#include "fake_print_service.h"
#include "fake_process_launcher.h"
#include "fake_settings_store.h"
#include "fake_style_reader.h"
#include "fake_system_info.h"
#include "fake_trash.h"
#include "test_environment.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace glyphor::test {

// The set-up of an Add/Remove list dialog's tests: an application folder of
// their own, the fakes as the services and a main window to open it over.
template<typename Dialog>
class ListDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        useAppDir(m_dir.path());
        m_main.setGeometry(200, 150, 640, 480);
        m_main.show();
    }

    void useAppDir(const QString &folder) { m_globals.AppDir = folder + QLatin1Char('/'); }

    // The dialog as the menu command opens it: made fresh, shown, active.
    std::unique_ptr<Dialog> open()
    {
        auto dialog = std::make_unique<Dialog>(m_services, &m_main);
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }

    // The bytes of a file of the application folder, "<no file>" when it
    // cannot be read.
    QByteArray appFileBytes(const QString &name) const
    {
        QFile file(m_globals.AppDir + name);
        if (!file.open(QIODevice::ReadOnly))
            return "<no file>";
        return file.readAll();
    }

    static QPushButton *button(QWidget &dialog, const char *name)
    {
        return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
    }

    // Clicks the list's entry that reads text.
    static void clickEntry(QListWidget *list, const QString &text)
    {
        const QList<QListWidgetItem *> items = list->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << text.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(items.front()).center());
    }

    QTemporaryDir m_dir;
    Globals m_globals;
    FakeSettingsStore m_settings;
    FakeFontSystem m_fonts;
    FakeStyleReader m_styleReader;
    FakeDialogs m_dialogs;
    FakeProcessLauncher m_processes;
    FakeSystemInfo m_system;
    FakePrintService m_printer{m_dir.path()};
    FakeFontInfoSource m_fontInfo;
    FakeTrash m_trash;
    FakeFontCoverage m_coverage;
    Services m_services{m_globals,  m_settings, m_fonts,   m_styleReader, m_dialogs,
                        m_processes, m_system,  m_printer, m_fontInfo,    m_trash,
                        m_coverage};
    QWidget m_main;
};

} // namespace glyphor::test
