#include "find/match_list.h"

#include "base/list_sort.h"
#include "platform/files.h"

#include <QCollator>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <cstdint>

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
        return a.serial < b.serial;
    }
};

// A red-black tree that knows each node's rank, so an entry's index is had
// in logarithmic time.
using Tree = __gnu_pbds::tree<Key, QString, KeyLess, __gnu_pbds::rb_tree_tag,
                              __gnu_pbds::tree_order_statistics_node_update>;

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
    m_impl->entries.clear();
}

int MatchList::Add(const QString &typefaceName, const QString &path)
{
    Key key{m_impl->collator.sortKey(typefaceName), m_impl->collator.sortKey(path),
            m_impl->nextSerial++};
    const auto inserted = m_impl->entries.insert({key, MatchEntry(typefaceName, path)}).first;
    return static_cast<int>(m_impl->entries.order_of_key(inserted->first));
}

int MatchList::ListCount() const
{
    return static_cast<int>(m_impl->entries.size());
}

QStringList MatchList::Items() const
{
    QStringList items;
    items.reserve(ListCount());
    for (const auto &entry : m_impl->entries)
        items.append(entry.second);
    return items;
}

} // namespace glyphor
