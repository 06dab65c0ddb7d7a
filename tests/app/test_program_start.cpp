// The program itself started as a desktop starts it: a second start while
// another instance runs, and a first start under a real X server with the
// launcher's start-up notification.
#include "platform/activation_token.h"
#include "platform/instance_channel.h"
#include "platform/instance_lock.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

using namespace glyphor;
using namespace glyphor::test;

namespace {

// A fontconfig configuration that fontconfig complains about on its first
// use: any start that does font work says so on its error output.
QString brokenFontconfigFile(const QTemporaryDir &dir)
{
    return writeFixture(dir.path(), QStringLiteral("fonts.conf"), "<fontconfig><dir>");
}

QProcessEnvironment environmentWith(const std::map<QString, QString> &values)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : values)
        env.insert(name, value);
    return env;
}

bool waitForEnd(QProcess &process, int ms)
{
    return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, ms);
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(5000);
}

} // namespace

// A second start hands its files and the desktop's token to the running
// instance before it touches any font service: not Qt's font database, not
// the program's font system or font information, not fontconfig.
TEST(SecondStart, HandsOverBeforeAnyFontWork)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fontconfig = brokenFontconfigFile(dir);
    const QProcessEnvironment env = environmentWith({{QStringLiteral("FONTCONFIG_FILE"), fontconfig},
                                                     {QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("launcher-7_TIME4242")},
                                                     {QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("wayland-token")}});
    {
        // The same program as the only instance does read the configuration:
        // the test would see font work.
        QProcess only;
        only.setProcessEnvironment(env);
        only.start(QStringLiteral(GLYPHOR_PROGRAM), {});
        QByteArray errors;
        const bool complained = QTest::qWaitFor(
            [&] {
                errors += only.readAllStandardError();
                return errors.contains("Fontconfig") || only.state() == QProcess::NotRunning;
            },
            30000);
        stop(only);
        ASSERT_TRUE(complained && errors.contains("Fontconfig")) << errors.toStdString();
    }

    // This test is the running instance.
    InstanceLock running;
    ASSERT_TRUE(running.TryAcquire());
    const auto channel = makeLocalSocketChannel();
    std::vector<HandOver> received;
    ASSERT_TRUE(channel->Listen([&](const HandOver &handed) { received.push_back(handed); }));

    QProcess second;
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(dir.path());
    second.start(QStringLiteral(GLYPHOR_PROGRAM), {QStringLiteral("a.ttf"), QStringLiteral("/srv/fonts/")});
    ASSERT_TRUE(waitForEnd(second, 20000));
    const QByteArray errors = second.readAllStandardError();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(errors.contains("Fontconfig")) << "font work before the hand-over: " << errors.toStdString();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].paths, (QStringList{dir.filePath(QStringLiteral("a.ttf")), QStringLiteral("/srv/fonts")}));
    const ActivationToken token{"launcher-7_TIME4242", "wayland-token"};
    EXPECT_EQ(received[0].token, token);
}

// A second start whose running instance takes nothing says so instead of
// ending silently: on its error output, and in a message box it waits on.
TEST(SecondStart, SaysSoWhenTheRunningInstanceDoesNotTakeTheHandOver)
{
    // This test holds the lock but does not listen, as an instance that has
    // stopped answering.
    InstanceLock running;
    ASSERT_TRUE(running.TryAcquire());
    QProcess second;
    second.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    second.start(QStringLiteral(GLYPHOR_PROGRAM), {QStringLiteral("/srv/fonts/a.ttf")});
    QByteArray errors;
    const bool told = QTest::qWaitFor(
        [&] {
            errors += second.readAllStandardError();
            return errors.contains("did not answer") || second.state() == QProcess::NotRunning;
        },
        30000);
    errors += second.readAllStandardError();
    EXPECT_TRUE(told && errors.contains("Glyphor is already running but did not answer")) << errors.toStdString();
    // The message box keeps the start until it is answered.
    QTest::qWait(300);
    EXPECT_EQ(second.state(), QProcess::Running) << "no message box was shown";
    stop(second);
}

// "--help", "--version" and a mistaken option are answered without a
// display and without asking the running instance; a file named like an
// option opens after "--".
TEST(CommandLine, AnswersOptionsWithoutADisplayAndOpensOptionLikePathsAfterTheEnd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // This test is the running instance.
    InstanceLock running;
    ASSERT_TRUE(running.TryAcquire());
    const auto channel = makeLocalSocketChannel();
    std::vector<HandOver> received;
    ASSERT_TRUE(channel->Listen([&](const HandOver &handed) { received.push_back(handed); }));

    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        noDisplay.remove(QString::fromLatin1(name));
    struct Ended
    {
        int status = -1;
        QByteArray output, errors;
    };
    const auto runWith = [&](const QStringList &arguments) {
        QProcess process;
        process.setProcessEnvironment(noDisplay);
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(GLYPHOR_PROGRAM), arguments);
        // The events let the channel take a hand-over, which must not come.
        const bool ended = waitForEnd(process, 20000);
        stop(process);
        Ended result;
        if (ended && process.exitStatus() == QProcess::NormalExit)
            result.status = process.exitCode();
        result.output = process.readAllStandardOutput();
        result.errors = process.readAllStandardError();
        return result;
    };

    const Ended help = runWith({QStringLiteral("a.ttf"), QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0) << help.errors.toStdString();
    for (const char *part : {"Usage: glyphor", "FILE", "FOLDER", "--version", "/verfont", "/dispfont"})
        EXPECT_TRUE(help.output.contains(part)) << part << " in " << help.output.toStdString();
    EXPECT_TRUE(help.errors.isEmpty()) << help.errors.toStdString();

    const Ended version = runWith({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0) << version.errors.toStdString();
    EXPECT_EQ(version.output, "Glyphor 3.10\n");

    const Ended bogus = runWith({QStringLiteral("--bogus"), QStringLiteral("a.ttf")});
    EXPECT_EQ(bogus.status, 2);
    EXPECT_TRUE(bogus.output.isEmpty()) << bogus.output.toStdString();
    EXPECT_TRUE(bogus.errors.startsWith("glyphor: unknown option '--bogus'\n")) << bogus.errors.toStdString();
    EXPECT_TRUE(bogus.errors.contains("Usage: glyphor")) << bogus.errors.toStdString();
    EXPECT_TRUE(received.empty()) << "an option reached the running instance";

    // A second start with a display hands the option-like name over as a file.
    QProcess second;
    second.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    second.setWorkingDirectory(dir.path());
    second.start(QStringLiteral(GLYPHOR_PROGRAM), {QStringLiteral("--"), QStringLiteral("--file.ttf")});
    ASSERT_TRUE(waitForEnd(second, 20000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].paths, QStringList{dir.filePath(QStringLiteral("--file.ttf"))});
}

namespace {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};

// An X server of the test's own (Xvfb), and a client on it that watches the
// root window as a launcher and a window manager do.
class XServer
{
public:
    XServer()
    {
        for (int display = 90 + int(QCoreApplication::applicationPid() % 400); display < 999; ++display) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
                continue;
            m_name = QStringLiteral(":%1").arg(display);
            m_server.start(QStringLiteral("Xvfb"), {m_name, QStringLiteral("-screen"), QStringLiteral("0"),
                                                    QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                                    QStringLiteral("tcp")});
            if (!m_server.waitForStarted(5000))
                return;
            const bool up = QTest::qWaitFor(
                [&] {
                    if (m_server.state() == QProcess::NotRunning)
                        return true;
                    m_connection = xcb_connect(m_name.toLatin1().constData(), nullptr);
                    if (!xcb_connection_has_error(m_connection))
                        return true;
                    xcb_disconnect(m_connection);
                    m_connection = nullptr;
                    return false;
                },
                10000);
            if (up && m_connection)
                break;
            stop(m_server);
        }
        if (!m_connection)
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }

    ~XServer()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        stop(m_server);
    }

    bool running() const { return m_connection != nullptr; }
    QString name() const { return m_name; }

    xcb_atom_t atom(const char *name) const
    {
        const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QByteArray property(xcb_window_t window, const char *name) const
    {
        const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr));
        if (!reply)
            return {};
        return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    // Asks a window to close, as a window manager's close button does.
    void askToClose(xcb_window_t window) const
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
        xcb_flush(m_connection);
    }

    // What the root window saw, in order.
    struct Seen
    {
        std::vector<xcb_window_t> mapped;
        // Each start-up notification message with the windows mapped by then.
        std::vector<std::pair<QByteArray, std::vector<xcb_window_t>>> startupMessages;
        // _NET_ACTIVE_WINDOW requests: window and time.
        std::vector<std::pair<xcb_window_t, quint32>> activations;
    };

    // Reads events until done says enough, for ms at most.
    bool watch(Seen &seen, const std::function<bool(const Seen &)> &done, int ms)
    {
        const xcb_atom_t begin = atom("_NET_STARTUP_INFO_BEGIN");
        const xcb_atom_t more = atom("_NET_STARTUP_INFO");
        const xcb_atom_t activate = atom("_NET_ACTIVE_WINDOW");
        return QTest::qWaitFor(
            [&] {
                while (xcb_generic_event_t *raw = xcb_poll_for_event(m_connection)) {
                    const std::unique_ptr<xcb_generic_event_t, FreeReply> event(raw);
                    const auto type = event->response_type & 0x7f;
                    if (type == XCB_MAP_NOTIFY) {
                        seen.mapped.push_back(reinterpret_cast<xcb_map_notify_event_t *>(raw)->window);
                    } else if (type == XCB_CLIENT_MESSAGE) {
                        const auto *message = reinterpret_cast<xcb_client_message_event_t *>(raw);
                        if (message->type == begin)
                            m_pending.clear();
                        if (message->type == begin || message->type == more) {
                            m_pending.append(reinterpret_cast<const char *>(message->data.data8), 20);
                            const qsizetype end = m_pending.indexOf('\0');
                            if (end >= 0) {
                                seen.startupMessages.emplace_back(m_pending.left(end), seen.mapped);
                                m_pending.clear();
                            }
                        } else if (message->type == activate) {
                            seen.activations.emplace_back(message->window, message->data.data32[1]);
                        }
                    }
                }
                return done(seen);
            },
            ms);
    }

private:
    QString m_name;
    QProcess m_server;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    QByteArray m_pending;
};

// The id a start-up notification message names, quoted or not.
QByteArray messageId(const QByteArray &message)
{
    const qsizetype at = message.indexOf("ID=");
    if (at < 0)
        return {};
    QByteArray value = message.mid(at + 3);
    if (value.startsWith('"')) {
        QByteArray plain;
        for (qsizetype i = 1; i < value.size() && value[i] != '"'; ++i) {
            if (value[i] == '\\' && i + 1 < value.size())
                ++i;
            plain.append(value[i]);
        }
        return plain;
    }
    return value.left(value.indexOf(' ') < 0 ? value.size() : value.indexOf(' '));
}

} // namespace

// Started by a launcher (a file manager's double-click), the program's main
// window is the one that carries the launcher's start-up id and is mapped
// before the notification is completed; the splash does not take it. A
// second start's id reaches the running window, which completes that
// notification too and asks to be activated with the launcher's time.
TEST(StartupNotification, BelongsToTheMainWindowAndToTheWindowAHandOverRaises)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "needs Xvfb (package xvfb)";
    XServer x;
    ASSERT_TRUE(x.running());
    const QProcessEnvironment env = environmentWith({{QStringLiteral("DISPLAY"), x.name()},
                                                     {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                                                     {QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("launcher-1_TIME100")}});
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(GLYPHOR_PROGRAM), {});
    XServer::Seen seen;
    const bool completed = x.watch(seen, [](const XServer::Seen &s) { return !s.startupMessages.empty(); }, 60000);
    const auto finish = qScopeGuard([&] { stop(first); });
    ASSERT_TRUE(completed) << "the start-up notification was never completed";
    EXPECT_EQ(messageId(seen.startupMessages[0].first), QByteArray("launcher-1_TIME100"));
    EXPECT_TRUE(seen.startupMessages[0].first.startsWith("remove:"));
    xcb_window_t main = XCB_WINDOW_NONE;
    for (const xcb_window_t window : seen.startupMessages[0].second) {
        if (x.property(window, "_NET_STARTUP_ID") == "launcher-1_TIME100")
            main = window;
    }
    ASSERT_NE(main, xcb_window_t(XCB_WINDOW_NONE))
        << "no window mapped before the notification was completed carries its id";
    EXPECT_EQ(x.property(main, "WM_NAME"), QByteArray("Glyphor"));

    QProcess second;
    QProcessEnvironment secondEnv = env;
    secondEnv.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("launcher-2_TIME200"));
    second.setProcessEnvironment(secondEnv);
    second.start(QStringLiteral(GLYPHOR_PROGRAM), {});
    ASSERT_TRUE(waitForEnd(second, 20000));
    EXPECT_EQ(second.exitCode(), 0);
    const bool raised = x.watch(
        seen,
        [](const XServer::Seen &s) {
            return s.startupMessages.size() >= 2
                   && std::any_of(s.activations.cbegin(), s.activations.cend(),
                                  [](const auto &a) { return a.second == 200; });
        },
        20000);
    ASSERT_TRUE(raised) << seen.startupMessages.size() << " start-up messages, " << seen.activations.size()
                        << " activations";
    EXPECT_EQ(messageId(seen.startupMessages[1].first), QByteArray("launcher-2_TIME200"));
    const auto withTime = std::find_if(seen.activations.cbegin(), seen.activations.cend(),
                                       [](const auto &a) { return a.second == 200; });
    EXPECT_EQ(withTime->first, main);
}

// Closed as a user closes it, on a real display and without a session bus
// (libdbus then starts one of its own through the X server), the program
// ends with 0 and says nothing: in the sanitizer build nothing that only
// the libraries keep is reported as a leak of the program.
TEST(ProgramExit, EndsCleanlyOnARealDisplayWithoutASessionBus)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "needs Xvfb (package xvfb)";
    XServer x;
    ASSERT_TRUE(x.running());
    QProcessEnvironment env = environmentWith({{QStringLiteral("DISPLAY"), x.name()},
                                               {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}});
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // The program's own suppressions only, not the tests'.
    env.remove(QStringLiteral("LSAN_OPTIONS"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(GLYPHOR_PROGRAM), {});
    const auto finish = qScopeGuard([&] { stop(program); });
    XServer::Seen seen;
    xcb_window_t main = XCB_WINDOW_NONE;
    const bool shown = x.watch(
        seen,
        [&](const XServer::Seen &s) {
            for (const xcb_window_t window : s.mapped)
                if (x.property(window, "WM_NAME") == "Glyphor")
                    main = window;
            return main != XCB_WINDOW_NONE;
        },
        60000);
    ASSERT_TRUE(shown) << "the main window was never mapped";
    // Time for the program's bus connection to be made.
    QTest::qWait(2000);
    x.askToClose(main);
    ASSERT_TRUE(waitForEnd(program, 60000));
    const QByteArray errors = program.readAllStandardError();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains("LeakSanitizer")) << errors.toStdString();
}
