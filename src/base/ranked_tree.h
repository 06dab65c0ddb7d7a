#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace glyphor {

// Entries kept in key order that also know their rank: inserting, the index
// of a key, the entry at an index and removing it all take logarithmic time,
// so lists of tens of thousands of entries still fill in n log n. An AVL tree
// whose nodes count their subtree, held in one vector (no allocation per
// entry). Keys are unique under Less: a list that keeps equal texts puts the
// order of arrival into its key.
template<typename Key, typename Value, typename Less = std::less<Key>>
class RankedTree
{
public:
    explicit RankedTree(Less less = Less())
        : m_less(std::move(less))
    {
    }

    std::size_t size() const { return m_nodes.size(); }
    bool empty() const { return m_nodes.empty(); }

    void clear()
    {
        m_nodes.clear();
        m_root = Nil;
    }

    // Inserts the entry; returns the index it now has.
    std::size_t insert(Key key, Value value)
    {
        const Index fresh = static_cast<Index>(m_nodes.size());
        m_nodes.push_back(Node{std::move(key), std::move(value)});
        std::size_t rank = 0;
        m_root = insertBelow(m_root, fresh, rank);
        return rank;
    }

    // Replaces the entries with sorted, which is in key order, in linear
    // time: the tree is built balanced.
    void assignSorted(std::vector<std::pair<Key, Value>> sorted)
    {
        clear();
        m_nodes.reserve(sorted.size());
        for (auto &entry : sorted)
            m_nodes.push_back(Node{std::move(entry.first), std::move(entry.second)});
        m_root = buildBalanced(0, m_nodes.size());
    }

    // How many entries come before key: its index when it is in the tree.
    std::size_t rankOf(const Key &key) const
    {
        std::size_t rank = 0;
        for (Index n = m_root; n != Nil;) {
            const Node &node = m_nodes[n];
            if (m_less(node.key, key)) {
                rank += sizeOf(node.left) + 1;
                n = node.right;
            } else {
                n = node.left;
            }
        }
        return rank;
    }

    // The entry at index, which must be below size().
    const Key &keyAt(std::size_t index) const { return m_nodes[nodeAt(index)].key; }
    const Value &valueAt(std::size_t index) const { return m_nodes[nodeAt(index)].value; }

    // Removes the entry at index, which must be below size().
    void eraseAt(std::size_t index)
    {
        Index removed = Nil;
        m_root = eraseBelow(m_root, index, removed);
        // The last node of the vector moves into the freed place, so the
        // vector stays dense.
        const Index last = static_cast<Index>(m_nodes.size() - 1);
        if (removed != last) {
            *linkTo(last) = removed;
            m_nodes[removed] = std::move(m_nodes[last]);
        }
        m_nodes.pop_back();
    }

    // Calls visit(key, value) for every entry in order.
    template<typename Visit>
    void forEach(Visit &&visit) const
    {
        std::vector<Index> path;
        Index n = m_root;
        while (n != Nil || !path.empty()) {
            for (; n != Nil; n = m_nodes[n].left)
                path.push_back(n);
            n = path.back();
            path.pop_back();
            visit(m_nodes[n].key, m_nodes[n].value);
            n = m_nodes[n].right;
        }
    }

private:
    using Index = std::uint32_t;
    static constexpr Index Nil = ~Index(0);

    struct Node
    {
        Key key;
        Value value;
        Index left = Nil;
        Index right = Nil;
        std::uint32_t count = 1; // entries in this subtree
        int height = 1;
    };

    std::size_t sizeOf(Index n) const { return n == Nil ? 0 : m_nodes[n].count; }
    int heightOf(Index n) const { return n == Nil ? 0 : m_nodes[n].height; }

    void update(Index n)
    {
        Node &node = m_nodes[n];
        node.count = static_cast<std::uint32_t>(sizeOf(node.left) + sizeOf(node.right) + 1);
        node.height = std::max(heightOf(node.left), heightOf(node.right)) + 1;
    }

    Index rotateRight(Index n)
    {
        const Index up = m_nodes[n].left;
        m_nodes[n].left = m_nodes[up].right;
        update(n);
        m_nodes[up].right = n;
        update(up);
        return up;
    }

    Index rotateLeft(Index n)
    {
        const Index up = m_nodes[n].right;
        m_nodes[n].right = m_nodes[up].left;
        update(n);
        m_nodes[up].left = n;
        update(up);
        return up;
    }

    // Brings n's subtree back within the AVL rule after one of its children
    // changed height by at most one; returns the subtree's new root.
    Index rebalance(Index n)
    {
        update(n);
        const Node &node = m_nodes[n];
        const int balance = heightOf(node.left) - heightOf(node.right);
        if (balance > 1) {
            const Node &left = m_nodes[node.left];
            if (heightOf(left.left) < heightOf(left.right))
                m_nodes[n].left = rotateLeft(node.left);
            return rotateRight(n);
        }
        if (balance < -1) {
            const Node &right = m_nodes[node.right];
            if (heightOf(right.right) < heightOf(right.left))
                m_nodes[n].right = rotateRight(node.right);
            return rotateLeft(n);
        }
        return n;
    }

    Index insertBelow(Index n, Index fresh, std::size_t &rank)
    {
        if (n == Nil)
            return fresh;
        if (m_less(m_nodes[fresh].key, m_nodes[n].key)) {
            const Index left = insertBelow(m_nodes[n].left, fresh, rank);
            m_nodes[n].left = left;
        } else {
            rank += sizeOf(m_nodes[n].left) + 1;
            const Index right = insertBelow(m_nodes[n].right, fresh, rank);
            m_nodes[n].right = right;
        }
        return rebalance(n);
    }

    Index buildBalanced(std::size_t begin, std::size_t end)
    {
        if (begin == end)
            return Nil;
        const auto middle = static_cast<Index>(begin + (end - begin) / 2);
        m_nodes[middle].left = buildBalanced(begin, middle);
        m_nodes[middle].right = buildBalanced(middle + 1, end);
        update(middle);
        return middle;
    }

    // Unlinks the first node of n's subtree into first; returns the rest.
    Index detachFirst(Index n, Index &first)
    {
        if (m_nodes[n].left == Nil) {
            first = n;
            return m_nodes[n].right;
        }
        const Index left = detachFirst(m_nodes[n].left, first);
        m_nodes[n].left = left;
        return rebalance(n);
    }

    Index eraseBelow(Index n, std::size_t index, Index &removed)
    {
        const std::size_t before = sizeOf(m_nodes[n].left);
        if (index < before) {
            const Index left = eraseBelow(m_nodes[n].left, index, removed);
            m_nodes[n].left = left;
        } else if (index > before) {
            const Index right = eraseBelow(m_nodes[n].right, index - before - 1, removed);
            m_nodes[n].right = right;
        } else {
            removed = n;
            const Index left = m_nodes[n].left;
            const Index right = m_nodes[n].right;
            if (left == Nil)
                return right;
            if (right == Nil)
                return left;
            Index next = Nil;
            const Index rest = detachFirst(right, next);
            m_nodes[next].left = left;
            m_nodes[next].right = rest;
            return rebalance(next);
        }
        return rebalance(n);
    }

    Index nodeAt(std::size_t index) const
    {
        Index n = m_root;
        for (;;) {
            const std::size_t before = sizeOf(m_nodes[n].left);
            if (index == before)
                return n;
            if (index < before) {
                n = m_nodes[n].left;
            } else {
                index -= before + 1;
                n = m_nodes[n].right;
            }
        }
    }

    // The link that points at node n: the root or a child link of its parent,
    // found by its key.
    Index *linkTo(Index n)
    {
        Index *link = &m_root;
        while (*link != n) {
            Node &node = m_nodes[*link];
            link = m_less(m_nodes[n].key, node.key) ? &node.left : &node.right;
        }
        return link;
    }

    std::vector<Node> m_nodes;
    Index m_root = Nil;
    Less m_less;
};

} // namespace glyphor
