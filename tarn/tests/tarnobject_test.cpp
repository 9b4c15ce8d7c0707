/*
 * Tests the life of a tarn adjustment object on a small project built in memory. The fixture sets
 * up a project with two level stations and two targets, and fills in observations computed exactly
 * from known coordinates, with each target's starting position moved 0.2 m along every axis. The
 * first test checks that the constructor copies run settings, turns the origin latitude from
 * degrees into radians, and points at the project's tables and file name instead of copying them.
 * The second test builds, starts, runs and deletes one object for each solution mode, and checks
 * that no message mentions a problem.
 */
#include "tarn.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <type_traits>

namespace fs = std::filesystem;

namespace {

// Makes the build fail if tarn ever gains a copy constructor or copy assignment; each test below
// relies on each object being deleted exactly once.
static_assert(!std::is_copy_constructible_v<tarn> && !std::is_copy_assignable_v<tarn>,
              "a copy would release the engine's arrays twice");

// strncpy copies at most 8 characters and zero-fills the rest of them, so "S1" gives 'S', '1' and
// six zeros, while field[8] keeps whatever it held before.
void name(char (&field)[9], const char* text)
{
    std::strncpy(field, text, sizeof field - 1);
}

// Fills one observation record: the kind code goes in sel, the point names in nam1 and nam2, the
// reading in val, and the second figure in sval exactly as passed.
void observe(edit_mes& m, int kind, const char* from, const char* to, double val, double sval)
{
    m.sel = kind;
    name(m.nam1, from);
    name(m.nam2, to);
    m.val = val;
    m.sval = sval;
}

// A small network as the input reader leaves it: two stations, two targets,
// distances, a height difference, directions and an azimuth.
class TarnObject : public testing::Test {
protected:
    // The scratch directory becomes the working directory before the project exists, so any file
    // the project or the engine writes lands there.
    void SetUp() override
    {
        dir_ = std::make_unique<testsupport::ScratchDir>("tarn-object");
        cwd_ = std::make_unique<testsupport::WorkingDir>(dir_->path());

        p_ = new project(&fb_, "net.inp");
        // Sizes the project's tables; the constructor test reads back 2 stations, 4 horizontal and
        // 2 vertical directions from them.
        ASSERT_EQ(p_->projectalloc(2, 2, 2, 1, 4, 2, 0, 0, 0, 0, 1, 0), 0);
        // Exact observations of a plain-coordinate 3-D network: two fixed,
        // level stations (orientation unknown, true value 0) and two targets
        // that start 0.2 m off.
        const char* stations[] = {"S1", "S2"};
        const char* targets[] = {"T1", "T2"};
        // S1 is at (0, 50, 10) and S2 at (100, 50, 10); the targets sit 40 m north of them at
        // height 12.
        const double sx[2][3] = {{0.0, 50.0, 10.0}, {100.0, 50.0, 10.0}};
        const double tx[2][3] = {{40.0, 90.0, 12.0}, {60.0, 90.0, 12.0}};
        for (int i = 0; i < 2; ++i) {
            edit_sta& s = p_->sta[i];
            s.typ = 2;
            name(s.nam, stations[i]);
            s.sel = 1;
            for (int k = 0; k < 3; ++k)
                s.x[k] = sx[i][k];
            for (int k = 0; k < 6; ++k)
                s.d[k] = k < 5 ? 4 : 1;
            edit_tar& t = p_->tar[i];
            name(t.nam, targets[i]);
            t.sel = 1;
            for (int k = 0; k < 3; ++k)
                t.x[k] = tx[i][k] + 0.2;
            t.d[0] = t.d[1] = t.d[2] = 1;
        }
        p_->dim = 3;
        p_->earth.typ = 0;
        p_->itermax = 10;
        p_->valstop = 1e-6;
        // Target coordinate minus station coordinate along axis k; for S1 to T1 this is (40, 40,
        // 2).
        auto diff = [&](int s, int t, int k) { return tx[t][k] - sx[s][k]; };
        // Slope distance, for example S1 to T1 gives sqrt(1600 + 1600 + 4), about 56.60 m.
        auto dist = [&](int s, int t) { return std::sqrt(diff(s, t, 0) * diff(s, t, 0) + diff(s, t, 1) * diff(s, t, 1) + diff(s, t, 2) * diff(s, t, 2)); };
        // Readings in gons: horizontal clockwise, vertical from the zenith.
        auto hread = [&](int s, int t) {
            // atan2 counts counterclockwise from the x axis, so subtracting it from 2π turns it
            // clockwise; S1 to T1 gives atan2 = π/4, a = 7π/4, which is 350 gons, and S2 to T2
            // gives 250 gons.
            double a = std::fmod(2 * std::numbers::pi - std::atan2(diff(s, t, 1), diff(s, t, 0)), 2 * std::numbers::pi);
            return (a < 0 ? a + 2 * std::numbers::pi : a) * 200 / std::numbers::pi;
        };
        auto vread = [&](int s, int t) {
            // A zenith angle is π/2 minus the elevation; for S1 to T1 the elevation is atan(2 /
            // 56.57), about 2.25 gons, so the reading is about 97.75 gons.
            return (std::numbers::pi / 2 - std::atan2(diff(s, t, 2), std::hypot(diff(s, t, 0), diff(s, t, 1)))) * 200 / std::numbers::pi;
        };
        observe(p_->alldist[0], 1, "S1", "T1", dist(0, 0), 0.001);
        observe(p_->alldist[1], 1, "S2", "T2", dist(1, 1), 0.001);
        // The height difference from S1 to T2 is 12 − 10 = 2 m.
        observe(p_->alldifh[0], 3, "S1", "T2", diff(0, 1, 2), 0.0005);
        // Each station sights both targets, which fills all four horizontal direction slots.
        observe(p_->alldir1[0], 4, "S1", "T1", hread(0, 0), 0.0003);
        observe(p_->alldir1[1], 4, "S1", "T2", hread(0, 1), 0.0003);
        observe(p_->alldir1[2], 4, "S2", "T1", hread(1, 0), 0.0003);
        observe(p_->alldir1[3], 4, "S2", "T2", hread(1, 1), 0.0003);
        observe(p_->alldir2[0], 5, "S1", "T1", vread(0, 0), 0.0003);
        observe(p_->alldir2[1], 5, "S2", "T2", vread(1, 1), 0.0003);
        // The azimuth record stays deselected: this test is about the
        // object's life, not about azimuth conventions.
        observe(p_->allaz[0], -7, "S1", "S2", 100.0, 0.001);
    }
    // The project is deleted first, while the scratch directory is still the working directory;
    // only then is the old directory restored and the scratch one removed.
    void TearDown() override
    {
        delete p_;
        cwd_.reset();
        dir_.reset();
    }

    RecordingFeedback rec_;
    // Declared after rec_, so the recorder already exists when it is installed as the message
    // handler, and the handler is removed before the recorder is destroyed.
    ScopedFeedbackHandler scope_{&rec_};
    Feedback fb_;
    project* p_ = nullptr;
    std::unique_ptr<testsupport::ScratchDir> dir_;
    std::unique_ptr<testsupport::WorkingDir> cwd_;
};

TEST_F(TarnObject, ConstructorCopiesTheRunSettingsAndBorrowsTheTables)
{
    p_->bug = 2;
    p_->dim = 2;
    p_->istat = 0;
    p_->itermax = 4;
    p_->valstop = 1e-6;
    p_->unit_len = 1;
    p_->ired_dist = 9;
    p_->sig0_dist = 2.0;
    p_->sig0_az = 3.0;
    p_->sig0_gps = 4.0;
    p_->sig0_obsuv = 5.0;
    p_->earth.typ = 2;
    p_->earth.latO = 45.0;
    tarn t(p_);
    EXPECT_EQ(t.pproject, p_);
    EXPECT_EQ(t.pfb, &fb_);
    EXPECT_EQ(t.fout, p_->fout);
    EXPECT_EQ(&t.filename, &p_->filename);   // the same string, not a copy
    // The listing name the project derived from its input "net.inp".
    EXPECT_EQ(t.filename, "net.out");
    EXPECT_EQ(t.bug, 2);
    EXPECT_EQ(t.dim, 2);
    EXPECT_EQ(t.istat, 0);
    EXPECT_EQ(t.itermax, 4);
    EXPECT_EQ(t.valstop, 1e-6);
    EXPECT_EQ(t.unit_len, 1);
    EXPECT_EQ(t.ired_dist, 9);
    EXPECT_EQ(t.sig0_dist, 2.0);
    EXPECT_EQ(t.sig0_az, 3.0);
    EXPECT_EQ(t.sig0_gps, 4.0);
    EXPECT_EQ(t.sig0_obsuv, 5.0);
    EXPECT_EQ(t.earth.typ, 2);
    EXPECT_DOUBLE_EQ(t.earth.latO, std::numbers::pi / 4);
    EXPECT_EQ(p_->earth.latO, 45.0); // the project keeps degrees
    EXPECT_EQ(t.sta, p_->sta);
    EXPECT_EQ(t.maxsta, 2);
    EXPECT_EQ(t.alldir1, p_->alldir1);
    EXPECT_EQ(t.maxdir1, 4);
    EXPECT_EQ(t.alldir2, p_->alldir2);
    EXPECT_EQ(t.maxdir2, 2);
    // The point list and the statistics block stay empty until a solution call runs.
    EXPECT_EQ(t.points, nullptr);
    EXPECT_EQ(t.temp_res, nullptr);
    EXPECT_EQ(t.npt, 0);
    EXPECT_TRUE(rec_.messages.empty());
}

enum class Call { L2, Jordan, L1 };

TEST_F(TarnObject, OneObjectPerSolutionCallRunsAndIsDestroyedAtEveryStage)
{
    struct Case {
        int istat;
        Call call;
        bool statsblock; // only modes with iteration get a statistics block
        int code;        // what the solution call returns
    };
    // Modes 0 and 1 iterate and produce a statistics block; -2 does not, whichever solver is used;
    // -1 is paired only with the L1 call.
    const Case cases[] = {
        {0, Call::L2, true, 0},      {1, Call::L2, true, 0},       {-2, Call::L2, false, 0},
        {1, Call::Jordan, true, 0},  {-2, Call::Jordan, false, 0},  {-1, Call::L1, false, 0},
    };
    for (const Case& c : cases) {
        // Stage 0: destroyed right after construction; 1: after tarnstart; 2: after the call.
        for (int stage = 0; stage <= 2; ++stage) {
            SCOPED_TRACE(testing::Message() << "istat " << c.istat << ", call " << int(c.call) << ", stage " << stage);
            p_->istat = c.istat;
            tarn* t = new tarn(p_);
            if (stage >= 1) {
                EXPECT_EQ(t->tarnstart(), 0);
            }
            if (stage >= 2) {
                // Picks the solver named by the case; each call is expected to return 0.
                int code = c.call == Call::L2 ? t->tarnL2() : c.call == Call::Jordan ? t->tarnjordan() : t->tarnL1();
                EXPECT_EQ(code, c.code);
                EXPECT_EQ(t->temp_res != nullptr, c.statsblock);
            }
            delete t;
            for (const std::string& m : rec_.messages)
                EXPECT_EQ(m.find("problem"), std::string::npos) << m;
            // Run results left in the project are freed, so the next round starts without any.
            if (p_->runresults) {
                p_->freerun(p_->runresults);
                p_->runresults = nullptr;
            }
            rec_.messages.clear();
        }
    }
    // After every object has been deleted, the project's listing file is still open.
    EXPECT_NE(p_->fout, nullptr); // the listing stays with the project
}

} // namespace
