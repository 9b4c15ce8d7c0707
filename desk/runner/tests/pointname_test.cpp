// The residual rows' point names: kept in place up to 15 characters and on
// the heap beyond, they must behave as the strings they replace through
// every copy, move and assignment between the two kinds.
#include "runResults.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Lengths at and around the in-place limit, and one far beyond it.
std::vector<std::string> texts()
{
    return {"", "P1", std::string(14, 'a'), "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNOP", std::string(100, 'z') + "END"};
}

} // namespace

TEST(PointName, HoldsWhatItWasMadeFrom)
{
    for (const std::string& t : texts()) {
        const desk::PointName fromString(t), fromView{std::string_view(t)}, fromChars(t.c_str());
        for (const desk::PointName* n : {&fromString, &fromView, &fromChars}) {
            EXPECT_EQ(n->size(), t.size()) << t;
            EXPECT_EQ(n->empty(), t.empty()) << t;
            EXPECT_EQ(std::string(*n), t);
            EXPECT_TRUE(*n == t);
            EXPECT_TRUE(*n == t.c_str());
            std::ostringstream o;
            o << *n;
            EXPECT_EQ(o.str(), t);
        }
        EXPECT_FALSE(fromString == t + "X") << t;
        EXPECT_TRUE(desk::PointName().empty());
        // A field the line does not have is a view without an address.
        EXPECT_TRUE(desk::PointName(std::string_view()).empty());
        desk::PointName emptied(t);
        emptied.assign(std::string_view());
        EXPECT_TRUE(emptied.empty()) << t;
    }
}

// Every kind copied, moved and assigned over every other kind; the source
// of a move is left empty, the source of a copy unchanged.
TEST(PointName, CopiesMovesAndAssignmentsBetweenEveryLength)
{
    for (const std::string& a : texts())
        for (const std::string& b : texts()) {
            const std::string what = "[" + a + "] over [" + b + "]";
            desk::PointName target(b), source(a);
            target = source;
            EXPECT_EQ(std::string(target), a) << what;
            EXPECT_EQ(std::string(source), a) << what;
            desk::PointName moved(b);
            moved = std::move(source);
            EXPECT_EQ(std::string(moved), a) << what;
            EXPECT_TRUE(source.empty()) << what;
            desk::PointName made(std::move(moved));
            EXPECT_EQ(std::string(made), a) << what;
            EXPECT_TRUE(moved.empty()) << what;
            made.assign(b);
            EXPECT_EQ(std::string(made), b) << what;
            // A part of the name itself assigned to it.
            made.assign(made.view().substr(made.size() / 2));
            EXPECT_EQ(std::string(made), b.substr(b.size() / 2)) << what;
            desk::PointName& self = made;
            made = self;
            EXPECT_EQ(std::string(made), b.substr(b.size() / 2)) << what;
        }
}
