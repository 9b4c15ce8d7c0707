// The name lists the edit checks find stations and targets by: every index
// entered under a name, in the order entered, names compared as the name
// fields hold them (up to the first NUL, nine characters at most).
#include "nameindex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <utility>
#include <string>
#include <vector>

namespace {

std::vector<int> all(const namelists& l, const char* name)
{
    std::vector<int> out;
    for (const int i : l.find(name))
        out.push_back(i);
    EXPECT_EQ(l.find(name).size(), out.size()) << name;
    return out;
}

} // namespace

TEST(NameLists, EveryIndexOfANameInTheOrderEntered)
{
    namelists l;
    // Names alike but for one byte anywhere in the field, the empty name,
    // and a name without its NUL that fills all nine characters.
    const char nine[9] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'};
    l.add("P1", 4);
    l.add("P2", 1);
    l.add("P1", 2);
    l.add("", 7);
    l.add("ABCDEFGH", 5);
    l.add(nine, 6);
    l.add("P1", 0);
    l.add("p1", 3);
    EXPECT_EQ(all(l, "P1"), (std::vector<int>{4, 2, 0}));
    EXPECT_EQ(all(l, "P2"), (std::vector<int>{1}));
    EXPECT_EQ(all(l, "p1"), (std::vector<int>{3}));
    EXPECT_EQ(all(l, ""), (std::vector<int>{7}));
    EXPECT_EQ(all(l, "ABCDEFGH"), (std::vector<int>{5}));
    EXPECT_EQ(all(l, nine), (std::vector<int>{6}));
    // Bytes behind the NUL are not part of the name.
    const char behind[9] = {'P', '2', '\0', 'x', 'y'};
    EXPECT_EQ(all(l, behind), (std::vector<int>{1}));
    EXPECT_TRUE(all(l, "P3").empty());
    EXPECT_TRUE(all(l, "P1 ").empty());
    EXPECT_TRUE(all(namelists(), "P1").empty());
}

// Many names, entered without and with a size given first, against a plain
// map of the same entries: the table grows and finds each as entered.
TEST(NameLists, ManyNamesFoundAsAMapFindsThem)
{
    for (const bool sized : {false, true}) {
        namelists l;
        if (sized)
            l.reserve(30000);
        std::map<std::string, std::vector<int>> expected;
        for (int i = 0; i < 30000; ++i) {
            // Names that differ in their last characters, some repeated.
            char name[9] = {};
            std::snprintf(name, sizeof name, "T%07d", (i * 7919) % 20011);
            l.add(name, i);
            expected[name].push_back(i);
        }
        for (const auto& [name, indexes] : expected)
            ASSERT_EQ(all(l, name.c_str()), indexes) << name << (sized ? " sized" : "");
        EXPECT_TRUE(all(l, "T9999999").empty());
    }
}

// The engine's index of one entry per name: the first index entered under a
// name keeps it, a name not entered is -1, and clearing forgets every name.
TEST(NameIndex, TheFirstIndexOfEachName)
{
    nameindex x;
    EXPECT_EQ(x.find("P1"), -1);
    const char nine[9] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'};
    x.add("P1", 4);
    x.add("P1", 2);
    x.add("p1", 3);
    x.add("", 7);
    x.add(nine, 6);
    x.add("ABCDEFGH", 5);
    x.add("P2", 0);
    const std::pair<const char*, int> cases[] = {{"P1", 4}, {"p1", 3}, {"", 7}, {nine, 6}, {"ABCDEFGH", 5},
                                                 {"P2", 0}, {"P3", -1}, {"P1 ", -1}, {"ABCDEFGHJ", -1}};
    for (const auto& [name, index] : cases)
        EXPECT_EQ(x.find(name), index) << name;
    // Bytes behind the NUL are not part of the name.
    const char behind[9] = {'P', '2', '\0', 'x', 'y'};
    EXPECT_EQ(x.find(behind), 0);
    x.clear();
    EXPECT_EQ(x.find("P1"), -1);
    x.add("P1", 9);
    EXPECT_EQ(x.find("P1"), 9);
}

// Many names, entered without and with a size given first and again after
// a clear, against a plain map of the first index of each.
TEST(NameIndex, ManyNamesFoundAsAMapFindsThem)
{
    for (const int way : {0, 1, 2}) {
        nameindex x;
        if (way == 1)
            x.reserve(30000);
        if (way == 2) {
            for (int i = 0; i < 1000; ++i)
                x.add(("Q" + std::to_string(i)).c_str(), i);
            x.clear();
        }
        std::map<std::string, int> expected;
        for (int i = 0; i < 30000; ++i) {
            char name[9] = {};
            std::snprintf(name, sizeof name, "T%07d", (i * 7919) % 20011);
            x.add(name, i);
            expected.try_emplace(name, i);
        }
        for (const auto& [name, index] : expected)
            ASSERT_EQ(x.find(name.c_str()), index) << name << " way " << way;
        EXPECT_EQ(x.find("T9999999"), -1);
        EXPECT_EQ(x.find("Q5"), -1);
    }
}
