/*
 * Tests the INI-backed settings store made by makeIniSettingsStore. Saved values must read back
 * exactly, hand-edited files must be read leniently and left as they are apart from the keys
 * saved, and failed writes must raise RuntimeError while the old file stays in place. The fixture
 * deletes the file under the test environment's config home before and after each test. Tests that
 * need another location swap XDG_CONFIG_HOME with ConfigHomeGuard, and FollowsConfigHome checks
 * that one store follows the change. Many checks read through a freshly made store, so a value
 * kept only in memory would fail.
 */
#include "full_file_system.h"
#include "ordinary_user.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "platform/settings_store.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace glyphor;

namespace {

// The application and section names passed to every store call; Section is the group that appears
// in the file as [Settings].
const QString App = QStringLiteral("Glyphor");
const QString Section = QStringLiteral("Settings");

// The file the store is expected to use under the test environment's config home; SetUp, TearDown,
// writeIni and several checks all go through this one path.
QString iniPath()
{
    return test::TestEnvironment::instance().configHome() + QStringLiteral("/Glyphor/Glyphor.ini");
}

// Points XDG_CONFIG_HOME at a folder of the test's own for its lifetime.
class ConfigHomeGuard
{
public:
    // Keeps the current value before overwriting it, so the destructor can put it back; the folder
    // is encoded with Qt's file-name encoding.
    explicit ConfigHomeGuard(const QString &folder)
        : m_old(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
    }
    // Runs on every exit from the guard's scope, including a failed ASSERT, so later tests see the
    // original config home.
    ~ConfigHomeGuard() { qputenv("XDG_CONFIG_HOME", m_old); }
    // Copying is deleted so that only one object ever restores the saved value.
    ConfigHomeGuard(const ConfigHomeGuard &) = delete;
    ConfigHomeGuard &operator=(const ConfigHomeGuard &) = delete;

private:
    QByteArray m_old;
};

// Shared fixture; each test starts with no settings file at iniPath and its own store.
class SettingsStoreTest : public ::testing::Test
{
protected:
    // Removing the file on both sides keeps one test's saved values from leaking into the next; a
    // missing file only makes remove return false.
    void SetUp() override { QFile::remove(iniPath()); }
    void TearDown() override { QFile::remove(iniPath()); }

    // Makes the Glyphor folder first, so a hand-written file can be laid down before the store has
    // ever created anything.
    void writeIni(const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(iniPath()).absolutePath());
        test::writeFixture(QFileInfo(iniPath()).absolutePath(), "Glyphor.ini", text);
    }

    // A default member initializer, so the store exists before SetUp deletes the file; the checks
    // that read a fresh store show whether this one holds stale state.
    std::unique_ptr<SettingsStore> m_store = makeIniSettingsStore();
};

} // namespace

// One value to round-trip; name becomes the suffix of the generated test's name.
struct RoundTripCase
{
    const char *name;
    QString value;
};

class SettingsRoundTripTest : public SettingsStoreTest,
                              public ::testing::WithParamInterface<RoundTripCase>
{
};

// Reads back from the same store and then from a new one, so the value must have reached the file
// and parsed back unchanged.
TEST_P(SettingsRoundTripTest, ReadsBackExactlyWhatWasSaved)
{
    m_store->SaveSetting(App, Section, "SampleText", GetParam().value);
    EXPECT_EQ(m_store->GetSetting(App, Section, "SampleText"), GetParam().value);
    EXPECT_EQ(makeIniSettingsStore()->GetSetting(App, Section, "SampleText", "default"),
              GetParam().value)
        << "a new store reads the value from the file";
}

// Values picked to collide with INI syntax: separators, quotes, escapes, line breaks, outer
// blanks, QSettings-style @Variant and @ByteArray prefixes, a section header and non-ASCII text.
// The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsRoundTripTest,
    ::testing::Values(
        RoundTripCase{"Plain", "Arial"},
        RoundTripCase{"Empty", ""},
        RoundTripCase{"Number", "12"},
        RoundTripCase{"Path", "/home/user/My Fonts/"},
        RoundTripCase{"Commas", "a, b,c"},
        RoundTripCase{"OnlyComma", ","},
        RoundTripCase{"Quotes", "He said \"hi\" and 'bye'"},
        RoundTripCase{"CrLfLines", "line one\r\nline two\r\n"},
        RoundTripCase{"TabAndBackslash", "a\tb\\c\\"},
        RoundTripCase{"LeadingAndTrailingBlanks", "  padded  "},
        RoundTripCase{"VariantPrefix", "@Variant(\\0\\0\\0\\x7f)"},
        RoundTripCase{"ByteArrayPrefix", "@ByteArray(abc)"},
        RoundTripCase{"AtSign", "@"},
        RoundTripCase{"SemicolonAndEquals", "a=b; c#d"},
        RoundTripCase{"NonAscii", QString::fromUtf8("Größe – Ωmega 漢字 😀")},
        RoundTripCase{"BracketsLikeSection", "[Settings]"}),
    [](const auto &info) { return std::string(info.param.name); });

// With no default given, a missing key reads as an empty QString; a saved key in the same section,
// or the same key name in another section, does not count as found.
TEST_F(SettingsStoreTest, MissingKeyReadsDefault)
{
    EXPECT_EQ(m_store->GetSetting(App, Section, "LastDir"), QString());
    EXPECT_EQ(m_store->GetSetting(App, Section, "LastDir", "/home/"), QString("/home/"));
    m_store->SaveSetting(App, Section, "Other", "x");
    EXPECT_EQ(m_store->GetSetting(App, Section, "LastDir", "dflt"), QString("dflt"));
    EXPECT_EQ(m_store->GetSetting(App, "OtherSection", "Other", "dflt"), QString("dflt"))
        << "sections are separate";
}

// FontSize is saved twice, so the file must hold the later value; only substrings are checked,
// leaving key order and other lines free.
TEST_F(SettingsStoreTest, WritesTheIniFileInTheSettingsGroup)
{
    m_store->SaveSetting(App, Section, "FontSize", "24");
    m_store->SaveSetting(App, Section, "Tab", "1");
    m_store->SaveSetting(App, Section, "FontSize", "36");

    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the file lives in $XDG_CONFIG_HOME/Glyphor/";
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("[Settings]")) << text.toStdString();
    EXPECT_TRUE(text.contains("FontSize=36")) << text.toStdString();
    EXPECT_TRUE(text.contains("Tab=1")) << text.toStdString();
}

// Once the guard restores the variable at the closing brace, the same store reads the original
// file again, where LastDrive was never saved, so it gives the default.
TEST_F(SettingsStoreTest, FollowsConfigHome)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    {
        ConfigHomeGuard guard(other.path());
        m_store->SaveSetting(App, Section, "LastDrive", "/mnt/usb");
        EXPECT_TRUE(QFile::exists(other.path() + "/Glyphor/Glyphor.ini"));
        EXPECT_EQ(m_store->GetSetting(App, Section, "LastDrive"), QString("/mnt/usb"));
    }
    EXPECT_EQ(m_store->GetSetting(App, Section, "LastDrive", "none"), QString("none"));
}

// line is the raw bytes put in the file; expected is what reading Key gives, with dflt meaning the
// line must not yield a key at all.
struct HandEditedCase
{
    const char *name;
    QByteArray line;
    QString expected;
};

class SettingsHandEditedTest : public SettingsStoreTest,
                               public ::testing::WithParamInterface<HandEditedCase>
{
};

// The case's line sits between Tab in [Settings] and another Key in [Other], so leaking keys
// across sections or rewriting neighbouring lines would show.
TEST_P(SettingsHandEditedTest, ReadsTheExactTextAndKeepsItWhenOthersAreSaved)
{
    writeIni("[Settings]\nTab=1\n" + GetParam().line + "\n[Other]\nKey=elsewhere\n");
    EXPECT_EQ(m_store->GetSetting(App, Section, "Key", "dflt"), GetParam().expected);
    EXPECT_EQ(m_store->GetSetting(App, Section, "Tab"), QString("1"));

    // Saving Tab rewrites the file; the hand-written Key line must still read exactly as before.
    m_store->SaveSetting(App, Section, "Tab", "0");
    EXPECT_EQ(m_store->GetSetting(App, Section, "Key", "dflt"), GetParam().expected)
        << "saving another key rewrites nothing else";
    EXPECT_EQ(m_store->GetSetting(App, "Other", "Key"), QString("elsewhere"));
    // Only for lines that gave a value: writing that value back and reading it through a fresh
    // store must return the same text.
    if (GetParam().expected != "dflt") {
        m_store->SaveSetting(App, Section, "Key", GetParam().expected);
        EXPECT_EQ(makeIniSettingsStore()->GetSetting(App, Section, "Key"), GetParam().expected)
            << "saved back, the value reads the same";
    }
}

// Values a hand-editing user would write are written as they stand too.
TEST_F(SettingsStoreTest, WritesPlainValuesAsTheirExactText)
{
    // Each expected line below is enclosed in newlines, so these values must appear unquoted and
    // unescaped, not in QSettings' own encoding.
    m_store->SaveSetting(App, Section, "LastDir", "/home/u/a,b");
    m_store->SaveSetting(App, Section, "FindPath", "/x;y");
    m_store->SaveSetting(App, Section, "InternetBrowser", "@Variant(abc)");
    m_store->SaveSetting(App, Section, "Characters", "two\r\nlines");
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("\nLastDir=/home/u/a,b\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nFindPath=/x;y\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nInternetBrowser=@Variant(abc)\n")) << text.toStdString();
    // Only the value holding CR LF is quoted, with both characters written as backslash escapes so
    // the entry stays on one line.
    EXPECT_TRUE(text.contains("\nCharacters=\"two\\r\\nlines\"\n")) << text.toStdString();
}

// Blanks around a value are not part of it when read, so a value that
// begins or ends with one is written in quotes.
TEST_F(SettingsStoreTest, WritesAValueWithOuterBlanksInQuotes)
{
    // A leading blank and a trailing tab both force quotes; inside them the tab is written as a
    // backslash-t escape.
    m_store->SaveSetting(App, Section, "Characters", " padded\t");
    m_store->SaveSetting(App, Section, "FindPath", "/x ");
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("\nCharacters=\" padded\\t\"\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nFindPath=\"/x \"\n")) << text.toStdString();
    // The fresh store gets the trailing blank back because the quotes protect it from trimming.
    EXPECT_EQ(makeIniSettingsStore()->GetSetting(App, Section, "FindPath"), QString("/x "));
}

// A hand-written lower-case key is the program's key: it is read, and saving
// updates that line instead of adding a second one.
// Found by fuzzing: a second byte-order mark is the first line's own
// character, so "[settings]" is no section; written back at the start of the
// file it must not turn into a mark and make that line a section again.
TEST_F(SettingsStoreTest, ALineBeginningWithAByteOrderMarkKeepsItWhenSaved)
{
    // Two byte-order marks, a lower-case header and a lower-case key with blanks around the equals
    // sign.
    writeIni(QByteArray("\xef\xbb\xbf\xef\xbb\xbf[settings]\r\ntab = 2\n"));
    m_store->SaveSetting(App, Section, "Tab", "1");
    EXPECT_EQ(makeIniSettingsStore()->GetSetting(App, Section, "Tab"), QString("1"));
    // The second save works on the file the first save wrote, so a mark lost or merged into the
    // header during the first rewrite would show here.
    m_store->SaveSetting(App, Section, "Tab", "3");
    EXPECT_EQ(makeIniSettingsStore()->GetSetting(App, Section, "Tab"), QString("3"));
}

TEST_F(SettingsStoreTest, KeysAndSectionsMatchWithoutRegardToCase)
{
    // Section and keys in lower case, one key with blanks around its equals sign.
    writeIni("[settings]\ntab=1\nshowfontcount = True\n");
    EXPECT_EQ(m_store->GetSetting(App, Section, "Tab"), QString("1"));
    EXPECT_EQ(m_store->GetSetting(App, Section, "ShowFontCount"), QString("True"));
    m_store->SaveSetting(App, Section, "Tab", "0");
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The whole file is compared: only the tab line changes and takes the program's spelling of
    // the key, while the header keeps its hand-written case and the other line keeps its blanks.
    EXPECT_EQ(file.readAll(), QByteArray("[settings]\nTab=0\nshowfontcount = True\n"));
    EXPECT_EQ(makeIniSettingsStore()->GetSetting(App, Section, "Tab"), QString("0"));
}

// A line saved by a Latin-1 editor reads as Windows-1252; the others as
// UTF-8; saving writes the whole file in UTF-8.
TEST_F(SettingsStoreTest, ALineThatIsNotUtf8ReadsAsWindows1252AndIsSavedInUtf8)
{
    // Bytes e9, 93 and 94 are not valid UTF-8 here, so that line decodes as Windows-1252 (é and
    // curly quotes); the LastDir line is valid UTF-8 and reads as é directly.
    writeIni("[Settings]\nCharacters=Caf\xe9 \x93q\x94\nLastDir=/home/\xc3\xa9t\xc3\xa9\nTab=1\n");
    EXPECT_EQ(m_store->GetSetting(App, Section, "Characters"),
              QString::fromUtf8("Caf\u00e9 \u201cq\u201d"));
    EXPECT_EQ(m_store->GetSetting(App, Section, "LastDir"), QString::fromUtf8("/home/\u00e9t\u00e9"));
    EXPECT_EQ(m_store->GetSetting(App, Section, "Tab"), QString("1"));
    m_store->SaveSetting(App, Section, "FontSize", "24");
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Saving an unrelated key rewrites the Latin-1 line in UTF-8, leaves the others byte for byte
    // and appends FontSize at the end of the section.
    EXPECT_EQ(file.readAll(), QByteArray("[Settings]\nCharacters=Caf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d\n"
                                         "LastDir=/home/\xc3\xa9t\xc3\xa9\nTab=1\nFontSize=24\n"));
}

// Lines a hand editor might write: unquoted values lose their outer blanks but keep inner ones,
// quoted ones keep them, prefixes are not decoded, an unclosed quote stays as text, and a line
// without an equals sign gives no key.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsHandEditedTest,
    ::testing::Values(
        HandEditedCase{"Plain", "Key=Courier New", "Courier New"},
        HandEditedCase{"UnquotedCommas", "Key=a, b", "a, b"},
        HandEditedCase{"QuotedCommas", "Key=\"a, b\"", "a, b"},
        HandEditedCase{"EmptyValue", "Key=", ""},
        HandEditedCase{"ByteArray", "Key=@ByteArray(xyz)", "@ByteArray(xyz)"},
        HandEditedCase{"Variant", "Key=@Variant(abc)", "@Variant(abc)"},
        HandEditedCase{"BrokenVariant", "Key=@Variant(\\0\\0)", "@Variant(\\0\\0)"},
        HandEditedCase{"UnknownVariantType", "Key=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x3zzz)",
                       "@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x3zzz)"},
        HandEditedCase{"PathWithComma", "Key=/home/u/a,b", "/home/u/a,b"},
        HandEditedCase{"Semicolon", "Key=/x;y", "/x;y"},
        HandEditedCase{"Backslashes", "Key=C:\\Fonts\\new", "C:\\Fonts\\new"},
        HandEditedCase{"BlanksAroundTheValue", "Key=  two  blanks  ", "two  blanks"},
        HandEditedCase{"BlanksAroundEquals", "Key = True", "True"},
        HandEditedCase{"TabsAroundKeyAndValue", "\tKey\t=\tTrue\t", "True"},
        HandEditedCase{"QuotedBlanksKept", "Key = \"  padded  \"  ", "  padded  "},
        HandEditedCase{"CrLfLineEnd", "Key=value\r\n", "value"},
        HandEditedCase{"UnclosedQuote", "Key=\"abc", "\"abc"},
        HandEditedCase{"NoEqualsSign", "Key", "dflt"}),
    [](const auto &info) { return std::string(info.param.name); });

// Bytes follow a step of 37 modulo 256 (11, 48, 85, …); since 37 is odd, each of the 256 values
// appears 16 times in 4096 bytes. Only the absence of an exception is checked.
TEST_F(SettingsStoreTest, BinaryGarbageFileDoesNotCrash)
{
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 37 + 11) % 256));
    writeIni(garbage);
    EXPECT_NO_THROW({
        const QString value = m_store->GetSetting(App, Section, "Key", "dflt");
        (void)value;
    });
}

TEST_F(SettingsStoreTest, UnwritableFileRaisesInsteadOfDroppingTheValue)
{
    // The settings live in a folder of the test's own, which an ordinary
    // user owns.
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const ConfigHomeGuard home(config.path());
    // The helper is given the config folder; where it reports it cannot run, the test is skipped
    // rather than failed.
    const test::AsOrdinaryUser user({config.path()});
    if (!user.ok())
        GTEST_SKIP() << user.skipReason().constData();
    const QString ini = config.path() + QStringLiteral("/Glyphor/Glyphor.ini");
    // The first save creates the folder and file while both are still writable.
    m_store->SaveSetting(App, Section, "FontSize", "24");
    ASSERT_TRUE(QFile::exists(ini));
    const QByteArray folder = QFile::encodeName(QFileInfo(ini).absolutePath());
    ::chmod(QFile::encodeName(ini).constData(), 0444);
    ::chmod(folder.constData(), 0555);
    // Gives write permission back on any exit, including a failed assertion; declared after
    // config, it is destroyed before QTemporaryDir removes the folder.
    struct Restore
    {
        QByteArray folder;
        QByteArray file;
        ~Restore()
        {
            ::chmod(folder.constData(), 0755);
            ::chmod(file.constData(), 0644);
        }
    } restore{folder, QFile::encodeName(ini)};

    // The save must raise; reaching ADD_FAILURE means the value was dropped without a word.
    try {
        m_store->SaveSetting(App, Section, "FontSize", "36");
        ADD_FAILURE() << "no error raised for an unwritable settings file";
    } catch (const RuntimeError &error) {
        EXPECT_TRUE(error.number() == 70 || error.number() == 75) << error.number();
    }
    // After the failure the store still reports the old value, and the file on disk still holds
    // it.
    EXPECT_EQ(m_store->GetSetting(App, Section, "FontSize"), QString("24"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("FontSize=24")) << "the old file is kept";
}

// A plain file named Glyphor under the config home stands where the store's folder must be made.
TEST_F(SettingsStoreTest, ConfigFolderThatIsAFileRaises)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    test::writeFixture(other.path(), "Glyphor", "not a folder");
    ConfigHomeGuard guard(other.path());
    try {
        m_store->SaveSetting(App, Section, "FontSize", "36");
        ADD_FAILURE() << "no error raised when the settings folder cannot be made";
    } catch (const RuntimeError &error) {
        EXPECT_TRUE(error.number() == 70 || error.number() == 75) << error.number();
    }
}

TEST_F(SettingsStoreTest, FullDiskRaisesDiskFullAndKeepsTheFile)
{
    // Skipped where the nearly full file system cannot be mounted.
    test::FullFileSystem disk;
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    ConfigHomeGuard guard(disk.path());
    m_store->SaveSetting(App, Section, "FontSize", "24");
    const QString ini = disk.path() + "/Glyphor/Glyphor.ini";
    QFile before(ini);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // The bytes before the disk is filled are the baseline the failed save must leave untouched.
    const QByteArray old = before.readAll();
    ASSERT_TRUE(disk.fill());

    try {
        // A 5000-character value, so the new file needs more room than the full disk has left.
        m_store->SaveSetting(App, Section, "Characters", QString(5000, 'x'));
        ADD_FAILURE() << "no error raised on a full disk";
    } catch (const RuntimeError &error) {
        EXPECT_EQ(error.number(), 61) << error.description().toStdString();
    }
    QFile after(ini);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // Byte for byte as before, so the failed save neither truncated nor partly wrote the file.
    EXPECT_EQ(after.readAll(), old);
    EXPECT_EQ(m_store->GetSetting(App, Section, "FontSize"), QString("24"));
}

// Bytes that are no text do not keep the settings from being read and saved.
TEST_F(SettingsStoreTest, BinaryBytesAfterTheSettingsStillLetThemBeReadAndSaved)
{
    // The readable section comes first, then 512 bytes of the same 37-step sequence.
    QByteArray garbage = "[Settings]\nTab=1\n";
    for (int i = 0; i < 512; ++i)
        garbage.append(char((i * 37 + 11) % 256));
    writeIni(garbage);
    EXPECT_EQ(m_store->GetSetting(App, Section, "Tab", "dflt"), QString("1"));
    m_store->SaveSetting(App, Section, "Tab", "0");
    EXPECT_EQ(makeIniSettingsStore()->GetSetting(App, Section, "Tab"), QString("0"));
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    // The rewritten file starts with the updated section, and the whole of it, the garbage
    // included, must then decode as UTF-8 without error.
    EXPECT_TRUE(saved.startsWith("[Settings]\nTab=0\n")) << saved.left(40).toStdString();
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString text = utf8.decode(saved);
    EXPECT_FALSE(utf8.hasError()) << "written back in UTF-8";
}

// A folder where the settings file belongs cannot be written: saving says
// so and where, and leaves it alone.
TEST_F(SettingsStoreTest, AFolderInPlaceOfTheFileIsNamedAndLeftAsItIs)
{
    // mkpath makes a folder at the settings file's own path.
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    // QFile::remove in TearDown cannot delete a folder, so this removes it on any exit.
    struct Remove
    {
        ~Remove() { QDir(iniPath()).removeRecursively(); }
    } remove;
    // Reading treats the folder as no settings and gives the default.
    EXPECT_EQ(m_store->GetSetting(App, Section, "Tab", "dflt"), QString("dflt"));
    try {
        m_store->SaveSetting(App, Section, "Tab", "0");
        ADD_FAILURE() << "no error raised for a folder in place of the settings file";
    } catch (const RuntimeError &error) {
        // The message must name the path and say it concerns the settings file.
        EXPECT_EQ(error.number(), 75);
        EXPECT_TRUE(error.description().contains(iniPath())) << error.description().toStdString();
        EXPECT_TRUE(error.description().contains("settings file")) << error.description().toStdString();
    }
    // The folder is still there after the failed save.
    EXPECT_TRUE(QFileInfo(iniPath()).isDir());
}

// The second writeIni changes the file under the same store, so a store that cached its first read
// would still give Tab=1.
TEST_F(SettingsStoreTest, AFileChangedByHandIsReadAgain)
{
    writeIni("[Settings]\nTab=1\n");
    EXPECT_EQ(m_store->GetSetting(App, Section, "Tab"), QString("1"));
    writeIni("[Settings]\nTab=0\nFontSize=30\n");
    EXPECT_EQ(m_store->GetSetting(App, Section, "Tab"), QString("0"));
    // Saving after the hand change must keep Tab=0 from the newer file rather than an older copy.
    m_store->SaveSetting(App, Section, "FontSize", "40");
    EXPECT_EQ(m_store->GetSetting(App, Section, "FontSize"), QString("40"));
    EXPECT_EQ(makeIniSettingsStore()->GetSetting(App, Section, "Tab"), QString("0"));
}

// A settings path that is no readable file (a FIFO, a loop of symbolic
// links) reads as no settings, so the start goes on with the defaults, and
// saving reports it without putting a file in its place.
struct NotAFileCase
{
    // Test-name suffix.
    const char *name;
    // Makes the thing at path; returns a descriptor to close afterwards, or -1.
    int (*make)(const QByteArray &path);
    // The file-type bits lstat must still report at the path after the failed save.
    mode_t kind;
};

class SettingsNotAFileTest : public SettingsStoreTest,
                             public ::testing::WithParamInterface<NotAFileCase>
{
};

TEST_P(SettingsNotAFileTest, ReadsAsDefaultsAndIsNotWrittenOver)
{
    QDir().mkpath(QFileInfo(iniPath()).absolutePath());
    const QByteArray path = QFile::encodeName(iniPath());
    // held keeps the FIFO's writer open until Close runs at the end of the test.
    const int held = GetParam().make(path);
    // Closes the descriptor on any exit; -1 means there is nothing to close.
    struct Close
    {
        int fd;
        ~Close()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } close{held};

    EXPECT_EQ(m_store->GetSetting(App, Section, "FontSize", "dflt"), QString("dflt"));
    // Saving must raise rather than put a regular file in place of the FIFO or link.
    EXPECT_THROW(m_store->SaveSetting(App, Section, "FontSize", "36"), RuntimeError);
    struct stat st {};
    // lstat, not stat, so the link loop is inspected as the link itself instead of failing to
    // resolve.
    ASSERT_EQ(::lstat(path.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, GetParam().kind) << "the settings path was replaced";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SettingsNotAFileTest,
    ::testing::Values(
        // The FIFO holds settings and a writer stays open, so that a reader
        // that does not tell it from a file neither blocks nor finds it empty.
        NotAFileCase{"Fifo",
                     [](const QByteArray &path) {
                         // If mkfifo fails, no descriptor is returned and the case has nothing to
                         // hold.
                         if (::mkfifo(path.constData(), 0644) != 0)
                             return -1;
                         // On Linux, opening a FIFO read-write returns at once, where a write-only
                         // open would wait for a reader.
                         const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
                         const QByteArray text = "[Settings]\nFontSize=99\n";
                         if (fd >= 0)
                             (void)!::write(fd, text.constData(), size_t(text.size()));
                         return fd;
                     },
                     S_IFIFO},
        NotAFileCase{"LinkLoop",
                     [](const QByteArray &path) {
                         // The link names itself.
                         (void)!::symlink("Glyphor.ini", path.constData());
                         // A symbolic link needs no descriptor held.
                         return -1;
                     },
                     S_IFLNK}),
    [](const ::testing::TestParamInfo<NotAFileCase> &info) { return std::string(info.param.name); });

// The keys saved at exit go in one write, keeping the rest of the file.
TEST_F(SettingsStoreTest, SeveralKeysAreSavedInOneWrite)
{
    // A comment before any section, an empty line and a comment inside [Settings] must all survive
    // the save.
    writeIni("; kept comment\n[Other]\nFontSize=1\n\n[Settings]\nTab=0\n# note\n");
    // Only SyncFile entries among its recorded steps are counted below.
    DiskWriteRecorder recorder;
    m_store->SaveSettings(App, Section,
                          {{"Tab", "2"}, {"FontSize", "36"}, {"Characters", "a=b, c"}});
    const auto syncs = std::count_if(recorder.entries().cbegin(), recorder.entries().cend(),
                                     [](const DiskWriteRecorder::Entry &entry) {
                                         return entry.step == DiskWriteRecorder::Step::SyncFile;
                                     });
    // Three keys but one sync: the keys are written together, not in one file write per key.
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(m_store->GetSetting(App, Section, "Tab"), QString("2"));
    EXPECT_EQ(m_store->GetSetting(App, Section, "FontSize"), QString("36"));
    EXPECT_EQ(m_store->GetSetting(App, Section, "Characters"), QString("a=b, c"));
    EXPECT_EQ(m_store->GetSetting(App, "Other", "FontSize"), QString("1"));
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The lines before [Settings] come out exactly as they were written.
    EXPECT_TRUE(text.startsWith("; kept comment\n[Other]\nFontSize=1\n")) << text.constData();
    EXPECT_TRUE(text.contains("# note\n")) << text.constData();
}
