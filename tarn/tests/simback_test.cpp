// The simulator build's results in the older record, and the connection
// file from phase 1 to phase 2.
#include "simnet.h"

#include <cstdio>
#include <filesystem>

using namespace simtest;

namespace {

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

class SimBack : public SimNet {
public:
    // Destroys the engine and gives the record it left on the project.
    const result& handed()
    {
        delete t_;
        t_ = nullptr;
        EXPECT_NE(p_->runresults, nullptr);
        EXPECT_TRUE(p_->results_handed());
        return *p_->runresults;
    }
};

TEST_F(SimBack, PlaneErrorPropagationRecord)
{
    const PlaneNet net;
    net.fill(*this);
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(t_->tarnL2err(), 0);
    double major[5], minor[5], phi[5];
    for (int i = 0; i < 5; ++i) {
        major[i] = t_->points[i].major[0];
        minor[i] = t_->points[i].minor[0];
        phi[i] = t_->points[i].phi[0];
    }
    const result& r = handed();
    EXPECT_EQ(r.istat, -2);
    EXPECT_EQ(r.dim, 2);
    EXPECT_EQ(r.ntheo, 2);
    EXPECT_EQ(r.nobj, 3);
    EXPECT_EQ(r.dof, 0);
    EXPECT_EQ(r.ndir1, 6);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r.sel[i], i);
        EXPECT_EQ(r.major12[i], major[i]);
        EXPECT_EQ(r.minor12[i], minor[i]);
        EXPECT_EQ(r.phi12[i], phi[i]);
        EXPECT_EQ(r.major13[i] + r.minor13[i] + r.phi13[i] + r.major23[i] + r.minor23[i] + r.phi23[i], 0.0);
    }
    EXPECT_GT(r.major12[2], 0.0);
    EXPECT_EQ(r.x3, nullptr);
    EXPECT_EQ(r.i1[0], 4);   // S1 held
    EXPECT_EQ(r.i1[2], 1);   // T1 free
    EXPECT_EQ(r.i2[4], 4);   // T3's y held
    EXPECT_DOUBLE_EQ(r.x1[3], 35.0);
    EXPECT_EQ(r.seldir1[5], 5);
}

TEST_F(SimBack, HeightRecordAndSolutionRecord)
{
    tar = {starget("A", 0, 0, 10, {4, 4, 4}), starget("B", 0, 0, 12, {4, 4, 1}), starget("C", 0, 0, 11, {4, 4, 1})};
    obs = {{3, "A", "B", 2.001, 0.002}, {3, "B", "C", -1.002, 0.003}, {3, "A", "C", 1, 0.004}};
    dim = 1;
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(t_->tarnL2err(), 0);
    {
        const result& r = handed();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(r.phi13[i], std::numbers::pi / 2);
            EXPECT_EQ(r.phi23[i], std::numbers::pi / 2);
            EXPECT_EQ(r.major13[i], r.major23[i]);
            EXPECT_EQ(r.major12[i], 0.0);
        }
        EXPECT_GT(r.major13[2], 0.0);
        EXPECT_EQ(r.i3[0], 4);
        EXPECT_EQ(r.i3[1], 1);
    }

    // Solution only: statistics, no ellipses, no per-kind blocks.
    istat = 0;
    load();
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(t_->tarnL2sol(), 0);
    const double s0post = t_->temp_res->s0post;
    const result& r = handed();
    EXPECT_EQ(r.dof, 1);
    EXPECT_EQ(r.s0post, s0post);
    EXPECT_GT(r.s0post, 0.0);
    EXPECT_DOUBLE_EQ(r.s0, 1.0); // the pooled sigma of unit factors
    EXPECT_NE(r.reschi2, 0);
    EXPECT_EQ(r.major12, nullptr);
    EXPECT_EQ(r.major13, nullptr);
    EXPECT_EQ(r.s0difh, 0.0);
    ASSERT_NE(r.rdifh, nullptr);
    // The residuals close the loop's misclosure of 0.001 m.
    EXPECT_NEAR(std::fabs(r.rdifh[0] + r.rdifh[1] - r.rdifh[2]), 0.001, 1e-9);
}

TEST_F(SimBack, TableIndexesAndSizeProblem)
{
    const PlaneNet net;
    net.fill(*this);
    tar.insert(tar.begin(), starget("X", 1, 1, 0, {1, 1, 1}));
    tar[0].sel = 0;
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(t_->tarnL2err(), 0);
    {
        const result& r = handed();
        EXPECT_EQ(r.sel[2], 2 + 1);   // the first selected target
        EXPECT_EQ(r.sel[4], 2 + 3);
    }
    // A record turned on after the run counted its table: nothing is
    // written beyond the count.
    obs.push_back({4, "S1", "T3", 10, 0.001});
    load();
    p_->alldir1[6].sel = -4;
    ASSERT_EQ(start(), 0);
    p_->alldir1[6].sel = 4;
    delete t_;
    t_ = nullptr;
    EXPECT_TRUE(rec_.saw("Size problem in pproject->runresults"));
    EXPECT_TRUE(rec_.saw("backtoproject failed"));
    // The caller learns it from the project: the run has no results to show.
    EXPECT_FALSE(p_->results_handed());
}

TEST_F(SimBack, ConnectionFileAcrossPhases)
{
    const double T[3] = {1000, 2000, 0};
    const PlaneNet net;
    net.fill(*this, T);
    earthtyp = 1;
    for (int a = 0; a < 3; ++a)
        xO[a] = T[a];
    icon = 1;
    ASSERT_EQ(start(), 0) << listing();
    ASSERT_EQ(t_->tarnL2err(), 0) << listing();
    double engine[2][2];
    for (int k = 0; k < 2; ++k)
        for (int a = 0; a < 2; ++a)
            engine[k][a] = point(net.names[k]).xpt[a];
    release();

    // The file: header, the two points in the project's frame, the packed
    // inverse of their four coordinates.
    const auto Q = net.inverse();
    std::string want = "File: net.con for 2 connections in dimension 2\n";
    char line[200];
    for (int k = 0; k < 2; ++k) {
        std::snprintf(line, sizeof line, "%8s  %22.6lf%22.6lf%22.6lf\n", net.names[k], net.q[2 * k] + T[0],
                      net.q[2 * k + 1] + T[1], 0.0);
        want += line;
    }
    const std::string got = testsupport::readBytes("net.con");
    ASSERT_EQ(got.substr(0, want.size()), want);
    std::size_t at = want.size();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j <= i; ++j) {
            const std::size_t end = got.find('\n', at);
            ASSERT_NE(end, std::string::npos);
            const double v = std::stod(got.substr(at, end - at));
            EXPECT_NEAR(v, Q[i][j], 1e-9 * std::sqrt(Q[i][i] * Q[j][j])) << i << "," << j;
            at = end + 1;
        }
    EXPECT_EQ(at, got.size());

    // Phase 2 from other starting values reads both points where phase 1
    // left them, inverts the block and says so.
    net.fill(*this, T);
    tar[0].x[0] += 0.5;
    tar[1].x[1] -= 0.5;
    icon = 2;
    ASSERT_EQ(start(), 0) << listing();
    EXPECT_EQ(t_->icon, 2);
    for (int k = 0; k < 2; ++k)
        for (int a = 0; a < 2; ++a)
            EXPECT_NEAR(point(net.names[k]).xpt[a], engine[k][a], 1e-6);
    EXPECT_TRUE(has(listing(), "\nconnected net: phase 2\nnumber of primary points             2\n"));
    release();

    // A connection file that cannot be made: -9, the name unchanged.
    std::filesystem::remove("net.con");
    std::filesystem::create_directory("net.con");
    net.fill(*this);
    icon = 1;
    earthtyp = 0;
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(t_->tarnL2err(), 0);
    delete t_;
    t_ = nullptr;
    EXPECT_TRUE(rec_.saw("backtoproject: Cannot open net.con file"));
    EXPECT_EQ(p_->filename, "net.sim");
}
