#include "app/frm_startup.h"

#include "app/command_line.h"
#include "app/frm_main.h"
#include "app/second_start.h"
#include "base/error_trap.h"
#include "base/form_tools.h"
#include "base/globals.h"
#include "base/twips.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/font_system.h"
#include "platform/instance_channel.h"
#include "platform/instance_lock.h"
#include "platform/leftovers.h"
#include "platform/runtime_error.h"
#include "platform/system_info.h"
#include "platform/window_activation.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <optional>

namespace glyphor {

namespace {

// How long the start waits for the window system to show the main window
// before it goes on loading.
constexpr int MaxWaitForFirstPaintMs = 200;

} // namespace

frmStartup::frmStartup(Services &services, InstanceLock &lock, InstanceChannel &channel,
                       const QStringList &arguments, ActivationToken token)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_services(services)
    , m_lock(lock)
    , m_channel(channel)
    , m_arguments(arguments)
    , m_token(std::move(token))
{
    setObjectName(QStringLiteral("frmStartup"));
    setFont(FormFont(services.fonts));
    setFixedSize(TwipsRect(0, 0, 5490, 2505).size());

    lblVer = new QLabel(this);
    lblVer->setObjectName(QStringLiteral("lblVer"));
    lblVer->setAlignment(Qt::AlignRight);
    auto *copyright = new QLabel(CopyrightNotice, this);
    copyright->setObjectName(QStringLiteral("lblCopyright"));
    copyright->move(TwipsRect(60, 2250, 0, 0).topLeft());
    copyright->adjustSize();
}

frmStartup::~frmStartup() = default;

void frmStartup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient ground(0, 0, width(), height());
    ground.setColorAt(0, QColor(0x1f, 0x3a, 0x68));
    ground.setColorAt(1, QColor(0x6a, 0x8c, 0xc8));
    painter.fillRect(rect(), ground);
    QFont title(m_services.fonts.ResolveFamily(QStringLiteral("Times New Roman")));
    title.setPixelSize(height() / 4);
    title.setItalic(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(0, 0, 0, -height() / 4), Qt::AlignCenter,
                     QStringLiteral("Glyphor"));
}

void frmStartup::showPlacedWindow(QWidget &window)
{
    // The desktop's start-up notification belongs to the main window: it is
    // the one the window manager is to bring in front and activate, and the
    // one whose showing completes the notification.
    window.winId();
    ClaimStartupNotification(*window.windowHandle(), m_token);
    window.show();
    hide();
    // Paint it now; the user's input waits until the window is loaded.
    QTimer enough;
    enough.setSingleShot(true);
    enough.start(MaxWaitForFirstPaintMs);
    const QWindow *handle = window.windowHandle();
    while (handle && !handle->isExposed() && enough.isActive())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    ActivateWithToken(*window.windowHandle(), m_token);
    m_token = {};
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::unique_ptr<frmMain> frmStartup::Form_Load()
{
    Globals &g = m_services.globals;
    std::unique_ptr<frmMain> main;
    bool secondInstance = false;
    std::optional<BusyPointer> busy;
    const auto reportFailure = [&](const RuntimeError &failure) {
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        m_services.dialogs.MsgBox(failure.description() + QStringLiteral("; ") + g.CrLf
                                      + QStringLiteral("Err_frmStart_Form_Load"),
                                  Mb::Information, QStringLiteral("Please Note"));
    };
    const CommandLineArguments arguments = ParseCommandLine(m_arguments, QDir::currentPath());
    const bool loaded = RunHandler(*this, [&] {
        // Made already by the program's entry, before any font work; made
        // here for a splash started on its own.
        const auto tell = [this](const QString &message) {
            setWindowFlag(Qt::WindowStaysOnTopHint, false);
            m_services.dialogs.MsgBox(message, Mb::OkOnly + Mb::Exclamation, QStringLiteral("Glyphor"));
        };
        if (HandOverToRunningInstance(m_lock, m_channel, m_arguments, m_token, tell)) {
            secondInstance = true;
            return;
        }
        // Listening from the start: a second start during the long load is
        // answered, and what it hands over opens when the window is shown.
        (void)m_channel.Listen([this](const HandOver &handed) { handOver(handed); });
        g.CrLf = QStringLiteral("\r\n");
        g.TabChar = QStringLiteral("\t");
        const QString versionLine =
            QStringLiteral("Version %1 32-bit").arg(VersionNumber);
        g.CommandLine = arguments.switches;
        if (g.CommandLine == QLatin1String("/verfont"))
            g.VerifyFontDir = True;
        g.VersionText = QStringLiteral("Glyphor Version %1").arg(VersionNumber);
        lblVer->setText(versionLine);
        lblVer->adjustSize();
        lblVer->move(TwipsToPixels(5340, logicalDpiX()) - lblVer->width(),
                     TwipsToPixels(2040, logicalDpiY()));

        const QRect screen = QApplication::primaryScreen()->geometry();
        move(PlaceAboveCentre(screen, size()));
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        show();
        repaint();
        busy.emplace(*this);

        main = std::make_unique<frmMain>(m_services);
        main->setWindowTitle(QStringLiteral("Glyphor"));
        // With many installed fonts the lists take a while to fill: the
        // window is painted first, in its place, and filled in view.
        main->Form_Load([&] { showPlacedWindow(*main); });
    }, reportFailure);
    if (secondInstance || !loaded)
        return nullptr;
    IgnoringErrors([&] { deleteMatching(g.AppDir, QStringLiteral("*.FOT")); });
    IgnoringErrors([&] { deleteMatching(g.AppDir, QStringLiteral("*.FOR")); });
    // No other instance runs: partial files and print folders that an
    // earlier run left when it was killed are nobody's now.
    IgnoringErrors([&] {
        RemoveLeftovers({g.AppDir, m_services.system.SettingsDir(), m_services.system.FontDir()});
    });
    // A load that stopped before the window was placed has not shown it yet.
    const bool firstShowing = !main->isVisible();
    if (firstShowing) {
        main->winId();
        ClaimStartupNotification(*main->windowHandle(), m_token);
    }
    main->show();
    busy.reset();
    hide();
    if (firstShowing) {
        ActivateWithToken(*main->windowHandle(), m_token);
        m_token = {};
    }
    m_main = main.get();
    if (!arguments.paths.isEmpty())
        main->OpenPaths(arguments.paths);
    while (!m_handedOver.isEmpty()) {
        const HandOver handed = m_handedOver.takeFirst();
        main->OpenFromOutside(handed.paths, handed.token);
    }
    return main;
}

void frmStartup::handOver(const HandOver &handed)
{
    if (m_main)
        m_main->OpenFromOutside(handed.paths, handed.token);
    else
        m_handedOver.append(handed);
}

} // namespace glyphor
