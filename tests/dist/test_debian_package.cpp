// The Debian package as CPack makes it from the build: its control fields,
// its files and the Debian documents in it.
#include "base/project_info.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

using namespace glyphor;

namespace {

struct Finished
{
    // -1 stands for a process that did not start, timed out or crashed, so any check for 0 fails
    // in those cases.
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

Finished run(const QString &program, const QStringList &arguments, const QString &folder = QString())
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // Waits up to 110 seconds; on a timeout the default Finished, with exit code -1 and empty
    // output, is returned.
    if (!process.waitForFinished(110000))
        return {};
    // A crash reports -1 instead of whatever exit code the process object holds.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// The package names of a relation field, without versions or alternatives'
// bars: "a (>= 1), b | c" gives {a, b, c}.
std::set<QString> packageNames(const QString &field)
{
    std::set<QString> names;
    // Splitting on both commas and bars treats alternatives as separate names, keeping the first
    // word drops a parenthesized version, and skipping empty parts makes an empty field give an
    // empty set.
    for (const QString &part : field.split(QRegularExpression(QStringLiteral("[,|]")), Qt::SkipEmptyParts))
        names.insert(part.trimmed().section(QLatin1Char(' '), 0, 0));
    return names;
}

// The package made once for all the tests, its control fields and contents.
class DebianPackageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Made by the fixture test_debian_package_make.
        const QDir folder(QStringLiteral(GLYPHOR_PACKAGE_DIR));
        // Exactly one .deb must be in the folder; with none or several, s_deb stays empty and each
        // test stops at its check of s_deb.
        const QStringList debs = folder.entryList({"*.deb"}, QDir::Files);
        if (debs.size() == 1)
            s_deb = folder.filePath(debs[0]);
        // The extraction target lives in a temporary folder that is removed with s_dir when the
        // suite ends.
        s_dir = std::make_unique<QTemporaryDir>();
        s_root = s_dir->filePath("root");
        if (!s_deb.isEmpty())
            s_unpacked = std::make_unique<Finished>(run("dpkg-deb", {"-x", s_deb, s_root}));
    }
    static void TearDownTestSuite()
    {
        // The run result goes first, then the temporary folder, which deletes the unpacked tree.
        s_unpacked.reset();
        s_dir.reset();
    }

    static QString field(const QString &name)
    {
        // dpkg-deb -f prints one field's value; a multi-line field keeps its continuation lines
        // with their leading space, and trimming drops only whitespace at the ends, such as the
        // final newline. Each call runs dpkg-deb anew.
        return QString::fromUtf8(run("dpkg-deb", {"-f", s_deb, name}).output).trimmed();
    }
    static QByteArray unpacked(const QString &gzipped)
    {
        // Expects a path starting with "/" inside the unpacked tree and returns gzip's
        // decompressed output, which is empty if gzip fails.
        return run("gzip", {"-dc", s_root + gzipped}).output;
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline std::unique_ptr<Finished> s_unpacked;
    static inline QString s_deb;
    static inline QString s_root;
};

} // namespace

TEST_F(DebianPackageTest, IsNamedByNameVersionAndArchitecture)
{
    // The architecture is the build machine's own as dpkg reports it, and the package is expected
    // to be built for it.
    const QString architecture = QString::fromUtf8(run("dpkg", {"--print-architecture"}).output).trimmed();
    ASSERT_FALSE(s_deb.isEmpty());
    EXPECT_EQ(QFileInfo(s_deb).fileName(), "glyphor_" + VersionNumber + "_" + architecture + ".deb");
    EXPECT_EQ(field("Package"), "glyphor");
    EXPECT_EQ(field("Version"), VersionNumber);
    EXPECT_EQ(field("Architecture"), architecture);
}

TEST_F(DebianPackageTest, ControlFieldsDescribeItAndNameWhatItNeeds)
{
    ASSERT_FALSE(s_deb.isEmpty());
    // The Maintainer field must have the form "Name <local@domain>", with exactly one at sign
    // inside the brackets.
    EXPECT_TRUE(field("Maintainer").contains(QRegularExpression("^[^<>]+ <[^@<>]+@[^@<>]+>$")))
        << field("Maintainer").toStdString();
    EXPECT_EQ(field("Section"), "utils");
    EXPECT_EQ(field("Priority"), "optional");
    EXPECT_EQ(field("Homepage"), HomePageAddress);

    // A synopsis and an extended description of its own.
    const QStringList description = field("Description").split('\n');
    // At least three lines: the synopsis and at least two lines of extended description.
    ASSERT_GE(description.size(), 3);
    EXPECT_EQ(description[0], "Browse, preview, print and copy TrueType fonts");
    EXPECT_NE(description[1].trimmed(), description[0]) << "the synopsis repeated";
    // Every extended line must start with a space, as continuation lines do, and be at most 80
    // characters long.
    for (qsizetype i = 1; i < description.size(); ++i)
        EXPECT_TRUE(description[i].startsWith(' ') && description[i].size() <= 80) << description[i].toStdString();

    // The libraries the program links, as dpkg-shlibdeps found them, and the
    // font its forms are laid out for.
    const std::set<QString> depends = packageNames(field("Depends"));
    for (const char *package : {"fonts-liberation2", "libc6", "libstdc++6", "libqt6core6", "libqt6gui6",
                                "libqt6widgets6", "libqt6printsupport6", "libqt6network6", "libfreetype6",
                                "libfontconfig1", "libxcb1"})
        EXPECT_TRUE(depends.count(QString::fromLatin1(package))) << package << " in " << field("Depends").toStdString();
    EXPECT_TRUE(field("Depends").contains(QRegularExpression(R"(libqt6core6 \(>= 6)")))
        << "library versions from the symbols files: " << field("Depends").toStdString();
    // Recommends must name exactly these two packages, while Suggests need only include gucharmap.
    EXPECT_EQ(packageNames(field("Recommends")), (std::set<QString>{"cups-client", "xdg-utils"}));
    EXPECT_TRUE(packageNames(field("Suggests")).count("gucharmap")) << field("Suggests").toStdString();
}

TEST_F(DebianPackageTest, HoldsTheProgramItsDesktopFilesAndDocumentsUnderUsr)
{
    ASSERT_FALSE(s_deb.isEmpty());
    const QString id = DesktopId;
    const std::set<QString> expected = {
        "usr/bin/glyphor",
        "usr/share/applications/" + id + ".desktop",
        "usr/share/metainfo/" + id + ".metainfo.xml",
        "usr/share/icons/hicolor/scalable/apps/" + id + ".svg",
        "usr/share/icons/hicolor/48x48/apps/" + id + ".png",
        "usr/share/icons/hicolor/256x256/apps/" + id + ".png",
        "usr/share/man/man1/glyphor.1.gz",
        "usr/share/doc/glyphor/copyright",
        "usr/share/doc/glyphor/changelog.gz",
    };
    // Owned by root, the program executable, the rest read-only data.
    std::set<QString> files;
    const QStringList lines =
        QString::fromUtf8(run("dpkg-deb", {"-c", s_deb}).output).split('\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // simplified collapses runs of spaces, so the columns split on single spaces.
        const QStringList columns = line.simplified().split(' ');
        ASSERT_GE(columns.size(), 6) << line.toStdString();
        EXPECT_EQ(columns[1], "root/root") << line.toStdString();
        const QString path = columns[5].mid(2); // without "./"
        // Directories are checked for their mode but not collected, so only files are compared
        // with the expected set.
        if (columns[0].startsWith('d')) {
            EXPECT_EQ(columns[0], "drwxr-xr-x") << line.toStdString();
            continue;
        }
        files.insert(path);
        EXPECT_EQ(columns[0], path == "usr/bin/glyphor" ? "-rwxr-xr-x" : "-rw-r--r--") << line.toStdString();
    }
    // Set equality means no extra file and no missing file is accepted.
    EXPECT_EQ(files, expected);
}

TEST_F(DebianPackageTest, CarriesAMachineReadableCopyrightAChangelogOfThisVersionAndTheManualPage)
{
    ASSERT_FALSE(s_deb.isEmpty());
    ASSERT_EQ(s_unpacked->exitCode, 0) << s_unpacked->errors.toStdString();
    QFile copyright(s_root + "/usr/share/doc/glyphor/copyright");
    ASSERT_TRUE(copyright.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(copyright.readAll());
    EXPECT_TRUE(text.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    EXPECT_TRUE(text.contains("\nFiles: *\n"));
    EXPECT_EQ(text.count("License: GPL-3.0-or-later\n"), 2) << "the files' licence and its stand-alone paragraph";
    // The text must point to the system's copy of the licence rather than only name it.
    EXPECT_TRUE(text.contains("/usr/share/common-licenses/GPL-3"));

    const QByteArray changelog = unpacked("/usr/share/doc/glyphor/changelog.gz");
    // The first changelog line names the package with this build's version in parentheses.
    EXPECT_TRUE(changelog.startsWith("glyphor (" + VersionNumber.toUtf8() + ") ")) << changelog.toStdString();
    EXPECT_TRUE(changelog.contains("\n -- ")) << "a trailer line";

    const QByteArray manual = unpacked("/usr/share/man/man1/glyphor.1.gz");
    // .TH starts the manual header with the page name and section 1.
    EXPECT_TRUE(manual.startsWith(".TH GLYPHOR 1 ")) << manual.left(80).toStdString();
    EXPECT_TRUE(manual.contains("Glyphor " + VersionNumber.toUtf8())) << "the manual names this version";
}
