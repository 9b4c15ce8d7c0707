// What the road tests of the input builder, the runner and the editors
// share: a small error-free network as the input builder writes it, and one
// adjustment of a file as the runner makes it.
#pragma once

#include "Feedback.h"
#include "sorel.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace roadtest {

struct Point {
    const char* name;
    double x, y, z;
};

// An error-free network: three stations, each sighting every target with a
// direction (clockwise from the second axis), a zenith angle and a slope
// distance computed here from the true coordinates. Targets start 2 cm off.
inline const Point kStations[] = {{"S1", 1000, 1000, 100}, {"S2", 1060, 1000, 101}, {"S3", 1030, 1050, 99.5}};
inline const Point kTargets[] = {{"T1", 1010.123, 1020.456, 102.5},
                                 {"T2", 1045.5, 1012.25, 98.75},
                                 {"T3", 1025.75, 1035.125, 104.0},
                                 {"T4", 1052.0, 1040.5, 100.25}};
inline const double kGon = 200.0 / M_PI;

inline std::string num(double v, int width)
{
    char b[64];
    std::snprintf(b, sizeof b, "%*.5f", width, v);
    return b;
}

inline std::string pad(std::string s, size_t width)
{
    s.resize(std::max(s.size(), width), ' ');
    return s;
}

// The input file as the input builder writes it, the stations fixed.
inline std::vector<std::string> sampleNetwork()
{
    std::vector<std::string> l = {"DOLN   8 H V N   -   ORIENTATION DATA CAPTURE",
                                  "",
                                  "  PROJECT = Sample",
                                  "     TASK = Net",
                                  "     DATE = 12/12/2026",
                                  "",
                                  "LISTING = STATS",
                                  "",
                                  "Theodolite Stations"};
    const std::string sigmas = "                1.00E+03       1.00E+03       1.00E+03";
    for (const Point& s : kStations) {
        l.push_back(pad(s.name, 9) + num(s.x, 14) + " " + num(s.y, 14) + " " + num(s.z, 14));
        l.push_back(sigmas);
    }
    l.insert(l.end(), {"END", "Object Points"});
    for (const Point& t : kTargets) {
        l.push_back(pad(t.name, 9) + num(t.x + 0.02, 14) + " " + num(t.y - 0.02, 14) + " " + num(t.z + 0.02, 14));
        l.push_back(sigmas);
    }
    l.insert(l.end(), {"END", "Distances "});
    for (const Point& s : kStations)
        for (const Point& t : kTargets)
            l.push_back(pad(s.name, 10) + pad(t.name, 10) +
                        num(std::sqrt(std::pow(t.x - s.x, 2) + std::pow(t.y - s.y, 2) + std::pow(t.z - s.z, 2)), 13) +
                        num(0.0002, 10));
    l.insert(l.end(), {"END", "Height differences", "END", "Observations"});
    for (const Point& s : kStations)
        for (const Point& t : kTargets) {
            const double dx = t.x - s.x, dy = t.y - s.y, dz = t.z - s.z;
            double dir = std::atan2(dx, dy) * kGon;
            if (dir < 0)
                dir += 400.0;
            const double zen = std::atan2(std::hypot(dx, dy), dz) * kGon;
            l.push_back(pad(s.name, 10) + pad(t.name, 10) + num(dir, 9) + "  " + num(zen, 9) + " " + num(0.0003, 7) +
                        num(0.0003, 8));
        }
    l.insert(l.end(), {"END", "Control Information", "Fixed Coordinates"});
    for (const Point& s : kStations) {
        l.push_back(pad(s.name, 8) + num(s.x, 12) + num(s.y, 12) + num(s.z, 12) + " 0.00000 0.00000 0.00000");
        l.push_back(pad(s.name, 8) + num(0, 12) + num(0, 12) + num(0, 12) + " 9.99999 9.99999 9.99999");
    }
    l.insert(l.end(), {"END", "Relative error point pairs", "END"});
    return l;
}

// One adjustment of `inp` (native path) as the runner makes it, from the
// folder `here`; the listing it leaves beside the file.
inline std::string adjust(const std::filesystem::path& here, const std::filesystem::path& inp)
{
    RecordingFeedback messages;
    ScopedFeedbackHandler scope(&messages);
    testsupport::WorkingDir cwd(here);   // the libraries' fixed-name reports land here
    const std::string path = inp.string();
    std::vector<char> arg(path.begin(), path.end());
    arg.push_back('\0');
    EXPECT_EQ(sorel_start(arg.data()), 0);
    EXPECT_EQ(sorel_go(0), 0);
    sorel_stop();
    std::filesystem::path out = inp;
    const std::string name = inp.filename().string();
    out.replace_filename(name.substr(0, name.find('.')) + ".out");
    return testsupport::readBytes(out);
}

// The number of iterations the listing's final results name.
inline int iterations(const std::string& listing)
{
    const std::string mark = "Final results after ";
    const size_t at = listing.find(mark);
    return at == std::string::npos ? -1 : std::atoi(listing.c_str() + at + mark.size());
}

} // namespace roadtest
