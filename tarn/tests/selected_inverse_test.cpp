// The inverse the profile solver hands to the statistics: on a strip of
// stations, where the factor's profile leaves most pairs of parameters out,
// every entry it answers equals a dense inverse of the normal matrix, the
// blocks of a far relative-ellipse pair come from solves with their columns,
// and an entry nobody asked for is refused instead of read as zero.
#include "kalmor/denselsq.h"
#include "solver_fixture.h"

#include <cmath>
#include <stdexcept>
#include <string>

using namespace solvertest;

namespace {

class SelectedInverse : public SolverTest {
protected:
    // The relative ellipse of A0 and B7 asked for: a pair far apart, whose
    // cross block lies outside the profile.
    void askFarPair()
    {
        p_->maxpair = 1;
        p_->pair = zeroalloc<edit_pair>(1);
        std::strcpy(p_->pair[0].nam1, "A0");
        std::strcpy(p_->pair[0].nam2, "B7");
    }
};

// Stations every 20 m along the first axis, two targets beside each, every
// target sighted (direction, elevation, distance) from the stations within
// 30 m; the first two stations hold the datum.
Net strip(int stations)
{
    Net n;
    struct P {
        std::string name;
        double x, y, z;
    };
    std::vector<P> st, tg;
    for (int s = 0; s < stations; ++s) {
        st.push_back({"S" + std::to_string(s), 20.0 * s, 0.0, 100.0});
        tg.push_back({"A" + std::to_string(s), 20.0 * s + 6, 8.0, 101.0});
        tg.push_back({"B" + std::to_string(s), 20.0 * s + 12, -7.0, 99.0});
    }
    for (size_t s = 0; s < st.size(); ++s)
        n.station(st[s].name.c_str(), st[s].x, st[s].y, st[s].z, 0.1 * static_cast<double>(s));
    for (const P& t : tg)
        n.target(t.name.c_str(), t.x, t.y, t.z);
    for (size_t s = 0; s < st.size(); ++s) {
        for (const P& t : tg) {
            const double dx = t.x - st[s].x, dy = t.y - st[s].y, dz = t.z - st[s].z;
            if (std::fabs(dx) > 30.0)
                continue;
            n.add(n.dir1, st[s].name.c_str(), t.name.c_str(), std::atan2(dy, dx) + 0.1 * static_cast<double>(s),
                  0.0003);
            n.add(n.dir2, st[s].name.c_str(), t.name.c_str(), std::atan2(dz, std::hypot(dx, dy)), 0.0003);
            n.add(n.dist, st[s].name.c_str(), t.name.c_str(), std::sqrt(dx * dx + dy * dy + dz * dz), 0.001);
        }
    }
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k)
            n.pts[i].n0[k] = -1;
    n.number();
    return n;
}

TEST_F(SelectedInverse, AnswersWhatWasComputedAndRefusesTheRest)
{
    Net n = strip(8);
    askFarPair();
    auto s = solver<Recorder>(n);
    ASSERT_EQ(s->solve(), 0);
    ASSERT_EQ(s->inverse(), 0);
    const int N = s->nunk;
    std::vector<double> M(static_cast<size_t>(N) * N, 0.0);
    for (const auto& r : s->rows)
        for (auto [i, a] : r.a)
            for (auto [j, b] : r.a)
                M[i * N + j] += a * b;
    const std::vector<double> Z = testsupport::denseInverse(M, N);

    const stru_pt* a0 = n.find("A0");
    const stru_pt* b7 = n.find("B7");
    auto inPair = [&](int i, int j) {
        for (int k = 0; k < 3; ++k)
            for (int l = 0; l < 3; ++l)
                if ((i == a0->n0[k] && j == b7->n0[l]) || (j == a0->n0[k] && i == b7->n0[l]))
                    return true;
        return false;
    };
    int inside = 0, solved = 0, refused = 0;
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            const double scale = std::max(std::fabs(Z[i * N + j]), std::sqrt(Z[i * N + i] * Z[j * N + j]));
            if (s->inprofile(i, j) || inPair(i, j)) {
                EXPECT_NEAR(s->cof->at(i, j), Z[i * N + j], 1e-10 * scale) << i << "," << j;
                ++(s->inprofile(i, j) ? inside : solved);
            } else {
                EXPECT_THROW(s->cof->at(i, j), std::logic_error) << i << "," << j;
                ++refused;
            }
        }
    }
    EXPECT_EQ(solved, 18) << "the pair's cross block lies outside the profile";
    EXPECT_GT(refused, N * N / 2) << "the profile holds a small part of the inverse";
    EXPECT_GT(inside, 0);
    // The statistics read through the same accessor: a refused entry stops
    // them, a held parameter reads as zero.
    EXPECT_THROW(s->invat(a0->n0[0], n.find("A7")->n0[0]), std::logic_error);
    EXPECT_EQ(s->invat(-1, a0->n0[0]), 0.0);
    s->clean();
    EXPECT_EQ(s->cof, nullptr);
}

TEST_F(SelectedInverse, BlocksReadTheSameEntriesAsOneByOne)
{
    // The residuals' cofactors read an observation's parameters as one
    // block: every entry the same bits as the entry read alone, whichever
    // of a pair lies first in the factor's order, an entry of the far pair
    // from its solved columns, a held parameter (-1) as zero, and an entry
    // nobody asked for still refused.
    Net n = strip(8);
    askFarPair();
    auto s = solver<Recorder>(n);
    ASSERT_EQ(s->solve(), 0);
    ASSERT_EQ(s->inverse(), 0);
    std::vector<std::vector<int>> sets;
    for (const auto& r : s->rows) {
        std::vector<int> p;
        for (auto [i, a] : r.a)
            p.push_back(i);
        sets.push_back(p);
        // The same parameters backwards, with a held one among them.
        std::vector<int> q(p.rbegin(), p.rend());
        q.insert(q.begin() + static_cast<long>(q.size() / 2), -1);
        sets.push_back(q);
    }
    const stru_pt* a0 = n.find("A0");
    const stru_pt* b7 = n.find("B7");
    sets.push_back({a0->n0[0], b7->n0[1], a0->n0[2], b7->n0[0], b7->n0[2], a0->n0[1], a0->n0[1]});
    ASSERT_GT(sets.size(), 10u);
    for (const std::vector<int>& p : sets) {
        const int m = static_cast<int>(p.size());
        ASSERT_LE(m, 25);
        std::vector<double> Q(static_cast<size_t>(m) * m, -7.0);
        s->invblock(p.data(), m, Q.data());
        for (int a = 0; a < m; ++a) {
            for (int b = 0; b < m; ++b)
                EXPECT_EQ(Q[a * m + b], s->invat(p[a], p[b])) << p[a] << "," << p[b];
        }
    }
    const int refused[] = {a0->n0[0], n.find("A7")->n0[0]};
    std::vector<double> Q(4);
    EXPECT_THROW(s->invblock(refused, 2, Q.data()), std::logic_error);
    const int beyond[] = {a0->n0[0], s->nunk};
    EXPECT_THROW(s->invblock(beyond, 2, Q.data()), std::logic_error);
    s->clean();
    EXPECT_THROW(s->invblock(refused, 1, Q.data()), std::logic_error);
}

} // namespace
