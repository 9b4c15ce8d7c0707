// Lumps through whole engine runs on filled projects: lumps by epochs
// (one point copy per epoch, approximated and adjusted, the transformation
// between the epochs found after the run), and a lump network solved by
// least absolute values.
#include "lump_net.h"

#include <cmath>
#include <cstdio>
#include <string>

using namespace enginetest;

namespace {

// The three numbers after a word at the start of a line of text, from at.
std::array<double, 3> numbers_after(const std::string& text, const std::string& word, std::size_t at)
{
    std::array<double, 3> v{NAN, NAN, NAN};
    const auto from = text.find("\n" + word + " ", at);
    if (from != std::string::npos)
        std::sscanf(text.c_str() + from + word.size() + 1, "%lf %lf %lf", &v[0], &v[1], &v[2]);
    return v;
}

TEST_F(Lumps, EpochCopiesAreAdjustedAndTheirTransformationHandedBack)
{
    lumpmethod = 9;
    stations();
    // Lump 7 moved between epochs 1 and 2 (epoch 1 read first, so it is the
    // reference); lump 8 is seen at epoch 1 only.
    addlump(7, kLump, {2, 1});
    const std::vector<std::pair<std::string, P3>> still = {
        {"Q1", {20, 90, 2}}, {"Q2", {30, 95, 4}}, {"Q3", {25, 105, 1}}};
    addlump(8, still, {1});
    ASSERT_EQ(start(), 0) << listing();
    ASSERT_EQ(t_->tarnL2(), 0) << listing();
    // Every copy sits where its epoch put it.
    for (const auto& [name, x] : kLump) {
        int copies = 0;
        for (int i = 0; i < t_->npt; ++i) {
            const stru_pt& q = t_->points[i];
            if (name != q.namept)
                continue;
            ++copies;
            const P3 y = moved(x);
            const bool first = std::fabs(q.xpt[0] - x[0]) < std::fabs(q.xpt[0] - y[0]);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(q.xpt[c], first ? x[c] : y[c], 1e-6) << name << c;
        }
        EXPECT_EQ(copies, 2) << name;
    }
    const result* r = hand_back(7);
    ASSERT_NE(r, nullptr);
    expect_movement({r->lt1[0], r->lt2[0], r->lt3[0], r->lr1[0], r->lr2[0], r->lr3[0], r->lm[0]});

    const std::string out = listing();
    const auto at = out.find("\nLump 7 observed at 2 epochs is made of:\n     P1\n     P2\n     P3\n     P4\n");
    ASSERT_NE(at, std::string::npos) << out;
    const auto between = out.find("\nEpoch 2 versus 1\n", at);
    ASSERT_NE(between, std::string::npos) << out.substr(at);
    const auto tr = numbers_after(out, "translation", between);
    const auto rot = numbers_after(out, "rotation", between);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(tr[c], t[c], 1e-6) << c;
        EXPECT_NEAR(rot[c], ang[c], 1e-6) << c;
    }
    // The lump seen at one epoch lists that epoch and no transformation.
    const auto one = out.find("\nLump 8 observed at 1 epochs is made of:\n     Q1\n     Q2\n     Q3\n");
    ASSERT_NE(one, std::string::npos) << out;
    const auto next = out.find("\nLump ", one + 1);
    EXPECT_EQ(out.substr(one, next == std::string::npos ? std::string::npos : next - one).find("versus"),
              std::string::npos);
    EXPECT_EQ(out.find("nan"), std::string::npos);
}

TEST_F(Lumps, LeastAbsoluteValuesTakeAwayTheDistanceParametersAndSolve)
{
    lumpmethod = 1;
    bug = 1;
    stations();
    // The stations share a free distance offset and scale.
    ties.push_back({{1, 1, 4}, {0, 1.0, 0}, {0.001, 0.0001, 0}, {0, 1, 2}});
    // The L1 solution is one pass on the linearised problem: a small
    // movement from the points' true positions leaves its second-order
    // terms far below the tolerances.
    const double small_t[3] = {0.002, -0.001, 0.0005}, small_ang[3] = {2e-5, -1e-5, 3e-5};
    for (int c = 0; c < 3; ++c)
        t[c] = small_t[c], ang[c] = small_ang[c];
    m = 1.000005;
    addlump(3, kLump, {1, 2});
    for (std::size_t i = 0; i < kLump.size(); ++i)
        for (int c = 0; c < 3; ++c)
            tar[i].x[c] = kLump[i].second[c];
    ASSERT_EQ(start(), 0) << listing();
    ASSERT_EQ(t_->nlump, 1);
    ASSERT_EQ(t_->tarnL1(), 0) << listing();
    const std::string out = listing();
    EXPECT_NE(out.find("prepare: take away 2 nuisance parameters\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Simplex solution"), std::string::npos);
    // The second-order terms, about 1e-7 m in the observations, reach the
    // translations through their correlation with the rotations (lever arms
    // of some 70 m).
    expect_movement(movement(t_->lumps[0]), 5e-6);
    for (const auto& [name, x] : kLump)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(point(name).xpt[c], x[c], 1e-6) << name << c;
    // The distance constants stay at their given values.
    EXPECT_EQ(point("S1").xex[3], 0.0);
    EXPECT_EQ(point("S1").xex[4], 1.0);
    EXPECT_EQ(out.find("nan"), std::string::npos);
}

} // namespace
