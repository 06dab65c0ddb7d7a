/*
 * Tests of OpenURLInBrowser and SetDefaultBrowser, the code that picks a browser program and
 * passes it one address. BrowserTest runs the real process launcher inside a temporary root whose
 * PATH and desktop folders hold only what each test puts there. RecordingBrowser programs report
 * the arguments they got, FakeDialogs records every message and file request, and busyCalls
 * records each busy flag the opening reports. BrowserChoiceTest uses FakeProcessLauncher instead,
 * so nothing touches the disk or starts a process.
 */
#include "base/globals.h"
#include "fake_dialogs.h"
#include "fake_process_launcher.h"
#include "platform/process_launcher.h"
#include "recording_browser.h"
#include "test_environment.h"
#include "test_helpers.h"
#include "web/browser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace glyphor;
using test::RecordingBrowser;

namespace {

// Returns "<missing>" for an unreadable file, so a missing file fails a comparison with a readable
// value instead of matching empty content.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Opening addresses with the real program launcher: an AppDir of the
// test's own and desktop folders that name no browser unless a test says so.
class BrowserTest : public ::testing::Test
{
protected:
    // AppDir keeps its trailing slash because file names such as "temp.htm" are appended to it
    // directly. Both the user and system XDG variables point into the root, so the desktop default
    // lookup sees only fixtures written by makeDesktopDefault.
    BrowserTest()
    {
        QDir(m_root.path()).mkpath("app");
        QDir(m_root.path()).mkpath("bin");
        QDir(m_root.path()).mkpath("config");
        QDir(m_root.path()).mkpath("data/applications");
        globals.AppDir = m_root.path() + "/app/";
        env.set("XDG_CONFIG_HOME", path("config"));
        env.set("XDG_CONFIG_DIRS", path("config"));
        env.set("XDG_DATA_HOME", path("data"));
        env.set("XDG_DATA_DIRS", path("data"));
        // Only the test's programs: the machine's own browsers stay out.
        env.set("PATH", path("bin"));
    }

    QString path(const QString &relative) const { return m_root.path() + '/' + relative; }

    // The desktop's default text/html program becomes program.
    void makeDesktopDefault(const QString &program)
    {
        // Exec quotes the program because fixture paths such as "my browsers" contain spaces; %u
        // is where the desktop entry puts the address.
        test::writeFixture(path("data/applications"), "test-web.desktop",
                           "[Desktop Entry]\nType=Application\nName=Web\nExec=\""
                               + program.toUtf8() + "\" %u\n");
        // Maps text/html to the entry above; without this file the desktop has no default browser.
        test::writeFixture(path("config"), "mimeapps.list",
                           "[Default Applications]\ntext/html=test-web.desktop\n");
    }

    // The busy callback appends each flag, so tests can check that the first call is true and the
    // last is false. The lambda captures this, so a context must not outlive the fixture.
    BrowserContext context()
    {
        return {globals, dialogs, *launcher, [this](bool busy) { busyCalls.push_back(busy); }};
    }

    // Only messages with the "Please Note" title, which is how the code under test reports
    // failures.
    std::vector<test::FakeDialogs::Shown> pleaseNotes() const
    {
        return dialogs.messages("Please Note");
    }

    // Declared first so it is destroyed last: the variables stay pointed at the test folders until
    // the launcher and the root folder are gone.
    test::ScopedEnvironment env;
    QTemporaryDir m_root;
    Globals globals;
    test::FakeDialogs dialogs;
    std::unique_ptr<ProcessLauncher> launcher = makeProcessLauncher();
    std::vector<bool> busyCalls;
};

} // namespace

// Each address carries quotes, $(), backticks or ';'. If any reached a shell, the touch would
// create owned. Each must instead arrive as exactly one argument, byte for byte, and the empty
// address counts too.
TEST_F(BrowserTest, EveryAddressReachesTheBrowserAsItsOneArgumentAndRunsNothing)
{
    RecordingBrowser browser(path("my browsers"), "web browser");
    globals.InternetBrowser = browser.path();
    const QString owned = path("owned");
    const QStringList addresses = {
        "http://x/\"; rm -rf ~; \"",
        "$(touch " + owned + ")",
        "`touch " + owned + "`",
        "http://example.com/a b?c=1&d=2; touch " + owned,
        "http://example.com/\"quoted\" 'single' \\back",
        "file:///etc/passwd",
        "/a/bare/path",
        "ftp://files.example.com/pub/",
        "mailto:someone@example.com",
        "http://example.com/\u00fcber/\u65e5\u672c",
        "",
    };
    for (const QString &address : addresses) {
        OpenURLInBrowser(context(), address);
        // An empty optional means the browser never reported; ASSERT stops the loop so the later
        // addresses are not blamed.
        const std::optional<QStringList> received = browser.waitForArguments();
        ASSERT_TRUE(received) << address.toStdString();
        EXPECT_EQ(*received, QStringList{address});
    }
    EXPECT_FALSE(QFileInfo::exists(owned));
    EXPECT_TRUE(pleaseNotes().empty());
    EXPECT_EQ(globals.InternetBrowser, browser.path());
    EXPECT_EQ(busyCalls.front(), true);
    EXPECT_EQ(busyCalls.back(), false);
}

// With no saved browser, the system is asked through a probe file written in AppDir. The test
// expects it to hold one quoted line ending in CRLF.
TEST_F(BrowserTest, FirstOpeningAsksTheSystemThroughTheProbeFileAndRemembersTheAnswer)
{
    RecordingBrowser browser(path("opt"), "system browser");
    makeDesktopDefault(browser.path());

    OpenURLInBrowser(context(), "http://example.com/");

    EXPECT_EQ(fileBytes(globals.AppDir + "temp.htm"), QByteArray("\"Brackwell Software\"\r\n"));
    EXPECT_EQ(globals.InternetBrowser, browser.path());
    EXPECT_EQ(browser.waitForArguments(), QStringList{"http://example.com/"});
    EXPECT_TRUE(dialogs.shown.empty());

    // The probe is made only when missing: a changed one stays as it is.
    test::writeFixture(globals.AppDir, "temp.htm", "kept");
    // Clearing the saved browser forces a second system query, which must reuse the edited probe
    // rather than rewrite it.
    globals.InternetBrowser.clear();
    OpenURLInBrowser(context(), "http://example.org/");
    EXPECT_EQ(fileBytes(globals.AppDir + "temp.htm"), QByteArray("kept"));
    EXPECT_EQ(browser.waitForArguments(), QStringList{"http://example.org/"});
}

TEST_F(BrowserTest, FallsBackToTheDebianBrowserCommandsOnPath)
{
    // No desktop default exists here, so only the PATH lookup of this command name can find the
    // browser.
    RecordingBrowser browser(path("bin"), "sensible-browser");
    OpenURLInBrowser(context(), "http://example.com/");
    EXPECT_EQ(globals.InternetBrowser, browser.path());
    EXPECT_EQ(browser.waitForArguments(), QStringList{"http://example.com/"});
}

// No desktop default and nothing on PATH: the user is offered a file chooser. With no answer
// queued, FakeDialogs treats the request as cancelled.
TEST_F(BrowserTest, NoBrowserAnywhereLetsTheUserChooseOneOrCancel)
{
    RecordingBrowser chosen(path("elsewhere"), "chosen browser");

    // Cancelling starts nothing and says nothing.
    OpenURLInBrowser(context(), "http://example.com/");
    ASSERT_EQ(dialogs.openFileRequests.size(), 1u);
    EXPECT_EQ(dialogs.openFileRequests[0].filter, "Internet Browsers |*.exe");
    EXPECT_EQ(dialogs.openFileRequests[0].initialFile, QString());
    EXPECT_EQ(dialogs.openFileRequests[0].initialFolder, QStringLiteral("/usr/bin"))
        << "the programs' folder, not the working folder";
    EXPECT_EQ(globals.InternetBrowser, QString());
    EXPECT_TRUE(pleaseNotes().empty());
    EXPECT_TRUE(chosen.notStarted());

    // A chosen program is started at once and kept.
    dialogs.openFileAnswers.push_back(chosen.path());
    OpenURLInBrowser(context(), "http://example.com/second");
    EXPECT_EQ(globals.InternetBrowser, chosen.path());
    EXPECT_EQ(chosen.waitForArguments(), QStringList{"http://example.com/second"});
    EXPECT_EQ(busyCalls.back(), false);
}

// A saved path that does not exist gives "File not found" and is not cleared. So the second call
// fails the same way and opens no chooser.
TEST_F(BrowserTest, ABrowserThatIsGoneIsReportedAndKept)
{
    globals.InternetBrowser = path("removed/browser");
    OpenURLInBrowser(context(), "http://example.com/");
    ASSERT_EQ(pleaseNotes().size(), 1u);
    EXPECT_EQ(pleaseNotes()[0].prompt, "File not found");
    EXPECT_EQ(globals.InternetBrowser, path("removed/browser"));
    EXPECT_EQ(busyCalls.back(), false);

    // The same failure repeats until another browser is chosen.
    OpenURLInBrowser(context(), "http://example.com/");
    EXPECT_EQ(pleaseNotes().size(), 2u);
    EXPECT_TRUE(dialogs.openFileRequests.empty());
}

// The script writes to stderr and exits with 3. The test expects no message, so an exit after a
// successful start is not treated as a failed opening.
TEST_F(BrowserTest, ABrowserThatFailsAtOnceIsNotWaitedFor)
{
    RecordingBrowser browser(path("bin"), "failing", "echo 'cannot open display' >&2\nexit 3\n");
    globals.InternetBrowser = browser.path();
    OpenURLInBrowser(context(), "http://example.com/");
    EXPECT_EQ(browser.waitForArguments(), QStringList{"http://example.com/"});
    EXPECT_TRUE(dialogs.shown.empty());
}

// A regular file stands where AppDir's folder should be, so the probe cannot be written. The test
// expects that failure to be reported even though x-www-browser is on PATH, and nothing to be
// started or saved.
TEST_F(BrowserTest, AnAppDirThatCannotHoldTheProbeIsReported)
{
    RecordingBrowser browser(path("bin"), "x-www-browser");
    // A file where the folder should be fails for every user, root included.
    test::writeFixture(m_root.path(), "not-a-folder", "x");
    globals.AppDir = path("not-a-folder/");
    OpenURLInBrowser(context(), "http://example.com/");
    EXPECT_EQ(pleaseNotes().size(), 1u);
    EXPECT_EQ(globals.InternetBrowser, QString());
    EXPECT_TRUE(browser.notStarted());
    EXPECT_EQ(busyCalls.back(), false);
}

// Linux passes at most 128 KiB in one argument; the start then fails with
// E2BIG, and the message names the address, not a missing file.
TEST_F(BrowserTest, AnAddressTooLongToPassToTheBrowserIsNamedAsTheCause)
{
    RecordingBrowser browser(path("bin"), "browser");
    globals.InternetBrowser = browser.path();
    // 200 * 1024 = 204800 characters plus the prefix, well above the 131072-byte single-argument
    // limit, so the start itself fails.
    const QString address = "http://example.com/?q=" + QString(200 * 1024, u'a');
    OpenURLInBrowser(context(), address);
    ASSERT_EQ(pleaseNotes().size(), 1u);
    const QString prompt = pleaseNotes()[0].prompt;
    EXPECT_TRUE(prompt.contains("This address is too long to pass to the browser")) << prompt.toStdString();
    EXPECT_FALSE(prompt.contains("File not found")) << prompt.toStdString();
    EXPECT_EQ(globals.InternetBrowser, browser.path());
    EXPECT_TRUE(browser.notStarted());
    EXPECT_EQ(busyCalls.back(), false);
}

TEST_F(BrowserTest, AnAddressTheBrowserWouldTakeForAnOptionIsNotPassed)
{
    RecordingBrowser browser(path("bin"), "browser");
    globals.InternetBrowser = browser.path();
    // An address starting with "-" could be read as a browser option, so the test expects a note
    // and no start.
    OpenURLInBrowser(context(), "--utility-cmd-prefix=touch " + path("owned"));
    ASSERT_EQ(pleaseNotes().size(), 1u);
    EXPECT_TRUE(pleaseNotes()[0].prompt.contains("begins with \"-\""));
    EXPECT_TRUE(browser.notStarted());
    EXPECT_EQ(busyCalls.back(), false);
}

TEST(BrowserChoiceTest, ASavedBrowserIsUsedWithoutAskingTheSystem)
{
    Globals globals;
    globals.AppDir = "/nonexistent-glyphor-app/";
    globals.InternetBrowser = "/opt/saved browser/run";
    test::FakeDialogs dialogs;
    test::FakeProcessLauncher processes;
    // Listing the saved path in programs makes it exist for the fake launcher. The empty
    // findExecutableAsked then proves the system default was never consulted, although one is set.
    processes.programs.insert(globals.InternetBrowser);
    processes.defaultBrowser = "/usr/bin/other";
    OpenURLInBrowser({globals, dialogs, processes}, "http://example.com/");
    EXPECT_TRUE(processes.findExecutableAsked.isEmpty());
    ASSERT_EQ(processes.started.size(), 1u);
    EXPECT_EQ(processes.started[0].program, "/opt/saved browser/run");
    EXPECT_EQ(processes.started[0].arguments, QStringList{"http://example.com/"});
}

// SetDefaultBrowser offers the current browser as the initial file. The second call has no queued
// answer, so it is a cancel, and the test expects that to clear the saved browser without a
// message.
TEST(BrowserChoiceTest, SetDefaultBrowserOffersTheCurrentOneAndCancellingForgetsIt)
{
    Globals globals;
    test::FakeDialogs dialogs;
    test::FakeProcessLauncher processes;
    globals.InternetBrowser = "/usr/bin/firefox";
    dialogs.openFileAnswers.push_back(QString("/opt/web/browser"));
    SetDefaultBrowser({globals, dialogs, processes});
    EXPECT_EQ(dialogs.openFileRequests.at(0).initialFile, "/usr/bin/firefox");
    EXPECT_EQ(globals.InternetBrowser, "/opt/web/browser");

    SetDefaultBrowser({globals, dialogs, processes});
    EXPECT_EQ(dialogs.openFileRequests.at(1).initialFile, "/opt/web/browser");
    EXPECT_EQ(globals.InternetBrowser, QString());
    EXPECT_TRUE(dialogs.messages("Please Note").empty());

    // With none chosen the next opening asks the system again.
    processes.defaultBrowser = "/usr/bin/sensible-browser";
    processes.programs.insert("/usr/bin/sensible-browser");
    QTemporaryDir appDir;
    globals.AppDir = appDir.path() + "/";
    OpenURLInBrowser({globals, dialogs, processes}, "http://example.com/");
    EXPECT_EQ(processes.findExecutableAsked, QStringList{appDir.path() + "/temp.htm"});
    EXPECT_EQ(globals.InternetBrowser, "/usr/bin/sensible-browser");
}
