// Engine tables filled by hand for the solver tests: points, observations
// and the parameter numbering as the engine's preparation leaves them
// (target coordinates first, then station coordinates; station parameters
// counted from the start of the further block).
#pragma once

#include "compact.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace solvertest {

namespace fs = std::filesystem;

// The three-station, six-target network of the solver tests: known plain
// coordinates in metres; rz is a station's rotation about the third axis.
struct KnownPoint {
    const char* name;
    double x, y, z, rz;
};

inline constexpr KnownPoint kStations[] = {
    {"S1", 0.0, 0.0, 100.0, 0.3},
    {"S2", 250.0, 30.0, 102.5, -1.2},
    {"S3", 120.0, 210.0, 98.75, 2.5},
};
inline constexpr KnownPoint kTargets[] = {
    {"T1", 60.0, 80.0, 105.2, 0}, {"T2", 180.0, 90.0, 99.4, 0},  {"T3", 300.0, 160.0, 101.3, 0},
    {"T4", 40.0, 170.0, 96.8, 0}, {"T5", 150.0, -60.0, 103.9, 0}, {"T6", 220.0, 240.0, 100.6, 0},
};

inline stru_pt point(const char* name, double x, double y, double z)
{
    stru_pt p{};
    std::strncpy(p.namept, name, 8);
    p.xpt[0] = p.x0[0] = x;
    p.xpt[1] = p.x0[1] = y;
    p.xpt[2] = p.x0[2] = z;
    for (int k = 0; k < 3; ++k) {
        p.n0[k] = 1;
        p.defdatum[k] = 1;
    }
    for (int k = 0; k < 6; ++k)
        p.n1[k] = -1;
    p.xex[4] = p.e0[4] = 1.0;
    return p;
}

// A network in the engine's layout. Points keep their addresses once the
// observations refer to them, so all points are added first.
struct Net {
    std::vector<stru_pt> pts;
    int ntheo = 0;
    std::vector<measure> dist, difh, dir1, dir2, az;
    int nunk1 = 0, nunk2 = 0;
    int nweight = 0, nheight = 0;

    stru_pt& station(const char* name, double x, double y, double z, double rz)
    {
        pts.insert(pts.begin() + ntheo, point(name, x, y, z));
        stru_pt& s = pts[ntheo++];
        s.xex[2] = s.e0[2] = rz;
        s.n1[2] = 1;
        return s;
    }
    stru_pt& target(const char* name, double x, double y, double z)
    {
        pts.push_back(point(name, x, y, z));
        return pts.back();
    }
    stru_pt* find(const char* name)
    {
        for (auto& p : pts) {
            if (std::strcmp(p.namept, name) == 0)
                return &p;
        }
        ADD_FAILURE() << "no point " << name;
        return nullptr;
    }
    measure& add(std::vector<measure>& to, const char* from, const char* at, double val, double sval)
    {
        measure m{};
        m.pt1 = find(from);
        m.pt2 = find(at);
        m.val = val;
        m.sval = sval;
        to.push_back(m);
        return to.back();
    }
    // Codes 1 / -1 become parameter indexes, as the engine's preparation
    // numbers them.
    void number()
    {
        int c = 0;
        auto coords = [&](stru_pt& p) {
            for (int k = 0; k < 3; ++k)
                p.n0[k] = p.n0[k] == -1 ? -1 : c++;
        };
        for (size_t i = ntheo; i < pts.size(); ++i)
            coords(pts[i]);
        for (int i = 0; i < ntheo; ++i)
            coords(pts[i]);
        nunk1 = c;
        int r = 0;
        for (int i = 0; i < ntheo; ++i) {
            for (int k = 0; k < 6; ++k)
                pts[i].n1[k] = pts[i].n1[k] == -1 ? -1 : r++;
        }
        nunk2 = r;
    }
};

template <class T>
T* data(std::vector<T>& v)
{
    return v.empty() ? nullptr : v.data();
}

// Records every row the equations hand over, for a dense normal matrix.
class Recorder : public compact {
public:
    using compact::compact;
    struct Row {
        std::vector<std::pair<int, double>> a;
        double l;
    };
    std::vector<Row> rows;
    void initialize() override
    {
        rows.clear();
        compact::initialize();
    }
    void build(int c1, int c2, double l) override
    {
        Row r{{}, l};
        for (int k = 1; k <= c1; ++k)
            r.a.push_back({ia1[k], va1[k]});
        for (int k = 1; k <= c2; ++k)
            r.a.push_back({nunk1 + ia2[k], va2[k]});
        rows.push_back(r);
        compact::build(c1, c2, l);
    }
};

// A project with its listing in a private folder, and the solver on a net.
class SolverTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::make_unique<testsupport::ScratchDir>("kalmor-solver");
        listing_ = (*dir_ / "net.out").string();
        p_ = std::make_unique<project>(&fb_, (*dir_ / "net.inp").string().c_str());
        p_->fout = std::fopen(listing_.c_str(), "w");
        ASSERT_NE(p_->fout, nullptr);
        p_->dim = 3;
        p_->istat = 1;
        p_->earth.typ = 0;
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
        p_.reset();
        dir_.reset();
    }

    template <class Solver = compact>
    std::unique_ptr<Solver> solver(Net& n, int nunk3 = 0)
    {
        int ia1[9] = {};
        double datum[7] = {};
        const int ntheo = n.ntheo;
        const int nobj = static_cast<int>(n.pts.size()) - ntheo;
        return std::make_unique<Solver>(
            p_.get(), n.pts.data(), data(n.dist), data(n.difh), data(n.dir1), data(n.dir2), ntheo, nobj,
            static_cast<int>(n.dist.size()), static_cast<int>(n.difh.size()), static_cast<int>(n.dir1.size()),
            static_cast<int>(n.dir2.size()), n.nweight, n.nheight, 1.0, 1.0, 1.0, 1.0, 1.0, ia1, ired_dist_, n.nunk1,
            n.nunk2, nunk3, n.nunk1 + n.nunk2, datum, 0, nullptr, 0, 0, 0, nullptr, nullptr,
            static_cast<int>(n.az.size()), data(n.az), 1.0, 0, nullptr, 1.0, 0, nullptr, nullptr, 1.0, 0,
            nullptr, p_->istat == -2 ? nullptr : &stats_);
    }

    std::string listing()
    {
        std::fflush(p_->fout);
        std::ifstream in(listing_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    int count(const std::string& fragment) const
    {
        int c = 0;
        for (const auto& m : rec_.messages)
            c += m.find(fragment) != std::string::npos;
        return c;
    }

    RecordingFeedback rec_;
    ScopedFeedbackHandler scope_{&rec_};
    Feedback fb_;
    std::unique_ptr<project> p_;
    passing stats_{};
    int ired_dist_ = 0;
    std::unique_ptr<testsupport::ScratchDir> dir_;
    std::string listing_;
};

} // namespace solvertest
