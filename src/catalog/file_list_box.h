#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace glyphor {

// A hidden file list: the files of one folder that match a pattern (without
// regard to case), in the list's order (sorted without regard to case).
// Setting the path re-reads the folder and runs the PathChange handler;
// setting the list index to a valid entry runs the Click handler.
class FileListBox
{
public:
    explicit FileListBox(QString pattern = QStringLiteral("*.*"));

    QString Pattern() const { return m_pattern; }
    void SetPattern(const QString &pattern);

    // The folder, without a trailing "/" (except the root "/").
    QString Path() const { return m_path; }
    // Re-reads the folder (RuntimeError 76 missing, 70/68 unreadable; the
    // list keeps its old path and entries then), then runs PathChange when
    // the path differs from the old one.
    void SetPath(const QString &path);
    // Re-reads the current folder without running PathChange.
    void Refresh();

    int ListCount() const { return static_cast<int>(m_entries.size()); }
    QString List(int index) const; // "" out of range
    int ListIndex() const { return m_listIndex; }
    // -1 clears the selection; an index out of range raises RuntimeError 380.
    // A valid index runs Click, also when it is already the selected one.
    void SetListIndex(int index);
    // Index of the entry equal to text ignoring case, from the start; -1.
    int FindStringExact(const QString &text) const;

    std::function<void()> PathChange;
    std::function<void()> Click;

private:
    QString m_pattern;
    QString m_path;
    QStringList m_entries;
    int m_listIndex = -1;
};

} // namespace glyphor
