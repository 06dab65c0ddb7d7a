/*
 * Tests the single-instance lock. TryAcquire succeeds for the first holder and fails for any other
 * holder that is alive, whether in this process or in a forked child, while anything a dead holder
 * or another program left at the lock path is taken over. The lock file goes away with its holder,
 * and the default path sits in XDG_RUNTIME_DIR. IsPrivateFolder and InstanceRuntimeFolder decide
 * where a lock may live. When no private runtime folder exists, TryAcquire reports success without
 * writing a file, so a shared folder can neither block a start nor capture it. Several cases need
 * root, because they give folders to user 65534.
 */
#include "platform/instance_lock.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace glyphor;

namespace {

class InstanceLockTest : public ::testing::Test
{
protected:
    // Without a valid temporary folder every lock path would point nowhere, so the test stops
    // before its body runs.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString lockPath() const { return m_dir.filePath("glyphor.lock"); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(InstanceLockTest, SecondInstanceFailsWhileTheFirstHoldsTheLock)
{
    // Held through unique_ptr so that reset() can end this holder partway through the test, as an
    // exiting instance would.
    auto first = std::make_unique<InstanceLock>(lockPath());
    ASSERT_TRUE(first->TryAcquire());
    // Asking again on the same object must not conflict with its own lock.
    EXPECT_TRUE(first->TryAcquire()) << "the holder keeps its lock";
    EXPECT_TRUE(QFileInfo::exists(lockPath()));

    InstanceLock second(lockPath());
    EXPECT_FALSE(second.TryAcquire());

    // Destroying the holder removes the file and frees the lock, so the object that was refused
    // can now acquire it.
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(lockPath())) << "the lock file goes with its holder";
    EXPECT_TRUE(second.TryAcquire());
}

TEST_F(InstanceLockTest, LockOfAnotherLiveProcessIsHeld)
{
    // The two pipes order the processes. The child reports whether it got the lock, then blocks
    // until the parent writes, so the parent's attempt meets a live holder.
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock lock(lockPath());
        const char acquired = lock.TryAcquire() ? 'y' : 'n';
        (void)!::write(toParent[1], &acquired, 1);
        char done = 0;
        (void)!::read(toChild[0], &done, 1);
        ::_exit(0);
    }
    char acquired = 0;
    // Returns only once the child is past TryAcquire.
    ASSERT_EQ(::read(toParent[0], &acquired, 1), 1);
    EXPECT_EQ(acquired, 'y');

    InstanceLock mine(lockPath());
    EXPECT_FALSE(mine.TryAcquire()) << "another running instance holds the lock";

    (void)!::write(toChild[1], "x", 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        ::close(fd);
    // The child ended without releasing its lock, as a crashed instance would.
    EXPECT_TRUE(QFileInfo::exists(lockPath()));
    // The child left through _exit, so its InstanceLock was never destroyed and the file stays.
    // Its holder is gone, though, and the same object that was refused before now succeeds.
    EXPECT_TRUE(mine.TryAcquire()) << "the lock of a dead process is stale";
}

TEST_F(InstanceLockTest, DefaultLockLivesInTheRuntimeFolder)
{
    const QString expected = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/glyphor.lock";
    InstanceLock lock;
    ASSERT_TRUE(lock.TryAcquire());
    EXPECT_TRUE(QFileInfo::exists(expected)) << expected.toStdString();
    // It resolves to the same default path, so it is refused while the first lives.
    InstanceLock other;
    EXPECT_FALSE(other.TryAcquire());
}

// name becomes the test's suffix, and make puts the leftover at the lock path before either lock
// object exists.
struct LeftoverCase
{
    const char *name;
    std::function<void(const QString &path)> make;
};

class LeftoverLockTest : public InstanceLockTest, public ::testing::WithParamInterface<LeftoverCase>
{
};

// Whatever is left at the lock's path by a crash, an editor or another
// program, it has no live holder: the program starts and holds a real lock.
TEST_P(LeftoverLockTest, HasNoLiveHolderSoTheProgramStarts)
{
    GetParam().make(lockPath());
    InstanceLock first(lockPath());
    EXPECT_TRUE(first.TryAcquire());
    InstanceLock second(lockPath());
    // Having taken the leftover over, the first object holds a real lock, so a second one is
    // refused.
    EXPECT_FALSE(second.TryAcquire()) << "the first start now holds the lock";
}

INSTANTIATE_TEST_SUITE_P(
    Leftovers, LeftoverLockTest,
    ::testing::Values(
        LeftoverCase{"EmptyFile", [](const QString &p) { test::writeFixture(QFileInfo(p).path(), "glyphor.lock", {}); }},
        LeftoverCase{"Garbage",
                     [](const QString &p) {
                         // Bytes that are not text at all.
                         test::writeFixture(QFileInfo(p).path(), "glyphor.lock", "\x01\xff garbage\n\n\n");
                     }},
        LeftoverCase{"NumberOfThisLiveProcess",
                     [](const QString &p) {
                         // The file names this process, which is alive, yet the start succeeds:
                         // what is written inside the file does not decide who holds the lock.
                         test::writeFixture(QFileInfo(p).path(), "glyphor.lock",
                                            QByteArray::number(qint64(::getpid())) + "\nglyphor\nhost\n");
                     }},
        LeftoverCase{"EmptyFolder", [](const QString &p) { QDir().mkdir(p); }},
        LeftoverCase{"DanglingLink",
                     [](const QString &p) {
                         (void)!::symlink("/nonexistent/glyphor.lock", QFile::encodeName(p).constData());
                     }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(InstanceLockTest, AFolderThatCannotBeClearedDoesNotStopTheStart)
{
    // rmdir cannot remove a folder that is not empty. TryAcquire must still report success, and
    // the folder and its content must survive.
    QDir().mkpath(lockPath() + "/inside");
    InstanceLock lock(lockPath());
    EXPECT_TRUE(lock.TryAcquire());
    EXPECT_TRUE(QFileInfo(lockPath() + "/inside").isDir()) << "nothing inside it is deleted";
}

namespace {

// A user id other than that of the root user running these cases; whatever is given to it counts
// as another user's.
constexpr uid_t OtherUser = 65534;

// A folder made for one case, given its mode and owner.
struct FolderCase
{
    const char *name;
    std::function<QString(const QString &root)> make;
    bool isPrivate;
};

// mkdir with 0700 and then chmod to the wanted mode, so the umask cannot strip bits such as the
// sticky bit or group access. gid -1 keeps the group. A failing step records a failure but still
// returns the path, so the remaining cases run.
QString madeFolder(const QString &root, const char *name, mode_t mode, uid_t owner)
{
    const QString folder = root + "/" + name;
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 || ::chmod(path.constData(), mode) != 0
        || ::chown(path.constData(), owner, gid_t(-1)) != 0)
        ADD_FAILURE() << "cannot make " << name;
    return folder;
}

} // namespace

TEST_F(InstanceLockTest, OnlyAFolderOfThisUserThatNoOneElseCanEnterIsPrivate)
{
    ASSERT_EQ(::geteuid(), 0u) << "making another user's folder needs root";
    // Private means a real folder, owned by this user, with no group or other access. 0500 still
    // qualifies, and 0755, 0770 and 1777 do not. A link fails even when it points to a private
    // folder. A file, a missing path and an empty path fail too.
    const FolderCase cases[] = {
        {"own 0700", [](const QString &r) { return madeFolder(r, "own", 0700, ::geteuid()); }, true},
        {"own 0500", [](const QString &r) { return madeFolder(r, "readonly", 0500, ::geteuid()); }, true},
        {"own 0755", [](const QString &r) { return madeFolder(r, "readable", 0755, ::geteuid()); }, false},
        {"own 0770", [](const QString &r) { return madeFolder(r, "group", 0770, ::geteuid()); }, false},
        {"own 1777", [](const QString &r) { return madeFolder(r, "shared", 01777, ::geteuid()); }, false},
        {"another user's 0700", [](const QString &r) { return madeFolder(r, "theirs", 0700, OtherUser); }, false},
        {"link to an own 0700 folder",
         [](const QString &r) {
             const QString target = madeFolder(r, "target", 0700, ::geteuid());
             (void)!::symlink(QFile::encodeName(target).constData(), QFile::encodeName(r + "/link").constData());
             // Returns the link, not its target, so IsPrivateFolder is given the link itself.
             return r + "/link";
         },
         false},
        {"a file", [](const QString &r) { return test::writeFixture(r, "file", "x"), r + "/file"; }, false},
        {"missing", [](const QString &r) { return r + "/missing"; }, false},
        {"empty path", [](const QString &) { return QString(); }, false},
    };
    // Each case uses its own name under one root, so no case disturbs another.
    for (const FolderCase &c : cases)
        EXPECT_EQ(IsPrivateFolder(c.make(m_dir.path())), c.isPrivate) << c.name;
}

namespace {

// No XDG_RUNTIME_DIR, and the folder Qt falls back to in the temporary
// folder, which everyone shares, was made first by another user.
class ForeignRuntimeFolderTest : public InstanceLockTest
{
protected:
    void SetUp() override
    {
        InstanceLockTest::SetUp();
        ASSERT_EQ(::geteuid(), 0u) << "making another user's folder needs root";
        m_shared = madeFolder(m_dir.path(), "tmp", 01777, ::geteuid());
        const QByteArray user = ::getpwuid(::geteuid())->pw_name;
        // Named runtime-<name of the effective user>, the exact folder the fallback picks, and
        // given to OtherUser before this user can make it.
        madeFolder(m_shared, ("runtime-" + user).constData(), 0700, OtherUser);
        // Saved here and put back in TearDown.
        m_saved = {qgetenv("XDG_RUNTIME_DIR"), qgetenv("TMPDIR")};
        qunsetenv("XDG_RUNTIME_DIR");
        // TMPDIR moves QDir::tempPath() into the shared folder.
        qputenv("TMPDIR", QFile::encodeName(m_shared));
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", m_saved.first);
        qputenv("TMPDIR", m_saved.second);
    }

    QString m_shared;
    std::pair<QByteArray, QByteArray> m_saved;
};

} // namespace

TEST_F(ForeignRuntimeFolderTest, NoLockIsKeptAndAnotherUsersLockHandsNothingOver)
{
    // The only candidate belongs to another user, so there is no runtime folder at all.
    EXPECT_TRUE(InstanceRuntimeFolder().isEmpty());
    {
        InstanceLock first;
        EXPECT_TRUE(first.TryAcquire());
        EXPECT_FALSE(QFileInfo::exists(m_shared + "/glyphor.lock")) << "nothing in the shared folder";
        InstanceLock second;
        // No file was written, so two holders coexist.
        EXPECT_TRUE(second.TryAcquire()) << "without a private folder every start runs on its own";
    }

    // Another user's lock, open to everyone and held by their process.
    const QString plantedPath = test::writeFixture(m_shared, "glyphor.lock", {});
    ASSERT_EQ(::chmod(QFile::encodeName(plantedPath).constData(), 0666), 0);
    // The test itself holds an exclusive flock on the world-writable file while mine tries.
    const int fd = ::open(QFile::encodeName(plantedPath).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    InstanceLock mine;
    // Succeeds although the planted file is locked: a lock in the shared folder is ignored.
    EXPECT_TRUE(mine.TryAcquire()) << "a lock in the shared folder is no one's to trust";
    ::close(fd);

    // An explicit path in a folder others can write is refused as well.
    InstanceLock held(m_shared + "/explicit.lock");
    // Succeeds, yet no file appears in the writable folder.
    EXPECT_TRUE(held.TryAcquire());
    EXPECT_FALSE(QFileInfo::exists(m_shared + "/explicit.lock"));
}
