#pragma once

#include "platform/dialogs.h"

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace glyphor::test {

// Answers message boxes and choosers from a script and records what was shown.
class FakeDialogs : public Dialogs
{
public:
    struct Shown
    {
        QString kind; // "MsgBox", "OpenFile", "BrowseForFolder", "About"
        QString prompt; // the chooser's filter, the folder chooser's start folder
        int buttons = 0;
        QString title;
    };

    int MsgBox(const QString &prompt, int buttons, const QString &title) override;
    std::optional<QString> OpenFile(const OpenFileRequest &request) override;
    QString BrowseForFolder(const QString &title, const QString &startFolder) override;
    void About(const QString &appName, const QString &otherText) override;

    // Answers used in order; when none is left a message box answers Ok (or
    // the first button), a chooser is cancelled.
    std::deque<int> msgBoxAnswers;
    std::deque<std::optional<QString>> openFileAnswers;
    std::deque<QString> folderAnswers;
    // Called while a message box is "open", to look at the program's state
    // at that moment.
    std::function<void(const Shown &)> onShow;

    std::vector<Shown> shown;
    std::vector<OpenFileRequest> openFileRequests;

    // The message boxes titled title.
    std::vector<Shown> messages(const QString &title) const;
    void clear() { shown.clear(); openFileRequests.clear(); }
};

} // namespace glyphor::test
