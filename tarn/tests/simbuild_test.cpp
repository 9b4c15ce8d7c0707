// The simulator build's stages one by one: the older project layout, the
// start codes, loading, preparation, connected nets and listing sections.
#include "simnet.h"

#include <cstdio>
#include <filesystem>

using namespace simtest;

namespace {

using Vec = std::vector<double>;

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

class SimStages : public SimNet {
public:
    // A 3-D net: S1 and S2 see three fixed points and a free one.
    void small3d(std::vector<int> s1 = {4, 4, 4, 1, 1, 1, 4}, std::vector<int> s2 = {1, 1, 1, 1, 1, 1, 4})
    {
        sta = {sstation("S1", {0, 0, 0}, s1), sstation("S2", {30, 0, 1}, s2)};
        tar = {starget("F1", 10, 20, 2, {4, 4, 4}), starget("F2", 20, 25, 1, {4, 4, 4}),
               starget("F3", 5, 30, 3, {4, 4, 4}), starget("P", 15, 15, 1, {1, 1, 1})};
        obs.clear();
        for (const char* s : {"S1", "S2"})
            for (const char* t : {"F1", "F2", "F3", "P"}) {
                obs.push_back({4, s, t, 50.0, 0.001});
                obs.push_back({5, s, t, 99.0, 0.001});
            }
    }
    std::string listed() const { return listing(); }
};

TEST_F(SimStages, OlderAllocationKeepsTheNameAndHasNoNewerTables)
{
    project p(&fb_, "old.data/net.sim");
    std::filesystem::create_directory("old.data");
    ASSERT_EQ(p.projectalloc(2, 3, 1, 0, 4, 4, 0, 0), 0);
    EXPECT_TRUE(p.older_layout);
    EXPECT_EQ(p.filename, "old.data/net.sim");
    EXPECT_TRUE(std::filesystem::exists("old.data/net.out"));
    EXPECT_EQ(p.maxsta, 2);
    EXPECT_EQ(p.maxdir2, 4);
    EXPECT_EQ(p.allaz, nullptr);
    EXPECT_EQ(p.allgps, nullptr);
    EXPECT_EQ(p.tie, nullptr);
    EXPECT_EQ(p.pair, nullptr);

    // A long name is kept whole; one the file system refuses (its listing
    // name over 255 bytes) is not opened.
    const std::string longname(200, 'n');
    project q(&fb_, (longname + ".sim").c_str());
    EXPECT_EQ(q.projectalloc(1, 1, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(q.filename, longname + ".sim");
    EXPECT_TRUE(std::filesystem::exists(longname + ".out"));
    project r(&fb_, std::string(256, 'n').c_str());
    EXPECT_EQ(r.projectalloc(1, 1, 0, 0, 0, 0, 0, 0), -3);
    EXPECT_TRUE(rec_.saw("projectalloc: Cannot open"));
}

TEST_F(SimStages, StartCodes)
{
    struct Case {
        const char* what;
        int istat, nlump, sel, code;
        const char* text;
    } cases[] = {
        {"no observation left", -2, 0, 1, -1, "fill_tarn: Stop in verif"},
        // A lump of one point: the shared check gives it back to the network.
        {"a lump the shared check gives back", -2, 1, 1, 0, "Summary"},
        {"approximation asked outside error propagation", 1, 0, 2, -4, "In approx: no approximate position for P"},
        {"error propagation without coordinates", -2, 0, 2, -5, "\ntarnstart: for error propagation, need coordinates\n"},
        {"complete network", -2, 0, 1, 0, "number of coordinates unknowns       6\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        small3d();
        if (c.code == -1)
            obs.clear();
        istat = c.istat;
        nlump = c.nlump;
        tar[3].sel = c.sel;
        tar[3].ilump = c.nlump;
        EXPECT_EQ(start(), c.code);
        EXPECT_TRUE(has(listing(), c.text) || rec_.saw(c.text)) << listing();
        release();
    }
}

TEST_F(SimStages, FillPointsCodesUnitsLumpsAndPrimaryPoints)
{
    small3d();
    sta[1].sel = 2;           // S2 approximated: free axes 9, its fixed ones -9
    sta[1].d[2] = 4;
    unit_len = 1;             // millimetres
    sta[0].x[3] = 0.25;
    sta[0].x[6] = 0.5;
    nlump = 1;                // two lump numbers, room for one
    sta[0].ilump = 7;
    tar[3].ilump = 3;
    icon = 1;
    istat = 1;
    tar[0].iprimary = 1;      // a target first in the table, a station later
    sta[1].iprimary = 1;
    load();
    tarn& t = engine();
    ASSERT_EQ(simbuild_probe::fill_tarn(t), 0);
    const stru_pt& s2 = t.points[1];
    EXPECT_EQ(s2.n0[0], 9);
    EXPECT_EQ(s2.n0[2], -9);
    const stru_pt& s1 = t.points[0];
    EXPECT_DOUBLE_EQ(t.points[2].xpt[0], 0.010); // F1 x 10 mm
    EXPECT_DOUBLE_EQ(t.points[2].sxpt[0], 0.01 * 0.001);
    EXPECT_DOUBLE_EQ(s1.xex[0], 0.25);           // rotations and the constant unscaled
    EXPECT_DOUBLE_EQ(s1.xex[3], 0.5);
    EXPECT_DOUBLE_EQ(s1.sxex[0], 0.001);
    EXPECT_DOUBLE_EQ(s1.xex[4], 1.0);
    EXPECT_EQ(s1.n1[5], -1);
    EXPECT_EQ(s1.ilump, 1);
    EXPECT_EQ(t.points[5].ilump, 0);             // lump 3 found no room
    ASSERT_EQ(t.ncon, 2);
    EXPECT_EQ(t.lcon[0], 1);                     // stations first
    EXPECT_EQ(t.lcon[1], 2);
}

TEST_F(SimStages, DistanceParameterModes)
{
    struct Case {
        int tdis_met;
        bool bug, truedist;
        int free_constants, free_scales;
    } cases[] = {
        {0, false, false, 0, 0}, {1, false, false, 0, 2}, {2, false, false, 2, 0},
        {9, true, false, 2, 1}, {9, false, true, 2, 2}, {5, false, false, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tdis_met);
        small3d({4, 4, 4, 1, 1, 1, 1}, {1, 4, 4, 1, 1, 1, 1});
        sta[0].typ = sta[1].typ = 2;
        for (const char* s : {"S1", "S2"})
            for (const char* t : {"F1", "F2"})
                obs.push_back({2, s, t, 25.0, 0.001});
        if (c.truedist)
            obs.push_back({1, "S1", "P", 25.0, 0.001});
        tdis_met = c.tdis_met;
        bug = c.bug;
        load();
        tarn& t = engine();
        ASSERT_EQ(simbuild_probe::fill_tarn(t), 0);
        ASSERT_EQ(simbuild_probe::datumcheck(t), 0);
        simbuild_probe::set_prepare(t);
        EXPECT_EQ(t.ia1[6], c.free_constants);
        EXPECT_EQ(t.ia1[7], c.free_scales);
        // Counts and numbers agree: every number below its block's size,
        // each used once.
        std::vector<int> coord(t.nunk1, 0), nuis(t.nunk2, 0);
        int constants = 0, scales = 0;
        for (int i = 0; i < t.npt; ++i) {
            for (int n : t.points[i].n0)
                if (n != -1)
                    ++coord.at(n);
            for (int k = 0; i < t.ntheo && k < 5; ++k)
                if (t.points[i].n1[k] != -1)
                    ++nuis.at(t.points[i].n1[k]);
            constants += i < t.ntheo && t.points[i].n1[3] != -1;
            scales += i < t.ntheo && t.points[i].n1[4] != -1;
        }
        EXPECT_EQ(coord, std::vector<int>(t.nunk1, 1));
        EXPECT_EQ(nuis, std::vector<int>(t.nunk2, 1));
        EXPECT_EQ(constants, c.free_constants);
        EXPECT_EQ(scales, c.free_scales);
        EXPECT_EQ(t.nunk, t.nunk1 + t.nunk2);
        // Targets are numbered before the stations; S2 has x free only.
        EXPECT_EQ(t.points[5].n0[0], 0);
        EXPECT_EQ(t.points[1].n0[0], 3);
        const bool lines = has(listing(), "\nset_prepare:no true distance\n            need to fix a k factor\n");
        EXPECT_EQ(lines, c.tdis_met == 9 && c.bug);
        if (c.tdis_met == 9 && !c.truedist) {
            // The first station with x and z fixed holds its scale.
            EXPECT_EQ(t.points[0].n1[4], -1);
            EXPECT_NE(t.points[1].n1[4], -1);
        }
        release();
    }
}

TEST_F(SimStages, MixedModelIn2DMovesThePlaneOnly)
{
    sta = {sstation("S1", {100, 200, 7}, {4, 4, 4, 4, 4, 1, 4}), sstation("S2", {150, 200, 7}, {4, 4, 4, 4, 4, 1, 4})};
    tar = {starget("T1", 120, 230, 9, {1, 1, 1})};
    obs = {{4, "S1", "T1", 50, 0.001}, {4, "S2", "T1", 350, 0.001}, {1, "S1", "T1", 36, 0.001}};
    dim = 2;
    earthtyp = 2;
    xO[0] = 100;
    xO[1] = 200;
    xO[2] = 5;
    hO = 40;
    load();
    tarn& t = engine();
    ASSERT_EQ(simbuild_probe::fill_tarn(t), 0);
    ASSERT_EQ(simbuild_probe::datumcheck(t), 0);
    simbuild_probe::set_prepare(t);
    const stru_pt& p = t.points[2];
    EXPECT_DOUBLE_EQ(p.xpt[0], 20);
    EXPECT_DOUBLE_EQ(p.xpt[1], 30);
    EXPECT_DOUBLE_EQ(p.xpt[2], 4);
    EXPECT_DOUBLE_EQ(p.h, 4);
}

TEST_F(SimStages, ConnectedNetSetUp)
{
    // Phase 1 with two primary stations and one primary target: the
    // target's x number, then the stations'.
    small3d({1, 1, 1, 1, 1, 1, 4}, {1, 1, 1, 1, 1, 1, 4});
    sta[0].iprimary = sta[1].iprimary = 1;
    tar[3].iprimary = 1;
    icon = 1;
    ASSERT_EQ(start(), 0) << listing();
    ASSERT_EQ(t_->ncon, 3);
    EXPECT_EQ(t_->lcon[0], point("P").n0[0]);
    EXPECT_EQ(t_->lcon[1], point("S1").n0[0]);
    EXPECT_EQ(t_->lcon[2], point("S2").n0[0]);
    EXPECT_TRUE(has(listing(), "\nconnected net: phase 1\nnumber of primary points             3\n"));
    release();

    // A primary point with a fixed y is dropped by name; alone, it turns
    // the connected net off.
    small3d();
    tar[3].d[1] = 4;
    tar[3].iprimary = 1;
    icon = 1;
    ASSERT_EQ(start(), 0) << listing();
    EXPECT_TRUE(rec_.saw("set_connect: P cannot be used in connected net"));
    EXPECT_TRUE(has(listing(), "set_connect: put back icon to 0 because no connection\n"));
    EXPECT_EQ(t_->icon, 0);
    release();

    // Phase 1 in a solution-only run is switched off.
    small3d();
    tar[3].iprimary = 1;
    icon = 1;
    istat = 0;
    ASSERT_EQ(start(), 0);
    EXPECT_TRUE(has(listing(), "chk_connect: no phase 1 on solution only\n\n"));
    EXPECT_EQ(t_->icon, 0);
}

TEST_F(SimStages, SummaryWithReducedDistances)
{
    small3d();
    obs.push_back({1, "S1", "P", 21.0, 0.001});
    ired_dist = 2;
    load();
    tarn& t = engine();
    ASSERT_EQ(simbuild_probe::fill_tarn(t), 0);
    simbuild_probe::summary(t);
    EXPECT_TRUE(has(listing(), "\nSummary\n3D problem\nnumber of instruments                2\n"
                               "number of points                     4\n"
                               "number of distances                  1  (reduced to horizontal with code 2)\n"
                               "number of horizontal directions      8\n"
                               "number of vertical directions        8\n"));
}

class SimConnection : public SimStages {
public:
    // A phase-2 run on small3d with P and F... primary; the pointer file
    // names the connection file.
    void phase2()
    {
        small3d();
        tar[3].iprimary = 1;
        sta[1].iprimary = 1;
        icon = 2;
        istat = 1;
        bug = 1;
    }
    // The pointer file net.con names `target`, which holds the header and body.
    void files(const std::string& header, const std::vector<std::string>& body,
               const std::string& target = "phase1.con")
    {
        testsupport::writeBytes("net.con", "File: " + target + " for 2 connections in dimension 3\n");
        std::string text = header;
        for (const auto& l : body)
            text += l;
        testsupport::writeBytes(target, text);
    }
    static std::string pointline(const char* name, double x, double y, double z)
    {
        char line[120];
        std::snprintf(line, sizeof line, "%8s  %22.6lf%22.6lf%22.6lf\n", name, x, y, z);
        return line;
    }
    std::vector<std::string> covariance(int lines)
    {
        std::vector<std::string> v;
        for (int k = 0; k < lines; ++k) {
            // The identity matrix of order 6, packed.
            int i = 0;
            while ((i + 1) * (i + 2) / 2 <= k)
                ++i;
            v.push_back(k == i * (i + 1) / 2 + i ? "1.0\n" : "0.0\n");
        }
        return v;
    }
};

TEST_F(SimConnection, PhaseTwoWithoutPointerFileRunsAsAnOrdinaryNet)
{
    phase2();
    load();
    tarn& t = engine();
    ASSERT_EQ(simbuild_probe::fill_tarn(t), 0);
    EXPECT_TRUE(rec_.saw("fill_tarn: Cannot open net.con file"));
    EXPECT_TRUE(rec_.saw("=>disable connected computation"));
    EXPECT_EQ(t.icon, 0);
    EXPECT_EQ(t.nweight, 0);
    EXPECT_EQ(p_->filename, "net.sim");
}

TEST_F(SimConnection, MismatchedFilesGiveTheirProblemCodes)
{
    const std::string good = "File: phase1.con for 2 connections in dimension 3\n";
    // A connection file far down a long path, blanks and parentheses in it:
    // the pointer's and the file's headings are read whole.
    const std::string deep =
        std::filesystem::relative(testsupport::makeDeepFolder(std::filesystem::current_path())).string() +
        "/phase1.con";
    struct Case {
        const char* what;
        std::string header;
        int covlines;
        int code; // 0 none
        std::string target = "phase1.con";
    } cases[] = {
        {"another dimension", "File: phase1.con for 2 connections in dimension 2\n", 21, 1},
        {"one covariance line short", good, 20, 5},
        {"one covariance line more", good, 22, 4},
        {"right-aligned short names", good, 21, 0},
        {"deep file", "File: " + deep + " for 2 connections in dimension 3\n", 21, 0, deep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        phase2();
        std::vector<std::string> body = {pointline("P", 15.5, 15.25, 1.125), pointline("S2", 30, 0, 1)};
        for (const auto& l : covariance(c.covlines))
            body.push_back(l);
        files(c.header, body, c.target);
        load();
        tarn& t = engine();
        ASSERT_EQ(simbuild_probe::fill_tarn(t), 0);
        if (c.code != 0) {
            EXPECT_TRUE(rec_.saw("fill_connect: Incompatibilities with " + std::to_string(c.code) + " code"));
            EXPECT_EQ(t.icon, 0);
            EXPECT_TRUE(has(listing(), "\nWarning disable connected computation\n\n"));
        } else {
            EXPECT_EQ(t.icon, 2);
            EXPECT_EQ(t.lcon[0], 5);            // the file's order: P, then S2
            EXPECT_EQ(t.lcon[1], 1);
            EXPECT_DOUBLE_EQ(t.Qcon[0], 1.0);   // the identity inverts to itself
        }
        // The header's mismatch reads no point line.
        EXPECT_DOUBLE_EQ(point("P").xpt[0], c.code == 1 ? 15.0 : 15.5);
        rec_.messages.clear();
        release();
    }
}

// Listing sections and the connection covariance on small 1-D and 2-D nets.
class SimListing : public SimStages {};

TEST_F(SimListing, OneDimensionGivesOneDeviationPerPoint)
{
    tar = {starget("A", 0, 0, 10, {4, 4, 4}), starget("B", 0, 0, 12, {4, 4, 1}), starget("C", 0, 0, 11, {4, 4, 1})};
    obs = {{3, "A", "B", 2, 0.002}, {3, "B", "C", -1, 0.003}, {3, "A", "C", 1, 0.004}};
    dim = 1;
    ASSERT_EQ(start(), 0) << listing();
    ASSERT_EQ(t_->tarnL2err(), 0) << listing();
    // zB, zC from dAB = zB - 10, dBC = zC - zB, dAC = zC - 10.
    const auto Q = inverse_normal(
        Vec{12, 11}, 3,
        [](const Vec& v, int i) { return i == 0 ? v[0] - 10 : i == 1 ? v[1] - v[0] : v[1] - 10; },
        [](int i) { return 0.002 + 0.001 * i; }, [](int) { return 0.1; });
    const std::string out = listing();
    EXPECT_FALSE(has(out, "Standard point confidence ellipse"));
    char lines[200];
    std::snprintf(lines, sizeof lines, "\nStandard deviations (sigma a posteriori    1.000)\nA%15.6lf\nB%15.6lf\nC%15.6lf\n",
                  0.0, std::sqrt(Q[0][0]), std::sqrt(Q[1][1]));
    EXPECT_TRUE(has(out, lines)) << out;
    EXPECT_NEAR(point("C").major[1], std::sqrt(Q[1][1]), 1e-9 * std::sqrt(Q[1][1]));
    EXPECT_EQ(point("C").major[2], point("C").major[1]);
}

TEST_F(SimListing, PlaneNetWithPrimaryPointsAndAFixedY)
{
    const PlaneNet net;
    net.fill(*this);
    icon = 1;
    ASSERT_EQ(start(), 0) << listing();
    ASSERT_EQ(t_->tarnL2err(), 0) << listing();
    const auto Q = net.inverse();

    // Qcon: the covariance block of T1 and T2, packed, unscaled.
    ASSERT_EQ(t_->ncon, 2);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j <= i; ++j)
            EXPECT_NEAR(t_->Qcon[i * (i + 1) / 2 + j], Q[i][j], 1e-9 * std::sqrt(Q[i][i] * Q[j][j]))
                << i << "," << j;

    // T3: √var(x) and 0, orientation 0, nothing from the covariance.
    const stru_pt& t3 = point("T3");
    EXPECT_NEAR(t3.major[0], std::sqrt(Q[4][4]), 1e-9 * std::sqrt(Q[4][4]));
    EXPECT_EQ(t3.minor[0], 0.0);
    EXPECT_EQ(t3.phi[0], 0.0);
    char line[120];
    std::snprintf(line, sizeof line, "T3%15.6lf%15.6lf\n%8s%15.6lf%15.6lf%10.1lf\n\n", std::sqrt(Q[4][4]), 0.0, "",
                  std::sqrt(Q[4][4]), 0.0, 0.0);
    EXPECT_TRUE(has(listing(), line)) << listing();
}
