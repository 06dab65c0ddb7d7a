#include "catalog/sorted_list.h"

#include <gtest/gtest.h>

using namespace glyphor;

namespace {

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
    SortedList list;
    for (const QString &item : GetParam().added)
        list.AddItem(item);
    EXPECT_EQ(list.Items(), GetParam().sorted);
    EXPECT_EQ(list.ListCount(), GetParam().sorted.size());
    for (int i = 0; i < list.ListCount(); ++i)
        EXPECT_EQ(list.List(i), GetParam().sorted.at(i));
}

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
        OrderCase{"AccentedLettersFoldTheirCase", {"ÉLAN", "émile", "Zeta"}, {"Zeta", "ÉLAN", "émile"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SortedList, AddItemReturnsTheSortedPlace)
{
    SortedList list;
    EXPECT_EQ(list.AddItem(QStringLiteral("M")), 0);
    EXPECT_EQ(list.AddItem(QStringLiteral("z")), 1);
    EXPECT_EQ(list.AddItem(QStringLiteral("a")), 0);
    EXPECT_EQ(list.AddItem(QStringLiteral("m")), 2) << "after the equal entry already there";
    EXPECT_EQ(list.Items(), (QStringList{"a", "M", "m", "z"}));
}

TEST(SortedList, InsertPlacesEntriesAsAddItemDoes)
{
    SortedList list;
    list.Insert(QStringLiteral("m"));
    list.Insert(QStringLiteral("A"));
    list.Insert(QStringLiteral("M"));
    list.Insert(QStringLiteral("b"));
    EXPECT_EQ(list.Items(), (QStringList{"A", "b", "m", "M"}));
    EXPECT_EQ(list.FindStringExact(QStringLiteral("M")), 2);
}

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
    SortedList list;
    for (const char *item : {"Arial", "Arial Black", "ARIAL", "Courier New", "Élan", "ß Sharp"})
        list.AddItem(QString::fromUtf8(item));
    // Sorted: Arial, ARIAL, Arial Black, Courier New, ß Sharp, Élan
    EXPECT_EQ(list.FindStringExact(GetParam().text), GetParam().index);
    EXPECT_EQ(list.Contains(GetParam().text), GetParam().index != -1);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SortedListFind,
    ::testing::Values(FindCase{"SameCase", "Courier New", 3},
                      FindCase{"OtherCase", "courier NEW", 3},
                      FindCase{"FirstOfEqualEntries", "arial", 0},
                      FindCase{"LongerEntryOnly", "Arial Black", 2},
                      FindCase{"PrefixIsNoMatch", "Courier", -1},
                      FindCase{"LongerTextIsNoMatch", "Courier New Bold", -1},
                      FindCase{"AccentedOtherCase", QString::fromUtf8("ÉLAN"), 5},
                      FindCase{"AccentIsNotIgnored", "Elan", -1},
                      FindCase{"Empty", "", -1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SortedList, RemoveItemAndOutOfRangeReads)
{
    SortedList list;
    for (const char *item : {"c", "a", "b"})
        list.AddItem(QString::fromLatin1(item));
    list.RemoveItem(1);
    EXPECT_EQ(list.Items(), (QStringList{"a", "c"}));
    EXPECT_FALSE(list.Contains(QStringLiteral("B")));
    list.RemoveItem(5);
    list.RemoveItem(-1);
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.List(2), QString());
    EXPECT_EQ(list.List(-1), QString());
    EXPECT_EQ(list.FindStringExact(QStringLiteral("B")), -1);
}

TEST(SortedList, ClearEmptiesAndForgetsTheSelection)
{
    SortedList list;
    list.AddItem(QStringLiteral("a"));
    list.SetListIndex(0);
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
        QString name = QStringLiteral("name%1x").arg(i, 4, 10, QLatin1Char('0'));
        list.AddItem(i % 3 == 0 ? name.toUpper() : name);
    }
    ASSERT_EQ(list.ListCount(), 1000);
    EXPECT_EQ(list.List(0), QStringLiteral("NAME0000X"));
    EXPECT_EQ(list.List(1), QStringLiteral("name0001x"));
    EXPECT_EQ(list.List(999), QStringLiteral("NAME0999X"));
    EXPECT_EQ(list.FindStringExact(QStringLiteral("Name0500X")), 500);
}
