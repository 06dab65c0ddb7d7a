/*
 * Tests the launcher that finds programs and starts them detached. FindProgram takes a list of
 * candidates, and StartDetached either starts a program or raises a RuntimeError whose number the
 * tests read through errorNumberOf, where 0 means nothing was raised. A detached program runs on
 * its own, so the last test has its script write a file and then polls until that file appears.
 */
#include "platform/process_launcher.h"
#include "platform/runtime_error.h"
#include "test_environment.h"
#include "test_helpers.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace glyphor;
using glyphor::test::errorNumberOf;

namespace {

// Waits for a file a started program writes, as it runs on its own.
bool waitForFile(const QString &path)
{
    // Polls every 20 ms for up to ten seconds. A file that exists but is still empty does not
    // count.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (QFileInfo(path).size() > 0)
            return true;
        QThread::msleep(20);
    }
    return false;
}

QString writeScript(const QString &folder, const QString &name, const QByteArray &body)
{
    // The shebang line lets StartDetached run the script directly. The owner-only read, write and
    // execute bits make the file executable.
    const QString path = test::writeFixture(folder, name, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                    | QFileDevice::ExeOwner);
    return path;
}

} // namespace

TEST(ProcessLauncherTest, FindProgramOnPathAndByPath)
{
    const auto launcher = makeProcessLauncher();
    // The first name is not found, so the search falls through to "sh", a bare name looked up on
    // PATH.
    const QString sh = launcher->FindProgram({"no-such-program-glyphor", "sh"});
    EXPECT_TRUE(sh.endsWith("/sh")) << sh.toStdString();
    EXPECT_TRUE(QFileInfo(sh).isExecutable());
    EXPECT_EQ(launcher->FindProgram({"no-such-program-glyphor", "another-missing-one"}), QString());
    // An empty candidate list gives an empty string instead of raising.
    EXPECT_EQ(launcher->FindProgram({}), QString());
    EXPECT_EQ(launcher->FindProgram({"/bin/true", "sh"}), QString("/bin/true"))
        << "the first candidate found wins";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString notExecutable = test::writeFixture(dir.path(), "plain", "text");
    // A plain file without the execute bit, a directory and a missing path are all passed over, so
    // the result is empty.
    EXPECT_EQ(launcher->FindProgram({notExecutable, dir.path(), "/no/such/prog"}), QString())
        << "a path must name an executable file";
}

TEST(ProcessLauncherTest, MissingProgramRaisesFileNotFound)
{
    const auto launcher = makeProcessLauncher();
    // Error 53 covers a bare name missing from PATH, a missing absolute path and an empty name
    // alike.
    EXPECT_EQ(errorNumberOf([&] { launcher->StartDetached("no-such-program-glyphor", {}); }), 53);
    EXPECT_EQ(errorNumberOf([&] { launcher->StartDetached("/no/such/program", {}); }), 53);
    EXPECT_EQ(errorNumberOf([&] { launcher->StartDetached("", {}); }), 53);
    EXPECT_EQ(errorNumberOf([&] { launcher->StartDetached("/bin/true", {}); }), 0);
}

// More than the system passes to a program (E2BIG) is error 5 and says so;
// the program is there, so it is not "File not found".
TEST(ProcessLauncherTest, ArgumentsTooLongForTheSystemRaiseFiveAndSaySo)
{
    const auto launcher = makeProcessLauncher();
    try {
        launcher->StartDetached("/bin/true", {QString(3 * 1024 * 1024, u'a')});
        ADD_FAILURE() << "a 3 MiB argument was passed";
    } catch (const RuntimeError &error) {
        EXPECT_EQ(error.number(), Err::InvalidProcedureCall);
        EXPECT_TRUE(error.description().contains("too long")) << error.description().toStdString();
        EXPECT_TRUE(error.description().contains("/bin/true")) << error.description().toStdString();
    }
    // A 64 KiB argument still starts, so the limit lies somewhere between 64 KiB and 3 MiB.
    EXPECT_EQ(errorNumberOf([&] { launcher->StartDetached("/bin/true", {QString(64 * 1024, u'a')}); }), 0);
}

TEST(ProcessLauncherTest, ArgumentsReachTheProgramUnchangedWithoutAShell)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString output = dir.filePath("out.txt");
    // The space in the script name checks that the path itself is not split. The script writes to
    // a temporary name and then renames it, so waitForFile never sees half-written output.
    const QString script = writeScript(dir.path(), "echo args",
                                       "printf '%s\\n' \"$@\" > \"$GLYPHOR_OUT.tmp\"\n"
                                       "mv \"$GLYPHOR_OUT.tmp\" \"$GLYPHOR_OUT\"\n");
    // The variable is set before the start so the child inherits it. Clearing it afterwards does
    // not reach the child, which already has its copy.
    qputenv("GLYPHOR_OUT", QFile::encodeName(output));
    // The ";", "&" and "$(id)" would be acted on by a shell. Here they must arrive as plain
    // characters in a single argument.
    const QString address = "http://example.com/?a=1&b=2;touch " + dir.filePath("pwned") + " $(id)";
    makeProcessLauncher()->StartDetached(script, {address, "two words"});
    qunsetenv("GLYPHOR_OUT");

    ASSERT_TRUE(waitForFile(output));
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), address + "\ntwo words\n");
    // If a shell had run the argument, the touch command would have created this file.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("pwned")));
}
