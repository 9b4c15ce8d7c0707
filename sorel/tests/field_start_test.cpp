// Networks laid out as the input builder writes them: stations with the
// point database's coordinates (a position, no orientation) and without,
// held control, new points without coordinates. The approximate values the
// edit checks compute start near the truth, and the run ends as the run of
// the same network with approximate coordinates for every point does.
#include "sorel.h"
#include "sorelstate.h"

#include "Feedback.h"
#include "fieldnet.h"
#include "listingrun.h"
#include "netgen.h"
#include "project.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What a run gave: its degrees of freedom, printed sigma a posteriori and
// iterations, and the coordinates of every station and point by name.
struct Outcome {
    int dof = -1;
    double sigma = std::nan("");
    int iterations = -1;
    std::map<std::string, std::array<double, 3>> coordinates;
};

class sorel_FieldStart : public testing::Test {
protected:
    void TearDown() override { sorel_stop(); }

    // Starts the file with method 1, answering no to every question (so the
    // approximate values are computed), and keeps the first values of the
    // points the file gives without coordinates.
    int start(const std::string& inp, const std::string& par)
    {
        sorel_stop();
        testsupport::writeBytes(dir / "NET.INP", inp);
        testsupport::writeBytes(dir / "NET.PAR", par);
        rec = RecordingFeedback();
        first.clear();
        std::string path = "NET.INP";
        std::vector<char> buf(path.begin(), path.end());
        buf.push_back('\0');
        if (sorel_start(buf.data()) != 0)
            return -100;
        const project* p = sorel::currentProject();
        for (int i = 0; i < p->maxsta; ++i)
            first[p->sta[i].nam] = {p->sta[i].sel, {p->sta[i].x[0], p->sta[i].x[1], p->sta[i].x[2]}};
        for (int i = 0; i < p->maxtar; ++i)
            first[p->tar[i].nam] = {p->tar[i].sel, {p->tar[i].x[0], p->tar[i].x[1], p->tar[i].x[2]}};
        return 0;
    }

    Outcome run(const std::string& inp, const std::string& par)
    {
        Outcome o;
        if (start(inp, par) != 0 || sorel_go(1) != 0)
            return o;
        const project* p = sorel::currentProject();
        const result* r = p->runresults;
        for (int i = 0; r && i < r->ntheo + r->nobj; ++i)
            o.coordinates[i < r->ntheo ? p->sta[i].nam : p->tar[i - r->ntheo].nam] = {r->x1[i], r->x2[i], r->x3[i]};
        sorel_stop();
        const std::string out = testsupport::readBytes(dir / "NET.out");
        const double dof = listingrun::numberAfter(out, "degree of freedom =");
        o.dof = std::isnan(dof) ? -1 : static_cast<int>(dof);
        o.sigma = listingrun::numberAfter(out, "sig a posteriori  =");
        const double it = listingrun::numberAfter(out, "Final results after ");
        o.iterations = std::isnan(it) ? -1 : static_cast<int>(it);
        return o;
    }

    // The run as written equals the run with every point given: the same
    // degrees of freedom and printed sigma a posteriori, every coordinate to
    // the listing's sixth decimal.
    static void expectSameRun(const Outcome& written, const Outcome& given)
    {
        EXPECT_GT(given.dof, 0);
        EXPECT_EQ(written.dof, given.dof);
        EXPECT_EQ(written.sigma, given.sigma);
        ASSERT_EQ(written.coordinates.size(), given.coordinates.size());
        for (const auto& [name, x] : given.coordinates) {
            const auto at = written.coordinates.find(name);
            ASSERT_NE(at, written.coordinates.end()) << name;
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(at->second[k], x[k], 1e-6) << name << " axis " << k;
        }
    }

    struct First {
        int sel;
        std::array<double, 3> x;
    };
    std::map<std::string, First> first;
    testsupport::ScratchDir dir{"kalmor-field-start"};
    testsupport::WorkingDir cwd{dir.path()};
    RecordingFeedback rec;
    ScopedFeedbackHandler scope{&rec};
};

} // namespace

// Generated networks of two to four stations, sights of 15 m to 2 km.
TEST_F(sorel_FieldStart, FirstValuesLieNearTheTruthAndTheRunEqualsTheOneWithEveryPointGiven)
{
    const std::string par = netgen::parFileText();
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const netgen::FieldNetwork n = netgen::fieldNetwork(seed);
        const Outcome given = run(netgen::fieldInputText(n, true), par);
        ASSERT_EQ(start(netgen::fieldInputText(n, false), par), 0);
        for (const auto* list : {&n.stations, &n.points})
            for (const netgen::FieldPoint& pt : *list) {
                if (!netgen::withoutCoordinates(pt.role))
                    continue;
                SCOPED_TRACE(pt.name);
                const First& f = first.at(pt.name);
                EXPECT_EQ(f.sel, sel_known);
                EXPECT_LT(std::hypot(f.x[0] - pt.x[0], f.x[1] - pt.x[1], f.x[2] - pt.x[2]), 1.0);
            }
        const Outcome written = run(netgen::fieldInputText(n, false), par);
        expectSameRun(written, given);
        EXPECT_LE(written.iterations, given.iterations + 1);
    }
}

// The shared network: G1 from the database, G2 and G3 without coordinates,
// K1 to K4 held, W5 weighted, N1 with coordinates, M1 and M2 new. Its first
// value of M2 lies within a metre of where the run with every point given
// puts it, and the run ends as that run does.
TEST_F(sorel_FieldStart, TheSharedNetworkStartsNearAndEndsAsWithEveryPointGiven)
{
    const fs::path data = KALMOR_TEST_DATA;
    const Outcome given =
        run(testsupport::readBytes(data / "R129-allc.INP"), testsupport::readBytes(data / "R129-allc.PAR"));
    EXPECT_EQ(given.dof, 50);
    EXPECT_EQ(given.sigma, 1.022941);
    ASSERT_EQ(start(testsupport::readBytes(data / "R129.INP"), testsupport::readBytes(data / "R129.PAR")), 0);
    for (const char* name : {"G2", "G3", "M1", "M2"}) {
        SCOPED_TRACE(name);
        const First& f = first.at(name);
        const auto& x = given.coordinates.at(name);
        EXPECT_EQ(f.sel, sel_known);
        EXPECT_LT(std::hypot(f.x[0] - x[0], f.x[1] - x[1], f.x[2] - x[2]), 1.0);
    }
    const Outcome written = run(testsupport::readBytes(data / "R129.INP"), testsupport::readBytes(data / "R129.PAR"));
    EXPECT_TRUE(rec.saw("tarnL2tot finished"));
    expectSameRun(written, given);
    EXPECT_EQ(written.iterations, given.iterations);
}
