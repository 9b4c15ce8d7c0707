// A small network written straight into a project's edit records, for the
// tests of the edit checks and the approximate values. The project runs in a
// scratch working folder, so its listing and the solvers' logs land there.
#pragma once

#include "project.h"

#include "kalmor/testsupport.h"
#include "sightings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Reaches the project's private steps.
class project_probe {
public:
    static int edit_app(project& p, int a, int b, int c, int d) { return p.edit_app(a, b, c, d); }
    static double do_az(project& p) { return p.do_az(); }
    static double lev_datum(project& p, int n, double* a, double* b) { return p.lev_datum(n, a, b); }
    static double chk_lev_datum(project& p, int n, double a, double b) { return p.chk_lev_datum(n, a, b); }
};

namespace editnet {

using sightings::V3;

struct Sta {
    const char* name;
    V3 x, rot;   // true values
    int typ;     // 0 theodolite, 1 tracker
    int sel;
    bool given = false; // the record holds the true values even when sel is 2
    int ilevel = 0;
    // The record's angles are not known (0 there): a station whose position
    // alone came from the point database.
    bool unoriented = false;
};

struct Tar {
    const char* name;
    V3 x;
    int sel;
    bool given = false;
};

struct Obs {
    std::string from, to;
    double val, sval;
    int sel;
};

class Network : public testing::Test {
protected:
    testsupport::ScratchDir dir{"kalmor-editcheck"};
    testsupport::WorkingDir cwd{dir.path()};
    RecordingFeedback rec;
    ScopedFeedbackHandler scope{&rec};
    Feedback fb;
    std::unique_ptr<project> p;

    // The run's input path: its folder is the folder of the run's files.
    std::string runName = "net.inp";
    std::vector<Sta> stations;
    std::vector<Tar> targets;
    std::vector<Obs> dist, difh, dir1, dir2, az;
    int ngps = 0;

    const V3* truth(const std::string& name) const
    {
        for (const Sta& s : stations)
            if (name == s.name)
                return &s.x;
        for (const Tar& t : targets)
            if (name == t.name)
                return &t.x;
        return nullptr;
    }

    // One shot from a station: direction and zenith angle, and a distance
    // from a tracker. The index is shared by the three tables.
    void shoot(const std::string& from, const std::string& to, bool distance = true)
    {
        const Sta* s = nullptr;
        for (const Sta& st : stations)
            if (from == st.name)
                s = &st;
        ASSERT_NE(s, nullptr);
        const sightings::Sight o = sightings::sight(s->x, s->rot, *truth(to));
        dir1.push_back({from, to, sightings::hzReading(o), 0.0003, 4});
        dir2.push_back({from, to, sightings::zenithReading(o), 0.0003, 5});
        if (distance && s->typ > 0)
            dist.push_back({from, to, o.dist, 0.0001, 1});
    }

    void build(int dim = 3)
    {
        p = std::make_unique<project>(&fb, runName.c_str());
        ASSERT_EQ(p->projectalloc(static_cast<int>(stations.size()), static_cast<int>(targets.size()),
                                  static_cast<int>(dist.size()), static_cast<int>(difh.size()),
                                  static_cast<int>(dir1.size()), static_cast<int>(dir2.size()), 0, 0, 0, 0,
                                  static_cast<int>(az.size()), ngps),
                  0);
        p->dim = dim;
        for (std::size_t i = 0; i < stations.size(); ++i) {
            edit_sta& r = p->sta[i];
            const Sta& s = stations[i];
            std::snprintf(r.nam, sizeof r.nam, "%s", s.name);
            r.typ = s.typ;
            r.sel = s.sel;
            r.ilevel = s.ilevel;
            if (s.sel == 1 || s.given) {
                for (int c = 0; c < 3; ++c) {
                    r.x[c] = s.x[c];
                    r.x[3 + c] = s.unoriented ? 0.0 : s.rot[c];
                }
                r.irot = s.unoriented ? 0 : 1;
            }
        }
        for (std::size_t k = 0; k < targets.size(); ++k) {
            edit_tar& r = p->tar[k];
            const Tar& t = targets[k];
            std::snprintf(r.nam, sizeof r.nam, "%s", t.name);
            r.sel = t.sel;
            if (t.sel == 1 || t.given)
                for (int c = 0; c < 3; ++c)
                    r.x[c] = t.x[c];
        }
        auto fill = [](edit_mes* table, const std::vector<Obs>& obs) {
            for (std::size_t k = 0; k < obs.size(); ++k) {
                std::snprintf(table[k].nam1, sizeof table[k].nam1, "%s", obs[k].from.c_str());
                std::snprintf(table[k].nam2, sizeof table[k].nam2, "%s", obs[k].to.c_str());
                table[k].val = obs[k].val;
                table[k].sval = obs[k].sval;
                table[k].sel = obs[k].sel;
            }
        };
        fill(p->alldist, dist);
        fill(p->alldifh, difh);
        fill(p->alldir1, dir1);
        fill(p->alldir2, dir2);
        fill(p->allaz, az);
        for (int g = 0; g < ngps; ++g)
            p->allgps[g].sel = 1;
    }

    std::string listing()
    {
        std::fflush(p->fout);
        return testsupport::readBytes(dir / "net.out");
    }

    void expectTrue(const std::string& name, double tol = 1e-4)
    {
        SCOPED_TRACE(name);
        for (int i = 0; i < p->maxsta; ++i)
            if (name == p->sta[i].nam) {
                const Sta& s = stations[static_cast<std::size_t>(i)];
                EXPECT_EQ(p->sta[i].sel, 1);
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(p->sta[i].x[c], s.x[c], tol);
                    EXPECT_NEAR(p->sta[i].x[3 + c], s.rot[c], tol);
                }
                return;
            }
        for (int k = 0; k < p->maxtar; ++k)
            if (name == p->tar[k].nam) {
                EXPECT_EQ(p->tar[k].sel, 1);
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(p->tar[k].x[c], targets[static_cast<std::size_t>(k)].x[c], tol);
                return;
            }
        ADD_FAILURE() << "no point " << name;
    }
};

} // namespace editnet
