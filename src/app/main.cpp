#include "app/app_identity.h"
#include "app/application_font.h"
#include "app/command_line.h"
#include "app/frm_main.h"
#include "app/frm_startup.h"
#include "app/second_start.h"
#include "base/globals.h"
#include "base/services.h"
#include "platform/activation_token.h"
#include "platform/dialogs.h"
#include "platform/font_coverage.h"
#include "platform/font_info.h"
#include "platform/font_style_reader.h"
#include "platform/font_system.h"
#include "platform/files.h"
#include "platform/instance_channel.h"
#include "platform/instance_lock.h"
#include "platform/print_service.h"
#include "platform/process_launcher.h"
#include "platform/settings_store.h"
#include "platform/system_info.h"
#include "platform/trash.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    using namespace glyphor;
    // Taken from argv by their bytes (Qt removes its own options later), so
    // a file name that is not UTF-8 still names its file.
    const auto argumentsOf = [argv](int count) {
        QStringList arguments;
        for (int i = 1; i < count; ++i)
            arguments.append(decodeFileName(QByteArray(argv[i])));
        return arguments;
    };
    // "--help", "--version" and a mistaken option are answered before the
    // application object, which needs a display, and before any running
    // instance is asked.
    const QString program =
        argc > 0 ? QString::fromLocal8Bit(argv[0]).section(QLatin1Char('/'), -1) : AppName.toLower();
    if (const auto status = AnswerCommandLineRequest(ReadCommandLineRequest(argumentsOf(argc)), program))
        return *status;

    // Taken before the application object, which would give it to the
    // first window shown: the splash.
    ActivationToken token = TakeActivationToken();
    QApplication app(argc, argv);

    // Qt has removed its own options from argv.
    const QStringList arguments = argumentsOf(argc);
    InstanceLock lock;
    const auto channel = makeLocalSocketChannel();
    // Before any font, window or fontconfig work: a second start ends at
    // once, however many fonts are installed.
    const auto tell = [](const QString &message) {
        makeQtDialogs()->MsgBox(message, Mb::OkOnly + Mb::Exclamation, QStringLiteral("Glyphor"));
    };
    if (HandOverToRunningInstance(lock, *channel, arguments, token, tell)) {
        // Ended at once: tearing down the application object would have Qt's
        // font database ask fontconfig for its configuration, loading every
        // installed font's, only to release it.
        std::fflush(nullptr);
        std::_Exit(0);
    }

    SetUpApplicationIdentity();
    Globals globals;
    const auto settings = makeIniSettingsStore();
    const auto fonts = makeLinuxFontSystem();
    const auto styleReader = makeFreeTypeStyleReader();
    const auto dialogs = makeQtDialogs();
    const auto processes = makeProcessLauncher();
    const auto system = makeLinuxSystemInfo();
    const auto printer =
        makeLinuxPrintService(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const auto fontInfo = makeLinuxFontInfoSource();
    const auto trash = makeFreedesktopTrash(homeTrashFolder());
    const auto coverage = makeFontconfigCoverage();
    Services services{globals,    *settings, *fonts,   *styleReader, *dialogs,
                      *processes, *system,   *printer, *fontInfo,    *trash,    *coverage};

    const ApplicationFontKeeper applicationFont(*fonts);

    frmStartup splash(services, lock, *channel, arguments, std::move(token));
    const std::unique_ptr<frmMain> mainWindow = splash.Form_Load();
    if (!mainWindow)
        return 0;
    return QApplication::exec();
}
