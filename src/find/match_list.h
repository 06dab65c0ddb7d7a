#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace glyphor {

// The search's matches: entries "typeface; path" ordered by typeface name,
// then by path, each in the list box's order (the user's locale, case
// ignored). Adding takes logarithmic time, so 20,000 matches still list in
// n log n.
class MatchList
{
public:
    MatchList();
    ~MatchList();
    MatchList(const MatchList &) = delete;
    MatchList &operator=(const MatchList &) = delete;

    void Clear();
    // Adds the entry for a file; returns the index it now has.
    int Add(const QString &typefaceName, const QString &path);
    int ListCount() const;
    QStringList Items() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The text a file has in the match list: "typeface; path", the path as a
// user reads it.
QString MatchEntry(const QString &typefaceName, const QString &path);

} // namespace glyphor
