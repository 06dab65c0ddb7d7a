#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace glyphor {

// A hidden sorted list box: entries kept sorted as SortLikeListBox
// (base/list_sort.h) sorts, with the list box's exact-match search (whole
// entry, ignoring case). Adding and finding take logarithmic time, so
// filling it with many names stays fast.
class SortedList
{
public:
    SortedList();
    ~SortedList();
    SortedList(const SortedList &) = delete;
    SortedList &operator=(const SortedList &) = delete;

    void Clear();
    // Inserts at the sorted place; returns that index.
    int AddItem(const QString &item);
    // AddItem for callers that do not need the index: saves the second walk
    // through the tree when a list is filled with many names.
    void Insert(const QString &item);
    // Which of the items that equal an earlier one ignoring case Assign
    // takes.
    enum class Repeats { Keep, Drop };
    // Clear() and Insert() of every item in turn, with one sort instead of
    // a search per item; with Repeats::Drop an item is left out when an
    // earlier one is equal to it ignoring case, as when the list is filled
    // with the names its exact-match search does not find yet.
    void Assign(const QStringList &items, Repeats repeats = Repeats::Keep);
    void RemoveItem(int index);
    int ListCount() const;
    QString List(int index) const; // "" out of range
    // Index of the first entry equal to text ignoring case, or -1.
    int FindStringExact(const QString &text) const;
    // Whether FindStringExact(text) would find an entry; constant time.
    bool Contains(const QString &text) const;
    QStringList Items() const;

    int ListIndex() const { return m_listIndex; }
    void SetListIndex(int index) { m_listIndex = index; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_listIndex = -1;
};

} // namespace glyphor
