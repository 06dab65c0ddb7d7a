#pragma once

#include "base/list_file.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace glyphor {

// A list file of titled records (text.txt: title and sample text; url.txt:
// site name and address) as its Add/Remove dialog sees it: the records of
// the file in file order, up to the dialog's limit, and their titles sorted
// without regard to case. Add and Remove write the file and read it again.
// Needs no widget, so each dialog is a thin view over it.
class TitledListFile
{
public:
    // scratchPath is the file a removal writes before it replaces path.
    TitledListFile(QString path, QString scratchPath, int limit = ListDialogLimit);

    QString Path() const { return m_path; }

    // Whether the file holds anything to load (it exists with length > 0).
    // Raises RuntimeError when that cannot be found out.
    bool HasContent() const;

    // Reads the file again. Records past the limit raise error 9; that and
    // any read error are raised after the records read so far are kept.
    void Load();
    // Forgets the records (the dialog's list empties).
    void Clear();

    const QList<ListRecord> &Records() const { return m_records; }
    // The titles in the list box's order (the user's locale, without regard
    // to case); titles equal apart from case keep their file order.
    QStringList SortedTitles() const;
    // Index in SortedTitles() of the title equal to text ignoring case; -1.
    int FindTitle(const QString &text) const;
    // The second field of the first record whose title is title exactly.
    std::optional<QString> SecondOf(const QString &title) const;

    // Appends a record to the file; Load() shows it. The file is replaced in
    // one step, so a failure (RuntimeError) leaves it as it was.
    void Add(const ListRecord &record);
    // Rewrites the file without the records titled title exactly (case
    // matters), keeping every other record, those beyond the limit too; the
    // new file replaces the old in one step, so a failure (RuntimeError)
    // leaves it as it was. A missing file stays missing. Load() shows the
    // result.
    void Remove(const QString &title);

private:
    QString m_path;
    QString m_scratchPath;
    int m_limit;
    QList<ListRecord> m_records;
};

// The titles of a dynamic menu read at start-up: every record's title in
// file order, without a limit. A file that is missing or cannot be read
// gives no titles.
QStringList MenuTitlesFromFile(const QString &path);

} // namespace glyphor
