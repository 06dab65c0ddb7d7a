#pragma once

#include <QPlainTextEdit>

namespace glyphor {

// A multi-line box for sample texts that stays responsive whatever it is
// given: it holds at most SampleTextLimit characters (a paste or drop
// inserts what fits, SetText keeps the first ones), and while the text has
// a run longer than LongestWordWrapRun characters without a blank it wraps
// anywhere, since laying out such a run at word boundaries takes time that
// grows with the square of its length. Like a one-line box, it lets go of its
// selection when the focus moves to another control, so that a box without
// the focus never shows text as selected.
class SampleTextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit SampleTextBox(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(SampleTextBox)

    // Shows text cut to the limit; use instead of setPlainText.
    void SetText(const QString &text);

protected:
    void insertFromMimeData(const QMimeData *source) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void chooseWrapping(QStringView text);
    void contentsChanged(int position, int removed, int added);
};

} // namespace glyphor
