#include "test_environment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdlib>
#include <stdexcept>

namespace glyphor::test {

namespace {
TestEnvironment *current = nullptr;

void setVar(const char *name, const QString &value)
{
    qputenv(name, value.toLocal8Bit());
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

    // Benchmarks can add a folder of many fonts (GLYPHOR_EXTRA_FONT_DIR).
    QString extraDirs;
    const QString extra = qEnvironmentVariable("GLYPHOR_EXTRA_FONT_DIR");
    if (!extra.isEmpty())
        extraDirs = QStringLiteral("  <dir>%1</dir>\n").arg(extra.toHtmlEscaped());
    // Tests of faces that must not depend on their family being installed
    // run once without DejaVu (GLYPHOR_TEST_WITHOUT_DEJAVU).
    const QString dejaVu = qEnvironmentVariableIsSet("GLYPHOR_TEST_WITHOUT_DEJAVU")
                               ? QString()
                               : QStringLiteral("  <dir>%1</dir>\n").arg(DejaVuDir);
    const QString conf = root + QStringLiteral("/fonts.conf");
    QFile file(conf);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the fontconfig configuration");
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        "<fontconfig>\n"
        "%1"
        "  <dir>%2</dir>\n"
        "  <dir>%3</dir>\n"
        "%5"
        "  <cachedir>%4</cachedir>\n"
        "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
        "</fontconfig>\n")
                            .arg(dejaVu, LiberationDir, root + QStringLiteral("/data/fonts"),
                                 root + QStringLiteral("/cache/fontconfig"), extraDirs);
    file.write(xml.toUtf8());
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
