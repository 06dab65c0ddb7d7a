#include "catalog/sorted_list.h"

#include "base/list_sort.h"
#include "base/ranked_tree.h"
#include "base/text_match.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace glyphor {

namespace {

// The exact-match search ignores case by simple case folding, as the list
// box compares whole entries.
QString folded(const QString &text)
{
    return CaseBlindKey(text);
}

// An entry's place: its precomputed collation key, then when it was added, so
// equal texts keep the order in which they came.
struct Key
{
    QCollatorSortKey sortKey;
    std::uint64_t serial = 0;
};

struct KeyLess
{
    bool operator()(const Key &a, const Key &b) const
    {
        const int order = a.sortKey.compare(b.sortKey);
        return order != 0 ? order < 0 : a.serial < b.serial;
    }
};

using Tree = RankedTree<Key, QString, KeyLess>;

} // namespace

struct SortedList::Impl
{
    QCollator collator = ListBoxCollator();
    Tree entries;
    // The keys of the entries that share each folded text. Entries equal
    // ignoring case need not be neighbours in the collation order, so the
    // exact-match search looks them up here; most searches while a list is
    // filled are for names not yet in it, and this answers them at once.
    QHash<QString, std::vector<Key>> byFolded;
    std::uint64_t nextSerial = 0;

    std::size_t insert(const QString &item)
    {
        Key key{collator.sortKey(item), nextSerial++};
        byFolded[folded(item)].push_back(key);
        return entries.insert(std::move(key), item);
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
    m_impl->byFolded.clear();
    m_listIndex = -1;
}

int SortedList::AddItem(const QString &item)
{
    return static_cast<int>(m_impl->insert(item));
}

void SortedList::Insert(const QString &item)
{
    m_impl->insert(item);
}

void SortedList::Assign(const QStringList &items, Repeats repeats)
{
    Clear();
    std::vector<std::pair<Key, QString>> sorted;
    sorted.reserve(static_cast<std::size_t>(items.size()));
    m_impl->byFolded.reserve(items.size());
    for (const QString &item : items) {
        auto &same = m_impl->byFolded[folded(item)];
        if (repeats == Repeats::Drop && !same.empty())
            continue;
        Key key{m_impl->collator.sortKey(item), m_impl->nextSerial++};
        same.push_back(key);
        sorted.emplace_back(std::move(key), item);
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const auto &a, const auto &b) { return KeyLess{}(a.first, b.first); });
    m_impl->entries.assignSorted(std::move(sorted));
}

void SortedList::RemoveItem(int index)
{
    if (index < 0 || index >= ListCount())
        return;
    const auto at = static_cast<std::size_t>(index);
    const auto same = m_impl->byFolded.find(folded(m_impl->entries.valueAt(at)));
    if (same != m_impl->byFolded.end()) {
        std::vector<Key> &keys = same.value();
        const std::uint64_t serial = m_impl->entries.keyAt(at).serial;
        std::erase_if(keys, [serial](const Key &key) { return key.serial == serial; });
        if (keys.empty())
            m_impl->byFolded.erase(same);
    }
    m_impl->entries.eraseAt(at);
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
    return m_impl->entries.valueAt(static_cast<std::size_t>(index));
}

int SortedList::FindStringExact(const QString &text) const
{
    const auto same = m_impl->byFolded.constFind(folded(text));
    if (same == m_impl->byFolded.cend())
        return -1;
    std::size_t first = m_impl->entries.size();
    for (const Key &key : same.value())
        first = std::min(first, m_impl->entries.rankOf(key));
    return static_cast<int>(first);
}

bool SortedList::Contains(const QString &text) const
{
    return m_impl->byFolded.contains(folded(text));
}

QStringList SortedList::Items() const
{
    QStringList items;
    items.reserve(ListCount());
    m_impl->entries.forEach([&items](const Key &, const QString &item) { items.append(item); });
    return items;
}

} // namespace glyphor
