// The files the font system adds its faces to Qt from.
#include "platform/font_system_face_files.h"

#include "full_file_system.h"
#include "test_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace glyphor;
using namespace glyphor::test;

namespace {

// Reads a whole file. A file that cannot be opened gives an empty array, so a missing file never
// matches the non-empty data written below.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts a 1.ttf file inside each planted folder, so the later existence check on that file shows
// whether the folder survived the cleanup.
QString folderOf(const QString &parent, const QString &name)
{
    const QString path = QDir(parent).filePath(name);
    QDir().mkpath(path);
    writeFixture(path, QStringLiteral("1.ttf"), "left behind");
    return path;
}

TEST(FaceFiles, EachFileHasANameNoOtherFileHadAndItsWholeContent)
{
    FaceFiles files;
    QSet<QString> names;
    QString previous;
    for (int i = 0; i < 5; ++i) {
        // Gives sizes 1000 to 1004 filled with 'a' to 'e', so each write has distinct content and
        // a swapped file would fail the content check.
        const QByteArray data = QByteArray(1000 + i, char('a' + i));
        const QString path = files.write(data);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_FALSE(names.contains(path));
        names.insert(path);
        EXPECT_EQ(contentOf(path), data);
        // Removing a file frees no name for the next.
        if (!previous.isEmpty()) {
            files.remove(previous);
            EXPECT_FALSE(QFileInfo::exists(previous));
        }
        previous = path;
    }
    // The default folder sits directly under XDG_RUNTIME_DIR.
    EXPECT_EQ(QFileInfo(files.folder()).absolutePath(),
              QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).absolutePath());
    // Masking out the group and other read bits must leave nothing.
    EXPECT_EQ(QFileInfo(files.folder()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
}

TEST(FaceFiles, TheFolderGoesWithTheObject)
{
    QString folder;
    {
        FaceFiles files;
        // Writes once so the folder exists before it is checked. The folder must then vanish when
        // the object leaves this scope.
        ASSERT_FALSE(files.write("data").isEmpty());
        folder = files.folder();
        ASSERT_TRUE(QFileInfo(folder).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// What a process killed while it ran left behind goes; what a running
// process or somebody else keeps there stays.
TEST(FaceFiles, FoldersOfProcessesThatNoLongerRunAreRemoved)
{
    QTemporaryDir parent;
    const qint64 endedPid = endedProcessId();

    // Only this folder matches glyphor-faces-<pid>-<suffix> with a pid that no longer runs, so
    // only it is expected to go.
    const QString left = folderOf(parent.path(), QStringLiteral("glyphor-faces-%1-Ab12Cd").arg(endedPid));
    const QString running = folderOf(parent.path(), QStringLiteral("glyphor-faces-%1-Ef34Gh")
                                                       .arg(QCoreApplication::applicationPid()));
    const QString parentProcess = folderOf(parent.path(), QStringLiteral("glyphor-faces-%1-Ij56Kl")
                                                             .arg(qint64(::getppid())));
    const QString notOurs = folderOf(parent.path(), QStringLiteral("glyphor-faces-backup"));
    const QString other = folderOf(parent.path(), QStringLiteral("fonts-%1").arg(endedPid));

    // The first write below creates this object's own folder inside the given parent, and the
    // planted folders are checked only after it.
    FaceFiles files(parent.path());
    ASSERT_FALSE(files.write("data").isEmpty());
    EXPECT_EQ(QFileInfo(files.folder()).absolutePath(), QDir(parent.path()).absolutePath());
    EXPECT_FALSE(QFileInfo::exists(left));
    for (const QString &kept : {running, parentProcess, notOurs, other})
        EXPECT_TRUE(QFileInfo::exists(kept + QStringLiteral("/1.ttf"))) << kept.toStdString();
}

TEST(FaceFiles, AFileThatFindsNoRoomLeavesNothing)
{
    FullFileSystem disk;
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    FaceFiles files(disk.path());
    const QString first = files.write("small");
    ASSERT_FALSE(first.isEmpty());
    // Fills the disk after the first write, so one complete file is already present.
    ASSERT_TRUE(disk.fill());

    // On the full disk a 1 MiB write (1 << 20 = 1048576 bytes) returns an empty path. The folder
    // must still list only the first file, so no partial file is left behind.
    EXPECT_TRUE(files.write(QByteArray(1 << 20, 'x')).isEmpty());
    EXPECT_EQ(QDir(files.folder()).entryList(QDir::Files), QStringList{QFileInfo(first).fileName()});
}

} // namespace
