#include "platform/instance_channel.h"

#include "platform/files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <vector>

using namespace glyphor;

namespace {

class InstanceChannelTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString socketPath() const { return m_dir.filePath(QStringLiteral("glyphor.socket")); }

    // A second start sending from its own thread while this one runs its
    // events as the running instance does.
    bool sendFromAnotherStart(const QStringList &paths, const ActivationToken &token = {})
    {
        std::atomic<int> result{-1};
        std::thread sender([&] {
            const auto channel = makeLocalSocketChannel(socketPath());
            result = channel->Send({paths, token}) ? 1 : 0;
        });
        QElapsedTimer waited;
        waited.start();
        while (result < 0 && waited.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        sender.join();
        return result == 1;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(InstanceChannelTest, HandsThePathsToTheListeningInstance)
{
    const auto running = makeLocalSocketChannel(socketPath());
    std::vector<HandOver> received;
    ASSERT_TRUE(running->Listen([&](const HandOver &handed) { received.push_back(handed); }));

    const QStringList paths{QStringLiteral("/usr/share/fonts/a b.otf"), QStringLiteral("/tmp/Fonts"),
                            QString::fromUtf8("/home/u/Schrift \xc3\xa4.ttf")};
    const ActivationToken token{"pcmanfm-12-host-glyphor-0_TIME4711", "wl:token 1"};
    ASSERT_TRUE(sendFromAnotherStart(paths, token));
    ASSERT_TRUE(sendFromAnotherStart({}));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].paths, paths);
    EXPECT_EQ(received[0].token, token) << "the running window brings itself forward with it";
    EXPECT_TRUE(received[1].paths.isEmpty()) << "nothing to open: only raise the window";
    EXPECT_TRUE(received[1].token.isEmpty());
}

TEST(HandOverMessage, AMessageWithoutTokensReadsWithEmptyOnes)
{
    // As a start from before the tokens travelled sends it: the paths alone.
    const QByteArray withTokens = EncodeHandOver({{QStringLiteral("/a.ttf")}, {"id_TIME5", "wl"}});
    const QByteArray withEmptyTokens = EncodeHandOver({{QStringLiteral("/a.ttf")}, {}});
    QByteArray pathsOnly = withEmptyTokens.left(withEmptyTokens.size() - 8);
    pathsOnly[3] = char(pathsOnly[3] - 8);
    const std::optional<HandOver> old = DecodeHandOver(pathsOnly);
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->paths, QStringList{QStringLiteral("/a.ttf")});
    EXPECT_TRUE(old->token.isEmpty());
    const std::optional<HandOver> full = DecodeHandOver(withTokens);
    ASSERT_TRUE(full.has_value());
    const ActivationToken expected{"id_TIME5", "wl"};
    EXPECT_EQ(full->token, expected);
}

TEST(ActivationTokenTime, IsTheNumberAfterTime)
{
    struct Case
    {
        QByteArray id;
        std::optional<quint32> time;
    };
    for (const Case &c : {Case{"pcmanfm-1-host-glyphor-0_TIME123456", 123456u}, Case{"x_TIME0", std::nullopt},
                          Case{"no-time", std::nullopt}, Case{"x_TIME12ab", std::nullopt},
                          Case{"a_TIME1_TIME99", 99u}, Case{"", std::nullopt}})
    {
        const ActivationToken token{c.id, {}};
        EXPECT_EQ(token.startupTime(), c.time) << c.id.constData();
    }
}

TEST_F(InstanceChannelTest, ANameThatIsNotUtf8TravelsByItsBytes)
{
    const QByteArray bytes("/tmp/caf\xe9.ttf");
    const std::optional<HandOver> back = DecodeHandOver(EncodeHandOver({{decodeFileName(bytes)}, {}}));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->paths.size(), 1);
    EXPECT_EQ(encodeFileName(back->paths.at(0)), bytes);
}

TEST_F(InstanceChannelTest, ALeftOverSocketOrFileNeverBlocksAStart)
{
    {
        // An instance that ended without removing its socket.
        QLocalServer dead;
        ASSERT_TRUE(dead.listen(socketPath()));
        dead.setSocketOptions(QLocalServer::UserAccessOption);
    }
    QFile leftover(socketPath());
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("left by a crash");
    leftover.close();

    const auto running = makeLocalSocketChannel(socketPath());
    int received = 0;
    ASSERT_TRUE(running->Listen([&](const HandOver &) { ++received; }));
    ASSERT_TRUE(sendFromAnotherStart({QStringLiteral("/a.ttf")}));
    EXPECT_EQ(received, 1);
}

TEST_F(InstanceChannelTest, WithNobodyListeningASendGivesUpWithinSeconds)
{
    QFile leftover(socketPath());
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    const auto channel = makeLocalSocketChannel(socketPath());
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(channel->Send({{QStringLiteral("/a.ttf")}, {}}));
    EXPECT_LT(timer.elapsed(), 8000);
}

TEST_F(InstanceChannelTest, TheSocketGoesWithItsInstance)
{
    {
        const auto running = makeLocalSocketChannel(socketPath());
        ASSERT_TRUE(running->Listen([](const HandOver &) {}));
        EXPECT_TRUE(QFileInfo::exists(socketPath()));
    }
    EXPECT_FALSE(QFileInfo::exists(socketPath()));
}

TEST_F(InstanceChannelTest, DefaultSocketLivesBesideTheLockInTheRuntimeFolder)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    ASSERT_FALSE(runtime.isEmpty());
    const auto running = makeLocalSocketChannel();
    ASSERT_TRUE(running->Listen([](const HandOver &) {}));
    EXPECT_TRUE(QFileInfo::exists(runtime + QStringLiteral("/glyphor.socket")));
}

TEST(HandOverMessage, AnythingButAWholeMessageIsRefused)
{
    const QByteArray good = EncodeHandOver({{QStringLiteral("/a.ttf"), QStringLiteral("/b")}, {"id", "wl"}});
    ASSERT_TRUE(DecodeHandOver(good).has_value());
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    QByteArray hugeCount = good;
    hugeCount[11] = '\x7f'; // the count's lowest byte
    QByteArray pathPastTheEnd = good;
    pathPastTheEnd[15] = '\x40'; // the first path's length
    QByteArray otherMagic = good;
    otherMagic[4] = 'X';
    const Case cases[] = {
        {"empty", QByteArray()},
        {"cut short", good.left(good.size() - 1)},
        {"a byte too many", good + 'x'},
        {"length beyond any message", QByteArray("\x7f\xff\xff\xff", 4) + good.mid(4)},
        {"count beyond the bytes", hugeCount},
        {"path beyond the end", pathPastTheEnd},
        {"not a hand-over", otherMagic},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(DecodeHandOver(c.bytes).has_value()) << c.name;
}

namespace {

// Sets an environment variable (or unsets it: value null) for a scope.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const QByteArray &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_saved(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_saved;
};

} // namespace

TEST_F(InstanceChannelTest, ASocketAmongOtherUsersFilesIsNeitherMadeNorSentTo)
{
    ASSERT_EQ(::geteuid(), 0u) << "making another user's folder needs root";
    // No XDG_RUNTIME_DIR, and the folder Qt falls back to in the temporary
    // folder, which everyone shares, was made first by another user.
    const QString shared = m_dir.filePath(QStringLiteral("tmp"));
    const QByteArray theirs = QFile::encodeName(shared) + "/runtime-" + ::getpwuid(::geteuid())->pw_name;
    ASSERT_EQ(::mkdir(QFile::encodeName(shared).constData(), 01777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    ASSERT_EQ(::mkdir(theirs.constData(), 0700), 0);
    ASSERT_EQ(::chown(theirs.constData(), 65534, gid_t(-1)), 0);
    const ScopedVariable runtime("XDG_RUNTIME_DIR", QByteArray());
    const ScopedVariable temp("TMPDIR", QFile::encodeName(shared));

    {
        const auto running = makeLocalSocketChannel();
        EXPECT_FALSE(running->Listen([](const HandOver &) {}));
        EXPECT_FALSE(QFileInfo::exists(shared + QStringLiteral("/glyphor.socket")));
    }

    // Another user listens in the shared folder.
    QLocalServer other;
    other.setSocketOptions(QLocalServer::WorldAccessOption);
    ASSERT_TRUE(other.listen(shared + QStringLiteral("/glyphor.socket")));
    const auto second = makeLocalSocketChannel();
    EXPECT_FALSE(second->Send({{QStringLiteral("/home/me/private.ttf")}, {}}));
    other.waitForNewConnection(200);
    EXPECT_FALSE(other.hasPendingConnections()) << "the paths went to another user";
}

TEST_F(InstanceChannelTest, TheListenerOutlivesRunningOutOfDescriptors)
{
    const auto running = makeLocalSocketChannel(socketPath());
    int received = 0;
    ASSERT_TRUE(running->Listen([&](const HandOver &) { ++received; }));
    // A hand-over and a check of the listener while descriptors are left:
    // UBSan needs descriptors of its own the first time it checks a type.
    ASSERT_TRUE(sendFromAnotherStart({QStringLiteral("/before.ttf")}));
    QTest::qWait(1200);

    int done[2];
    ASSERT_EQ(::pipe2(done, O_CLOEXEC), 0);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    int openNow = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++openNow;
    // This instance can open only a few more descriptors than it has open.
    rlimit low = saved;
    low.rlim_cur = rlim_t(openNow + 16);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    const struct Restore
    {
        rlimit limit;
        ~Restore() { ::setrlimit(RLIMIT_NOFILE, &limit); }
    } restore{saved};

    const QByteArray path = QFile::encodeName(socketPath());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Clients that connect and send nothing, more than the listener
        // has descriptors for.
        ::setrlimit(RLIMIT_NOFILE, &saved);
        // Its copy of the listening socket would keep a closed listener
        // alive for the clients.
        const int report = ::dup2(done[1], 3);
        ::close_range(4, ~0U, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        std::vector<int> clients;
        for (int i = 0; i < 100; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
                break;
            clients.push_back(fd);
        }
        // Reports once the listener has let every one of them go.
        for (const int fd : clients) {
            char byte = 0;
            while (::read(fd, &byte, 1) > 0) {
            }
        }
        (void)!::write(report, "d", 1);
        ::_exit(0);
    }
    ::close(done[1]);
    bool dropped = false;
    QElapsedTimer waited;
    waited.start();
    while (!dropped && waited.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        pollfd ready{done[0], POLLIN, 0};
        dropped = ::poll(&ready, 1, 0) == 1;
    }
    if (!dropped)
        ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(done[0]);
    EXPECT_TRUE(dropped) << "idle clients are kept for good";

    // A later start still hands its paths over.
    EXPECT_TRUE(sendFromAnotherStart({QStringLiteral("/a.ttf")}));
    EXPECT_EQ(received, 2);
}

// The second start is told its paths were taken before the running instance
// acts on them: what they raise (a message box, a long load) must not keep
// the other start waiting.
TEST_F(InstanceChannelTest, TheSenderHasItsAnswerBeforeThePathsAreActedOn)
{
    const auto running = makeLocalSocketChannel(socketPath());
    QLocalSocket client;
    int received = 0;
    bool answered = false;
    ASSERT_TRUE(running->Listen([&](const HandOver &handed) {
        ++received;
        EXPECT_EQ(handed.paths, QStringList{QStringLiteral("/a.ttf")});
        // The answer is on its way to the sender already.
        if (client.bytesAvailable() < 1)
            client.waitForReadyRead(1000);
        char answer = 0;
        answered = client.read(&answer, 1) == 1 && answer == '\1';
    }));

    client.connectToServer(socketPath());
    ASSERT_TRUE(client.waitForConnected(2000));
    client.write(EncodeHandOver({{QStringLiteral("/a.ttf")}, {}}));
    ASSERT_TRUE(client.waitForBytesWritten(2000));
    QElapsedTimer waited;
    waited.start();
    while (received == 0 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(received, 1);
    EXPECT_TRUE(answered) << "the paths were acted on before the sender was told they were taken";
}

// A message longer than any hand-over is refused as soon as its length is
// read: the running instance does not gather it, and listens on.
TEST_F(InstanceChannelTest, AMessageBeyondTheLongestHandOverIsDroppedAtOnce)
{
    const auto running = makeLocalSocketChannel(socketPath());
    std::vector<HandOver> received;
    ASSERT_TRUE(running->Listen([&](const HandOver &handed) { received.push_back(handed); }));
    const auto runEventsUntil = [](const std::function<bool()> &done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };

    // A client whose message is not complete yet: kept until it falls idle.
    QLocalSocket slow;
    slow.connectToServer(socketPath());
    ASSERT_TRUE(slow.waitForConnected(2000));
    const QByteArray partial = EncodeHandOver({{QStringLiteral("/slow.ttf")}, {}});
    slow.write(partial.left(6));
    ASSERT_TRUE(slow.waitForBytesWritten(2000));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    // The start of a well-formed message longer than any command line
    // carries: its length alone tells it is no hand-over.
    const HandOver huge{{QString(17 * 1024 * 1024, u'a')}, {}};
    QLocalSocket greedy;
    greedy.connectToServer(socketPath());
    ASSERT_TRUE(greedy.waitForConnected(2000));
    greedy.write(EncodeHandOver(huge).left(64 * 1024));
    runEventsUntil([&] { return greedy.state() == QLocalSocket::UnconnectedState; });

    EXPECT_EQ(greedy.state(), QLocalSocket::UnconnectedState) << "the long message was not refused";
    EXPECT_EQ(slow.state(), QLocalSocket::ConnectedState)
        << "the long message was kept until it fell idle, not refused by its length";
    EXPECT_TRUE(received.empty());

    // The next start still hands its paths over.
    slow.abort();
    ASSERT_TRUE(sendFromAnotherStart({QStringLiteral("/next.ttf")}));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].paths, QStringList{QStringLiteral("/next.ttf")});
}
