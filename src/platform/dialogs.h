#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace glyphor {

// Button and icon codes of a message box, combined by adding them.
namespace Mb {
inline constexpr int OkOnly = 0;
inline constexpr int OkCancel = 1;
inline constexpr int AbortRetryIgnore = 2;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
// The second button is the default (Enter) instead of the first.
inline constexpr int DefaultButton2 = 256;
}

// What the user pressed in a message box.
namespace MbResult {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
}

struct OpenFileRequest
{
    QString title;
    QString filter;      // "Internet Browsers |*.exe": description, "|", patterns
    QString initialFile; // full path or empty
    // Where the chooser opens when initialFile is empty or its folder is
    // gone; when this is empty or gone too, the user's home folder.
    QString initialFolder;
};

// The folder of the system's programs, where a chooser of a program opens.
inline const QString ProgramsFolder = QStringLiteral("/usr/bin");

// Everything that asks the user or shows the user something in a modal box.
// Tests answer it from a script and read what was shown.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // A modal message box; buttons is a sum of Mb codes. Returns an MbResult.
    virtual int MsgBox(const QString &prompt, int buttons, const QString &title) = 0;

    // The open-file chooser; nullopt when the user cancels.
    virtual std::optional<QString> OpenFile(const OpenFileRequest &request) = 0;

    // The system folder chooser, opening at startFolder, or at the user's
    // home folder when startFolder is empty or gone (never at the program's
    // working folder); "" when the user cancels.
    virtual QString BrowseForFolder(const QString &title, const QString &startFolder) = 0;

    // The About box: the program's icon, a caption and an extra text.
    virtual void About(const QString &appName, const QString &otherText) = 0;
};

// Qt's message boxes and file dialogs, parented to the active window.
std::unique_ptr<Dialogs> makeQtDialogs();

} // namespace glyphor
