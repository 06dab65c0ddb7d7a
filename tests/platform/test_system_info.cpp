/*
 * Checks the Linux system-information object against the real machine and against a redirected
 * environment. Program, font and settings folders are derived from XDG_DATA_HOME and
 * XDG_CONFIG_HOME and are created on demand. A folder that cannot be made raises a numbered
 * RuntimeError. Font folders, OS and kernel names and mounted drives are compared with the test
 * environment, uname and the usual mount roots. driveOfPath is exercised as a plain function over
 * a fixed drive list. Each test sets the environment first and only then builds its object with
 * makeLinuxSystemInfo.
 */
#include "platform/runtime_error.h"
#include "platform/settings_store.h"
#include "platform/system_info.h"
#include "test_environment.h"
#include "test_helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/utsname.h>

using namespace glyphor;
using glyphor::test::errorNumberOf;

namespace {

// Points XDG_DATA_HOME elsewhere for the lifetime of the guard.
class DataHomeGuard
{
public:
    // Saves the variable's current bytes before overwriting it, so the destructor can put them
    // back; QFile::encodeName turns the folder into the local 8-bit form the environment holds.
    explicit DataHomeGuard(const QString &folder)
        : m_old(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
    }
    // Restoring in the destructor keeps one test's data home from leaking into the next, even when
    // an ASSERT leaves the test early.
    ~DataHomeGuard() { qputenv("XDG_DATA_HOME", m_old); }
    // Copying is removed so only one guard restores the saved value; a copy would restore it a
    // second time when it ended.
    DataHomeGuard(const DataHomeGuard &) = delete;
    DataHomeGuard &operator=(const DataHomeGuard &) = delete;

private:
    QByteArray m_old;
};

} // namespace

TEST(SystemInfoTest, ProgramFoldersFollowDataHomeAndAreCreated)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The data home lies two levels below the temporary folder and does not exist yet, so the test
    // shows that asking for a folder creates the whole chain, not just the last level.
    const QString dataHome = dir.path() + "/deep/data";
    DataHomeGuard guard(dataHome);
    const auto info = makeLinuxSystemInfo();

    // Folders come back with a trailing slash, while the checks on disk use the same path without
    // it.
    EXPECT_EQ(info->AppDir(), dataHome + "/Glyphor/");
    EXPECT_TRUE(QFileInfo(dataHome + "/Glyphor").isDir());
    EXPECT_EQ(info->FontDir(), dataHome + "/fonts/");
    EXPECT_TRUE(QFileInfo(dataHome + "/fonts").isDir());
    // A second call, made after the folder exists, must return the same path instead of failing on
    // creation.
    EXPECT_EQ(info->AppDir(), dataHome + "/Glyphor/") << "an existing folder is reused";
}

// The settings folder is where the settings store keeps its file.
TEST(SystemInfoTest, SettingsDirFollowsConfigHomeAndHoldsTheSettingsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::ScopedEnvironment environment;
    environment.set("XDG_CONFIG_HOME", dir.path() + QStringLiteral("/config"));
    // With XDG_CONFIG_HOME set to <tmp>/config, the settings folder is the program's own subfolder
    // of it, with a trailing slash.
    EXPECT_EQ(makeLinuxSystemInfo()->SettingsDir(), dir.path() + QStringLiteral("/config/Glyphor/"));
    // Saving any single key through the INI store is enough to make it write its file, and that
    // file must land in the folder SettingsDir reported.
    makeIniSettingsStore()->SaveSetting(QStringLiteral("Glyphor"), QStringLiteral("Settings"),
                                        QStringLiteral("Tab"), QStringLiteral("1"));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/config/Glyphor/Glyphor.ini")));
}

TEST(SystemInfoTest, AppDirThatCannotBeCreatedRaisesPathFileAccessError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A plain file sits where the data home should be, so no folder can be made below it whatever
    // the permissions.
    test::writeFixture(dir.path(), "file", "a file where the data folder should be");
    DataHomeGuard guard(dir.path() + "/file");
    try {
        makeLinuxSystemInfo()->AppDir();
        ADD_FAILURE() << "no error raised";
    } catch (const RuntimeError &error) {
        // The test expects number 75, the error its name calls a path/file access error, and the
        // description must quote the folder that could not be made.
        EXPECT_EQ(error.number(), 75);
        EXPECT_TRUE(error.description().contains(dir.path() + "/file/Glyphor/"))
            << error.description().toStdString();
    }
}

TEST(SystemInfoTest, FontFoldersAreFontconfigsFoldersAndFontDir)
{
    const auto info = makeLinuxSystemInfo();
    // FontFolders must include both fixture font folders and the user font folder that the test
    // environment set up.
    const QStringList folders = info->FontFolders();
    EXPECT_TRUE(folders.contains(test::DejaVuDir)) << folders.join(' ').toStdString();
    EXPECT_TRUE(folders.contains(test::LiberationDir)) << folders.join(' ').toStdString();
    EXPECT_TRUE(folders.contains(test::TestEnvironment::instance().userFontDir()))
        << folders.join(' ').toStdString();
    // removeDuplicates on a copy returns how many entries it dropped, so 0 means every folder is
    // listed once.
    EXPECT_EQ(QStringList(folders).removeDuplicates(), 0);
    for (const QString &folder : folders) {
        // Each entry ends in '/' so a file name can be appended directly, and each must exist as a
        // folder.
        EXPECT_TRUE(folder.endsWith('/')) << folder.toStdString();
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    }
}

TEST(SystemInfoTest, NamesTheSystemAndKernel)
{
    const auto info = makeLinuxSystemInfo();
    utsname name{};
    // uname supplies the kernel release that SystemVersion must quote; if it cannot be read the
    // test stops rather than comparing with empty text.
    ASSERT_EQ(::uname(&name), 0);
    EXPECT_FALSE(info->OSName().isEmpty());
    // SystemVersion is expected to be the OS name, then a comma and a space, then text that
    // includes the kernel release.
    EXPECT_TRUE(info->SystemVersion().startsWith(info->OSName() + ", "));
    EXPECT_TRUE(info->SystemVersion().contains(QString::fromLatin1(name.release)))
        << info->SystemVersion().toStdString();
}

TEST(SystemInfoTest, ThisMachinesDrivesStartWithRootAndHoldOnlyUserVolumes)
{
    const QStringList drives = makeLinuxSystemInfo()->Drives();
    ASSERT_FALSE(drives.isEmpty());
    // The root is always listed first; every other drive must be a mount point under one of the
    // user-volume roots, given without a trailing slash.
    EXPECT_EQ(drives.first(), QString("/"));
    for (const QString &drive : drives.mid(1)) {
        EXPECT_FALSE(drive.endsWith('/')) << drive.toStdString();
        EXPECT_TRUE(drive.startsWith("/mnt/") || drive.startsWith("/media/")
                    || drive.startsWith("/run/media/"))
            << drive.toStdString();
    }
}

TEST(SystemInfoTest, CheckDriveReady)
{
    const auto info = makeLinuxSystemInfo();
    // errorNumberOf gives 0 when the call raises nothing, so the root counts as ready, while a
    // path that is not a mounted volume raises number 68.
    EXPECT_EQ(errorNumberOf([&] { info->CheckDriveReady("/"); }), 0);
    EXPECT_EQ(errorNumberOf([&] { info->CheckDriveReady("/no/such/volume"); }), 68);
}

// One row of the driveOfPath table: a readable test name, the path asked about and the drive
// expected back.
struct DriveCase
{
    const char *name;
    QString path;
    QString expected;
};

class DriveOfPathTest : public ::testing::TestWithParam<DriveCase>
{
};

TEST_P(DriveOfPathTest, LongestRootAtAFolderBoundary)
{
    // A fixed list, rather than this machine's drives, keeps the cases the same everywhere; it
    // includes a volume nested inside another so that the longest match can be checked.
    const QStringList drives = {"/", "/mnt/usb", "/mnt/usb/inner", "/media/anna/STICK"};
    EXPECT_EQ(driveOfPath(GetParam().path, drives), GetParam().expected);
}

// Traced through the rows: '/mnt/usb2/x' shares the characters '/mnt/usb', but the next one is
// '2', not '/', so it falls back to '/'. '/mnt/usb/inner/x.ttf' matches both '/mnt/usb' and
// '/mnt/usb/inner', and the longer one wins. A trailing slash on a volume root still maps to that
// volume. The lowercase 'stick' path differs in case, so it is not on the removable volume. An
// empty path maps to the root.
INSTANTIATE_TEST_SUITE_P(
    Paths, DriveOfPathTest,
    ::testing::Values(DriveCase{"RootItself", "/", "/"},
                      DriveCase{"SystemFolder", "/usr/share/fonts/", "/"},
                      DriveCase{"VolumeRoot", "/mnt/usb", "/mnt/usb"},
                      DriveCase{"VolumeRootWithSlash", "/mnt/usb/", "/mnt/usb"},
                      DriveCase{"FileOnVolume", "/mnt/usb/fonts/a.ttf", "/mnt/usb"},
                      DriveCase{"SimilarNameIsAnotherFolder", "/mnt/usb2/x", "/"},
                      DriveCase{"NestedVolumeWins", "/mnt/usb/inner/x.ttf", "/mnt/usb/inner"},
                      DriveCase{"RemovableMedia", "/media/anna/STICK/Fonts", "/media/anna/STICK"},
                      DriveCase{"CaseCounts", "/media/anna/stick/Fonts", "/"},
                      DriveCase{"EmptyPath", "", "/"}),
    [](const auto &info) { return std::string(info.param.name); });
