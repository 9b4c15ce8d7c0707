// A network filled into an older-layout project the way the simulator
// fills it, for the tests of the simulator build; and the probe that runs
// that build's stages one by one.
#pragma once

#include "engine_net.h"
#include "propagation.h"
#include "tarn.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

// Each member forwards to one tarn stage so a test can run the simulator build's stages one at a
// time and check the code each returns.
struct simbuild_probe {
    static int fill_tarn(tarn& t) { return t.sim_fill_tarn(); }
    static void set_prepare(tarn& t) { t.sim_set_prepare(); }
    static int set_connect(tarn& t) { return t.sim_set_connect(); }
    static void summary(tarn& t) { t.summary(); }
    static int datumcheck(tarn& t) { return t.datumcheck(); }
};

namespace simtest {

using enginetest::setname;

// x, y, z, three rotations, the distance constant; codes alike.
struct SSta {
    std::string name;
    double x[7];
    int d[7];
    int typ = 0;
    int sel = 1;
    int iprimary = 0;
    int ilump = 0;
    // The default sigmas are 0.01 for the three coordinates and 0.001 for the three rotations and
    // the distance constant.
    double sx[7] = {0.01, 0.01, 0.01, 0.001, 0.001, 0.001, 0.001};
};

struct STar {
    std::string name;
    double x[3];
    int d[3];
    int sel = 1;
    int iprimary = 0;
    int ilump = 0;
    double sx[3] = {0.01, 0.01, 0.01};
};

// kind 1 or 2 distance, 3 height difference, 4 horizontal, 5 vertical.
struct SObs {
    int kind;
    std::string from, to;
    double val, sval;
};

// Entries missing from x become 0.0 and missing codes become 4: sstation("S", {1, 2, 3}, {1, 1,
// 1}) gives x = {1, 2, 3, 0, 0, 0, 0} and d = {1, 1, 1, 4, 4, 4, 4}.
inline SSta sstation(const std::string& name, std::vector<double> x, std::vector<int> d, int typ = 0)
{
    SSta s{name, {}, {}, typ};
    for (std::size_t k = 0; k < 7; ++k) {
        s.x[k] = k < x.size() ? x[k] : 0.0;
        s.d[k] = k < d.size() ? d[k] : 4;
    }
    return s;
}

// d must hold at least three codes, since the first three are read unchecked.
inline STar starget(const std::string& name, double x, double y, double z, std::vector<int> d)
{
    return STar{name, {x, y, z}, {d[0], d[1], d[2]}};
}

using enginetest::hreading;
using enginetest::zreading;

class SimNet : public testing::Test {
public:
    void SetUp() override
    {
        dir_ = std::make_unique<testsupport::ScratchDir>("tarn-sim");
        // The working directory is made the scratch directory, so the listing that runname_out
        // names lands there. cwd_ is declared after dir_, so it is destroyed first, while that
        // directory still exists.
        cwd_ = std::make_unique<testsupport::WorkingDir>(dir_->path());
    }
    void TearDown() override { release(); }

    void release()
    {
        // The engine is deleted before the project it was built over, so it never outlives that
        // project.
        delete t_;
        t_ = nullptr;
        delete p_;
        p_ = nullptr;
    }

    // The project as the simulator leaves it before the run.
    project& load()
    {
        // Any earlier engine and project go first, so a second call rebuilds everything from the
        // fields as they stand now.
        release();
        p_ = new project(&fb_, name.c_str());
        // The observations are counted per table before allocation. Kinds 1, 2, 4, 4, 5 give
        // counts {2, 0, 2, 1}.
        int counts[4] = {};
        for (const SObs& o : obs)
            ++counts[slot(o.kind)];
        EXPECT_EQ(p_->projectalloc(int(sta.size()), int(tar.size()), counts[0], counts[1], counts[2], counts[3], 0, 0),
                  0);
        project& p = *p_;
        p.dim = dim;
        p.istat = istat;
        p.bug = bug;
        p.unit_len = unit_len;
        p.tdis_met = tdis_met;
        p.icon = icon;
        p.nlump = nlump;
        p.ired_dist = ired_dist;
        p.itermax = itermax;
        p.earth.typ = earthtyp;
        for (int a = 0; a < 3; ++a)
            p.earth.xO[a] = xO[a];
        p.earth.hO = hO;
        for (std::size_t i = 0; i < sta.size(); ++i) {
            edit_sta& s = p.sta[i];
            setname(s.nam, sta[i].name);
            s.typ = sta[i].typ;
            s.sel = sta[i].sel;
            s.iprimary = sta[i].iprimary;
            s.ilump = sta[i].ilump;
            for (int k = 0; k < 7; ++k) {
                s.x[k] = sta[i].x[k];
                s.sx[k] = sta[i].sx[k];
                s.d[k] = sta[i].d[k];
            }
        }
        for (std::size_t i = 0; i < tar.size(); ++i) {
            edit_tar& t = p.tar[i];
            setname(t.nam, tar[i].name);
            t.sel = tar[i].sel;
            t.iprimary = tar[i].iprimary;
            t.ilump = tar[i].ilump;
            for (int k = 0; k < 3; ++k) {
                t.x[k] = tar[i].x[k];
                t.sx[k] = tar[i].sx[k];
                t.d[k] = tar[i].d[k];
            }
        }
        int next[4] = {};
        // The order follows slot(): distances, height differences, then the two direction tables.
        edit_mes* table[4] = {p.alldist, p.alldifh, p.alldir1, p.alldir2};
        for (const SObs& o : obs) {
            const int s = slot(o.kind);
            edit_mes& m = table[s][next[s]++];
            // The kind is kept in sel, so distances of kind 1 and kind 2 stay apart within the one
            // distance table.
            m.sel = o.kind;
            setname(m.nam1, o.from);
            setname(m.nam2, o.to);
            m.val = o.val;
            m.sval = o.sval;
        }
        return p;
    }

    // The project is loaded only if none exists. Field changes made after that need an explicit
    // load(), because each call here only swaps in a fresh tarn over the same project.
    tarn& engine()
    {
        if (!p_)
            load();
        delete t_;
        t_ = new tarn(p_);
        return *t_;
    }

    int start() { return engine().tarnstart(); }

    std::string listing() const
    {
        // The stream is flushed so that the file read back holds everything the run has written so
        // far.
        std::fflush(p_->fout);
        std::ifstream in(runname_out(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // The extension is dropped at the first '.': "net.sim" gives "net.out", and a name without a
    // dot gets ".out" appended whole.
    std::string runname_out() const { return name.substr(0, name.find('.')) + ".out"; }

    const stru_pt& point(const std::string& n) const
    {
        for (int i = 0; i < t_->npt; ++i)
            if (n == t_->points[i].namept)
                return t_->points[i];
        // On a miss the failure is recorded and the first point is returned, so the caller still
        // has a reference to use.
        ADD_FAILURE() << "no point " << n;
        return t_->points[0];
    }

    // Kinds 1 and 2 share slot 0, and kinds 3, 4 and 5 take slots 1, 2 and 3.
    static int slot(int kind) { return kind <= 2 ? 0 : kind - 2; }

    std::string name = "net.sim";
    std::vector<SSta> sta;
    std::vector<STar> tar;
    std::vector<SObs> obs;
    int dim = 3, istat = -2, bug = 0, unit_len = 0, tdis_met = 0, icon = 0, nlump = 0, ired_dist = 0;
    int itermax = 9, earthtyp = 0;
    double xO[3] = {0, 0, 0}, hO = 0.0;

    RecordingFeedback rec_;
    // Declared after rec_, so the recorder exists before the scope installs it, and it stays the
    // handler for the fixture's whole life.
    ScopedFeedbackHandler scope_{&rec_};
    Feedback fb_;
    project* p_ = nullptr;
    tarn* t_ = nullptr;
    std::unique_ptr<testsupport::ScratchDir> dir_;
    std::unique_ptr<testsupport::WorkingDir> cwd_;
};

// A plane net: S1 and S2 held with free orientations, T1 and T2 free and
// primary, T3 with its y held; from each station a direction and a
// distance to each target.
struct PlaneNet {
    using Vec = std::vector<double>;
    // shz is the direction sigma in gon, turned into radians by sigma(); sd is the distance sigma.
    double shz = 0.0005, sd = 0.002;
    // Parameters: T1, T2 (x, y), T3 x, the two orientations.
    Vec q = {20, 30, 35, -25, 60, 0.3, 1.2};
    const char* names[3] = {"T1", "T2", "T3"};

    double f(const Vec& v, int i) const
    {
        // There are twelve observations, six per station and two per target. For i = 7, s = 1 (S2
        // at x = 50), t = 0 (T1), and the odd index makes it a distance: hypot(20 - 50, 30) ≈
        // 42.43.
        const int s = i / 6, t = (i % 6) / 2;
        // T3's y is not a parameter and stays 40.
        const double tx = t < 2 ? v[2 * t] : v[4], ty = t < 2 ? v[2 * t + 1] : 40.0;
        const double sx = s == 0 ? 0.0 : 50.0;
        if (i % 2 == 1)
            return std::hypot(tx - sx, ty);
        // Only the third rotation is set, to the station's orientation parameter, before the
        // difference is taken into the local frame.
        const double rot[3] = {0, 0, v[5 + s]};
        const auto l = local(rot, {tx - sx, ty, 0});
        return std::atan2(l[1], l[0]);
    }
    // Even indices are directions and odd ones are distances, matching the order in f().
    double sigma(int i) const { return i % 2 == 0 ? shz * std::numbers::pi / 200 : sd; }
    std::vector<Vec> inverse() const
    {
        // Passes inverse_normal the seven parameters, the twelve observations and their sigmas,
        // with steps of 0.01 for the five coordinates and 1e-4 for the two orientations.
        return inverse_normal(
            q, 12, [&](const Vec& v, int i) { return f(v, i); }, [&](int i) { return sigma(i); },
            [](int j) { return j < 5 ? 0.01 : 1e-4; });
    }
    // The records, every coordinate moved by shift.
    void fill(SimNet& n, const double* shift = nullptr) const
    {
        const double z[3] = {0, 0, 0};
        // A null shift means no move at all.
        const double* d = shift ? shift : z;
        // The sixth entries hold the orientations 0.3 and 1.2 from q with code 1, while every
        // other station entry keeps code 4.
        n.sta = {sstation("S1", {d[0], d[1], d[2], 0, 0, 0.3}, {4, 4, 4, 4, 4, 1}),
                 sstation("S2", {50 + d[0], d[1], d[2], 0, 0, 1.2}, {4, 4, 4, 4, 4, 1})};
        n.tar = {starget("T1", 20 + d[0], 30 + d[1], d[2], {1, 1, 1}),
                 starget("T2", 35 + d[0], -25 + d[1], d[2], {1, 1, 1}),
                 starget("T3", 60 + d[0], 40 + d[1], d[2], {1, 4, 1})};
        n.tar[0].iprimary = n.tar[1].iprimary = 1;
        n.obs.clear();
        for (int i = 0; i < 12; ++i) {
            const char* from = i < 6 ? "S1" : "S2";
            // Values come from q with the stations unshifted, so a shift leaves the records'
            // approximations off by exactly that shift.
            const double val = f(q, i);
            if (i % 2 == 0)
                n.obs.push_back({4, from, names[(i % 6) / 2], hreading(val), shz});
            else
                n.obs.push_back({1, from, names[(i % 6) / 2], val, sd});
        }
        // Set last, so whatever dim the network had before, fill() always leaves a plane net.
        n.dim = 2;
    }
};

} // namespace simtest
