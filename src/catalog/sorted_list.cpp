#include "catalog/sorted_list.h"

#include <QHash>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <array>
#include <cstdint>
#include <utility>

namespace glyphor {

namespace {

// Simple case folding is the same on every machine, unlike the locale's
// collation, so the order never depends on the user's language settings.
QString folded(const QString &text)
{
    return text.toCaseFolded();
}

// An entry's place: its case-folded text, then when it was added, so equal
// texts keep the order in which they came. The first twelve UTF-16 units of
// the folded text are also kept packed in the key, four to a number with the
// first unit highest and zeros after the end, so that comparing the numbers
// orders as comparing the texts; most comparisons end there without reading
// the strings, which keeps a large tree fast.
struct Key
{
    explicit Key(QString text, std::uint64_t serial = 0)
        : folded(std::move(text))
        , serial(serial)
    {
        const auto units = std::min<qsizetype>(folded.size(), 12);
        for (qsizetype i = 0; i < units; ++i) {
            const auto shift = 48 - 16 * (i % 4);
            prefix[static_cast<std::size_t>(i / 4)] |= std::uint64_t{folded.at(i).unicode()} << shift;
        }
    }

    std::array<std::uint64_t, 3> prefix{};
    QString folded;
    std::uint64_t serial = 0;
};

struct KeyLess
{
    bool operator()(const Key &a, const Key &b) const
    {
        for (std::size_t i = 0; i < a.prefix.size(); ++i) {
            if (a.prefix[i] != b.prefix[i])
                return a.prefix[i] < b.prefix[i];
        }
        const int order = a.folded.compare(b.folded, Qt::CaseSensitive);
        return order != 0 ? order < 0 : a.serial < b.serial;
    }
};

// A red-black tree that also knows each node's rank, so the index of an
// entry and the entry at an index both take logarithmic time.
using Tree = __gnu_pbds::tree<Key, QString, KeyLess, __gnu_pbds::rb_tree_tag,
                              __gnu_pbds::tree_order_statistics_node_update>;

} // namespace

struct SortedList::Impl
{
    Tree entries;
    // How many entries share each folded text: most searches while a list
    // is filled are for names not yet in it, and this answers them without
    // walking the tree.
    QHash<QString, int> foldedCounts;
    std::uint64_t nextSerial = 0;

    Tree::point_iterator insert(const QString &item)
    {
        Key key(folded(item), nextSerial++);
        ++foldedCounts[key.folded];
        return entries.insert({std::move(key), item}).first;
    }
};

SortedList::SortedList()
    : m_impl(std::make_unique<Impl>())
{
}

SortedList::~SortedList() = default;

void SortedList::Clear()
{
    m_impl->entries.clear();
    m_impl->foldedCounts.clear();
    m_listIndex = -1;
}

int SortedList::AddItem(const QString &item)
{
    const auto inserted = m_impl->insert(item);
    return static_cast<int>(m_impl->entries.order_of_key(inserted->first));
}

void SortedList::Insert(const QString &item)
{
    m_impl->insert(item);
}

void SortedList::RemoveItem(int index)
{
    if (index < 0 || index >= ListCount())
        return;
    const auto entry = m_impl->entries.find_by_order(static_cast<std::size_t>(index));
    const auto count = m_impl->foldedCounts.find(entry->first.folded);
    if (count != m_impl->foldedCounts.end() && --count.value() == 0)
        m_impl->foldedCounts.erase(count);
    m_impl->entries.erase(entry);
    if (m_listIndex == index)
        m_listIndex = -1;
    else if (m_listIndex > index)
        --m_listIndex;
}

int SortedList::ListCount() const
{
    return static_cast<int>(m_impl->entries.size());
}

QString SortedList::List(int index) const
{
    if (index < 0 || index >= ListCount())
        return QString();
    return m_impl->entries.find_by_order(static_cast<std::size_t>(index))->second;
}

int SortedList::FindStringExact(const QString &text) const
{
    const Key first(folded(text));
    if (!m_impl->foldedCounts.contains(first.folded))
        return -1;
    const auto found = m_impl->entries.lower_bound(first);
    if (found == m_impl->entries.end() || found->first.folded != first.folded)
        return -1;
    return static_cast<int>(m_impl->entries.order_of_key(found->first));
}

bool SortedList::Contains(const QString &text) const
{
    return m_impl->foldedCounts.contains(folded(text));
}

QStringList SortedList::Items() const
{
    QStringList items;
    items.reserve(ListCount());
    for (const auto &entry : m_impl->entries)
        items.append(entry.second);
    return items;
}

} // namespace glyphor
