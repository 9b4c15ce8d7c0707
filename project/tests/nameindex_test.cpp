// The name lists the edit checks find stations and targets by: every index
// entered under a name, in the order entered, names compared as the name
// fields hold them (up to the first NUL, nine characters at most).
#include "nameindex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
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
