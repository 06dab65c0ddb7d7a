// Saving the settings at exit into a settings file that holds a long sample
// text in a section of its own. BM_SaveAtExit: the thirteen keys Exit saves, in one write, as Exit
// saves them; BM_SaveKeyByKey: the same keys saved one at a time, each a
// rewrite and a sync of the whole file. The argument is the file's size in
// MB. Exit costs one read and one rewrite of the file, not thirteen.
#include "platform/settings_store.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

using namespace glyphor;

namespace {

const QString App = QStringLiteral("Glyphor");
const QString Section = QStringLiteral("Settings");

QString iniPath()
{
    return test::TestEnvironment::instance().configHome() + QStringLiteral("/Glyphor/Glyphor.ini");
}

void writeSettingsOf(qint64 megabytes)
{
    QDir().mkpath(QFileInfo(iniPath()).absolutePath());
    QFile file(iniPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // A section the program does not know, kept by every save.
    file.write("[Settings]\nFontSize=24\n\n[Notes]\nLong=");
    const QByteArray block(1 << 20, 'x');
    for (qint64 i = 0; i < megabytes; ++i)
        file.write(block);
    file.write("\n");
}

QList<std::pair<QString, QString>> exitKeys()
{
    QList<std::pair<QString, QString>> keys;
    for (const char *key : {"frmMainTop", "frmMainLeft", "frmMainWidth", "frmMainHeight",
                            "frmMainMaximized", "FontSize", "Tab", "LastDrive", "LastDir",
                            "FindPath", "ShowFontCount", "InternetBrowser", "Characters"})
        keys.append({QString::fromLatin1(key), QStringLiteral("1")});
    return keys;
}

void BM_SaveAtExit(benchmark::State &state)
{
    writeSettingsOf(state.range(0));
    const auto store = makeIniSettingsStore();
    const auto keys = exitKeys();
    for (auto _ : state)
        store->SaveSettings(App, Section, keys);
    QFile::remove(iniPath());
}
BENCHMARK(BM_SaveAtExit)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveKeyByKey(benchmark::State &state)
{
    writeSettingsOf(state.range(0));
    const auto store = makeIniSettingsStore();
    const auto keys = exitKeys();
    for (auto _ : state) {
        for (const auto &[key, value] : keys)
            store->SaveSetting(App, Section, key, value);
    }
    QFile::remove(iniPath());
}
BENCHMARK(BM_SaveKeyByKey)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
