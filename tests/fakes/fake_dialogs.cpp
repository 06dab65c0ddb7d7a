#include "fake_dialogs.h"

namespace glyphor::test {

int FakeDialogs::MsgBox(const QString &prompt, int buttons, const QString &title)
{
    shown.push_back({QStringLiteral("MsgBox"), prompt, buttons, title});
    if (onShow)
        onShow(shown.back());
    if (!msgBoxAnswers.empty()) {
        const int answer = msgBoxAnswers.front();
        msgBoxAnswers.pop_front();
        return answer;
    }
    // Only the low three bits choose the default answer, so a button set combined with higher flag
    // bits answers the same as the bare set.
    switch (buttons & 7) {
    case Mb::AbortRetryIgnore:
        return MbResult::Abort;
    case Mb::YesNoCancel:
    case Mb::YesNo:
        return MbResult::Yes;
    case Mb::RetryCancel:
        return MbResult::Retry;
    default:
        return MbResult::Ok;
    }
}

std::optional<QString> FakeDialogs::OpenFile(const OpenFileRequest &request)
{
    shown.push_back({QStringLiteral("OpenFile"), request.filter, 0, request.title});
    openFileRequests.push_back(request);
    if (onShow)
        onShow(shown.back());
    if (openFileAnswers.empty())
        return std::nullopt;
    // An entry with no value scripts a cancel for one call and is used up like any other. Both it
    // and an empty queue return nullopt.
    const bool chosen = openFileAnswers.front().has_value();
    const QString answer = openFileAnswers.front().value_or(QString());
    openFileAnswers.pop_front();
    if (!chosen)
        return std::nullopt;
    return answer;
}

QString FakeDialogs::BrowseForFolder(const QString &title, const QString &startFolder)
{
    shown.push_back({QStringLiteral("BrowseForFolder"), startFolder, 0, title});
    if (onShow)
        onShow(shown.back());
    if (folderAnswers.empty())
        return {};
    QString answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

void FakeDialogs::About(const QString &appName, const QString &otherText)
{
    shown.push_back({QStringLiteral("About"), otherText, 0, appName});
    if (onShow)
        onShow(shown.back());
}

// Only MsgBox records count, and the title must match exactly. Records from the choosers and About
// are left out even when their title matches.
std::vector<FakeDialogs::Shown> FakeDialogs::messages(const QString &title) const
{
    std::vector<Shown> result;
    for (const Shown &s : shown)
        if (s.kind == QLatin1String("MsgBox") && s.title == title)
            result.push_back(s);
    return result;
}

} // namespace glyphor::test
