#include "test_environment.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

namespace glyphor::test {

namespace {
TestEnvironment *current = nullptr;

void setVar(const char *name, const QString &value)
{
    qputenv(name, value.toLocal8Bit());
}

// An alias that sends a name to the stand-ins, in order.
QString alias(const QString &family, const QStringList &standIns, bool sameBinding)
{
    QString prefer;
    for (const QString &standIn : standIns)
        prefer += QStringLiteral("<family>%1</family>").arg(standIn);
    return QStringLiteral("  <alias%1><family>%2</family><prefer>%3</prefer></alias>\n")
        .arg(sameBinding ? QStringLiteral(" binding=\"same\"") : QString(), family, prefer);
}

// The whole fontconfig configuration of a test program. It includes nothing
// of the machine's (/etc/fonts), so other font packages installed there
// change nothing: the fonts are the folders given, and the names the forms
// and sheets ask for go to the Liberation and DejaVu faces as on a Debian
// desktop with those packages.
QString fontconfigConfiguration(const QStringList &fontDirs, const QString &cacheDir)
{
    QString dirs;
    for (const QString &dir : fontDirs)
        dirs += QStringLiteral("  <dir>%1</dir>\n").arg(dir.toHtmlEscaped());
    const QString sans = QStringLiteral("Liberation Sans");
    const QString serif = QStringLiteral("Liberation Serif");
    const QString mono = QStringLiteral("Liberation Mono");
    QString aliases;
    for (const char *name : {"Arial", "Helvetica", "MS Sans Serif"})
        aliases += alias(QString::fromLatin1(name), {sans}, true);
    for (const char *name : {"Times New Roman", "Times", "MS Serif"})
        aliases += alias(QString::fromLatin1(name), {serif}, true);
    for (const char *name : {"Courier New", "Courier"})
        aliases += alias(QString::fromLatin1(name), {mono}, true);
    aliases += alias(QStringLiteral("sans-serif"), {QStringLiteral("DejaVu Sans"), sans}, false);
    aliases += alias(QStringLiteral("serif"), {QStringLiteral("DejaVu Serif"), serif}, false);
    aliases += alias(QStringLiteral("monospace"), {QStringLiteral("DejaVu Sans Mono"), mono}, false);
    return QStringLiteral(
               "<?xml version=\"1.0\"?>\n"
               "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
               "<fontconfig>\n"
               "%1"
               "  <cachedir>%2</cachedir>\n"
               // A name no font has falls back to the sans-serif faces: the
               // generic name goes in before the aliases below expand it.
               "  <match target=\"pattern\">\n"
               "    <test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>sans-serif</string></test>\n"
               "    <test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>serif</string></test>\n"
               "    <test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>monospace</string></test>\n"
               "    <edit name=\"family\" mode=\"append_last\"><string>sans-serif</string></edit>\n"
               "  </match>\n"
               "%3"
               "</fontconfig>\n")
        .arg(dirs, cacheDir.toHtmlEscaped(), aliases);
}
} // namespace

TestEnvironment::TestEnvironment()
{
    if (!m_root.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    const QString root = m_root.path();
    for (const char *sub : {"home", "data/fonts", "config", "cache", "runtime"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QStringList fontDirs;
    // Tests of faces that must not depend on their family being installed
    // run once without DejaVu (GLYPHOR_TEST_WITHOUT_DEJAVU).
    if (!qEnvironmentVariableIsSet("GLYPHOR_TEST_WITHOUT_DEJAVU"))
        fontDirs << DejaVuDir;
    fontDirs << LiberationDir << root + QStringLiteral("/data/fonts");
    // Benchmarks can add a folder of many fonts (GLYPHOR_EXTRA_FONT_DIR).
    const QString extra = qEnvironmentVariable("GLYPHOR_EXTRA_FONT_DIR");
    if (!extra.isEmpty())
        fontDirs << extra;
    const QString conf = root + QStringLiteral("/fonts.conf");
    QFile file(conf);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(fontconfigConfiguration(fontDirs, root + QStringLiteral("/cache/fontconfig")).toUtf8()) < 0)
        throw std::runtime_error("cannot write the fontconfig configuration");
    file.close();

    setVar("HOME", root + QStringLiteral("/home"));
    setVar("XDG_DATA_HOME", root + QStringLiteral("/data"));
    setVar("XDG_CONFIG_HOME", root + QStringLiteral("/config"));
    setVar("XDG_CACHE_HOME", root + QStringLiteral("/cache"));
    setVar("XDG_RUNTIME_DIR", root + QStringLiteral("/runtime"));
    setVar("FONTCONFIG_FILE", conf);
    qunsetenv("FONTCONFIG_PATH");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    current = this;
}

QString TestEnvironment::home() const { return m_root.path() + QStringLiteral("/home"); }
QString TestEnvironment::dataHome() const { return m_root.path() + QStringLiteral("/data"); }
QString TestEnvironment::configHome() const { return m_root.path() + QStringLiteral("/config"); }
QString TestEnvironment::userFontDir() const { return m_root.path() + QStringLiteral("/data/fonts/"); }

TestEnvironment &TestEnvironment::instance()
{
    if (!current)
        throw std::logic_error("no test environment");
    return *current;
}

int runTests(int argc, char **argv, const std::function<void()> &beforeApplication)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    TestEnvironment environment;
    if (beforeApplication)
        beforeApplication();
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    // fontconfig frees its caches only when asked; what is left after this
    // is the tests' own, and a leak check sees it.
    FcFini();
    // ctest counts a skipped case as passed. Where every case can run (CI
    // runs as root, with Xvfb and mounts), a skip is a failure.
    const int skipped = ::testing::UnitTest::GetInstance()->skipped_test_count();
    if (result == 0 && skipped > 0 && qEnvironmentVariableIsSet("GLYPHOR_NO_SKIPPED_TESTS")) {
        std::fprintf(stderr, "%d test case(s) skipped, and GLYPHOR_NO_SKIPPED_TESTS asks that every case runs\n",
                     skipped);
        return 1;
    }
    return result;
}

QString fontconfigMatch(const QString &pattern, const QString &configFile)
{
    QProcess process;
    if (!configFile.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), configFile);
        process.setProcessEnvironment(environment);
    }
    process.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{family[0]}"), pattern});
    if (!process.waitForFinished(60000))
        return QStringLiteral("<fc-match did not finish>");
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString copyFixture(const QString &source, const QString &folder, const QString &name)
{
    const QString target = QDir(folder).filePath(name);
    QFile::remove(target);
    if (!QFile::copy(source, target))
        throw std::runtime_error(("cannot copy " + source).toStdString());
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

QString writeFixture(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString target = QDir(folder).filePath(name);
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + target).toStdString());
    return target;
}

qint64 endedProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

QStringList PackageTrueTypeFiles()
{
    QStringList files;
    QDirIterator it(QStringLiteral("/usr/share/fonts/truetype"), {QStringLiteral("*.ttf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

} // namespace glyphor::test
