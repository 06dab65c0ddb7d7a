/*
 * Pins down how SortedList orders and finds its entries, and that SortLikeListBox gives the same
 * order. The order follows the default locale's collation, so each test that depends on the order
 * sets the locale with ScopedDefaultLocale. Entries that collate equal keep the order they were
 * added in, and a new equal entry goes after those already there. Lookup follows its own rules:
 * FindStringExact and Contains match a whole entry with simple case folding and no accent folding,
 * and return the first match. Insert, AddItem and Assign, with or without dropping repeats, must
 * all give the same contents and indices.
 */
#include "base/list_sort.h"
#include "catalog/sorted_list.h"
#include "test_helpers.h"

#include <QCollator>

#include <gtest/gtest.h>

using namespace glyphor;
using glyphor::test::ScopedDefaultLocale;

namespace {

// The locale the order cases are written for.
QLocale english()
{
    // The order cases are written for this locale's collation; OrderFollowsTheUserLocale also uses
    // it as the order the C locale must match.
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// The items in the order they are added, and the order Items() must return afterwards.
struct OrderCase
{
    const char *name;
    QStringList added;
    QStringList sorted;
};

class SortedListOrder : public ::testing::TestWithParam<OrderCase>
{
};

} // namespace

TEST_P(SortedListOrder, KeepsEntriesSortedWithoutRegardToCase)
{
    // The scope makes AddItem collate with the English rules and puts the previous default locale
    // back when the test ends.
    const ScopedDefaultLocale locale(english());
    SortedList list;
    for (const QString &item : GetParam().added)
        list.AddItem(item);
    EXPECT_EQ(list.Items(), GetParam().sorted);
    EXPECT_EQ(list.ListCount(), GetParam().sorted.size());
    // List(i) is checked next to Items() so that reading by index and reading the whole list
    // cannot drift apart.
    for (int i = 0; i < list.ListCount(); ++i)
        EXPECT_EQ(list.List(i), GetParam().sorted.at(i));
}

// EqualTextsKeepTheirOrder traces the stable rule: ARIAL, arial and Arial collate equal when case
// is ignored, so they stay in the order added and all come before Zapf.
INSTANTIATE_TEST_SUITE_P(
    Lists, SortedListOrder,
    ::testing::Values(
        OrderCase{"Empty", {}, {}},
        OrderCase{"MixedCase",
                  {"courier New", "Arial", "bitstream", "DejaVu Sans"},
                  {"Arial", "bitstream", "courier New", "DejaVu Sans"}},
        OrderCase{"LowerBeforeUpperDoesNotMatter", {"b", "A", "a", "B"}, {"A", "a", "b", "B"}},
        OrderCase{"PrefixFirst", {"Arial Black", "Arial", "ARIAL Narrow"}, {"Arial", "Arial Black", "ARIAL Narrow"}},
        OrderCase{"EqualTextsKeepTheirOrder", {"ARIAL", "Zapf", "arial", "Arial"}, {"ARIAL", "arial", "Arial", "Zapf"}},
        OrderCase{"DigitsAndBlanksBeforeLetters", {"Bodoni", "4 Corners", " Lead"}, {" Lead", "4 Corners", "Bodoni"}},
        OrderCase{"AccentedLettersAmongTheirBaseLetters",
                  {"Zeta", "ÉLAN", "émile", "Elan", "Fax"},
                  {"Elan", "ÉLAN", "émile", "Fax", "Zeta"}},
        OrderCase{"AccentedNameBeforeLaterLetters",
                  {"Z003", "Çàfé Ünïcødé Grøtesk", "Cafe", "Dfont"},
                  {"Cafe", "Çàfé Ünïcødé Grøtesk", "Dfont", "Z003"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SortedList, AddItemReturnsTheSortedPlace)
{
    SortedList list;
    // M goes to index 0 of the empty list; z sorts after it, at 1; a sorts before both, at 0; m
    // equals M ignoring case and goes after it, at 2, giving a, M, m, z.
    EXPECT_EQ(list.AddItem(QStringLiteral("M")), 0);
    EXPECT_EQ(list.AddItem(QStringLiteral("z")), 1);
    EXPECT_EQ(list.AddItem(QStringLiteral("a")), 0);
    EXPECT_EQ(list.AddItem(QStringLiteral("m")), 2) << "after the equal entry already there";
    EXPECT_EQ(list.Items(), (QStringList{"a", "M", "m", "z"}));
}

TEST(SortedList, InsertPlacesEntriesAsAddItemDoes)
{
    SortedList list;
    // Insert returns nothing, but it places entries as AddItem does: M equals m and lands after
    // it, giving A, b, m, M.
    list.Insert(QStringLiteral("m"));
    list.Insert(QStringLiteral("A"));
    list.Insert(QStringLiteral("M"));
    list.Insert(QStringLiteral("b"));
    EXPECT_EQ(list.Items(), (QStringList{"A", "b", "m", "M"}));
    // The search for M returns 2, which is the lower-case m, because the search ignores case and
    // returns the first equal entry.
    EXPECT_EQ(list.FindStringExact(QStringLiteral("M")), 2);
}

TEST(SortedList, AssignGivesWhatInsertingEachItemGives)
{
    const ScopedDefaultLocale locale(english());
    const QStringList items = {"m", "A", "M", "b", "Élan", "elan", "a", "z", "B"};
    SortedList inserted;
    for (const QString &item : items)
        inserted.Insert(item);
    SortedList assigned;
    // A stale entry and a selection show that Assign replaces the whole contents and resets
    // ListIndex to -1 rather than appending.
    assigned.Insert(QStringLiteral("old entry"));
    assigned.SetListIndex(0);

    assigned.Assign(items);

    EXPECT_EQ(assigned.Items(), inserted.Items());
    EXPECT_EQ(assigned.ListIndex(), -1);
    for (const QString &item : items)
        EXPECT_EQ(assigned.FindStringExact(item), inserted.FindStringExact(item)) << item.toStdString();
    EXPECT_FALSE(assigned.Contains(QStringLiteral("old entry")));
    // Entries added afterwards still find their places.
    EXPECT_EQ(assigned.AddItem(QStringLiteral("c")), inserted.AddItem(QStringLiteral("c")));
}

// Dropping repeats gives what inserting each item gives when an item the
// exact-match search already finds is left out.
TEST(SortedList, AssignDroppingRepeatsKeepsEachTextsFirstForm)
{
    const ScopedDefaultLocale locale(english());
    const QStringList items = {"m", "A", "M", "b", "Élan", "ÉLAN", "a", "z", "B", "Straße", "STRASSE"};
    SortedList inserted;
    // The reference list is built by hand: it inserts only what the exact-match search does not
    // already find, so the first form of each text wins.
    for (const QString &item : items) {
        if (!inserted.Contains(item))
            inserted.Insert(item);
    }
    SortedList assigned;
    assigned.Assign(items, SortedList::Repeats::Drop);

    EXPECT_EQ(assigned.Items(), inserted.Items());
    // Simple case folding, as the list box's search: ß is not "ss".
    EXPECT_EQ(assigned.Items(), (QStringList{"A", "b", "Élan", "m", "STRASSE", "Straße", "z"}));
    // strasse finds STRASSE at index 4 and never Straße, which stays a separate entry at 5.
    EXPECT_EQ(assigned.FindStringExact(QStringLiteral("strasse")), 4);
    // A removed entry's text can be added again.
    assigned.RemoveItem(0);
    // Removing A at index 0 takes away the only entry equal to a, so a is no longer contained and
    // AddItem puts it back at the front.
    EXPECT_FALSE(assigned.Contains(QStringLiteral("a")));
    EXPECT_EQ(assigned.AddItem(QStringLiteral("a")), 0);
}

// The text to look up and the index FindStringExact must return for it, or -1 when no whole entry
// matches.
struct FindCase
{
    const char *name;
    QString text;
    int index;
};

class SortedListFind : public ::testing::TestWithParam<FindCase>
{
};

TEST_P(SortedListFind, MatchesWholeEntriesIgnoringCase)
{
    const ScopedDefaultLocale locale(english());
    SortedList list;
    for (const char *item : {"Arial", "Arial Black", "ARIAL", "Courier New", "Élan", "ß Sharp"})
        list.AddItem(QString::fromUtf8(item));
    // Sorted: Arial, ARIAL, Arial Black, Courier New, Élan, ß Sharp
    EXPECT_EQ(list.FindStringExact(GetParam().text), GetParam().index);
    // Contains must agree with the search: true exactly when the index is not -1.
    EXPECT_EQ(list.Contains(GetParam().text), GetParam().index != -1);
}

// AccentIsNotIgnored: Elan does not match Élan at index 4, because only case is folded. Empty
// finds nothing, since no entry is empty.
INSTANTIATE_TEST_SUITE_P(
    Texts, SortedListFind,
    ::testing::Values(FindCase{"SameCase", "Courier New", 3},
                      FindCase{"OtherCase", "courier NEW", 3},
                      FindCase{"FirstOfEqualEntries", "arial", 0},
                      FindCase{"LongerEntryOnly", "Arial Black", 2},
                      FindCase{"PrefixIsNoMatch", "Courier", -1},
                      FindCase{"LongerTextIsNoMatch", "Courier New Bold", -1},
                      FindCase{"AccentedOtherCase", QString::fromUtf8("ÉLAN"), 4},
                      FindCase{"SharpS", QString::fromUtf8("ß sharp"), 5},
                      FindCase{"AccentIsNotIgnored", "Elan", -1},
                      FindCase{"Empty", "", -1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SortedList, RemoveItemAndOutOfRangeReads)
{
    SortedList list;
    for (const char *item : {"c", "a", "b"})
        list.AddItem(QString::fromLatin1(item));
    // Index 1 of the sorted a, b, c is b, so the removal leaves a and c.
    list.RemoveItem(1);
    EXPECT_EQ(list.Items(), (QStringList{"a", "c"}));
    EXPECT_FALSE(list.Contains(QStringLiteral("B")));
    // Removals at 5 and at -1 are outside the list and change nothing, so the count stays 2.
    list.RemoveItem(5);
    list.RemoveItem(-1);
    EXPECT_EQ(list.ListCount(), 2);
    // Reads outside 0 to ListCount() - 1 give a null QString and do not fail.
    EXPECT_EQ(list.List(2), QString());
    EXPECT_EQ(list.List(-1), QString());
    EXPECT_EQ(list.FindStringExact(QStringLiteral("B")), -1);
}

TEST(SortedList, ClearEmptiesAndForgetsTheSelection)
{
    SortedList list;
    list.AddItem(QStringLiteral("a"));
    list.SetListIndex(0);
    // Clear also resets ListIndex to -1, and the next AddItem lands at 0 in the empty list.
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.FindStringExact(QStringLiteral("a")), -1);
    EXPECT_EQ(list.AddItem(QStringLiteral("b")), 0);
}

TEST(SortedList, ManyEntriesStayInOrder)
{
    SortedList list;
    // Names 0999 down to 0000, every third one upper-cased.
    for (int i = 999; i >= 0; --i) {
        // With width 4 and fill '0' the number is zero-padded, so 7 gives name0007x and the text
        // order matches the numeric order.
        QString name = QStringLiteral("name%1x").arg(i, 4, 10, QLatin1Char('0'));
        // i % 3 == 0 upper-cases 0, 3, …, 999, so entries 0 and 999 come back as NAME0000X and
        // NAME0999X, while entry 1 stays lower-case.
        list.AddItem(i % 3 == 0 ? name.toUpper() : name);
    }
    ASSERT_EQ(list.ListCount(), 1000);
    EXPECT_EQ(list.List(0), QStringLiteral("NAME0000X"));
    EXPECT_EQ(list.List(1), QStringLiteral("name0001x"));
    EXPECT_EQ(list.List(999), QStringLiteral("NAME0999X"));
    // 500 is not a multiple of 3, so that entry is stored as name0500x, and Name0500X finds it at
    // index 500 when case is ignored.
    EXPECT_EQ(list.FindStringExact(QStringLiteral("Name0500X")), 500);
}

TEST(SortedList, OrderFollowsTheUserLocale)
{
    // Swedish sorts Ö after Z; English sorts it among the O's.
    const QStringList names{"Zulu", QString::fromUtf8("Öland"), "Oslo"};
    // Each call sets its own default locale, builds the list under it and checks that
    // SortLikeListBox gives the same order under that locale.
    const auto sortedIn = [&](const QLocale &locale) {
        const ScopedDefaultLocale scoped(locale);
        SortedList list;
        for (const QString &name : names)
            list.AddItem(name);
        QStringList copy = names;
        SortLikeListBox(copy);
        EXPECT_EQ(copy, list.Items()) << locale.name().toStdString();
        return list.Items();
    };
    EXPECT_EQ(sortedIn(english()), (QStringList{QString::fromUtf8("Öland"), "Oslo", "Zulu"}));
    EXPECT_EQ(sortedIn(QLocale(QLocale::Swedish, QLocale::Sweden)),
              (QStringList{"Oslo", "Zulu", QString::fromUtf8("Öland")}));
    // "C" states no preference: the neutral order, not character codes.
    EXPECT_EQ(sortedIn(QLocale::c()), sortedIn(english()));
}

TEST(SortedList, EntriesEqualIgnoringCaseAreFoundWhereverTheyStand)
{
    const ScopedDefaultLocale locale(english());
    SortedList list;
    // A character the collation ignores keeps equal-ignoring-case entries
    // apart from entries the collation finds equal.
    const QString soft = QStringLiteral("Ab") + QChar(0x00AD) + QStringLiteral("c");
    for (const QString &item : {QStringLiteral("abc"), soft, QStringLiteral("ABC"), QStringLiteral("Abd")})
        list.AddItem(item);
    // aBC must find abc, the first of the two entries equal to it when case is ignored.
    const int first = list.FindStringExact(QStringLiteral("aBC"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(list.List(first), QStringLiteral("abc"));
    EXPECT_EQ(list.List(list.FindStringExact(soft.toUpper())), soft);
    list.RemoveItem(first);
    // With abc gone, the search must still reach ABC, wherever the collation put it relative to
    // the entry with the inserted character.
    EXPECT_EQ(list.List(list.FindStringExact(QStringLiteral("abc"))), QStringLiteral("ABC"));
    list.RemoveItem(list.FindStringExact(QStringLiteral("abc")));
    // Once both forms of abc are removed, the entry with the inserted character is still
    // contained, so lookup equality is not the collation's equality.
    EXPECT_FALSE(list.Contains(QStringLiteral("abc")));
    EXPECT_TRUE(list.Contains(soft));
}

TEST(SortLikeListBox, SortsByTheLocaleAndKeepsEqualNamesInOrder)
{
    const ScopedDefaultLocale locale(english());
    QStringList names{"b.ttf", QString::fromUtf8("Çàfé.ttf"), "B.TTF", "Z003.ttf", "a.ttf", "d.ttf"};
    // The expected order traces the English collation: b.ttf stays before B.TTF as added, and
    // Çàfé.ttf falls among the c's, between B.TTF and d.ttf.
    SortLikeListBox(names);
    EXPECT_EQ(names, (QStringList{"a.ttf", "b.ttf", "B.TTF", QString::fromUtf8("Çàfé.ttf"), "d.ttf",
                                  "Z003.ttf"}));
}
