// The order-statistics tree under the sorted lists: every operation checked
// against a plain sorted vector over a long run of mixed inserts and removals.
#include "base/ranked_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace glyphor::test {
namespace {

// A key like a collation key: no default constructor.
struct Key
{
    explicit Key(int value, int serial)
        : value(value)
        , serial(serial)
    {
    }
    // Ties between equal values are broken by serial; the tests give each key a distinct serial.
    int value;
    int serial;
};

struct KeyLess
{
    // Orders by value, then by serial, so keys with distinct serials never compare equal, and
    // equal values sort by rising serial.
    bool operator()(const Key &a, const Key &b) const
    {
        return a.value != b.value ? a.value < b.value : a.serial < b.serial;
    }
};

using Tree = RankedTree<Key, std::string, KeyLess>;
using Reference = std::vector<std::pair<Key, std::string>>;

// Collects values in the tree's forEach order, which the tests compare with the reference vector's
// order.
std::vector<std::string> valuesOf(const Tree &tree)
{
    std::vector<std::string> values;
    tree.forEach([&values](const Key &, const std::string &value) { values.push_back(value); });
    return values;
}

std::vector<std::string> valuesOf(const Reference &reference)
{
    std::vector<std::string> values;
    for (const auto &entry : reference)
        values.push_back(entry.second);
    return values;
}

TEST(RankedTree, AnEmptyTreeHasNothingBeforeAnyKey)
{
    Tree tree;
    EXPECT_TRUE(tree.empty());
    // rankOf counts the keys before the given one, which is 0 when the tree is empty.
    EXPECT_EQ(tree.rankOf(Key(5, 0)), 0u);
    EXPECT_TRUE(valuesOf(tree).empty());
}

TEST(RankedTree, EqualValuesKeepTheirOrderOfArrivalThroughTheSerial)
{
    Tree tree;
    // insert returns the rank the new entry took: Key(2,0) at 0, Key(1,1) before it at 0, Key(2,2)
    // after both at 2, Key(3,3) at 3, and Key(2,4) before Key(3,3) at 3.
    EXPECT_EQ(tree.insert(Key(2, 0), "b0"), 0u);
    EXPECT_EQ(tree.insert(Key(1, 1), "a"), 0u);
    EXPECT_EQ(tree.insert(Key(2, 2), "b2"), 2u);
    EXPECT_EQ(tree.insert(Key(3, 3), "c"), 3u);
    EXPECT_EQ(tree.insert(Key(2, 4), "b4"), 3u);
    EXPECT_EQ(valuesOf(tree), (std::vector<std::string>{"a", "b0", "b2", "b4", "c"}));
    EXPECT_EQ(tree.rankOf(Key(2, 2)), 2u);
    EXPECT_EQ(tree.keyAt(3).serial, 4);
    EXPECT_EQ(tree.valueAt(4), "c");
}

// Sorted runs (names arrive sorted from the font list), reverse runs and
// random keys, with removals at the ends and in the middle.
TEST(RankedTree, AgreesWithASortedVectorThroughInsertsAndRemovals)
{
    // A fixed seed gives the same sequence on every run, so any failure repeats.
    std::mt19937 random(20261214);
    Tree tree;
    Reference reference;
    int serial = 0;
    const auto insert = [&](int value) {
        Key key(value, serial);
        const std::string text = std::to_string(value) + "#" + std::to_string(serial);
        ++serial;
        // upper_bound gives the position after every key not greater than the new one, which is
        // the rank tree.insert must return.
        const auto place = std::upper_bound(reference.begin(), reference.end(), key,
                                            [](const Key &k, const auto &e) { return KeyLess()(k, e.first); });
        const auto expected = static_cast<std::size_t>(place - reference.begin());
        reference.insert(place, {key, text});
        ASSERT_EQ(tree.insert(key, text), expected);
    };
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 400; ++i)
            insert(round % 3 == 0 ? i : round % 3 == 1 ? 1000 - i : int(random() % 200));
        for (int i = 0; i < 150 && !reference.empty(); ++i) {
            // Removals take the first position, then the last, then a random one, in turn.
            const std::size_t at = i % 3 == 0 ? 0 : i % 3 == 1 ? reference.size() - 1 : random() % reference.size();
            reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(at));
            tree.eraseAt(at);
            ASSERT_EQ(tree.size(), reference.size());
        }
        ASSERT_EQ(valuesOf(tree), valuesOf(reference)) << "round " << round;
        // Every seventh position is checked for value, serial and rank.
        for (std::size_t i = 0; i < reference.size(); i += 7) {
            ASSERT_EQ(tree.valueAt(i), reference[i].second);
            ASSERT_EQ(tree.keyAt(i).serial, reference[i].first.serial);
            ASSERT_EQ(tree.rankOf(reference[i].first), i);
        }
        // A key below every value has rank 0, and a key above every value has rank equal to the
        // size.
        EXPECT_EQ(tree.rankOf(Key(-1, 0)), 0u);
        EXPECT_EQ(tree.rankOf(Key(100000, 0)), reference.size());
    }
    // After the tree has been emptied one entry at a time, an insert and a clear show it still
    // works.
    while (!reference.empty()) {
        const std::size_t at = random() % reference.size();
        reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(at));
        tree.eraseAt(at);
    }
    EXPECT_TRUE(tree.empty());
    tree.insert(Key(1, 0), "again");
    EXPECT_EQ(valuesOf(tree), std::vector<std::string>{"again"});
    tree.clear();
    EXPECT_TRUE(tree.empty());
}

// A list filled in one step from sorted entries takes inserts and removals
// like one filled entry by entry.
TEST(RankedTree, ABalancedTreeFromSortedEntriesGoesOnLikeAnyOther)
{
    std::mt19937 random(7);
    for (const int count : {0, 1, 2, 3, 100, 1000}) {
        std::vector<std::pair<Key, std::string>> sorted;
        for (int i = 0; i < count; ++i)
            sorted.emplace_back(Key(2 * i, i), std::to_string(2 * i));
        Reference reference = sorted;
        Tree tree;
        // This entry must not survive assignSorted, which shows it replaces the contents rather
        // than adding to them.
        tree.insert(Key(-5, -1), "replaced");
        tree.assignSorted(std::move(sorted));
        ASSERT_EQ(valuesOf(tree), valuesOf(reference)) << count;
        for (int i = 0; i < count / 2 + 2; ++i) {
            const Key key(int(random() % (2 * count + 2)), count + i);
            const auto place = std::upper_bound(reference.begin(), reference.end(), key,
                                                [](const Key &k, const auto &e) { return KeyLess()(k, e.first); });
            const auto expected = static_cast<std::size_t>(place - reference.begin());
            reference.insert(place, {key, "new"});
            ASSERT_EQ(tree.insert(key, "new"), expected) << count;
        }
        for (std::size_t i = 0; i < reference.size(); ++i)
            ASSERT_EQ(tree.rankOf(reference[i].first), i);
        while (!reference.empty()) {
            // Removes the middle entry each time and compares the whole list after every removal.
            const std::size_t at = reference.size() / 2;
            reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(at));
            tree.eraseAt(at);
            ASSERT_EQ(valuesOf(tree), valuesOf(reference));
        }
    }
}

} // namespace
} // namespace glyphor::test
