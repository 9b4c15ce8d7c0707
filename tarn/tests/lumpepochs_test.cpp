// Lumps by epochs after the run: the engine's tables filled by hand as an
// adjustment leaves them (one point copy per epoch), then the engine
// destroyed and the listing and the result record read.
#include "engine_net.h"
#include "simili.h"
#include "solvers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <cstring>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

struct Lumpy : public Net {
    // The transformation from epoch 1 to epoch 2 of the lump's points.
    double t[3] = {0.8, -0.3, 0.05};
    double ang[3] = {0.002, -0.001, 0.03};
    double m = 1.0001;
    std::vector<std::array<double, 3>> X = {
        {50, 80, 5}, {60, -70, 3}, {120, 30, 10}, {80, 10, 40}, {90, 60, -5}};

    std::array<double, 3> moved(const std::array<double, 3>& x) const
    {
        double R[3][3];
        rotation_matrix(ang[0], ang[1], ang[2], R);
        std::array<double, 3> y{};
        for (int c = 0; c < 3; ++c)
            y[c] = t[c] + m * (R[c][0] * x[0] + R[c][1] * x[1] + R[c][2] * x[2]);
        return y;
    }

    // Project: stations S1, S2; targets P1 ... P5 in lump 7. Each entry of
    // seen lists the epoch at which a target is reached, from S1 at epoch 1
    // and from S2 at any other.
    void build(const std::vector<std::pair<int, int>>& seen)
    {
        lumpmethod = 9;
        sta = {station("S1", 0, 0, 0, {4, 4, 4, 4, 4, 4}), station("S2", 100, 0, 0, {4, 4, 4, 4, 4, 4})};
        tar.clear();
        for (int i = 0; i < 5; ++i) {
            tar.push_back(target("P" + std::to_string(i + 1), X[i][0], X[i][1], X[i][2], {1, 1, 1}));
            tar.back().ilump = 7;
        }
        obs.clear();
        for (auto [i, e] : seen)
            obs.push_back({4, e == 1 ? "S1" : "S2", "P" + std::to_string(i + 1), 10.0, 0.0003, e});
        load();

        // The engine as the run leaves it: stations, then every target's
        // copies in the order of the epochs' first appearance.
        t_ = new tarn(p_);
        tarn& en = *t_;
        en.istat = 1;
        std::vector<int> epochs;
        for (auto [i, e] : seen) {
            (void)i;
            if (std::find(epochs.begin(), epochs.end(), e) == epochs.end())
                epochs.push_back(e);
        }
        std::vector<std::pair<int, int>> copies; // target, epoch
        for (int i = 0; i < 5; ++i)
            for (int e : epochs)
                for (auto [k, f] : seen)
                    if (k == i && f == e) {
                        copies.push_back({i, e});
                        break;
                    }
        en.ntheo = 2;
        en.nobj = static_cast<int>(copies.size());
        en.npt = en.ntheo + en.nobj;
        en.points = zeroalloc<stru_pt>(en.npt);
        std::strcpy(en.points[0].namept, "S1");
        std::strcpy(en.points[1].namept, "S2");
        en.points[1].xpt[0] = 100;
        for (std::size_t c = 0; c < copies.size(); ++c) {
            stru_pt& q = en.points[2 + c];
            const auto [i, e] = copies[c];
            std::strcpy(q.namept, ("P" + std::to_string(i + 1)).c_str());
            const auto x = e == 2 ? moved(X[i]) : X[i];
            for (int k = 0; k < 3; ++k)
                q.xpt[k] = x[k];
            q.n0[0] = q.n0[1] = q.n0[2] = 1;
        }
        en.ndir1 = static_cast<int>(seen.size());
        en.dir1 = zeroalloc<measure>(en.ndir1);
        for (std::size_t s = 0; s < seen.size(); ++s) {
            measure& d = en.dir1[s];
            const auto [i, e] = seen[s];
            d.itime = e;
            d.pt1 = &en.points[e == 1 ? 0 : 1];
            for (std::size_t c = 0; c < copies.size(); ++c)
                if (copies[c].first == i && copies[c].second == e)
                    d.pt2 = &en.points[2 + c];
        }
    }

    stru_pt& copy(const std::string& name, int nth)
    {
        for (int i = 0; i < t_->npt; ++i)
            if (name == t_->points[i].namept && nth-- == 0)
                return t_->points[i];
        ADD_FAILURE() << name;
        return t_->points[0];
    }

    result& hand_back()
    {
        delete t_;
        t_ = nullptr;
        return *p_->runresults;
    }
};

TEST_F(Lumpy, TwoEpochsGiveTheirTransformationInTheListingAndTheResults)
{
    // P1 ... P4 at both epochs, P5 only at the second.
    build({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}});
    const result& r = hand_back();
    ASSERT_EQ(r.nlumptrans, 1);
    EXPECT_EQ(r.lindx[0], 7);
    EXPECT_EQ(r.ltime[0], 2);
    EXPECT_EQ(r.lref[0], 1);
    const double got[7] = {r.lt1[0], r.lt2[0], r.lt3[0], r.lr1[0], r.lr2[0], r.lr3[0], r.lm[0]};
    const double want[7] = {t[0], t[1], t[2], ang[0], ang[1], ang[2], m};
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR(got[k], want[k], 1e-9) << k;
    // The averaged copies are the reference-epoch positions; P5, seen at
    // the second epoch only, is carried back to the first.
    ASSERT_EQ(r.nobj, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(r.x1[2 + i], X[i][0], 1e-8) << i;
        EXPECT_NEAR(r.x2[2 + i], X[i][1], 1e-8) << i;
        EXPECT_NEAR(r.x3[2 + i], X[i][2], 1e-8) << i;
    }
    const std::string out = listing();
    const auto at = out.find("\nA Posteriori lump transformation\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(out.find("Between epochs 2 and 1\n", at), std::string::npos);
    EXPECT_NE(out.find("\nLump 7 observed at 2 epochs is made of:\n     P1\n     P2\n     P3\n     P4\n     P5\n"
                       "\nEpoch 2 versus 1\ntranslation           0.800000       -0.300000        0.050000\n"
                       "rotation              0.002000       -0.001000        0.030000\n"
                       "scale                 1.000100\n"),
              std::string::npos)
        << out.substr(at);
    EXPECT_EQ(out.find("nan"), std::string::npos);
}

TEST_F(Lumpy, ALumpSeenAtOneEpochHasNoTransformation)
{
    // The run has two epochs, the lump's points are seen at the first only
    // (P5 at the second, too few to count).
    build({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}});
    const result& r = hand_back();
    EXPECT_EQ(r.nlumptrans, 0);
    EXPECT_NE(listing().find("\nLump 7 observed at 1 epochs is made of:\n     P1\n     P2\n     P3\n     P4\n     P5\n"),
              std::string::npos)
        << listing();
}

TEST_F(Lumpy, AnEpochWithFewerThanThreePointsIsNeitherUsedNorAveragedIn)
{
    // Epoch 3 sees two points only.
    build({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {0, 3}, {1, 3}});
    // Their copies at epoch 3 stand 5 m off.
    for (const char* n : {"P1", "P2"}) {
        copy(n, 2).xpt[0] += 5.0;
    }
    const result& r = hand_back();
    ASSERT_EQ(r.nlumptrans, 1) << listing();
    EXPECT_EQ(r.ltime[0], 2);
    EXPECT_NEAR(r.lm[0], m, 1e-9);
    // The first copy of P1 is the mean of epochs 1 and 2 only: the copy at
    // epoch 3, in its own frame, would move it by more than a metre.
    EXPECT_NEAR(r.x1[2], X[0][0], 1e-8);
    EXPECT_NEAR(r.x2[3], X[1][1], 1e-8);
}

simpoint copy_at(const std::string& name, const std::array<double, 3>& x)
{
    simpoint q{};
    std::strncpy(q.name, name.c_str(), sizeof q.name - 1);
    for (int c = 0; c < 3; ++c) {
        q.x[c] = x[c];
        q.sx[c] = 0.001;
    }
    return q;
}

TEST_F(Lumpy, EpochFitIsFilledBeforeAnyLineIsWritten)
{
    build({{0, 1}, {1, 1}, {2, 1}, {3, 1}});
    tarn& en = *t_;
    lump lp{};
    lp.indx = 7;
    lp.tref = 1;
    const std::string before = listing();

    // A shift alone (no rotation, scale held at 1) with equal weights is
    // the mean of the differences: one copy 4 (8, 2) mm off moves the
    // translation by a quarter of that and keeps three quarters as its own
    // residual, the others a quarter the other way.
    const double off[3] = {0.004, -0.008, 0.002};
    std::vector<simpoint> pref, pend;
    for (int i = 0; i < 4; ++i) {
        pref.push_back(copy_at("P" + std::to_string(i + 1), X[i]));
        std::array<double, 3> y{};
        for (int c = 0; c < 3; ++c)
            y[c] = X[i][c] + t[c] + (i == 0 ? off[c] : 0.0);
        pend.push_back(copy_at("P" + std::to_string(i + 1), y));
    }
    int epoch[1] = {2}, d[1] = {4};
    double held[1] = {1.0};
    edit_lump el{};
    el.indx = 7;
    el.ltype = 1;
    el.tref = 1;
    el.nepoch = 1;
    el.epoch = epoch;
    el.d = d;
    el.m = held;
    const tarn::epoch_fit shift = en.fit_epoch(lp, 2, pref, pend, &el);
    EXPECT_EQ(listing(), before);
    ASSERT_EQ(shift.status, 0);
    EXPECT_EQ(shift.indx, 7);
    EXPECT_EQ(shift.epoch, 2);
    EXPECT_EQ(shift.tref, 1);
    EXPECT_TRUE(shift.invertible);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(shift.par[c], t[c] + off[c] / 4, 1e-10) << c;
        EXPECT_NEAR(shift.par[3 + c], 0.0, 1e-12) << c;
    }
    EXPECT_EQ(shift.par[6], 1.0);
    ASSERT_EQ(shift.residuals.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(shift.residuals[i].name, ("P" + std::to_string(i + 1)).c_str());
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(shift.residuals[i].r[c], (i == 0 ? 0.75 : -0.25) * off[c], 1e-10) << i << c;
    }

    // The full similarity on error-free copies, given in another order and
    // with a point the reference set lacks: the transformation that moved
    // them, residuals of the points of both sets alone, in the reference
    // set's order.
    pend.clear();
    for (int i : {4, 2, 0, 3, 1})
        pend.push_back(copy_at("P" + std::to_string(i + 1), moved(X[i])));
    const tarn::epoch_fit full = en.fit_epoch(lp, 2, pref, pend, nullptr);
    EXPECT_EQ(listing(), before);
    ASSERT_EQ(full.status, 0);
    const double want[7] = {t[0], t[1], t[2], ang[0], ang[1], ang[2], m};
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR(full.par[k], want[k], 1e-9) << k;
    for (int i = 0; i < 4; ++i) {
        const auto y = moved(X[i]);
        for (int c = 0; c < 3; ++c) {
            const double Rx = full.R[c][0] * X[i][0] + full.R[c][1] * X[i][1] + full.R[c][2] * X[i][2];
            EXPECT_NEAR(t[c] + m * Rx, y[c], 1e-9) << i << c;
        }
    }
    ASSERT_EQ(full.residuals.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(full.residuals[i].name, ("P" + std::to_string(i + 1)).c_str());
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(full.residuals[i].r[c], 0.0, 1e-9) << i << c;
    }

    // Sets without three common points cannot be fitted: no residuals.
    pend.resize(1);
    const tarn::epoch_fit none = en.fit_epoch(lp, 2, pref, pend, nullptr);
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(none.status, 3);
    EXPECT_TRUE(none.residuals.empty());
}

TEST_F(Lumpy, EpochResidualLinesAreWrittenFromTheRecordAlone)
{
    build({{0, 1}, {1, 1}, {2, 1}, {3, 1}});
    const std::string before = listing();
    tarn::epoch_fit f;
    f.indx = 9;
    f.epoch = 4;
    f.tref = 1;
    f.invertible = true;
    f.residuals = {{"W1", {0.25, -1.5, 0.0}}, {"LONGNAME", {-0.0000004, 12345.678901, 1e-7}}};
    t_->write_epoch_fit(f);
    // The name, two blanks, then fields of 20, 16 and 16 with six decimals.
    const std::string lines = "Between epochs 4 and 1\n"
                              "W1" + std::string(2 + 12, ' ') + "0.250000" + std::string(7, ' ') + "-1.500000"
                              + std::string(8, ' ') + "0.000000\n"
                              "LONGNAME" + std::string(2 + 11, ' ') + "-0.000000" + std::string(4, ' ')
                              + "12345.678901" + std::string(8, ' ') + "0.000000\n";
    EXPECT_EQ(listing(), before + lines);
    // A zero scale is told first: those copies stay in their own frame.
    f.invertible = false;
    t_->write_epoch_fit(f);
    EXPECT_EQ(listing(),
              before + lines + "backtrans: zero scale for lump 9 at epoch 4, its points stay untransformed\n" + lines);
}

TEST_F(Net, BackTransformationUndoesTheLumpTransformation)
{
    sta = {station("S1", 0, 0, 0, {4, 4, 4, 4, 4, 4})};
    tar = {target("T1", 1, 0, 0, {1, 1, 1})};
    obs = {{1, "S1", "T1", 1.0, 0.001}};
    load();
    t_ = new tarn(p_);
    tarn& en = *t_;
    en.npt = 1;
    en.points = zeroalloc<stru_pt>(1);
    en.nlump = 1;
    en.lumps = zeroalloc<lump>(1);
    lump& l = en.lumps[0];
    l.indx = 3;
    l.ntime = 2;
    l.epoch = zeroalloc<int>(1);
    l.epoch[0] = 4;
    for (double** a : {&l.t1, &l.t2, &l.t3, &l.r1, &l.r2, &l.r3, &l.m})
        *a = zeroalloc<double>(1);
    struct Case {
        double t[3], r[3], m;
        double x[3], want[3];
    };
    const double h = std::numbers::pi / 2;
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 1.0, {7, -8, 9}, {7, -8, 9}},
        {{0, 0, 0}, {0, 0, h}, 1.0, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 0}, {0, 0, 0}, 2.0, {2, 4, 6}, {1, 2, 3}},
        // x' = t + m R x with R from the network model, undone.
        {{1, 2, 3}, {0.1, -0.2, 0.3}, 1.5, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        *l.t1 = c.t[0], *l.t2 = c.t[1], *l.t3 = c.t[2];
        *l.r1 = c.r[0], *l.r2 = c.r[1], *l.r3 = c.r[2];
        *l.m = c.m;
        double R[3][3], M[3][3];
        ASSERT_EQ(en.backtrans(0, 0, R), 0);
        rotation_matrix(c.r[0], c.r[1], c.r[2], M);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(R[i][k], M[i][k], 1e-15);
        double x[3], want[3];
        for (int k = 0; k < 3; ++k) {
            x[k] = c.x[k];
            want[k] = c.want[k];
        }
        if (c.x[0] == 0 && c.x[1] == 0 && c.x[2] == 0) {
            // Transform a known point forward, then expect it back.
            const double y[3] = {4, -5, 6};
            for (int k = 0; k < 3; ++k) {
                want[k] = y[k];
                x[k] = c.t[k] + c.m * (M[k][0] * y[0] + M[k][1] * y[1] + M[k][2] * y[2]);
            }
        }
        std::memcpy(en.points[0].xpt, x, sizeof x);
        ASSERT_EQ(en.backsol(0, 0, R, 0), 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(en.points[0].xpt[k], want[k], 1e-12) << k;
    }
    // A zero scale is reported and leaves the point as it is.
    *l.m = 0.0;
    double R[3][3];
    EXPECT_EQ(en.backtrans(0, 0, R), -1);
    const double before[3] = {1, 2, 3};
    std::memcpy(en.points[0].xpt, before, sizeof before);
    EXPECT_EQ(en.backsol(0, 0, R, 0), -1);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(en.points[0].xpt[k], before[k]);
    EXPECT_NE(listing().find("backtrans: zero scale for lump 3 at epoch 4, its points stay untransformed\n"),
              std::string::npos);
}

} // namespace
