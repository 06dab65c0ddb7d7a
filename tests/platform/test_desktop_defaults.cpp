/*
 * Tests how the process launcher finds a web browser through freedesktop default-application
 * lists, plus the helpers that parse Exec lines and mimeapps lists. DesktopFolders builds a
 * temporary tree of XDG config, data and PATH folders and points the environment at it. Each
 * BrowserCase fills that tree and names the program FindExecutable must return for an .htm probe,
 * relative to the tree's root, or none. Together the cases pin the lookup order: desktop-specific
 * lists before plain ones, user lists before system ones, unusable or hidden entries skipped, then
 * x-www-browser, sensible-browser and xdg-open.
 */
#include "platform/desktop_defaults.h"
#include "platform/process_launcher.h"
#include "test_environment.h"
#include "test_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace glyphor;

namespace {

// Desktop folders of the test's own: user and system configuration and data
// folders, a PATH of one folder, and "Test" as the current desktop.
class DesktopFolders
{
public:
    // Desktop names "Test" and "Other" come from XDG_CURRENT_DESKTOP. The expected list names
    // below use them lower-cased, as in test-mimeapps.list.
    DesktopFolders()
    {
        for (const char *sub : {"config", "configdirs", "data/applications",
                                "datadirs/applications", "bin"})
            QDir(root()).mkpath(QString::fromLatin1(sub));
        env.set("XDG_CONFIG_HOME", path("config"));
        env.set("XDG_CONFIG_DIRS", path("configdirs"));
        env.set("XDG_DATA_HOME", path("data"));
        env.set("XDG_DATA_DIRS", path("datadirs"));
        env.set("PATH", path("bin"));
        env.set("XDG_CURRENT_DESKTOP", QStringLiteral("Test:Other"));
    }

    QString root() const { return m_dir.path(); }
    // Joins with '/'; for example path("bin") is root + "/bin".
    QString path(const QString &relative) const { return root() + u'/' + relative; }

    // An executable file at relative (folders made as needed); its full path.
    QString program(const QString &relative)
    {
        const QString full = path(relative);
        // section(u'/', 0, -2) drops the last component, e.g. ".../opt/my browser/run it" gives
        // ".../opt/my browser".
        QDir().mkpath(full.section(u'/', 0, -2));
        write(relative, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(full, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                        | QFileDevice::ExeOwner);
        return full;
    }

    // Minimal application entry; extra lines such as "Hidden=true\n" follow the Exec line.
    void entry(const QString &relative, const QString &exec, const QByteArray &extra = {})
    {
        write(relative, "[Desktop Entry]\nType=Application\nName=Web\nExec=" + exec.toUtf8()
                            + "\n" + extra);
    }

    void write(const QString &relative, const QByteArray &bytes)
    {
        const QString full = path(relative);
        QDir().mkpath(full.section(u'/', 0, -2));
        QFile file(full);
        // A failed open fails the test and returns before writing.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    test::ScopedEnvironment env;

private:
    QTemporaryDir m_dir;
};

struct BrowserCase
{
    const char *name;
    std::function<void(DesktopFolders &)> arrange;
    // An empty expectation becomes a null QString, meaning no browser was found.
    QString expected; // relative to the test's root; "" for none
};

class FindExecutableTest : public ::testing::TestWithParam<BrowserCase>
{
};

// Cases append the desktop ids, with ';' between several ids.
const QByteArray HtmlDefault = "[Default Applications]\ntext/html=";

} // namespace

TEST_P(FindExecutableTest, FindsTheBrowserForTheProbeFile)
{
    DesktopFolders desktop;
    GetParam().arrange(desktop);
    const QString expected =
        GetParam().expected.isEmpty() ? QString() : desktop.path(GetParam().expected);
    // The probe file is never created by any case.
    EXPECT_EQ(makeProcessLauncher()->FindExecutable(desktop.path("app/temp.htm")), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, FindExecutableTest,
    ::testing::Values(
        BrowserCase{"DesktopDefaultWithBlanksInItsPath",
                    [](DesktopFolders &d) {
                        // A quoted Exec path with blanks is used, and x-www-browser, though
                        // present, is not reached.
                        d.program("opt/my browser/run it");
                        d.entry("data/applications/my-web.desktop",
                                "\"" + d.path("opt/my browser/run it") + "\" %u");
                        d.write("config/mimeapps.list", HtmlDefault + "my-web.desktop;\n");
                        d.program("bin/x-www-browser");
                    },
                    "opt/my browser/run it"},
        BrowserCase{"DesktopDefaultFoundOnPath",
                    [](DesktopFolders &d) {
                        // A bare program name in Exec is resolved through PATH. The list lives in
                        // a system data folder's applications directory.
                        d.program("bin/webby");
                        d.entry("datadirs/applications/webby.desktop", "webby %U");
                        d.write("datadirs/applications/mimeapps.list",
                                HtmlDefault + "webby.desktop\n");
                    },
                    "bin/webby"},
        BrowserCase{"CurrentDesktopListBeforeThePlainOne",
                    [](DesktopFolders &d) {
                        d.program("bin/first");
                        d.program("bin/second");
                        d.entry("data/applications/first.desktop", "first %u");
                        d.entry("data/applications/second.desktop", "second %u");
                        // The list for the current desktop "Other" wins over the plain
                        // mimeapps.list in the same folder.
                        d.write("config/mimeapps.list", HtmlDefault + "second.desktop\n");
                        d.write("config/other-mimeapps.list", HtmlDefault + "first.desktop\n");
                    },
                    "bin/first"},
        BrowserCase{"UserListBeforeTheSystemList",
                    [](DesktopFolders &d) {
                        d.program("bin/mine");
                        d.program("bin/theirs");
                        d.entry("data/applications/mine.desktop", "mine %u");
                        d.entry("data/applications/theirs.desktop", "theirs %u");
                        d.write("configdirs/mimeapps.list", HtmlDefault + "theirs.desktop\n");
                        // The user's config list beats the one under XDG_CONFIG_DIRS. Its Added
                        // Associations line does not count as a default.
                        d.write("config/mimeapps.list",
                                "[Added Associations]\ntext/html=theirs.desktop\n" + HtmlDefault
                                    + "mine.desktop\n");
                    },
                    "bin/mine"},
        BrowserCase{"EntryNeedingFixedArgumentsIsPassedOver",
                    [](DesktopFolders &d) {
                        d.program("bin/flatpak");
                        d.program("bin/plain");
                        // An Exec line carrying @@ markers is passed over, and the next id on the
                        // same line is used.
                        d.entry("data/applications/boxed.desktop",
                                "flatpak run --branch=stable org.example.Web @@u %u @@");
                        d.entry("data/applications/plain.desktop", "plain %u");
                        d.write("config/mimeapps.list",
                                HtmlDefault + "boxed.desktop;plain.desktop;\n");
                    },
                    "bin/plain"},
        BrowserCase{"HiddenEntryIsPassedOver",
                    [](DesktopFolders &d) {
                        d.program("bin/gone");
                        d.program("bin/x-www-browser");
                        d.entry("data/applications/gone.desktop", "gone %u", "Hidden=true\n");
                        d.write("config/mimeapps.list", HtmlDefault + "gone.desktop\n");
                    },
                    "bin/x-www-browser"},
        BrowserCase{"EntryInASubfolderByItsPrefix",
                    [](DesktopFolders &d) {
                        // The id "kde-konq.desktop" is found as kde/konq.desktop under an
                        // applications folder.
                        d.program("bin/konq");
                        d.entry("datadirs/applications/kde/konq.desktop", "konq %u");
                        d.write("config/mimeapps.list", HtmlDefault + "kde-konq.desktop\n");
                    },
                    "bin/konq"},
        BrowserCase{"OlderDefaultsList",
                    [](DesktopFolders &d) {
                        d.program("bin/legacy");
                        d.entry("datadirs/applications/legacy.desktop", "legacy %F");
                        // defaults.list is consulted too, and a %F field code does not stop the
                        // entry being used.
                        d.write("datadirs/applications/defaults.list",
                                HtmlDefault + "legacy.desktop\n");
                    },
                    "bin/legacy"},
        BrowserCase{"MissingEntryAndMissingProgramFallBackToXWwwBrowser",
                    [](DesktopFolders &d) {
                        d.program("bin/x-www-browser");
                        d.program("bin/sensible-browser");
                        d.program("bin/xdg-open");
                        // Neither the missing entry nor an entry whose program is not installed
                        // counts, so the first fallback, x-www-browser, is chosen.
                        d.entry("data/applications/broken.desktop", "not-installed %u");
                        d.write("config/mimeapps.list",
                                HtmlDefault + "none-such.desktop;broken.desktop\n");
                    },
                    "bin/x-www-browser"},
        BrowserCase{"SensibleBrowserWithoutXWwwBrowser",
                    [](DesktopFolders &d) {
                        d.program("bin/sensible-browser");
                        d.program("bin/xdg-open");
                    },
                    "bin/sensible-browser"},
        BrowserCase{"XdgOpenLast", [](DesktopFolders &d) { d.program("bin/xdg-open"); },
                    "bin/xdg-open"},
        BrowserCase{"NoneFound",
                    [](DesktopFolders &d) {
                        // x-www-browser exists but is not executable, and the default list is
                        // empty, so nothing is found.
                        d.write("bin/x-www-browser", "not executable");
                        d.write("config/mimeapps.list", HtmlDefault + "\n");
                    },
                    ""}),
    [](const ::testing::TestParamInfo<BrowserCase> &info) { return info.param.name; });

TEST(DesktopDefaultsTest, ExecLinesSplitAsTheDesktopEntryFormatQuotesThem)
{
    const struct
    {
        QString exec;
        QStringList arguments;
    } cases[] = {
        {"firefox %u", {"firefox", "%u"}},
        {"  spaced   out  ", {"spaced", "out"}},
        {"\"/opt/my web/browser\" --new-window %U", {"/opt/my web/browser", "--new-window", "%U"}},
        {"prog \"say \\\"hi\\\" \\$HOME \\\\ \\`x\\`\"", {"prog", "say \"hi\" $HOME \\ `x`"}},
        {"prog 100%%", {"prog", "100%"}},
        {"prog \"\"", {"prog", ""}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitExecLine(c.exec), c.arguments) << c.exec.toStdString();
}

// Only the requested type under [Default Applications] counts, and blanks around '=' are trimmed.
// Empty ids from ";;" are dropped, and other types or a missing file give an empty list. The list
// files start with one per current desktop, in XDG_CURRENT_DESKTOP order, then the plain
// mimeapps.list, all in the user config folder.
TEST(DesktopDefaultsTest, DefaultIdsOfOneTypeInTheirOrder)
{
    DesktopFolders desktop;
    desktop.write("config/mimeapps.list",
                  "# comment\n[Default Applications]\ntext/plain=editor.desktop\n"
                  "text/html = one.desktop;two.desktop;;\n"
                  "[Removed Associations]\ntext/html=three.desktop\n");
    const QString list = desktop.path("config/mimeapps.list");
    EXPECT_EQ(defaultDesktopIds(list, "text/html"), QStringList({"one.desktop", "two.desktop"}));
    EXPECT_EQ(defaultDesktopIds(list, "image/png"), QStringList());
    EXPECT_EQ(defaultDesktopIds(desktop.path("config/none.list"), "text/html"), QStringList());
    EXPECT_EQ(mimeAppsListFiles().mid(0, 3),
              QStringList({desktop.path("config/test-mimeapps.list"),
                           desktop.path("config/other-mimeapps.list"),
                           desktop.path("config/mimeapps.list")}));
}
