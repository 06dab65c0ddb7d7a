#pragma once

#include <QLabel>

#include <functional>

class QAccessibleEvent;

namespace glyphor {

// A label that at times shows nothing to read (a filler of blanks, a note
// or message line that is empty until there is something to say): while
// its text is blank, a screen reader sees it as hidden blank space and
// passes over it; with a text, it is read as any label.
class QuietLabel : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuietLabel)

public:
    explicit QuietLabel(QWidget *parent = nullptr);
    explicit QuietLabel(const QString &text, QWidget *parent = nullptr);
};

// Whether anything listens to what the program tells assistive technology:
// a screen reader, or a watcher. Changes that cost something to describe
// are told only then.
bool AnnouncementsHeard();

// Tells assistive technology of a change, and the watcher, if one is set.
void Announce(QAccessibleEvent &event);

// Sets the one watcher of announcements, or none with an empty function;
// the tests' ear, since their platform has no screen reader to tell.
void WatchAnnouncements(std::function<void(QAccessibleEvent &)> watcher);

} // namespace glyphor
