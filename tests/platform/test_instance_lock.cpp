#include "platform/instance_lock.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace glyphor;

namespace {

class InstanceLockTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString lockPath() const { return m_dir.filePath("glyphor.lock"); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(InstanceLockTest, SecondInstanceFailsWhileTheFirstHoldsTheLock)
{
    auto first = std::make_unique<InstanceLock>(lockPath());
    ASSERT_TRUE(first->TryAcquire());
    EXPECT_TRUE(first->TryAcquire()) << "the holder keeps its lock";
    EXPECT_TRUE(QFileInfo::exists(lockPath()));

    InstanceLock second(lockPath());
    EXPECT_FALSE(second.TryAcquire());

    first.reset();
    EXPECT_FALSE(QFileInfo::exists(lockPath())) << "the lock file goes with its holder";
    EXPECT_TRUE(second.TryAcquire());
}

TEST_F(InstanceLockTest, LockOfAnotherLiveProcessIsHeld)
{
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
    EXPECT_TRUE(mine.TryAcquire()) << "the lock of a dead process is stale";
}

TEST_F(InstanceLockTest, DefaultLockLivesInTheRuntimeFolder)
{
    const QString expected = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/glyphor.lock";
    InstanceLock lock;
    ASSERT_TRUE(lock.TryAcquire());
    EXPECT_TRUE(QFileInfo::exists(expected)) << expected.toStdString();
    InstanceLock other;
    EXPECT_FALSE(other.TryAcquire());
}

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
    EXPECT_FALSE(second.TryAcquire()) << "the first start now holds the lock";
}

INSTANTIATE_TEST_SUITE_P(
    Leftovers, LeftoverLockTest,
    ::testing::Values(
        LeftoverCase{"EmptyFile", [](const QString &p) { test::writeFixture(QFileInfo(p).path(), "glyphor.lock", {}); }},
        LeftoverCase{"Garbage",
                     [](const QString &p) {
                         test::writeFixture(QFileInfo(p).path(), "glyphor.lock", "\x01\xff garbage\n\n\n");
                     }},
        LeftoverCase{"NumberOfThisLiveProcess",
                     [](const QString &p) {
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
    QDir().mkpath(lockPath() + "/inside");
    InstanceLock lock(lockPath());
    EXPECT_TRUE(lock.TryAcquire());
    EXPECT_TRUE(QFileInfo(lockPath() + "/inside").isDir()) << "nothing inside it is deleted";
}
