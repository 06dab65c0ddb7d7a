// The settings reader over any settings file, and a setting saved into it.
#include "fuzz_input_file.h"
#include "platform/runtime_error.h"
#include "platform/settings_store.h"

#include <QDir>

#include <cstdlib>

namespace {

const QString App = QStringLiteral("Glyphor");
const QString Section = QStringLiteral("Settings");

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The store finds its file under XDG_CONFIG_HOME.
    qputenv("XDG_CONFIG_HOME", glyphor::fuzz::scratchFolder().path().toLocal8Bit());
    QDir(glyphor::fuzz::scratchFolder().path()).mkpath(App);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace glyphor;
    fuzz::writeInput(App + QLatin1Char('/') + App + QStringLiteral(".ini"), fuzz::inputBytes(data, size));
    const std::unique_ptr<SettingsStore> store = makeIniSettingsStore();
    for (const QString &key : {QStringLiteral("Tab"), QStringLiteral("Characters"), QStringLiteral("ShowFontCount")})
        store->GetSetting(App, Section, key, QString());
    try {
        store->SaveSetting(App, Section, QStringLiteral("Tab"), QStringLiteral("1 \"x\""));
        // A saved value reads back as it was given.
        if (store->GetSetting(App, Section, QStringLiteral("Tab"), QString()) != QStringLiteral("1 \"x\""))
            std::abort();
    } catch (const RuntimeError &) {
        // An unreadable file is reported and left as it is.
    }
    return 0;
}
