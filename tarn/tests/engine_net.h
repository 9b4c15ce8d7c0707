// A small network written record by record, loaded into a project in a
// scratch folder, for the engine's loading tests.
#pragma once

#include "runnames.h"
#include "tarn.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace enginetest {

namespace fs = std::filesystem;

inline void setname(char (&field)[9], const std::string& text)
{
    std::strncpy(field, text.c_str(), sizeof field - 1);
}

struct Sta {
    std::string name;
    double x[6];
    int d[6];
    int sel = 1;
    int typ = 2;
    int ilevel = 0;
    int ilump = 0;
};

struct Tar {
    std::string name;
    double x[3];
    int d[3];
    int sel = 1;
    int ilump = 0;
};

struct Obs {
    int kind; // 1 or 2 distance, 3, 4, 5, 7
    std::string from, to;
    double val, sval;
    int itime = 0;
    double h1 = 0.0, h2 = 0.0;
};

struct Gps {
    std::string from, to;
    double val[3];
    double cov[6];
};

struct Tie {
    int d[3];
    double x[3], sx[3];
    std::vector<int> stations;
};

// Codes of a station: three coordinates, three rotations.
inline Sta station(const std::string& name, double x, double y, double z, std::initializer_list<int> d,
                   int sel = 1)
{
    Sta s{name, {x, y, z, 0.0, 0.0, 0.0}, {}, sel};
    int k = 0;
    for (int c : d)
        s.d[k++] = c;
    return s;
}

inline Tar target(const std::string& name, double x, double y, double z, std::initializer_list<int> d, int sel = 1)
{
    Tar t{name, {x, y, z}, {}, sel};
    int k = 0;
    for (int c : d)
        t.d[k++] = c;
    return t;
}

// Readings in gons of a direction (counter-clockwise from the first axis,
// radians) and of an elevation: a horizontal direction is read clockwise,
// the vertical one from the zenith.
inline double hreading(double angle)
{
    constexpr double pi = std::numbers::pi;
    double a = std::fmod(2 * pi - angle, 2 * pi);
    if (a < 0)
        a += 2 * pi;
    return a * 200 / pi;
}

inline double zreading(double elevation)
{
    constexpr double pi = std::numbers::pi;
    return (pi / 2 - elevation) * 200 / pi;
}

// The network, the project made of it and the engine on the project.
class Net : public testing::Test {
public:
    // Also starts a table case afresh: settings, records and recorded
    // messages are reset.
    void SetUp() override
    {
        sta.clear();
        tar.clear();
        obs.clear();
        gps.clear();
        ties.clear();
        dim = 3;
        istat = 1;
        unit_len = 0;
        earthtyp = 0;
        lumpmethod = 0;
        bug = 0;
        inpname = "net.inp";
        rec_ = RecordingFeedback();
        dir_ = std::make_unique<testsupport::ScratchDir>("tarn-engine");
        cwd_ = std::make_unique<testsupport::WorkingDir>(dir_->path());
    }
    // The next case of a table starts from what SetUp makes, with nothing
    // left of the last one.
    void fresh()
    {
        TearDown();
        SetUp();
    }
    void TearDown() override
    {
        delete t_;
        t_ = nullptr;
        delete p_;
        p_ = nullptr;
        cwd_.reset();
        dir_.reset();
    }

    // Two stations and two targets: each station sees each target by a
    // distance and both directions; one height difference joins S1 and T1.
    void square(std::initializer_list<int> s1, std::initializer_list<int> s2)
    {
        sta = {station("S1", 0, 0, 0, s1), station("S2", 100, 0, 0, s2)};
        tar = {target("T1", 50, 80, 5, {1, 1, 1}), target("T2", 60, -70, 3, {1, 1, 1})};
        obs.clear();
        for (const char* s : {"S1", "S2"})
            for (const char* t : {"T1", "T2"}) {
                obs.push_back({1, s, t, 90.0, 0.001});
                obs.push_back({4, s, t, 50.0, 0.0003});
                obs.push_back({5, s, t, 98.0, 0.0003});
            }
        obs.push_back({3, "S1", "T1", 5.0, 0.001});
    }

    // Builds the project from the records, as the input reader leaves it.
    project& load()
    {
        delete t_;
        t_ = nullptr;
        delete p_;
        p_ = new project(&fb_, inpname.c_str());
        int counts[5] = {};
        for (const Obs& o : obs)
            ++counts[slot(o.kind)];
        EXPECT_EQ(p_->projectalloc(int(sta.size()), int(tar.size()), counts[0], counts[1], counts[2], counts[3],
                                   int(ties.size()), 0, 0, 0, counts[4], int(gps.size())),
                  0);
        p_->dim = dim;
        p_->istat = istat;
        p_->unit_len = unit_len;
        p_->earth.typ = earthtyp;
        p_->lumpmethod = lumpmethod;
        p_->bug = bug;
        for (std::size_t i = 0; i < sta.size(); ++i) {
            edit_sta& s = p_->sta[i];
            setname(s.nam, sta[i].name);
            s.sel = sta[i].sel;
            s.typ = sta[i].typ;
            s.ilevel = sta[i].ilevel;
            s.ilump = sta[i].ilump;
            for (int k = 0; k < 6; ++k) {
                s.x[k] = sta[i].x[k];
                s.sx[k] = 0.01;
                s.d[k] = sta[i].d[k];
            }
        }
        for (std::size_t i = 0; i < tar.size(); ++i) {
            edit_tar& t = p_->tar[i];
            setname(t.nam, tar[i].name);
            t.sel = tar[i].sel;
            t.ilump = tar[i].ilump;
            for (int k = 0; k < 3; ++k) {
                t.x[k] = tar[i].x[k];
                t.sx[k] = 0.01;
                t.d[k] = tar[i].d[k];
            }
        }
        int next[5] = {};
        for (const Obs& o : obs) {
            const int s = slot(o.kind);
            edit_mes* table[5] = {p_->alldist, p_->alldifh, p_->alldir1, p_->alldir2, p_->allaz};
            edit_mes& m = table[s][next[s]++];
            m.sel = o.kind;
            setname(m.nam1, o.from);
            setname(m.nam2, o.to);
            m.val = o.val;
            m.sval = o.sval;
            m.itime = o.itime;
            m.h1 = o.h1;
            m.h2 = o.h2;
        }
        for (std::size_t i = 0; i < gps.size(); ++i) {
            edit_gps& g = p_->allgps[i];
            g.sel = 1;
            setname(g.nam1, gps[i].from);
            setname(g.nam2, gps[i].to);
            for (int k = 0; k < 3; ++k)
                g.val[k] = gps[i].val[k];
            for (int k = 0; k < 6; ++k)
                g.cov[k] = gps[i].cov[k];
        }
        for (std::size_t i = 0; i < ties.size(); ++i) {
            edit_tie& t = p_->tie[i];
            for (int k = 0; k < 3; ++k) {
                t.d[k] = ties[i].d[k];
                t.x[k] = ties[i].x[k];
                t.sx[k] = ties[i].sx[k];
            }
            t.nsta = int(ties[i].stations.size());
            for (int k = 0; k < t.nsta; ++k)
                t.ista[k] = ties[i].stations[k];
        }
        return *p_;
    }

    // Loads the project when not yet done and runs tarnstart on a new engine.
    int start()
    {
        if (!p_)
            load();
        delete t_;
        t_ = new tarn(p_);
        return t_->tarnstart();
    }

    std::string listing() const
    {
        std::fflush(p_->fout);
        std::ifstream in(*dir_ / runname(inpname.c_str(), ".out"), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // The listing from the line that starts with the title to the next title
    // or the end.
    std::string section(const std::string& title, const std::string& next = "") const
    {
        const std::string all = listing();
        const auto from = all.find("\n" + title + "\n");
        if (from == std::string::npos)
            return "";
        const auto to = next.empty() ? std::string::npos : all.find(next, from + title.size() + 1);
        return all.substr(from, to == std::string::npos ? std::string::npos : to - from);
    }

    const stru_pt& point(const std::string& name) const
    {
        for (int i = 0; i < t_->npt; ++i)
            if (name == t_->points[i].namept)
                return t_->points[i];
        ADD_FAILURE() << "no point " << name;
        return t_->points[0];
    }

    static int slot(int kind)
    {
        return kind <= 2 ? 0 : kind == 3 ? 1 : kind == 4 ? 2 : kind == 5 ? 3 : 4;
    }

    std::vector<Sta> sta;
    std::vector<Tar> tar;
    std::vector<Obs> obs;
    std::vector<Gps> gps;
    std::vector<Tie> ties;
    int dim = 3;
    int istat = 1;
    int unit_len = 0;
    int earthtyp = 0;
    int lumpmethod = 0;
    int bug = 0;
    // The input the project is named after, relative to the scratch folder.
    std::string inpname = "net.inp";

    RecordingFeedback rec_;
    ScopedFeedbackHandler scope_{&rec_};
    Feedback fb_;
    project* p_ = nullptr;
    tarn* t_ = nullptr;
    std::unique_ptr<testsupport::ScratchDir> dir_;
    std::unique_ptr<testsupport::WorkingDir> cwd_;
};

} // namespace enginetest
