// Connected nets through the engine: a network adjusted in two pieces joined
// by a connection file, against the whole network adjusted at once, and the
// cases in which the connection is refused or switched off while the run
// goes on.
#include "engine_net.h"

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <random>

using namespace enginetest;

namespace {

struct Truth {
    const char* name;
    double x, y, z;
};
const Truth kStations[] = {{"S1", 0.0, 0.0, 100.0}, {"S2", 250.0, 30.0, 102.5}, {"S3", 200.0, 220.0, 101.0}};
const double kRz[] = {0.3, -1.2, 2.0};
// The common points, one with a name of the full eight characters.
const Truth kCommon[] = {{"T1", 60.0, 80.0, 105.2}, {"T2", 180.0, 90.0, 99.4}, {"LONGNAME", 300.0, 160.0, 101.3}};
const Truth kFirst[] = {{"T4", 150.0, -60.0, 103.9}};
const Truth kSecond[] = {{"T5", 260.0, 300.0, 98.0}, {"T6", 120.0, 260.0, 104.0}};

using Coordinates = std::map<std::string, std::array<double, 3>>;

class Connect : public Net {
protected:
    // The whole network (part 0), or the piece seen from S1 and S2 (1) or
    // from S3 (2): each station observes its targets by distance and both
    // directions with seeded noise; free points start off their place.
    void piece(int part)
    {
        sta.clear();
        tar.clear();
        obs.clear();
        std::normal_distribution<double> half(0.0, 0.5);
        auto add_target = [&](const Truth& t) {
            for (const Tar& have : tar)
                if (have.name == t.name)
                    return;
            tar.push_back(target(t.name, t.x + 0.2, t.y - 0.2, t.z + 0.1, {1, 1, 1}));
        };
        for (int i = 0; i < 3; ++i) {
            const bool first = i < 2;
            if ((part == 1 && !first) || (part == 2 && first))
                continue;
            const Truth& s = kStations[i];
            Sta st = first ? station(s.name, s.x, s.y, s.z, {4, 4, 4, 4, 4, 1})
                           : station(s.name, s.x + 0.3, s.y - 0.2, s.z + 0.1, {1, 1, 1, 4, 4, 1});
            st.x[5] = kRz[i] + 0.001;
            sta.push_back(st);
            // Each station's own noise, whichever piece it is observed in.
            std::mt19937 gen(7 + i);
            std::vector<Truth> seen(std::begin(kCommon), std::end(kCommon));
            if (first)
                seen.insert(seen.end(), std::begin(kFirst), std::end(kFirst));
            else
                seen.insert(seen.end(), std::begin(kSecond), std::end(kSecond));
            for (const Truth& t : seen) {
                add_target(t);
                const double dx = t.x - s.x, dy = t.y - s.y, dz = t.z - s.z;
                obs.push_back({1, s.name, t.name, std::sqrt(dx * dx + dy * dy + dz * dz) + 0.002 * half(gen), 0.002});
                obs.push_back({4, s.name, t.name, hreading(std::atan2(dy, dx) + kRz[i]) + 0.001 * half(gen), 0.001});
                obs.push_back(
                    {5, s.name, t.name, zreading(std::atan2(dz, std::hypot(dx, dy))) + 0.001 * half(gen), 0.001});
            }
        }
    }

    // Marks the common points: 1 exported, 2 imported.
    void flag(int iprimary, int count = 3)
    {
        for (int i = 0; i < p_->maxtar; ++i)
            for (int c = 0; c < count; ++c)
                if (std::string(p_->tar[i].nam) == kCommon[c].name)
                    p_->tar[i].iprimary = iprimary;
    }

    // Starts and solves (method 1 by the profile, 7 by Gauss-Jordan); the
    // adjusted coordinates, after the engine has handed back.
    Coordinates adjust(int method = 1)
    {
        Coordinates c;
        EXPECT_EQ(start(), 0);
        EXPECT_EQ(method == 7 ? t_->tarnjordan() : t_->tarnL2(), 0);
        for (int i = 0; i < t_->npt; ++i) {
            const stru_pt& p = t_->points[i];
            c[p.namept] = {p.xpt[0], p.xpt[1], p.xpt[2]};
        }
        delete t_;
        t_ = nullptr;
        return c;
    }

    // A connection file for the three common points at their true place,
    // each coordinate with a variance of 1 mm², and `extra` values more
    // (fewer when negative) in its covariance block.
    static void connection(const std::string& path, int extra = 0, int header = 3)
    {
        std::ofstream f(path);
        f << "File: " << path << " for " << header << " connections in dimension 3\n";
        char line[128];
        for (const Truth& t : kCommon) {
            std::snprintf(line, sizeof line, "%8s  %22.6f%22.6f%22.6f\n", t.name, t.x, t.y, t.z);
            f << line;
        }
        const int n = 9, values = n * (n + 1) / 2 + extra;
        for (int k = 0; k < values; ++k) {
            int r = 0;
            while ((r + 1) * (r + 2) / 2 <= k)
                ++r;
            f << (k == r * (r + 1) / 2 + r ? "0.000001" : "0.0") << "\n";
        }
    }

    int said(const std::string& text) const
    {
        int n = 0;
        for (const auto& m : rec_.messages)
            n += m.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(Connect, TwoPiecesJoinedByTheConnectionFileGiveTheWholeNetwork)
{
    piece(0);
    const Coordinates whole = adjust();

    // The first piece exports the common points into the listing's folder,
    // a folder whose name has a dot; then the same far down a long path
    // (blanks and parentheses in it), whose heading line is long.
    const std::string deep = fs::relative(testsupport::makeDeepFolder(dir_->path()), dir_->path()).string() + "/";
    for (const std::string& folder : {std::string(), deep}) {
        SCOPED_TRACE(folder.size());
        fs::create_directories(*dir_ / (folder + "old.data"));
        inpname = folder + "old.data/part1.inp";
        piece(1);
        load();
        flag(1);
        adjust();
        EXPECT_EQ(p_->filename, folder + "old.data/part1.out");
        EXPECT_FALSE(fs::exists(*dir_ / (folder + "old.con")));
        ASSERT_TRUE(fs::exists(*dir_ / (folder + "old.data/part1.con")));
        std::ifstream in(*dir_ / (folder + "old.data/part1.con"));
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "File: " + folder + "old.data/part1.con for 3 connections in dimension 3");
        for (const char* name : {"      T1", "      T2", "LONGNAME"}) {
            std::getline(in, line);
            EXPECT_EQ(line.substr(0, 10), std::string(name) + "  ");
        }
        int values = 0;
        while (std::getline(in, line))
            ++values;
        EXPECT_EQ(values, 45);

        // The second piece imports them, by either least-squares method.
        for (int method : {1, 7}) {
            SCOPED_TRACE(method);
            inpname = "part2.inp";
            piece(2);
            load();
            flag(2);
            p_->filecon = folder + "old.data/part1.con";
            const Coordinates part = adjust(method);
            EXPECT_EQ(said("disable connected computation"), 0);
            // The pieces meet through the connection's weights alone, so the
            // result is the whole network's but for the rounding of the
            // imported coordinates to the file's micrometres (and the
            // linearisation of the first piece, far smaller): 5 µm.
            for (const auto& [name, x] : part) {
                SCOPED_TRACE(name);
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(x[k], whole.at(name)[k], 5e-6);
            }
        }
    }
}

TEST_F(Connect, RefusedAndFailedConnectionsLeaveTheRunWithoutIt)
{
    struct Case {
        const char* what;
        int part, istat, iprimary, count;
        int extra;          // values more in the file's covariance block
        bool fixed;         // the first common point held
        const char* message;
        bool runs;          // a least-squares solution follows
    };
    const Case cases[] = {
        {"two imported points in space", 2, 1, 2, 2, 0, false, "", true},
        {"L1 run", 2, -1, 2, 3, 0, false, "chk_connect: Simplex case => no connected net", false},
        {"export with solution only", 1, 0, 1, 3, 0, false, "chk_connect: no export possible with solution only",
         true},
        {"fixed imported point", 2, 1, 2, 3, 0, true, "set_connect: T1 cannot be used in connected net", true},
        {"one covariance value short", 2, 1, 2, 3, -1, false, "fill_connect: Incompatibilities with 5 code", true},
        {"one covariance value too many", 2, 1, 2, 3, 1, false, "fill_connect: Incompatibilities with 4 code", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        piece(c.part);
        istat = c.istat;
        if (c.fixed)
            for (int k = 0; k < 3; ++k)
                tar[0].d[k] = 4;
        load();
        flag(c.iprimary, c.count);
        connection((*dir_ / "in.con").string(), c.extra);
        p_->filecon = "in.con";
        ASSERT_EQ(start(), 0);
        if (*c.message) {
            EXPECT_EQ(said(c.message), 1);
            // The reader's codes go to the user only; the listing has them
            // in a debug run.
            EXPECT_EQ(listing().find(c.message) != std::string::npos, c.extra == 0);
        }
        const bool off = !c.fixed;
        if (off) {
            EXPECT_EQ(t_->icon, 0);
            EXPECT_EQ(t_->lcon == nullptr, c.count < 3 || c.istat != 1) << "tables of a refused mode";
        } else {
            EXPECT_EQ(t_->icon, 2);
            EXPECT_EQ(t_->nimport, 2);
        }
        if (c.extra != 0) {
            EXPECT_EQ(said("=>disable connected computation"), 1);
        }
        if (c.runs) {
            EXPECT_EQ(t_->tarnL2(), 0);
        }
        delete t_;
        t_ = nullptr;
        EXPECT_FALSE(fs::exists(*dir_ / "net.con"));
    }
}

// The connection file cannot be written: the hand-back says so and fails.
TEST_F(Connect, AnUnwritableConnectionFileFailsTheHandBack)
{
    piece(1);
    load();
    flag(1);
    fs::create_directory(*dir_ / "net.con");
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(t_->tarnL2(), 0);
    delete t_;
    t_ = nullptr;
    EXPECT_EQ(said("backtoproject: Cannot open net.con file"), 1);
    EXPECT_EQ(said("backtoproject failed"), 1);
}

} // namespace
