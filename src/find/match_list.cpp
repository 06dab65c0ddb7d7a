/*
 * Keeps the search's matches sorted in a RankedTree by collator sort keys of the typeface name,
 * then the path, then a serial number taken when the entry was added. Add builds each key from the
 * Impl's one collator and passes back what the tree's insert returns as the entry's index. Items
 * walks the tree in order to give the entry texts.
 */
#include "find/match_list.h"

#include "base/list_sort.h"
#include "base/ranked_tree.h"
#include "platform/files.h"

#include <QCollator>

#include <cstdint>
#include <utility>

namespace glyphor {

namespace {

struct Key
{
    QCollatorSortKey typeface;
    QCollatorSortKey path;
    std::uint64_t serial = 0;
};

struct KeyLess
{
    bool operator()(const Key &a, const Key &b) const
    {
        if (const int order = a.typeface.compare(b.typeface); order != 0)
            return order < 0;
        if (const int order = a.path.compare(b.path); order != 0)
            return order < 0;
        // When both names compare equal, the serial decides, so duplicate entries stay distinct
        // and keep the order they were added in.
        return a.serial < b.serial;
    }
};

using Tree = RankedTree<Key, QString, KeyLess>;

} // namespace

QString MatchEntry(const QString &typefaceName, const QString &path)
{
    return typefaceName + QStringLiteral("; ") + displayFileName(path);
}

struct MatchList::Impl
{
    QCollator collator = ListBoxCollator();
    Tree entries;
    std::uint64_t nextSerial = 0;
};

MatchList::MatchList()
    : m_impl(std::make_unique<Impl>())
{
}

MatchList::~MatchList() = default;

void MatchList::Clear()
{
    // The serial counter keeps running after a clear; serials only have to be unique and rising,
    // not to start at zero.
    m_impl->entries.clear();
}

int MatchList::Add(const QString &typefaceName, const QString &path)
{
    Key key{m_impl->collator.sortKey(typefaceName), m_impl->collator.sortKey(path),
            m_impl->nextSerial++};
    return static_cast<int>(m_impl->entries.insert(std::move(key), MatchEntry(typefaceName, path)));
}

int MatchList::ListCount() const
{
    return static_cast<int>(m_impl->entries.size());
}

QStringList MatchList::Items() const
{
    QStringList items;
    items.reserve(ListCount());
    m_impl->entries.forEach([&items](const Key &, const QString &item) { items.append(item); });
    return items;
}

} // namespace glyphor
