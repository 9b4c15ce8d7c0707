#include "debuglisting.h"
#include "engine_net.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

// What a dump wrote to a scratch stream.
class Capture {
public:
    Capture() : f_(std::tmpfile()) {}
    ~Capture() { std::fclose(f_); }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    FILE* const& file() const { return f_; }
    std::string text() const
    {
        std::fflush(f_);
        std::string s;
        std::rewind(f_);
        for (int c; (c = std::fgetc(f_)) != EOF;)
            s += static_cast<char>(c);
        return s;
    }

private:
    FILE* f_;
};

TEST(DebugListing, EachLevelOpensItsDumps)
{
    struct Case {
        int level;
        bool on, variances, normals;
    } cases[] = {
        {0, false, false, false},
        {1, true, false, false},
        {2, true, true, false},
        {9, true, true, true},
    };
    Capture out;
    for (const Case& c : cases) {
        const int level = c.level;
        const debuglisting dbg(out.file(), level);
        EXPECT_EQ(static_cast<bool>(dbg), c.on) << c.level;
        EXPECT_EQ(dbg.above(1), c.variances) << c.level;
        EXPECT_EQ(dbg.normals(), c.normals) << c.level;
    }
}

// A solver's level may be set after it was made (the statistics do so):
// the object follows its owner's level and listing.
TEST(DebugListing, FollowsItsOwnersLevel)
{
    Capture out;
    int level = 0;
    const debuglisting dbg(out.file(), level);
    EXPECT_FALSE(dbg);
    level = 9;
    EXPECT_TRUE(dbg);
    EXPECT_TRUE(dbg.normals());
}

TEST(DebugListing, LinesAsFormatted)
{
    Capture out;
    const int level = 1;
    const debuglisting dbg(out.file(), level);
    dbg.note(dbgnote::red_distances);
    dbg.reduction("A", 1.5, "B", 0.25, 100.0, -0.001);
    dbg.reduction("A", 1.5, "B", 0.25, 100.0, 0.5, 0.125);
    const double delta[] = {0.5, -2.0, 0.25};
    dbg.iteration(3, delta, 3, 1, 1);
    dbg.normal_line(2, delta);
    dbg.normal_line(4, nullptr);
    dbg.normal_entry(12, -1.0);
    dbg.dissociation_added(true, 2);
    dbg.dissociation_added(false, 0);
    EXPECT_EQ(out.text(), "Reductions on distances\n"
                          "A ( 1.500000)  B ( 0.250000)       100.000000    -0.001000\n"
                          "A ( 1.500000)  B ( 0.250000)       100.000000     0.500000 0.125000\n"
                          "\nSolution iteration # 3\n"
                          "first unknown #  0 =         0.500000000000000\n"
                          "other unknown #  0 =        -2.000000000000000\n"
                          "datum unknown #  0 =         0.250000000000000\n"
                          "line 2   delta            0.250000000000\n"
                          "line 4 \n"
                          "12              -1.000000000000\n"
                          "\nDissociation of points for lumps\nMust add 2 theodolites\n"
                          "\nDissociation of points for lumps\n");
}

std::vector<std::string> lines(const std::string& s)
{
    std::vector<std::string> v;
    std::size_t from = 0;
    while (from < s.size()) {
        std::size_t to = s.find('\n', from);
        if (to == std::string::npos)
            to = s.size();
        v.push_back(s.substr(from, to - from));
        from = to + 1;
    }
    return v;
}

// Every line of `part` is found in `whole`, in the same order.
bool within(const std::vector<std::string>& part, const std::vector<std::string>& whole)
{
    std::size_t k = 0;
    for (const std::string& l : whole)
        if (k < part.size() && l == part[k])
            ++k;
    return k == part.size();
}

std::size_t count(const std::string& s, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
        ++n;
    return n;
}

class DebugRun : public Net {
public:
    // Two held stations levelled by their codes, free in orientation, and
    // two targets given 3 cm off the positions the readings were made from,
    // so that the run iterates.
    void network()
    {
        sta = {station("S1", 0, 0, 0, {4, 4, 4, 4, 4, 1}), station("S2", 100, 0, 0, {4, 4, 4, 4, 4, 1})};
        const double at[2][3] = {{50, 80, 5}, {60, -70, 3}};
        tar = {target("T1", 50.03, 79.97, 5.03, {1, 1, 1}), target("T2", 59.97, -69.97, 2.97, {1, 1, 1})};
        obs.clear();
        for (int s = 0; s < 2; ++s)
            for (int t = 0; t < 2; ++t) {
                const double dx = at[t][0] - sta[s].x[0], dy = at[t][1] - sta[s].x[1], dz = at[t][2] - sta[s].x[2];
                const double h = std::hypot(dx, dy);
                obs.push_back({1, sta[s].name, tar[t].name, std::hypot(h, dz), 0.001});
                obs.push_back({4, sta[s].name, tar[t].name, hreading(std::atan2(dy, dx)), 0.0003});
                obs.push_back({5, sta[s].name, tar[t].name, zreading(std::atan2(dz, h)), 0.0003});
            }
        obs.push_back({3, "S1", "T1", 5.0, 0.001});
    }

    // The whole run with statistics at the level; its listing and the
    // adjusted coordinates.
    std::string run(int level, std::vector<double>& coordinates)
    {
        fresh();
        network();
        bug = level;
        load();
        EXPECT_EQ(start(), 0);
        EXPECT_EQ(t_->tarnL2(), 0) << listing();
        coordinates.clear();
        for (int i = 0; i < t_->npt; ++i)
            for (double x : t_->points[i].xpt)
                coordinates.push_back(x);
        return listing();
    }
};

// Debug lines are only added: the listing without them, and every result,
// stay as they are; each level adds what it promises.
TEST_F(DebugRun, LevelsAddTheirLinesAndChangeNothingElse)
{
    std::vector<double> x0, x1, x2, x9;
    const std::string l0 = run(0, x0), l1 = run(1, x1), l2 = run(2, x2), l9 = run(9, x9);
    EXPECT_EQ(x1, x0);
    EXPECT_EQ(x2, x0);
    EXPECT_EQ(x9, x0);

    const std::vector<std::string> debugtitles = {"Solution iteration # ", "Reductions on distances\n",
                                                  "distances\n", "start debugnormal...\n"};
    for (const std::string& t : debugtitles)
        EXPECT_EQ(count(l0, t), 0u) << t;

    // Level 1: the observations before the assembly, the reductions of each
    // assembly and the corrections of each iteration, one per unknown.
    EXPECT_TRUE(within(lines(l0), lines(l1)));
    const std::size_t iterations = count(l1, "\nSolution iteration # ");
    EXPECT_GE(iterations, 2u);
    EXPECT_EQ(count(l1, "Reductions on distances\n"), count(l1, "Reductions on vertical directions (in radians)\n"));
    EXPECT_GE(count(l1, "Reductions on distances\n"), iterations);
    EXPECT_EQ(count(l1, " unknown #"), iterations * static_cast<std::size_t>(t_->nunk));
    EXPECT_EQ(count(l1, "debugnormal"), 0u);
    EXPECT_EQ(count(l1, "Normal matrix line by line"), 0u);

    // Level 2 adds only the degrees-of-freedom check, which this network
    // does not trip.
    EXPECT_EQ(l2, l1);

    // Level 9: the normal equations at each assembly, between their marks.
    EXPECT_TRUE(within(lines(l1), lines(l9)));
    const std::size_t normals = count(l9, "start debugnormal...\n");
    EXPECT_EQ(normals, count(l1, "Reductions on distances\n"));
    EXPECT_EQ(count(l9, "end debugnormal!\n"), normals);
    EXPECT_EQ(count(l9, "\nNormal matrix line by line\ntype 1\nline 0   delta "), normals);
    EXPECT_EQ(count(l9, "\nRHS to check \n"), normals);
}

} // namespace
