// The main window opening font files and folders given from outside: on the
// command line, handed over by a second start, or dropped on the window.
#include "app/frm_main.h"

#include "base/error_advice.h"
#include "base/font_files.h"
#include "base/form_tools.h"
#include "base/globals.h"
#include "catalog/dir_list_box.h"
#include "catalog/drive_list_box.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "platform/activation_token.h"
#include "platform/sfnt_name_file.h"
#include "platform/window_activation.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <climits>

namespace glyphor {

namespace {

// How often a hand-over that found the window busy tries again.
constexpr int RetryOpeningMs = 250;

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString nameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The local files and folders of a drag, by their exact bytes; empty when
// anything in it is not a local file.
QStringList localPathsOf(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        // The file's own bytes: a name that is not UTF-8 travels
        // percent-encoded in the address.
        paths.append(decodeFileName(QByteArray::fromPercentEncoding(
            url.path(QUrl::FullyEncoded).toLatin1())));
    }
    return paths;
}

// A path as a message shows it: at most ShownPathLength characters, the
// middle left out, so that a path of a megabyte lays out at once and its
// folder and name both stay readable.
constexpr qsizetype ShownPathLength = 240;

QString shownPath(const QString &path)
{
    const QString name = displayFileName(path);
    if (name.size() <= ShownPathLength)
        return name;
    qsizetype head = ShownPathLength / 2;
    qsizetype tail = ShownPathLength - head - 1;
    // A character outside the BMP is not cut in two.
    if (name.at(head - 1).isHighSurrogate())
        --head;
    if (name.at(name.size() - tail).isLowSurrogate())
        --tail;
    return name.left(head) + QChar(0x2026) + name.right(tail);
}

// How many paths one message names before it only counts the rest.
constexpr qsizetype NamedPaths = 3;

// One message for all paths refused for the same cause: the first few, then
// how many more, never a box for each.
QString refusedPaths(const QString &cause, const QStringList &paths)
{
    if (paths.size() == 1)
        return cause + QStringLiteral(": ") + shownPath(paths.front());
    QString text = cause + QStringLiteral(" (%1 paths):").arg(paths.size());
    for (qsizetype i = 0; i < std::min(paths.size(), NamedPaths); ++i)
        text += QStringLiteral("\r\n") + shownPath(paths.at(i));
    if (paths.size() > NamedPaths)
        text += QStringLiteral("\r\nand %1 more.").arg(paths.size() - NamedPaths);
    return text;
}

// Longer than the system takes (the terminating zero counts): no file can
// have it, and it is refused before any call of the system.
bool tooLongForTheSystem(const QString &path)
{
    return encodeFileName(path).size() >= PATH_MAX;
}

} // namespace

bool frmMain::IsOpenablePath(const QString &path)
{
    return folderExists(path) || (IsFontFileName(path) && regularFileExists(path));
}

void frmMain::OpenPaths(const QStringList &paths)
{
    QString folder;
    QString shown;
    QStringList alsoChecked;
    QStringList missing;
    QStringList tooLong;
    QStringList noFonts;
    for (const QString &path : paths) {
        if (tooLongForTheSystem(path)) {
            tooLong.append(path);
            continue;
        }
        if (folderExists(path)) {
            if (folder.isEmpty())
                folder = path;
            continue;
        }
        if (!pathExists(path)) {
            missing.append(path);
            continue;
        }
        if (!IsFontFileName(path) || !regularFileExists(path) || !readSfntNamesOfFile(path)) {
            noFonts.append(path);
            continue;
        }
        if (folder.isEmpty()) {
            folder = folderOf(path);
            shown = nameOf(path);
        } else if (folderOf(path) == folder && !shown.isEmpty()) {
            alsoChecked.append(nameOf(path));
        }
    }
    if (!missing.isEmpty())
        ReportError(m_services.dialogs,
                    RuntimeError(Err::FileNotFound,
                                 refusedPaths(ErrorDescription(Err::FileNotFound), missing)));
    if (!tooLong.isEmpty())
        ReportError(m_services.dialogs,
                    RuntimeError(Err::PathFileAccessError,
                                 refusedPaths(QStringLiteral("The path is longer than the system "
                                                             "allows (%1 bytes)")
                                                  .arg(PATH_MAX - 1),
                                              tooLong)));
    if (!noFonts.isEmpty()) {
        const QString what = noFonts.size() == 1
                                 ? QStringLiteral("'") + shownPath(noFonts.front())
                                       + QStringLiteral("' is not a font file that Glyphor can show.")
                                 : refusedPaths(QStringLiteral("These are not font files that Glyphor can show"),
                                                noFonts);
        m_services.dialogs.MsgBox(what + m_g.CrLf + m_g.CrLf
                                      + QStringLiteral("Glyphor shows TrueType and OpenType font files "
                                                       "and their collections (.ttf, .otf, .ttc, .otc)."),
                                  Mb::Information, QStringLiteral("Please Note"));
    }
    if (folder.isEmpty())
        return;

    RunHandler(*this, m_services.dialogs, [&] {
        BusyPointer busy(*this);
        {
            // Choosing the drive would open its root on the way and fill the
            // view with it first.
            const QSignalBlocker quiet(drvDrive);
            drvDrive->SetDrive(folder);
        }
        dirDirectory->SetPath(folder);
        const auto indexOf = [this](const QString &name) {
            for (int i = 0; i < filFile.ListCount(); ++i) {
                if (filFile.List(i) == name)
                    return i;
            }
            return -1;
        };
        GridModel &files = grdFiles->Model();
        // Further files of the same folder are checked, ready to print.
        for (const QString &name : alsoChecked) {
            const int index = indexOf(name);
            if (index < 0 || index >= files.Rows())
                continue;
            files.SetRow(index);
            files.SetCol(0);
            files.SetPicture(imgChecked);
        }
        const int index = shown.isEmpty() ? 0 : indexOf(shown);
        if (index >= 0 && index < filFile.ListCount()) {
            files.SetRow(index);
            files.SetCol(1);
            // The files view may not be shown yet: the grid keeps the row
            // until it is.
            grdFiles->ScrollToRow(index);
            filFile.SetListIndex(index);
        }
        if (Tab() != 1)
            SetTab(1);
        if (files.Enabled())
            grdFiles->setFocus();
    });
}

void frmMain::OpenFromOutside(const QStringList &paths, const ActivationToken &token)
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    ActivateWithToken(*windowHandle(), token);
    m_pendingOpen.append(paths);
    openPendingPaths();
}

bool frmMain::isFreeForOpening() const
{
    // A dialog, a copy or any handler still at work keeps what it works
    // on: the files wait until it is done.
    const bool busyPointer = testAttribute(Qt::WA_SetCursor)
                             && (cursor().shape() == Qt::WaitCursor || cursor().shape() == Qt::BusyCursor);
    return !QApplication::activeModalWidget() && centralWidget()->isEnabled() && !busyPointer
           && !m_unloaded;
}

void frmMain::openPendingPaths()
{
    if (m_pendingOpen.isEmpty())
        return;
    if (!isFreeForOpening()) {
        QTimer::singleShot(RetryOpeningMs, this, &frmMain::openPendingPaths);
        return;
    }
    while (!m_pendingOpen.isEmpty())
        OpenPaths(m_pendingOpen.takeFirst());
}

bool frmMain::acceptDrag(QDropEvent &event)
{
    const QStringList paths = localPathsOf(event.mimeData());
    if (paths.isEmpty())
        return false;
    for (const QString &path : paths) {
        if (!IsOpenablePath(path))
            return false;
    }
    event.setDropAction(Qt::CopyAction);
    event.accept();
    return true;
}

bool frmMain::dragEvent(QEvent &event)
{
    switch (event.type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (!acceptDrag(static_cast<QDropEvent &>(event)))
            event.ignore();
        return true;
    case QEvent::Drop: {
        auto &drop = static_cast<QDropEvent &>(event);
        if (!acceptDrag(drop)) {
            event.ignore();
            return true;
        }
        const QStringList paths = localPathsOf(drop.mimeData());
        // Opened once the drag is over: the source waits for the drop's end.
        QTimer::singleShot(0, this, [this, paths] {
            activateWindow();
            OpenPaths(paths);
        });
        return true;
    }
    default:
        return false;
    }
}

} // namespace glyphor
