#include "platform/dialogs.h"

#include "platform/file_dialog_filter.h"
#include "platform/window_room.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLayout>
#include <QMessageBox>
#include <QTextEdit>

#include <algorithm>
#include <optional>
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

// A message box whose text would make it larger than the room on its
// screen: it shows the leading lines that fit, "..." and the last line
// (mostly the question the buttons answer), and the whole text in its
// details, so that its buttons are on the screen. A text that fits is
// shown as it is.
class FittingMessageBox final : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        // Qt lays the box out and fixes its size here.
        QMessageBox::showEvent(event);
        if (m_fitted)
            return;
        m_fitted = true;
        if (fitText())
            adjustPosition(parentWidget());
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QMessageBox::resizeEvent(event);
        // Showing the details makes the box taller, downwards.
        if (isVisible())
            KeepOnScreen(*this);
    }

private:
    // Qt keeps the box as narrow as the screen, wrapping the text; only its
    // height can be too much.
    bool fitsIn(const QSize &room) const
    {
        return height() <= room.height();
    }

    // The places before end where whole holds at.
    static std::vector<qsizetype> placesOf(const QString &whole, QChar at, qsizetype end)
    {
        std::vector<qsizetype> places;
        for (qsizetype i = 0; i < end; ++i) {
            if (whole[i] == at)
                places.push_back(i);
        }
        return places;
    }

    // Whether the text had to be cut.
    bool fitText()
    {
        QSize room = WindowRoom(*this);
        if (fitsIn(room))
            return false;
        const QString whole = text();
        setDetailedText(whole);
        // The details, once shown, take their height below the text.
        if (const auto *details = findChild<QTextEdit *>()) {
            const int spacing = layout() ? std::max(layout()->spacing(), 0) : 0;
            room.rheight() -= details->parentWidget()->sizeHint().height() + spacing;
        }
        const qsizetype lastBreak = whole.lastIndexOf(QLatin1Char('\n'));
        QString end = lastBreak > 0 ? whole.mid(lastBreak) : QString();
        const auto shown = [&](qsizetype cut) {
            return whole.left(cut) + (cut > 0 ? QStringLiteral("\n...") : QStringLiteral("...")) + end;
        };
        const auto fitsCutAt = [&](qsizetype cut) {
            setText(shown(cut));
            return fitsIn(room);
        };
        if (!end.isEmpty() && !fitsCutAt(0))
            end.clear();
        const qsizetype headEnd = end.isEmpty() ? whole.size() : lastBreak;
        // The last of places the text fits when cut there; the box is the
        // taller the later the cut.
        const auto lastFitting = [&](const std::vector<qsizetype> &places) -> std::optional<qsizetype> {
            std::size_t low = 0, high = places.size();
            while (low < high) {
                const std::size_t middle = low + (high - low) / 2;
                if (fitsCutAt(places[middle]))
                    low = middle + 1;
                else
                    high = middle;
            }
            if (low == 0)
                return std::nullopt;
            return places[low - 1];
        };
        // Whole lines; where not even the first fits, its words.
        const std::vector<qsizetype> lineEnds = placesOf(whole, QLatin1Char('\n'), headEnd);
        std::optional<qsizetype> cut = lastFitting(lineEnds);
        if (!cut)
            cut = lastFitting(placesOf(whole, QLatin1Char(' '), lineEnds.empty() ? headEnd : lineEnds.front()));
        setText(shown(cut.value_or(0)));
        return true;
    }

    bool m_fitted = false;
};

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
        FittingMessageBox box(iconFor(buttons), title, plainLines(prompt), QMessageBox::NoButton,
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
        FittingMessageBox box(QApplication::activeWindow());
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
