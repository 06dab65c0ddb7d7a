#include "preview/sample_text_box.h"

#include "preview/sample_text_limit.h"

#include <QFocusEvent>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace glyphor {

SampleTextBox::SampleTextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    connect(document(), &QTextDocument::contentsChange, this, &SampleTextBox::contentsChanged);
}

void SampleTextBox::SetText(const QString &text)
{
    const QString limited = LimitedSampleText(text);
    // Chosen before the text goes in, so a long run is never laid out the
    // slow way even once.
    chooseWrapping(limited);
    setPlainText(limited);
}

void SampleTextBox::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText() || isReadOnly())
        return;
    const QTextCursor cursor = textCursor();
    const qsizetype length = document()->characterCount() - 1;
    const qsizetype selected = cursor.selectionEnd() - cursor.selectionStart();
    const qsizetype room = SampleTextLimit - (length - selected);
    QString text = source->text();
    if (text.size() > room) {
        text.truncate(std::max<qsizetype>(room, 0));
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
    }
    if (text.isEmpty())
        return;
    chooseWrapping(toPlainText() + text);
    insertPlainText(text);
    ensureCursorVisible();
}

void SampleTextBox::focusOutEvent(QFocusEvent *event)
{
    // A menu or another window taking the focus for a while keeps the
    // selection, as Qt's one-line boxes do: a menu command may act on it.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason
        && reason != Qt::ActiveWindowFocusReason) {
        QTextCursor cursor = textCursor();
        if (cursor.hasSelection()) {
            cursor.clearSelection();
            setTextCursor(cursor);
        }
    }
    QPlainTextEdit::focusOutEvent(event);
}

void SampleTextBox::chooseWrapping(QStringView text)
{
    const auto mode = HasLongUnbrokenRun(text) ? QTextOption::WrapAnywhere
                                               : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (wordWrapMode() != mode)
        setWordWrapMode(mode);
}

void SampleTextBox::contentsChanged(int position, int removed, int added)
{
    Q_UNUSED(removed);
    // Typing, undo and input methods also end here: what goes beyond the
    // limit is taken off the end of what was just added.
    const qsizetype excess = document()->characterCount() - 1 - SampleTextLimit;
    if (excess > 0 && added > 0) {
        QTextCursor cursor(document());
        const int end = position + added;
        cursor.setPosition(std::max<int>(position, end - int(excess)));
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        return;
    }
    chooseWrapping(toPlainText());
}

} // namespace glyphor
