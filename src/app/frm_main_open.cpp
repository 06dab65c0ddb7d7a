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
    for (const QString &path : paths) {
        if (folderExists(path)) {
            if (folder.isEmpty())
                folder = path;
            continue;
        }
        if (!pathExists(path)) {
            ReportError(m_services.dialogs,
                        RuntimeError(Err::FileNotFound, ErrorDescription(Err::FileNotFound)
                                                            + QStringLiteral(": ") + displayFileName(path)));
            continue;
        }
        if (!IsFontFileName(path) || !regularFileExists(path) || !readSfntNamesOfFile(path)) {
            m_services.dialogs.MsgBox(QStringLiteral("'") + displayFileName(path)
                                          + QStringLiteral("' is not a font file that Glyphor can show.")
                                          + m_g.CrLf + m_g.CrLf
                                          + QStringLiteral("Glyphor shows TrueType and OpenType font files "
                                                           "and their collections (.ttf, .otf, .ttc, .otc)."),
                                      Mb::Information, QStringLiteral("Please Note"));
            continue;
        }
        if (folder.isEmpty()) {
            folder = folderOf(path);
            shown = nameOf(path);
        } else if (folderOf(path) == folder && !shown.isEmpty()) {
            alsoChecked.append(nameOf(path));
        }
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
