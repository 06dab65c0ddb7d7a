#pragma once

#include "base/screen_reader.h"

namespace glyphor {

// A one-line label for texts that can be longer than its room (a status
// line naming a file, what a long operation is doing): a text that does not
// fit is shown elided in the middle ("Printed to '/home/…/Glyphor
// 2026-12-14.pdf'"), so both its ends stay readable, and its tooltip shows
// the whole text. text() is always the whole text. While it is blank, a
// screen reader passes over it.
class ElidingLabel : public QuietLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ElidingLabel)

public:
    explicit ElidingLabel(QWidget *parent = nullptr);

    // The text as it is shown in the label's present width.
    QString ShownText() const;
    bool Elided() const { return ShownText() != text(); }

    // Any width will do: the text is elided to it.
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textRect() const;
};

// A window's status line: an eliding label that assistive technology sees
// as a status bar named by its text, so each new message is announced.
class StatusLine : public ElidingLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusLine)

public:
    explicit StatusLine(QWidget *parent = nullptr);
};

} // namespace glyphor
