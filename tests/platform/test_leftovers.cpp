// What the program writes for a moment is named so that the start-up
// clean-up finds it, and the clean-up removes that and nothing else.
#include "platform/leftovers.h"

#include "platform/files.h"
#include "platform/print_service.h"
#include "test_environment.h"
#include "test_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace glyphor;
using glyphor::test::endedProcessId;
using glyphor::test::writeFixture;

namespace {

// Everything in a folder, hidden entries included, sorted.
QStringList everythingIn(const QString &folder)
{
    // Hidden is needed because partial names start with a dot. System also lists special files and
    // dangling links, so nothing left behind escapes the comparison.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                   | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Sorts expected lists into the same order that everythingIn returns.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

TEST(Leftovers, NamesCarryThePrefixTheProcessIdAndSixRandomCharacters)
{
    const QString pid = QString::number(::getpid());
    // The template carries this process's id. Qt replaces XXXXXX with six random characters when
    // it makes the file.
    EXPECT_EQ(PartialFileTemplate(), QStringLiteral(".glyphor-partial-") + pid + QStringLiteral("-XXXXXX"));
    // Unlike the partial template, the print template is a full path under the temporary folder.
    EXPECT_EQ(PrintFolderTemplate(),
              withTrailingSlash(QDir::tempPath()) + QStringLiteral("glyphor-print-") + pid + QStringLiteral("-XXXXXX"));

    const QString partial = QStringLiteral(".glyphor-partial-");
    // A name is accepted only as prefix, positive decimal id without a leading zero, a dash,
    // exactly six ASCII letters or digits, and nothing after. For example, five characters, seven
    // characters, a dot, "04242", "0", an added ".ttf" or a trailing é each give nullopt.
    // 2147483647 is accepted, but 99999999999 is not.
    const std::vector<std::pair<QString, std::optional<qint64>>> cases = {
        {QStringLiteral(".glyphor-partial-4242-aZ09xY"), 4242},
        {QStringLiteral(".glyphor-partial-2147483647-abcdef"), 2147483647},
        {QStringLiteral(".glyphor-partial-4242-aZ09x"), std::nullopt},
        {QStringLiteral(".glyphor-partial-4242-aZ09xYz"), std::nullopt},
        {QStringLiteral(".glyphor-partial-4242-aZ0.xY"), std::nullopt},
        {QStringLiteral(".glyphor-partial-04242-aZ09xY"), std::nullopt},
        {QStringLiteral(".glyphor-partial-42x2-aZ09xY"), std::nullopt},
        {QStringLiteral(".glyphor-partial--aZ09xY"), std::nullopt},
        {QStringLiteral(".glyphor-partial-0-aZ09xY"), std::nullopt},
        {QStringLiteral(".glyphor-partial-99999999999-aZ09xY"), std::nullopt},
        {QStringLiteral(".glyphor-partial-4242-aZ09xY.ttf"), std::nullopt},
        {QStringLiteral(".glyphor-aZ09xY"), std::nullopt},
        {QStringLiteral("glyphor-partial-4242-aZ09xY"), std::nullopt},
        {QStringLiteral(".glyphor-partial-4242-aZ09x\u00e9"), std::nullopt},
    };
    for (const auto &[name, pidOf] : cases)
        EXPECT_EQ(LeftoverProcessId(name, partial), pidOf) << name.toStdString();

    // The folder Qt makes from the print template is one the clean-up knows.
    QTemporaryDir made(PrintFolderTemplate());
    ASSERT_TRUE(made.isValid());
    // The name Qt actually creates from the template parses back to this process, which ties the
    // template and the parser together.
    EXPECT_EQ(LeftoverProcessId(QFileInfo(made.path()).fileName(), QStringLiteral("glyphor-print-")),
              qint64(::getpid()));
}

class RemoveLeftoversTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        for (const char *name : {"data", "config", "fonts", "tmp"})
            QDir().mkpath(m_root.filePath(QLatin1String(name)));
    }

    // The trailing slash lets a name be appended directly to the folder.
    QString folder(const char *name) const { return m_root.filePath(QLatin1String(name)) + QLatin1Char('/'); }

    // Every random part used with these helpers has six characters, so a name is refused only for
    // its place or kind, never for its format.
    static QString partialOf(qint64 pid, const char *random = "Ab12Cd")
    {
        return QStringLiteral(".glyphor-partial-%1-%2").arg(pid).arg(QLatin1String(random));
    }

    static QString printFolderOf(qint64 pid, const char *random = "Ab12Cd")
    {
        return QStringLiteral("glyphor-print-%1-%2").arg(pid).arg(QLatin1String(random));
    }

    QTemporaryDir m_root;
};

TEST_F(RemoveLeftoversTest, RemovesThePartialsAndPrintFoldersOfEndedRunsAndNothingElse)
{
    const qint64 ended = endedProcessId();
    const qint64 running = 1; // init runs as long as the system does
    const qint64 self = ::getpid();

    writeFixture(folder("data"), partialOf(ended), QByteArray(1000, 'x'));
    writeFixture(folder("config"), partialOf(ended, "zzzzzz"), "[Settings]");
    // A partial of this very process is removed as well, as the listing afterwards shows.
    writeFixture(folder("fonts"), partialOf(self), "a font cut short");
    // Another name for the same kind of thing is not ours.
    writeFixture(folder("fonts"), partialOf(running), "still being written");
    writeFixture(folder("fonts"), QStringLiteral(".glyphor-Ab12Cd"), "someone else's");
    writeFixture(folder("fonts"), QStringLiteral("glyphor-partial-%1-Ab12Cd").arg(ended), "a font");
    writeFixture(folder("fonts"), partialOf(ended) + QStringLiteral(".ttf"), "a font");
    writeFixture(folder("fonts"), QStringLiteral("Carlito-Regular.ttf"), "a font");
    // A folder, and a link further down, carry valid partial names, yet both stay: only plain
    // files are removed.
    QDir().mkpath(folder("fonts") + partialOf(ended, "folder"));
    QDir().mkpath(folder("fonts") + QStringLiteral("sub"));
    // Stays, because the clean-up does not descend into sub-folders.
    writeFixture(folder("fonts") + QStringLiteral("sub"), partialOf(ended), "in a sub-folder");
    ASSERT_EQ(::symlink(QFile::encodeName(folder("fonts") + QStringLiteral("Carlito-Regular.ttf")).constData(),
                        QFile::encodeName(folder("fonts") + partialOf(ended, "LINKED")).constData()),
              0);

    const QString endedJob = folder("tmp") + printFolderOf(ended);
    QDir().mkpath(endedJob);
    writeFixture(endedJob, QStringLiteral("job.pdf"), "%PDF-1.4 pages");
    const QString runningJob = folder("tmp") + printFolderOf(running);
    QDir().mkpath(runningJob);
    writeFixture(runningJob, QStringLiteral("job.pdf"), "%PDF-1.4 being printed");
    // Qt's default name for a temporary folder of a program called Glyphor:
    // any program of that name could have made it.
    const QString qtDefault = folder("tmp") + QStringLiteral("Glyphor-Ab12Cd");
    QDir().mkpath(qtDefault);
    writeFixture(qtDefault, QStringLiteral("job.pdf"), "%PDF-1.4");
    // A print folder that holds a folder keeps it, and so stays itself.
    const QString nested = folder("tmp") + printFolderOf(ended, "Nested");
    QDir().mkpath(nested + QStringLiteral("/inner"));
    writeFixture(nested, QStringLiteral("job.pdf"), "%PDF-1.4");
    // A plain file with a print folder's name stays.
    writeFixture(folder("tmp"), printFolderOf(ended, "AFile0"), "a file, not a folder");

    const QStringList dataBefore = everythingIn(folder("data"));
    // The empty entry is skipped. The six are the three partials, the ended job's folder and its
    // job.pdf, and the job.pdf in the nested folder.
    EXPECT_EQ(RemoveLeftovers({folder("data"), folder("config"), folder("fonts"), QString()}, folder("tmp")),
              6);

    EXPECT_TRUE(everythingIn(folder("data")).isEmpty()) << dataBefore.join(u' ').toStdString();
    EXPECT_TRUE(everythingIn(folder("config")).isEmpty());
    EXPECT_EQ(everythingIn(folder("fonts")),
              sorted({partialOf(ended, "folder"), partialOf(ended, "LINKED"), partialOf(ended) + QStringLiteral(".ttf"),
                           partialOf(running), QStringLiteral(".glyphor-Ab12Cd"), QStringLiteral("Carlito-Regular.ttf"),
                           QStringLiteral("glyphor-partial-%1-Ab12Cd").arg(ended), QStringLiteral("sub")}));
    EXPECT_EQ(everythingIn(folder("fonts") + QStringLiteral("sub")), QStringList{partialOf(ended)});
    EXPECT_EQ(everythingIn(folder("tmp")),
              sorted({QStringLiteral("Glyphor-Ab12Cd"), printFolderOf(ended, "AFile0"),
                           printFolderOf(ended, "Nested"), printFolderOf(running)}));
    // The nested folder lost its job.pdf but keeps itself and its inner folder.
    EXPECT_EQ(everythingIn(nested), QStringList{QStringLiteral("inner")});
    EXPECT_EQ(everythingIn(runningJob), QStringList{QStringLiteral("job.pdf")});
    EXPECT_EQ(everythingIn(qtDefault), QStringList{QStringLiteral("job.pdf")});
}

// Another user's file of the right name is not this user's leftover, even
// for root.
TEST_F(RemoveLeftoversTest, LeavesWhatAnotherUserOwns)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root (CI runs as root)";
    const qint64 ended = endedProcessId();
    const QString file = writeFixture(folder("fonts"), partialOf(ended), "theirs");
    const QString job = folder("tmp") + printFolderOf(ended);
    QDir().mkpath(job);
    // Both owner and group go to another id, so neither the partial nor the folder is counted or
    // removed.
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chown(QFile::encodeName(job).constData(), 65534, 65534), 0);
    EXPECT_EQ(RemoveLeftovers({folder("fonts")}, folder("tmp")), 0);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo::exists(job));
}

TEST_F(RemoveLeftoversTest, MissingOrUnreadableFoldersArePassedOver)
{
    // A missing folder and an empty entry give zero rather than an error.
    EXPECT_EQ(RemoveLeftovers({folder("none"), QString()}, folder("none")), 0);
}

// A print job is written in a folder that the clean-up would remove once
// the process that wrote it has ended.
TEST(PrintFolder, TheJobIsWrittenInAFolderTheCleanUpKnows)
{
    // No scheduler: the job goes to a PDF file, never to a real printer.
    test::ScopedEnvironment environment;
    environment.set("CUPS_SERVER", QStringLiteral("/nonexistent/glyphor-test.sock"));
    QTemporaryDir documents;
    ASSERT_TRUE(documents.isValid());
    const auto service = makeLinuxPrintService(documents.path());
    QString jobFolder;
    // The callback runs while the job is being written. It scans the temporary folder for a folder
    // whose name parses back to this process.
    service->Print(QStringLiteral("Glyphor"), [&](QPagedPaintDevice &device) {
        // While the pages are written, this process's job folder is there.
        const QDir temp(QDir::tempPath());
        for (const QString &name : temp.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (LeftoverProcessId(name, QStringLiteral("glyphor-print-")) == qint64(::getpid()))
                jobFolder = temp.filePath(name);
        }
        QPainter painter(&device);
        painter.drawText(QPointF(100, 100), QStringLiteral("page"));
        return true;
    }, {});
    ASSERT_FALSE(jobFolder.isEmpty());
    // Directly in the temporary folder, not deeper.
    EXPECT_EQ(QFileInfo(jobFolder).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(LeftoverProcessId(QFileInfo(jobFolder).fileName(), QStringLiteral("glyphor-print-")),
              qint64(::getpid()));
    // Once Print returns, the folder it wrote is gone.
    EXPECT_FALSE(QFileInfo::exists(jobFolder)) << "the run removes its own folder";
}

} // namespace
