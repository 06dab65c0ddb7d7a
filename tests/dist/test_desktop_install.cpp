/*
 * Checks what cmake --install puts into a prefix and how the running program identifies itself.
 * The suite installs the build tree once into a temporary prefix and keeps the result, which each
 * install test asserts on first. Validators check the desktop entry and metainfo, and helpers
 * parse them into key maps or text lists. Tests compare these with the project's constants and
 * with each other. Other tests format the manual page and inspect the icons. The last test needs
 * no install; it checks the application's identity, icon and About box.
 */
#include "app/app_identity.h"
#include "base/project_info.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace glyphor;

namespace {

struct Finished
{
    // -1 when the program could not start, timed out or crashed.
    int exitCode = -1;
    QString output;
};

Finished run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Merged channels put a validator's messages in output whichever stream it writes them to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // After 120 seconds the empty Finished, with exit code -1, is returned.
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// The keys of the [Desktop Entry] group.
std::map<QString, QString> desktopEntryKeys(const QString &path)
{
    std::map<QString, QString> keys;
    QFile file(path);
    // A missing file gives an empty map; tests then read empty strings through operator[] and
    // their comparisons fail.
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    bool inGroup = false;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        // Only lines after a [Desktop Entry] header count, and any other header ends the group.
        if (line.startsWith('['))
            inGroup = line == "[Desktop Entry]";
        else if (inGroup && line.contains('='))
            keys[line.section('=', 0, 0)] = line.section('=', 1);
    }
    return keys;
}

// Element texts of the metainfo file by "element" or "element@type".
std::map<QString, QString> metainfoTexts(const QString &path)
{
    std::map<QString, QString> texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        QString key = xml.name().toString();
        // component and release are recorded only by their attribute, under the keys the tests
        // read.
        if (key == "component") {
            texts["component@type"] = xml.attributes().value("type").toString();
            continue;
        }
        if (key == "release") {
            texts["release@version"] = xml.attributes().value("version").toString();
            continue;
        }
        // Container elements are passed over without reading their text, so the reader steps into
        // them and records each child on its own; reading them with SkipChildElements would skip
        // those children.
        if (key == "provides" || key == "releases" || key == "categories"
            || key == "description")
            continue;
        // A type attribute is folded into the key, so a url element of type homepage is stored as
        // url@homepage.
        if (xml.attributes().hasAttribute("type"))
            key += '@' + xml.attributes().value("type").toString();
        // An element name seen twice keeps its last text.
        texts[key] = xml.readElementText(QXmlStreamReader::SkipChildElements);
    }
    // A malformed file is reported as a failure of the calling test.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return texts;
}

// The texts of every element of that name in the metainfo file, in order.
QStringList metainfoElements(const QString &path, const QString &name)
{
    QStringList texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        // Each matching element adds one entry, an empty one if it has no text, so the list's size
        // counts the elements.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == name)
            texts.append(xml.readElementText(QXmlStreamReader::SkipChildElements));
    }
    return texts;
}

// The program installed once into a temporary prefix for all the tests.
class InstalledTreeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_prefix = std::make_unique<QTemporaryDir>();
        // The cmake path and build folder come from compile-time definitions; the result is kept
        // so each test can assert on it and print cmake's output.
        s_install = std::make_unique<Finished>(
            run(QStringLiteral(GLYPHOR_CMAKE_COMMAND),
                {"--install", QStringLiteral(GLYPHOR_BINARY_DIR), "--prefix", s_prefix->path()}));
    }
    static void TearDownTestSuite()
    {
        // The install result goes first, then the prefix, which deletes the installed tree.
        s_install.reset();
        s_prefix.reset();
    }

    static QString installed(const QString &relative) { return s_prefix->path() + '/' + relative; }
    static QString entryPath()
    {
        return installed("share/applications/" + DesktopId + ".desktop");
    }
    static QString metainfoPath() { return installed("share/metainfo/" + DesktopId + ".metainfo.xml"); }

    static inline std::unique_ptr<QTemporaryDir> s_prefix;
    static inline std::unique_ptr<Finished> s_install;
};

} // namespace

TEST_F(InstalledTreeTest, InstallsTheProgramEntryIconsAndMetainfoUnderThePrefix)
{
    // The installer's output is printed on failure, since every later install test depends on this
    // install.
    ASSERT_EQ(s_install->exitCode, 0) << s_install->output.toStdString();
    const QFileInfo program(installed("bin/glyphor"));
    // The program must be a regular file that kept its execute permission.
    EXPECT_TRUE(program.isFile() && program.isExecutable());
    for (const QString &file :
         {entryPath(), metainfoPath(),
          installed("share/icons/hicolor/scalable/apps/" + DesktopId + ".svg"),
          installed("share/icons/hicolor/48x48/apps/" + DesktopId + ".png"),
          installed("share/icons/hicolor/256x256/apps/" + DesktopId + ".png")})
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
}

TEST_F(InstalledTreeTest, DesktopEntryIsValidAndNamesTheInstalledProgramAndIcon)
{
    ASSERT_EQ(s_install->exitCode, 0);
    const Finished validate = run("desktop-file-validate", {entryPath()});
    EXPECT_EQ(validate.exitCode, 0) << validate.output.toStdString();
    // Hints are advice; errors and warnings are not accepted.
    EXPECT_FALSE(validate.output.contains("error:")) << validate.output.toStdString();
    EXPECT_FALSE(validate.output.contains("warning:")) << validate.output.toStdString();

    auto keys = desktopEntryKeys(entryPath());
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Name"], "Glyphor");
    EXPECT_EQ(keys["Categories"], "Utility;Graphics;");
    EXPECT_EQ(keys["Icon"], DesktopId);
    EXPECT_EQ(keys["Terminal"], "false");
    // File managers offer it for TrueType, OpenType and collection files and
    // hand it the chosen files and folders as paths.
    const QStringList types = keys["MimeType"].split(';', Qt::SkipEmptyParts);
    for (const char *type : {"font/ttf", "font/otf", "font/collection", "font/sfnt", "application/x-font-ttf",
                             "application/vnd.ms-opentype"})
        EXPECT_TRUE(types.contains(QString::fromLatin1(type))) << type;
    // The list must end in a semicolon; split skips the empty part this leaves.
    EXPECT_TRUE(keys["MimeType"].endsWith(';'));
    // Exec must be exactly the program name and %F, the field code for a list of files; the name
    // must be an executable under the prefix's bin folder.
    const QStringList exec = keys["Exec"].split(' ');
    ASSERT_EQ(exec.size(), 2) << keys["Exec"].toStdString();
    EXPECT_EQ(exec[1], "%F");
    EXPECT_TRUE(QFileInfo(installed("bin/" + exec[0])).isExecutable()) << keys["Exec"].toStdString();
}

TEST_F(InstalledTreeTest, MetainfoIsValidAndMatchesTheProgram)
{
    ASSERT_EQ(s_install->exitCode, 0);
    const Finished validate = run("appstreamcli", {"validate", "--pedantic", "--no-net", metainfoPath()});
    EXPECT_EQ(validate.exitCode, 0) << validate.output.toStdString();
    // Of the pedantic remarks only the one on the capital in the id, which
    // the installed desktop entry and icon share, is accepted.
    for (const QString &line : validate.output.split('\n', Qt::SkipEmptyParts)) {
        // Only lines opening with an error, warning, info or pedantic tag are remarks; other
        // output lines are skipped.
        if (!line.contains(QRegularExpression("^[EWIP]: ")))
            continue;
        EXPECT_TRUE(line.startsWith("P: ") && line.contains("cid-contains-uppercase-letter"))
            << line.toStdString();
    }

    auto texts = metainfoTexts(metainfoPath());
    // The component type and release version come from attributes; the rest are element texts
    // gathered by metainfoTexts.
    EXPECT_EQ(texts["component@type"], "desktop-application");
    EXPECT_EQ(texts["id"], DesktopId);
    EXPECT_EQ(texts["launchable@desktop-id"], DesktopId + ".desktop");
    EXPECT_EQ(texts["url@homepage"], HomePageAddress);
    EXPECT_EQ(texts["release@version"], VersionNumber);
    EXPECT_EQ(texts["name"], "Glyphor");
    EXPECT_EQ(texts["project_license"], "GPL-3.0-or-later");
    EXPECT_EQ(texts["metadata_license"], "CC0-1.0");

    // A software centre can tell it is worked with keyboard and mouse and
    // opens the font types the desktop entry names.
    EXPECT_EQ(metainfoElements(metainfoPath(), "control"), (QStringList{"keyboard", "pointing"}));
    QStringList entryTypes = desktopEntryKeys(entryPath())["MimeType"].split(';', Qt::SkipEmptyParts);
    QStringList provided = metainfoElements(metainfoPath(), "mediatype");
    // Sorting both lists makes order irrelevant, while a type found in only one file, or listed
    // twice, still fails the comparison.
    entryTypes.sort();
    provided.sort();
    EXPECT_EQ(provided, entryTypes);
    EXPECT_EQ(metainfoElements(metainfoPath(), "binary"), QStringList{"glyphor"});
    // One release per version, this one among them.
    EXPECT_TRUE(metainfoElements(metainfoPath(), "release").size() >= 1);
}

TEST_F(InstalledTreeTest, ManualPageIsInstalledAndFormatsWithoutWarnings)
{
    ASSERT_EQ(s_install->exitCode, 0);
    const QString page = installed("share/man/man1/glyphor.1.gz");
    ASSERT_TRUE(QFileInfo(page).isFile()) << page.toStdString();
    QProcess unpack;
    QProcess format;
    // gzip's output is piped straight into groff's input, so both processes are started before
    // either is waited on.
    unpack.setStandardOutputProcess(&format);
    // Separate channels keep groff's warnings on standard error, which must stay empty.
    format.setProcessChannelMode(QProcess::SeparateChannels);
    unpack.start("gzip", {"-dc", page});
    // -ww: every warning; -z: nothing but the warnings is wanted.
    format.start("groff", {"-man", "-Tutf8", "-ww", "-z"});
    ASSERT_TRUE(unpack.waitForFinished(30000) && format.waitForFinished(30000));
    EXPECT_EQ(unpack.exitCode(), 0);
    EXPECT_EQ(format.exitCode(), 0);
    EXPECT_EQ(format.readAllStandardError(), QByteArray());

    // The page path is passed as $1 instead of inside the command string, so the shell does not
    // interpret its characters; the grotty options ask for plain text without escape codes, bold
    // or underline, so the words can be matched.
    const Finished text = run("sh", {"-c", "gzip -dc \"$1\" | groff -man -Tutf8 -P-c -P-b -P-u", "sh", page});
    for (const char *part : {"NAME", "SYNOPSIS", "OPTIONS", "FILES", "ENVIRONMENT", "--help", "--version",
                             "/verfont", "/dispfont", "Glyphor.ini", "XDG_DATA_HOME", "Trash"})
        EXPECT_TRUE(text.output.contains(QString::fromLatin1(part))) << part;
}

TEST_F(InstalledTreeTest, IconsAreASquareScalableDrawingAnd48PixelPicture)
{
    ASSERT_EQ(s_install->exitCode, 0);
    const QImage png(installed("share/icons/hicolor/48x48/apps/" + DesktopId + ".png"));
    EXPECT_EQ(png.size(), QSize(48, 48));
    // The small picture must have an alpha channel.
    EXPECT_TRUE(png.hasAlphaChannel());
    EXPECT_EQ(QImage(installed("share/icons/hicolor/256x256/apps/" + DesktopId + ".png")).size(),
              QSize(256, 256));

    QFile svg(installed("share/icons/hicolor/scalable/apps/" + DesktopId + ".svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QStringLiteral("svg"));
    // viewBox is split on single spaces into minimum x, minimum y, width and height; equal width
    // and height make a square.
    const QStringList box = xml.attributes().value("viewBox").toString().split(' ');
    ASSERT_EQ(box.size(), 4);
    EXPECT_EQ(box[2], box[3]) << "a square drawing";
    // Reading to the end makes the reader check the whole file for well-formed XML.
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

TEST(ApplicationIdentityTest, WindowsAndTheAboutBoxCarryTheProgramIcon)
{
    // Sets the desktop file name, application name, version and window icon that the checks below
    // read.
    SetUpApplicationIdentity();
    EXPECT_EQ(QGuiApplication::desktopFileName(), DesktopId);
    EXPECT_EQ(QCoreApplication::applicationName(), "Glyphor");
    EXPECT_EQ(QCoreApplication::applicationVersion(), VersionNumber);
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(48, 48)));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(256, 256)));

    // A dialog without an icon of its own shows the program's.
    QDialog dialog;
    // Equal cache keys show the dialog uses the very icon the application holds.
    EXPECT_EQ(dialog.windowIcon().cacheKey(), icon.cacheKey());

    // The About box shows the program's icon beside its text.
    bool sawBox = false;
    // The zero-delay timer fires once About runs its box's event loop. It finds the visible box,
    // checks it and accepts it so that About returns.
    QTimer::singleShot(0, qApp, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) {
                sawBox = true;
                EXPECT_FALSE(box->iconPixmap().isNull());
                EXPECT_EQ(box->windowTitle(), "About Glyphor");
                // Only the leading part of the text passed to About is looked for in the box.
                EXPECT_TRUE(box->text().contains("Glyphor Version 3.10"));
                box->accept();
            }
        }
    });
    makeQtDialogs()->About(QString(), "Glyphor Version 3.10 32-bit\r\nCopyright");
    // sawBox shows the box was actually open when the timer fired, not only that About returned.
    EXPECT_TRUE(sawBox);
}
