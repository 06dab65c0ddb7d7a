#include "platform/dialogs.h"

#include "platform/file_dialog_filter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

#include <vector>

namespace glyphor {

namespace {

struct ButtonChoice
{
    QMessageBox::StandardButton button;
    int result;
};

std::vector<ButtonChoice> buttonsFor(int code)
{
    using B = QMessageBox::StandardButton;
    switch (code & 0x0F) {
    case Mb::OkCancel:
        return {{B::Ok, MbResult::Ok}, {B::Cancel, MbResult::Cancel}};
    case Mb::AbortRetryIgnore:
        return {{B::Abort, MbResult::Abort}, {B::Retry, MbResult::Retry}, {B::Ignore, MbResult::Ignore}};
    case Mb::YesNoCancel:
        return {{B::Yes, MbResult::Yes}, {B::No, MbResult::No}, {B::Cancel, MbResult::Cancel}};
    case Mb::YesNo:
        return {{B::Yes, MbResult::Yes}, {B::No, MbResult::No}};
    case Mb::RetryCancel:
        return {{B::Retry, MbResult::Retry}, {B::Cancel, MbResult::Cancel}};
    default:
        return {{B::Ok, MbResult::Ok}};
    }
}

QMessageBox::Icon iconFor(int code)
{
    switch (code & 0xF0) {
    case Mb::Critical:
        return QMessageBox::Critical;
    case Mb::Question:
        return QMessageBox::Question;
    case Mb::Exclamation:
        return QMessageBox::Warning;
    case Mb::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Texts of the program use CR LF line breaks; they are shown as plain text
// so that a name holding "<" is not taken for markup.
QString plainLines(const QString &text)
{
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

// folder when it is there, else the home folder.
QString startFolder(const QString &folder)
{
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QDir::homePath();
}

class QtDialogs final : public Dialogs
{
public:
    int MsgBox(const QString &prompt, int buttons, const QString &title) override
    {
        QMessageBox box(iconFor(buttons), title, plainLines(prompt), QMessageBox::NoButton,
                        QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        const std::vector<ButtonChoice> choices = buttonsFor(buttons);
        for (const ButtonChoice &choice : choices)
            box.addButton(choice.button);
        // The default-button code (256 for the second, 512 for the third).
        const std::size_t defaultIndex = static_cast<std::size_t>((buttons >> 8) & 0x0F);
        if (defaultIndex < choices.size())
            box.setDefaultButton(choices[defaultIndex].button);
        box.exec();

        const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
        for (const ButtonChoice &choice : choices) {
            if (choice.button == pressed)
                return choice.result;
        }
        // Closed without a button: the box's way out, as Escape would give.
        for (const ButtonChoice &choice : choices) {
            if (choice.result == MbResult::Cancel)
                return MbResult::Cancel;
        }
        return choices.size() == 2 && choices.back().result == MbResult::No ? MbResult::No
                                                                             : choices.front().result;
    }

    std::optional<QString> OpenFile(const OpenFileRequest &request) override
    {
        // A file in a folder that is there opens that folder with the file
        // chosen; Qt would open a gone one at the working folder.
        const bool fileFolderThere = !request.initialFile.isEmpty()
                                     && QFileInfo(request.initialFile).absoluteDir().exists();
        const QString start = fileFolderThere ? request.initialFile : startFolder(request.initialFolder);
        const QString chosen = QFileDialog::getOpenFileName(QApplication::activeWindow(),
                                                            request.title, start,
                                                            qtFileFilter(request.filter));
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen;
    }

    QString BrowseForFolder(const QString &title, const QString &start) override
    {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, startFolder(start),
                                                 QFileDialog::ShowDirsOnly);
    }

    void About(const QString &appName, const QString &otherText) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(appName.isEmpty() ? QStringLiteral("About Glyphor") : appName);
        box.setTextFormat(Qt::PlainText);
        box.setText(plainLines(otherText));
        const QIcon icon = QApplication::windowIcon();
        if (!icon.isNull())
            box.setIconPixmap(icon.pixmap(64, 64));
        box.addButton(QMessageBox::Ok);
        box.exec();
    }
};

} // namespace

std::unique_ptr<Dialogs> makeQtDialogs()
{
    return std::make_unique<QtDialogs>();
}

} // namespace glyphor
