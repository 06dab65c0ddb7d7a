// At start, when no other instance runs, what earlier runs left when they
// were killed (partial copies, print folders) is removed; a second start
// that ends at once touches nothing.
#include "app/frm_main.h"
#include "app/frm_startup.h"
#include "fake_instance_channel.h"
#include "main_window_fixture.h"
#include "platform/instance_lock.h"
#include "test_environment.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace glyphor;
using namespace glyphor::test;

namespace {

TEST(StartupLeftovers, TheOnlyInstanceRemovesWhatKilledRunsLeft)
{
    MainWindowFixture f;
    f.system.settingsDir = f.scratchDir() + QStringLiteral("config/");
    QDir().mkpath(f.system.settingsDir);
    const QString partial = QStringLiteral(".glyphor-partial-%1-Ab12Cd").arg(endedProcessId());
    const QStringList partials = {writeFixture(f.appDir(), partial, "\"Title\",\"Te"),
                                  writeFixture(f.system.settingsDir, partial, "[Settings]\nTa"),
                                  writeFixture(f.fontDir(), partial, QByteArray(4096, 'f'))};
    const QString kept = writeFixture(f.fontDir(), QStringLiteral("Carlito-Regular.ttf"), "a font");
    // A print folder in the system's temporary folder, as a killed print run
    // leaves it.
    QTemporaryDir printFolder(QDir::tempPath() + QStringLiteral("/glyphor-print-%1-XXXXXX").arg(endedProcessId()));
    ASSERT_TRUE(printFolder.isValid());
    const QString job = writeFixture(printFolder.path(), QStringLiteral("job.pdf"), "%PDF-1.4");

    const QString lockPath = f.scratchDir() + QStringLiteral("glyphor.lock");
    {
        InstanceLock running(lockPath);
        ASSERT_TRUE(running.TryAcquire());
        InstanceLock second(lockPath);
        FakeInstanceChannel channel;
        frmStartup splash(*f.services, second, channel, {});
        ASSERT_EQ(splash.Form_Load(), nullptr);
        for (const QString &path : partials)
            EXPECT_TRUE(QFileInfo::exists(path)) << "a running instance may still write " << path.toStdString();
        EXPECT_TRUE(QFileInfo::exists(job));
    }

    InstanceLock only(lockPath);
    FakeInstanceChannel channel;
    frmStartup splash(*f.services, only, channel, {});
    const auto main = splash.Form_Load();
    ASSERT_NE(main, nullptr);
    for (const QString &path : partials)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(printFolder.path()));
    EXPECT_TRUE(QFileInfo::exists(kept));
}

} // namespace
