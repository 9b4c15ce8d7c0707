// The run's results handed back into the project when the engine is
// destroyed: engine tables filled by hand, then the result record read.
#include "engine_net.h"

#include <cmath>
#include <cstring>
#include <numbers>

using namespace enginetest;

namespace {

// A residual record with only the fields the hand-back reads.
measure residual(double res, double sres, int flag)
{
    // Value-initialised, so each field this helper does not set stays zero.
    measure m{};
    m.res = res;
    m.sres = sres;
    m.flag = flag;
    return m;
}

// Used to check the radian-to-gon conversion of reading residuals, 200/π gon per radian.
constexpr double kPi = std::numbers::pi;

// Fixture in which project3 builds the project, engine(mode) fills a bare engine by hand, and
// hand_back destroys the engine so that the record in p_->runresults can be read; fresh() resets
// between loop cases.
class Results : public Net {
protected:
    // Project: stations S1, S2 (not used), S3; targets T1, T2; distances
    // (the second not used), one height difference, two horizontal and one
    // vertical direction.
    void project3()
    {
        // The trailing -1 leaves S2 out of the run, but it keeps its project index 1, so S3 has
        // project index 2.
        sta = {station("S1", 0, 0, 0, {1, 1, 1}), station("S2", 9, 9, 9, {1, 1, 1}, -1),
               station("S3", 100, 0, 0, {1, 1, 1})};
        tar = {target("T1", 50, 80, 5, {1, 1, 1}), target("T2", 60, -70, 3, {1, 1, 1})};
        // Project order of each kind: distances 0 and 1, one height difference, horizontal
        // directions 0 and 1, one vertical direction.
        obs = {{1, "S1", "T1", 90.0, 0.001}, {1, "S3", "T2", 80.0, 0.001},
               {3, "S1", "T1", 5.0, 0.001},  {4, "S1", "T1", 50.0, 0.0003}, {4, "S3", "T2", 60.0, 0.0003},
               {5, "S1", "T1", 98.0, 0.0003}};
        load();
        // This leaves one used distance, matching the engine's ndist of 1; the size-problem test
        // sets it back to used to break that match.
        p_->alldist[1].sel = -1;
    }

    // The engine's tables as a run leaves them: points S1, S3, T1, T2 with
    // values that tell every field apart.
    tarn& engine(int mode)
    {
        // The fixture holds the engine in t_; hand_back deletes it and clears the pointer.
        t_ = new tarn(p_);
        tarn& t = *t_;
        t.istat = mode;
        t.ntheo = 2;
        t.nobj = 2;
        t.npt = 4;
        // Each value is built from the point index i and the coordinate k, so a record field can
        // be traced back to its source. For example, x02 is x0[1] = 10i+1 and x3 is xpt[2] =
        // 10i+2.5.
        t.points = zeroalloc<stru_pt>(4);
        const char* names[] = {"S1", "S3", "T1", "T2"};
        for (int i = 0; i < 4; ++i) {
            stru_pt& p = t.points[i];
            std::strcpy(p.namept, names[i]);
            for (int k = 0; k < 3; ++k) {
                p.x0[k] = 10 * i + k;
                p.xpt[k] = 10 * i + k + 0.5;
                p.sxpt[k] = 0.001 * (i + 1) + 0.0001 * k;
                // The record takes major[0] for the 12 plane, major[1] for the 13 plane and
                // major[2] for the 23 plane; minor and phi follow the same order.
                p.major[k] = 1 + i + 0.1 * k;
                p.minor[k] = 0.5 + i + 0.1 * k;
                p.phi[k] = 0.25 * k + i;
                // n0 is never negative here, so with defdatum 1 every coordinate code comes back
                // as 1.
                p.n0[k] = 3 * i + k;
                p.defdatum[k] = 1;
            }
            for (int k = 0; k < 6; ++k) {
                // xex[0..2] feed rot1..rot3, and xex[3..5] feed the tie constants. For example,
                // rot3 of point 1 is 0.03+1, and tie.x[0] of point 1 is 0.04+1.
                p.xex[k] = 0.01 * (k + 1) + i;
                p.sxex[k] = 0.001 * (k + 1) + i;
                // Stations estimate all six constants. -1 marks a constant as not estimated, and
                // the tie test relies on this.
                p.n1[k] = i < 2 ? k : -1;
            }
        }
        // These counts equal the used project observations of each kind; the hand-back checks that
        // they match.
        t.ndist = 1;
        t.ndifh = 1;
        t.ndir1 = 2;
        t.ndir2 = 1;
        t.dist = zeroalloc<measure>(1);
        t.difh = zeroalloc<measure>(1);
        t.dir1 = zeroalloc<measure>(2);
        t.dir2 = zeroalloc<measure>(1);
        // The flag words give the five digits read in the flag test.
        t.dist[0] = residual(0.0042, 0.0007, 10101);
        t.difh[0] = residual(-0.0013, 0.0004, 1);
        // The residual of 0.001 rad becomes -0.2/π gon, with its sign turned. The deviation of
        // 0.001 rad becomes +0.2/π gon.
        t.dir1[0] = residual(0.001, 0.001, 11111);
        // Turned and scaled, this becomes +0.1/π gon.
        t.dir1[1] = residual(-0.0005, 0.0002, 0);
        // Vertical readings are turned too: 0.0003 becomes -0.06/π gon, and the deviation 0.0001
        // becomes 0.02/π gon.
        t.dir2[0] = residual(0.0003, 0.0001, 1010);
        t.sig0 = 1.25;
        // Only modes 0 and 1 carry the statistics block. In modes -2 and -1 the record's
        // statistics stay zero even though sig0 is set.
        if (mode == 0 || mode == 1) {
            t.temp_res = zeroalloc<passing>(1);
            passing& r = *t.temp_res;
            r.dof = 17;
            r.s0post = 0.93;
            // -1 is a value that no default can produce, so the test can tell that it was copied.
            r.reschi2 = -1;
            r.s0postdist = 1.1;
            r.fitdist = 1;
            r.noutdist = 2;
            r.nindist = 3;
            r.toutdist = 4;
            r.tindist = 5;
            t.temp_res->s0postaz = 0.7;
            t.temp_res->tinaz = 9;
        }
        return t;
    }

    // The record is read from the project after the engine is gone.
    result& hand_back()
    {
        delete t_;
        t_ = nullptr;
        EXPECT_NE(p_->runresults, nullptr);
        return *p_->runresults;
    }
};

TEST_F(Results, WhatEachRunModeLeavesInTheRecord)
{
    struct Case {
        int mode;
        // When false, each of these statistics is expected to be zero.
        bool stats;      // dof, s0, s0post, reschi2
        bool perkind;    // the blocks of every kind
        bool sres;       // deviations and flags of the residuals
        bool ellipses;
    };
    // Mode 1 fills everything; mode 0 only the statistics; mode -2 only the ellipses; mode -1 none
    // of these blocks.
    const Case cases[] = {
        {1, true, true, true, true},
        {0, true, false, false, false},
        {-2, false, false, false, true},
        {-1, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        project3();
        engine(c.mode);
        const result& r = hand_back();
        EXPECT_EQ(r.istat, c.mode);
        EXPECT_EQ(r.dim, 3);
        EXPECT_EQ(r.ndist, 1);
        EXPECT_EQ(r.ndifh, 1);
        EXPECT_EQ(r.ndir1, 2);
        EXPECT_EQ(r.ndir2, 1);
        EXPECT_EQ(r.dof, c.stats ? 17 : 0);
        EXPECT_EQ(r.s0, c.stats ? 1.25 : 0.0);
        EXPECT_EQ(r.s0post, c.stats ? 0.93 : 0.0);
        EXPECT_EQ(r.reschi2, c.stats ? -1 : 0);
        EXPECT_EQ(r.s0dist, c.perkind ? 1.0 : 0.0);
        EXPECT_EQ(r.s0postdist, c.perkind ? 1.1 : 0.0);
        EXPECT_EQ(r.tindist, c.perkind ? 5 : 0);
        EXPECT_EQ(r.s0postaz, c.perkind ? 0.7 : 0.0);
        EXPECT_EQ(r.tinaz, c.perkind ? 9 : 0);
        EXPECT_EQ(r.sresobs != nullptr, c.sres);
        EXPECT_EQ(r.flagobs1 != nullptr, c.sres);
        EXPECT_EQ(r.flagobs5 != nullptr, c.sres);
        EXPECT_EQ(r.major12 != nullptr, c.ellipses);
        EXPECT_EQ(r.phi23 != nullptr, c.ellipses);

        // Observations in the order distances, height differences,
        // horizontal, vertical directions; project indexes of the used ones.
        const int sel[] = {0, 0, 0, 1, 0};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(r.selobs[i], sel[i]) << i;
        EXPECT_EQ(r.resobs[0], 0.0042);
        EXPECT_EQ(r.resobs[1], -0.0013);
        // A horizontal residual of +0.001 rad reads -0.0636620 gon, its
        // deviation +0.0636620 (200/π per radian).
        EXPECT_NEAR(r.resobs[2], -0.2 / kPi, 1e-15);
        EXPECT_NEAR(r.resobs[2], -0.0636620, 5e-8);
        EXPECT_NEAR(r.resobs[3], 0.1 / kPi, 1e-15);
        EXPECT_NEAR(r.resobs[4], -0.06 / kPi, 1e-15);
        if (c.sres) {
            EXPECT_EQ(r.sresobs[0], 0.0007);
            EXPECT_NEAR(r.sresobs[2], 0.0636620, 5e-8);
            EXPECT_NEAR(r.sresobs[4], 0.02 / kPi, 1e-15);
        }
        // Rows: stations S1, S3, then targets; a target row's place is the
        // number of stations plus its index.
        const int rows[] = {0, 2, 2 + 0, 2 + 1};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(r.sel[i], rows[i]) << i;
            // x02 is the initial second coordinate, x3 the adjusted third, sx1 the first
            // deviation.
            EXPECT_EQ(r.x02[i], 10 * i + 1.0);
            EXPECT_EQ(r.x3[i], 10 * i + 2.5);
            EXPECT_EQ(r.sx1[i], 0.001 * (i + 1));
            if (c.ellipses) {
                // major[1] = 1+i+0.1, minor[2] = 0.5+i+0.2, phi[0] = i.
                EXPECT_EQ(r.major13[i], 1 + i + 0.1 * 1);
                EXPECT_EQ(r.minor23[i], 0.5 + i + 0.2);
                EXPECT_EQ(r.phi12[i], 0.0 + i);
            }
        }
        EXPECT_EQ(r.ntheo, 2);
        EXPECT_EQ(r.nobj, 2);
        // rot3 comes from xex[2] of station 1, that is 0.03+1; srot1 from sxex[0] of station 0.
        EXPECT_DOUBLE_EQ(r.rot3[1], 0.03 + 1);
        EXPECT_EQ(r.srot1[0], 0.001);
        fresh();
    }
}

TEST_F(Results, FlagWordsSplitIntoTheirFiveDigits)
{
    struct Case {
        int flag;
        int f[5];
    };
    // A digit other than 0 or 1 gives 0 there and in every later digit.
    const Case cases[] = {
        {10101, {1, 0, 1, 0, 1}}, {1, {0, 0, 0, 0, 1}},  {11111, {1, 1, 1, 1, 1}},
        {0, {0, 0, 0, 0, 0}},     {1010, {0, 1, 0, 1, 0}}, {201, {0, 0, 0, 0, 0}},
    };
    project3();
    tarn& t = engine(1);
    // The engine's horizontal directions and the project table are both replaced by n entries, and
    // the engine points at the project's own table.
    zerofree(t.dir1);
    const int n = sizeof cases / sizeof cases[0];
    // Horizontal directions to stand for all: the project gets as many.
    t.dir1 = zeroalloc<measure>(n);
    t.ndir1 = n;
    zerofree(p_->alldir1);
    p_->alldir1 = zeroalloc<edit_mes>(n);
    p_->maxdir1 = n;
    t.alldir1 = p_->alldir1;
    t.maxdir1 = n;
    for (int i = 0; i < n; ++i) {
        // A selection of 4 leaves every entry used, so all n reach the record.
        p_->alldir1[i].sel = 4;
        t.dir1[i].flag = cases[i].flag;
    }
    const result& r = hand_back();
    for (int i = 0; i < n; ++i) {
        // Flag rows start at 2 because the one distance and the one height difference come first.
        // flagobs1 is the leftmost of five digits, so 1010 reads as 0,1,0,1,0.
        int* flags[] = {r.flagobs1, r.flagobs2, r.flagobs3, r.flagobs4, r.flagobs5};
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(flags[k][2 + i], cases[i].f[k]) << "flag " << cases[i].flag << " digit " << k;
    }
}

TEST_F(Results, CoordinateCodesRepeatTheInputKind)
{
    struct Case {
        int defdatum, n0, code;
    };
    // Outcomes for coordinate 1 of point 2: defdatum 1 gives 1; -1 gives 3 and 0 gives 2 while n0
    // is non-negative; an n0 of -1 gives 4 either way; and -3 gives 1.
    const Case cases[] = {{1, 5, 1}, {-1, 5, 3}, {0, 5, 2}, {-1, -1, 4}, {0, -1, 4}, {-3, 5, 1}};
    for (const Case& c : cases) {
        project3();
        tarn& t = engine(1);
        t.points[2].defdatum[1] = c.defdatum;
        t.points[2].n0[1] = c.n0;
        const result& r = hand_back();
        EXPECT_EQ(r.i2[2], c.code) << c.defdatum << " " << c.n0;
        // Coordinate 0 is left at defdatum 1 with n0 6, so its code stays 1.
        EXPECT_EQ(r.i1[2], 1);
        fresh();
    }
}

TEST_F(Results, OneAndTwoDimensionalRows)
{
    for (int d : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "dimension " << d);
        project3();
        p_->dim = d;
        tarn& t = engine(-2);
        t.dim = d;
        const result& r = hand_back();
        for (int i = 0; i < 4; ++i) {
            // In one dimension only the third coordinate is kept: x03 and x3 come from index 2,
            // and major13 and major23 from major[1] and major[2]. Both angles are π/2, and minor13
            // and major12 are zero.
            if (d == 1) {
                EXPECT_EQ(r.x03[i], 10 * i + 2.0);
                EXPECT_EQ(r.x3[i], 10 * i + 2.5);
                EXPECT_EQ(r.major13[i], 1 + i + 0.1);
                EXPECT_EQ(r.major23[i], 1 + i + 0.2);
                EXPECT_EQ(r.phi13[i], kPi / 2);
                EXPECT_EQ(r.phi23[i], kPi / 2);
                EXPECT_EQ(r.minor13[i], 0.0);
                EXPECT_EQ(r.major12[i], 0.0);
                EXPECT_EQ(r.x1, nullptr);
            } else {
                // In two dimensions the first two coordinates fill the record and every
                // third-coordinate array stays null.
                EXPECT_EQ(r.x01[i], 10 * i + 0.0);
                EXPECT_EQ(r.x2[i], 10 * i + 1.5);
                EXPECT_EQ(r.major12[i], 1 + i);
                EXPECT_EQ(r.minor12[i], 0.5 + i);
                EXPECT_EQ(r.major13[i], 0.0);
                EXPECT_EQ(r.x3, nullptr);
                EXPECT_EQ(r.sx1, nullptr);
            }
        }
        // With mode -2 and fewer than three dimensions, no rotation array is created.
        EXPECT_EQ(r.rot1, nullptr);
        fresh();
    }
}

TEST_F(Results, LumpTransformationsAndTheirDeviations)
{
    struct Case {
        int mode, lumpmethod;
        bool arrays, deviations;
    };
    const Case cases[] = {{1, 1, true, true}, {1, 0, true, false}, {0, 1, false, false}, {-2, 1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " lumps " << c.lumpmethod);
        project3();
        p_->lumpmethod = c.lumpmethod;
        tarn& t = engine(c.mode);
        // Lumps of 3 and 2 epochs: three transformations.
        t.nlump = 2;
        t.lumps = zeroalloc<lump>(2);
        for (int l = 0; l < 2; ++l) {
            lump& u = t.lumps[l];
            u.indx = 7 + l;
            u.ntime = 3 - l;
            u.tref = 100 + l;
            const int m = u.ntime - 1;
            u.epoch = zeroalloc<int>(m);
            // Each of the fourteen arrays has one entry per transformation of the lump.
            for (double** a : {&u.t1, &u.t2, &u.t3, &u.r1, &u.r2, &u.r3, &u.m, &u.st1, &u.st2, &u.st3, &u.sr1,
                               &u.sr2, &u.sr3, &u.sm})
                *a = zeroalloc<double>(m);
            for (int j = 0; j < m; ++j) {
                u.epoch[j] = 10 * l + j;
                u.t2[j] = 1.5 + l + 0.1 * j;
                u.m[j] = 1e-6 * (j + 1);
                u.sr3[j] = 0.02 + l + 0.1 * j;
            }
        }
        const result& r = hand_back();
        EXPECT_EQ(r.nlumptrans, 3);
        ASSERT_EQ(r.lindx != nullptr, true);
        // Rows 0 and 1 come from lump 0 (j = 0, 1) and row 2 from lump 1 (j = 0). ltime is
        // epoch[j] = 10l+j, giving 0, 1 and 10.
        const int indx[] = {7, 7, 8}, time[] = {0, 1, 10}, ref[] = {100, 100, 101};
        const double t2[] = {1.5, 1.6, 2.5}, sr3[] = {0.02, 0.12, 1.02};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(r.lindx[i], indx[i]);
            EXPECT_EQ(r.ltime[i], time[i]);
            EXPECT_EQ(r.lref[i], ref[i]);
            EXPECT_DOUBLE_EQ(r.lt2[i], t2[i]);
            if (c.arrays) {
                ASSERT_NE(r.lsdr3, nullptr);
                // The deviation arrays exist whenever mode is not 0. They stay zero when
                // lumpmethod is 0.
                EXPECT_DOUBLE_EQ(r.lsdr3[i], c.deviations ? sr3[i] : 0.0);
            }
        }
        // Row 1 is lump 0 at j = 1, so m = 1e-6 × 2.
        EXPECT_DOUBLE_EQ(r.lm[1], 2e-6);
        EXPECT_EQ(r.lsdm != nullptr, c.arrays);
        fresh();
    }
}

TEST_F(Results, EpochCopiesGiveOneRowFromTheFirstCopy)
{
    project3();
    p_->lumpmethod = 9;
    tarn& t = engine(1);
    // S1 at three epochs, S3 once; T1 at two epochs, T2 once.
    zerofree(t.points);
    // Points are copies per epoch, sharing a name. The record keeps the first copy of each name:
    // indexes 0, 3, 4 and 6.
    const char* names[] = {"S1", "S1", "S1", "S3", "T1", "T1", "T2"};
    t.points = zeroalloc<stru_pt>(7);
    t.ntheo = 4;
    t.nobj = 3;
    t.npt = 7;
    for (int i = 0; i < 7; ++i) {
        std::strcpy(t.points[i].namept, names[i]);
        t.points[i].xpt[0] = i;
        t.points[i].xex[0] = 0.1 * i;
    }
    const result& r = hand_back();
    EXPECT_EQ(r.ntheo, 2);
    EXPECT_EQ(r.nobj, 2);
    // x1 is xpt[0] of the first copies, which is simply the index of each copy.
    const double x[] = {0, 3, 4, 6};
    const int sel[] = {0, 2, 2 + 0, 2 + 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.x1[i], x[i]) << i;
        EXPECT_EQ(r.sel[i], sel[i]) << i;
    }
    EXPECT_EQ(r.rot1[0], 0.0);
    // S3's first copy is index 3, so rot1[1] = 0.1 × 3.
    EXPECT_EQ(r.rot1[1], 0.1 * 3);
}

TEST_F(Results, TiesReceiveTheirStationsAdjustedConstants)
{
    sta = {station("S1", 0, 0, 0, {1, 1, 1}), station("S2", 9, 9, 9, {1, 1, 1}, -1),
           station("S3", 100, 0, 0, {1, 1, 1})};
    tar = {target("T1", 50, 80, 5, {1, 1, 1}), target("T2", 60, -70, 3, {1, 1, 1})};
    // The tie holds constants 0.5/0.6/0.7 and deviations 0.05/0.06/0.07; per the note below, its
    // first station is S3.
    ties = {Tie{{1, 1, 1}, {0.5, 0.6, 0.7}, {0.05, 0.06, 0.07}, {2, 0}}};
    obs = {{1, "S1", "T1", 90.0, 0.001}, {1, "S3", "T2", 80.0, 0.001},
           {3, "S1", "T1", 5.0, 0.001},  {4, "S1", "T1", 50.0, 0.0003}, {4, "S3", "T2", 60.0, 0.0003},
           {5, "S1", "T1", 98.0, 0.0003}};
    load();
    p_->alldist[1].sel = -1;
    tarn& t = engine(1);
    // The tie's first station is S3, the second used station: point 1. Its
    // third constant is not estimated and keeps the tie's value.
    t.points[1].n1[5] = -1;
    // An imported connection: its tables go with the hand-back.
    t.icon = 2;
    t.lcon = zeroalloc<int>(2);
    t.Qcon = zeroalloc<double>(3);
    hand_back();
    const edit_tie& tie = p_->tie[0];
    // 1.04 and 1.05 are xex[3] and xex[4] of engine point 1, and 1.004 is sxex[3].
    EXPECT_DOUBLE_EQ(tie.x[0], 1.04);
    EXPECT_DOUBLE_EQ(tie.x[1], 1.05);
    EXPECT_EQ(tie.x[2], 0.7);
    EXPECT_DOUBLE_EQ(tie.sx[0], 1.004);
    EXPECT_DOUBLE_EQ(tie.sx[1], 1.005);
    EXPECT_EQ(tie.sx[2], 0.07);
}

TEST_F(Results, ASecondRunReplacesTheFirstRecord)
{
    project3();
    engine(1);
    hand_back();
    // The second run keeps the same project but uses mode 0 and has no distances.
    engine(0).ndist = 0;
    zerofree(t_->dist);
    t_->dist = nullptr;
    // The project's distances are no longer used either.
    p_->alldist[0].sel = -1;
    const result& r = hand_back();
    EXPECT_EQ(r.istat, 0);
    EXPECT_EQ(r.ndist, 0);
    // With no distances, entry 0 is now the height difference, and its residual -0.0013 comes
    // first. Mode 0 gives no deviations.
    EXPECT_EQ(r.selobs[0], 0);
    EXPECT_EQ(r.resobs[0], -0.0013);
    EXPECT_EQ(r.sresobs, nullptr);
}

TEST_F(Results, MoreUsedObservationsThanTheEngineHoldsIsASizeProblem)
{
    project3();
    engine(1);
    // Two used distances in the project against one in the engine.
    p_->alldist[1].sel = 1;
    const result& r = hand_back();
    // Residuals are still copied, but the station rows are not, and each of the two messages is
    // expected exactly once.
    EXPECT_EQ(r.resobs[0], 0.0042);
    EXPECT_EQ(r.sel, nullptr);
    int problems = 0, failed = 0;
    for (const auto& m : rec_.messages) {
        problems += m == "Size problem in pproject->runresults";
        failed += m == "backtoproject failed";
    }
    EXPECT_EQ(problems, 1);
    EXPECT_EQ(failed, 1);
}

TEST_F(Results, RunWithoutObservationsLeavesTheStatisticsZero)
{
    sta = {station("S1", 0, 0, 0, {1, 1, 1})};
    tar = {target("T1", 50, 80, 5, {1, 1, 1})};
    load();
    tarn& t = engine(1);
    for (measure** m : {&t.dist, &t.difh, &t.dir1, &t.dir2}) {
        zerofree(*m);
        *m = nullptr;
    }
    t.ndist = t.ndifh = t.ndir1 = t.ndir2 = 0;
    t.ntheo = 1;
    t.nobj = 1;
    t.npt = 2;
    // This copies the old point 2, T1, into row 1. T1's row is then the one station plus index 0,
    // and its xpt[0] is 20.5.
    t.points[1] = t.points[2];
    const result& r = hand_back();
    EXPECT_EQ(r.dof, 0);
    EXPECT_EQ(r.s0, 0.0);
    EXPECT_EQ(r.s0postdist, 0.0);
    // With no observations of any kind, none of the residual arrays is created.
    EXPECT_EQ(r.selobs, nullptr);
    EXPECT_EQ(r.resobs, nullptr);
    EXPECT_EQ(r.sresobs, nullptr);
    EXPECT_EQ(r.sel[1], 1);
    EXPECT_EQ(r.x1[1], 20.5);
}

} // namespace

namespace {

// Destroying the engine is valid at every stage: before its tables exist
// (right after construction, or when loading stopped after counting) the
// record holds the run mode and dimension only, and nothing is reported.
TEST_F(Results, EngineWithoutItsTablesHandsBackAnEmptyRecord)
{
    for (bool counted : {false, true}) {
        SCOPED_TRACE(testing::Message() << "counted " << counted);
        project3();
        t_ = new tarn(p_);
        // Counts are set but no table is allocated, like a load that stopped after counting.
        if (counted) {
            t_->ntheo = 2;
            t_->npt = 4;
            t_->ndist = 1;
            t_->ndir1 = 2;
        }
        const result& r = hand_back();
        EXPECT_EQ(r.istat, 1);
        EXPECT_EQ(r.dim, 3);
        EXPECT_EQ(r.ndist + r.ndir1 + r.ntheo, 0);
        EXPECT_EQ(r.selobs, nullptr);
        EXPECT_EQ(r.sel, nullptr);
        EXPECT_TRUE(rec_.messages.empty());
        fresh();
    }
}

} // namespace
