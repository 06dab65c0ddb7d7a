#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <ostream>

namespace glyphor::test {

// The folders of the Debian font packages the tests use.
inline const QString DejaVuDir = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
inline const QString LiberationDir = QStringLiteral("/usr/share/fonts/truetype/liberation2/");

// The font files the tests use.
inline const QString DejaVuSans = DejaVuDir + QStringLiteral("DejaVuSans.ttf");
inline const QString DejaVuSansBold = DejaVuDir + QStringLiteral("DejaVuSans-Bold.ttf");
inline const QString DejaVuSansCondensed = DejaVuDir + QStringLiteral("DejaVuSansCondensed.ttf");
inline const QString DejaVuSansExtraLight = DejaVuDir + QStringLiteral("DejaVuSans-ExtraLight.ttf");
inline const QString DejaVuSerif = DejaVuDir + QStringLiteral("DejaVuSerif.ttf");
inline const QString DejaVuSerifBoldItalic = DejaVuDir + QStringLiteral("DejaVuSerif-BoldItalic.ttf");
inline const QString DejaVuMono = DejaVuDir + QStringLiteral("DejaVuSansMono.ttf");
inline const QString LiberationSans = LiberationDir + QStringLiteral("LiberationSans-Regular.ttf");
inline const QString LiberationSerif = LiberationDir + QStringLiteral("LiberationSerif-Regular.ttf");
inline const QString LiberationSerifItalic = LiberationDir + QStringLiteral("LiberationSerif-Italic.ttf");
inline const QString LiberationMono = LiberationDir + QStringLiteral("LiberationMono-Regular.ttf");
// An OpenType font with PostScript (CFF) outlines, from fonts-urw-base35.
inline const QString NimbusSansOpenType =
    QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");

// Every TrueType file of the installed font packages, sorted: the real fonts
// the benchmarks work through.
QStringList PackageTrueTypeFiles();

// Gives the test program its own HOME, XDG folders and fontconfig
// configuration, so results do not depend on the machine or its user. Made
// once in main(), before the application object, since fontconfig and Qt
// read the environment when they start.
class TestEnvironment
{
public:
    TestEnvironment();
    TestEnvironment(const TestEnvironment &) = delete;
    TestEnvironment &operator=(const TestEnvironment &) = delete;

    QString home() const;
    QString dataHome() const;   // XDG_DATA_HOME
    QString configHome() const; // XDG_CONFIG_HOME
    QString userFontDir() const; // dataHome()/fonts/, known to fontconfig

    static TestEnvironment &instance();

private:
    QTemporaryDir m_root;
};

// The main() of every test program. GoogleTest reads its options first; a
// program asked only for the names of its tests (ctest's discovery) lists
// them without setting anything up. Otherwise it makes the environment, calls
// beforeApplication (e.g. to start a print scheduler, which must come before
// Qt), makes the application object on the offscreen platform and runs the
// tests. With GLYPHOR_NO_SKIPPED_TESTS set, a case that skips itself fails
// the program.
int runTests(int argc, char **argv, const std::function<void()> &beforeApplication = {});

// The family fontconfig matches for pattern (fc-match) with the
// configuration file configFile, or with the test's own when it is empty.
QString fontconfigMatch(const QString &pattern, const QString &configFile = QString());

// Copies a file of a font package into folder under name; returns the new path.
QString copyFixture(const QString &source, const QString &folder, const QString &name);

// Writes bytes to folder/name; returns the path.
QString writeFixture(const QString &folder, const QString &name, const QByteArray &bytes);

// The id of a process that has ended (a child that exited at once), for
// files named after a run that no longer runs.
qint64 endedProcessId();

} // namespace glyphor::test

// Shows texts in GoogleTest's failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
