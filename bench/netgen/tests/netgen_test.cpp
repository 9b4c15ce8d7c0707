#include "netgen.h"
#include "runinput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> v;
    std::istringstream s(text);
    for (std::string l; std::getline(s, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        v.push_back(l);
    }
    return v;
}

} // namespace

TEST(sorel_Netgen, SameSeedSameFileOtherSeedOtherFile)
{
    netgen::Options o;
    o.targets = 150;
    o.noise = 1.0;
    std::string a = netgen::inputFileText(netgen::generate(o), o);
    EXPECT_EQ(a, netgen::inputFileText(netgen::generate(o), o));
    o.seed = 2;
    EXPECT_NE(a, netgen::inputFileText(netgen::generate(o), o));
}

// The file reads back through the run-input reader, and its observations
// agree with the coordinates written beside them (recomputed here) to the
// file's five decimals.
TEST(sorel_Netgen, ErrorFreeNetworkReadsBackConsistent)
{
    for (int targets : {100, 2000}) {
        netgen::Options o;
        o.targets = targets;
        o.offset = 0.0;
        netgen::Network n = netgen::generate(o);
        runinput::InputFile f = runinput::parseInputFile("strip.INP", lines(netgen::inputFileText(n, o)));
        ASSERT_EQ(f.points.size(), static_cast<size_t>(targets));
        ASSERT_EQ(f.stations.size(), n.stations.size());
        ASSERT_EQ(f.distances.size(), n.sightings.size());
        ASSERT_EQ(f.observations.size(), n.sightings.size());
        ASSERT_EQ(f.fixed.size(), 2u);
        EXPECT_TRUE(f.fixed[1].hasRotation);

        std::map<std::string, const double*> xyz;
        for (const auto& p : f.stations)
            xyz[p.name] = p.x;
        for (const auto& p : f.points)
            xyz[p.name] = p.x;
        std::map<std::string, int> seenBy;
        for (size_t i = 0; i < f.distances.size(); ++i) {
            const double* a = xyz.at(f.distances[i].from);
            const double* b = xyz.at(f.distances[i].to);
            double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
            EXPECT_NEAR(f.distances[i].value, std::sqrt(dx * dx + dy * dy + dz * dz), 2e-5);
            double az = std::atan2(dx, dy) * 200.0 / M_PI;
            double diff = std::remainder(f.observations[i].direction - az, 400.0);
            // five decimals of a coordinate move a direction at least 5 m away by < 0.0002 gon
            EXPECT_NEAR(diff, 0.0, 2e-4) << f.observations[i].from << " " << f.observations[i].to;
            ++seenBy[f.distances[i].to];
        }
        for (const auto& p : f.points)
            EXPECT_GE(seenBy[p.name], 2) << p.name;
    }
}

// The line: one station per K + 1 points every `lineSpacing` metres, the
// targets 3 to 7 m beside the line, each sighted from every station within
// reach (and from no other), four fixed stations.
TEST(sorel_Netgen, LineShapeStationsTargetsAndSightings)
{
    netgen::Options o;
    o.shape = netgen::Shape::Line;
    o.targets = 1100;
    o.offset = 0.0;
    netgen::Network n = netgen::generate(o);
    ASSERT_EQ(n.stations.size(), 100u);
    ASSERT_EQ(n.targets.size(), 1000u);
    for (size_t i = 1; i < n.stations.size(); ++i)
        EXPECT_DOUBLE_EQ(n.stations[i].x[0] - n.stations[i - 1].x[0], 10.0);
    std::map<std::pair<int, int>, int> sighted;
    for (const auto& g : n.sightings)
        ++sighted[{g.station, g.target}];
    for (size_t t = 0; t < n.targets.size(); ++t) {
        const double off = std::fabs(n.targets[t].x[1]);
        EXPECT_TRUE(off >= 3.0 && off <= 7.0) << n.targets[t].name;
        for (size_t s = 0; s < n.stations.size(); ++s) {
            const double h = std::hypot(n.targets[t].x[0] - n.stations[s].x[0], n.targets[t].x[1] - n.stations[s].x[1]);
            const int count = sighted[{static_cast<int>(s), static_cast<int>(t)}];
            EXPECT_EQ(count, h <= 30.0 ? 1 : 0) << s << " " << t;
        }
    }
    runinput::InputFile f = runinput::parseInputFile("line.INP", lines(netgen::inputFileText(n, o)));
    EXPECT_EQ(f.fixed.size(), 4u);
    EXPECT_EQ(f.points.size(), 1000u);
    EXPECT_EQ(f.observations.size(), n.sightings.size());
}

namespace {

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// The files as the generator wrote them before it laid its lines out through
// the input-file layouts: the bench listings compare against runs of them.
TEST(sorel_Netgen, WritesTheFilesItAlwaysWrote)
{
    netgen::Options strip;
    strip.targets = 12;
    strip.seed = 5;
    strip.noise = 1.0;
    strip.offset = 0.02;
    strip.shuffled = true;
    netgen::Options line;
    line.shape = netgen::Shape::Line;
    line.targets = 30;
    line.perStation = 4;
    line.seed = 9;
    const std::pair<const char*, netgen::Options> cases[] = {{"strip12.INP", strip}, {"line30.INP", line}};
    for (const auto& [file, o] : cases) {
        const std::string want = fileText(std::string(KALMOR_TEST_DATA) + "/" + file);
        ASSERT_FALSE(want.empty()) << file;
        EXPECT_EQ(netgen::inputFileText(netgen::generate(o), o), want) << file;
    }
}

// The grid: side² points 10 m apart, a station on every third point of every
// third row, every other point a target sighted from exactly the stations
// within reach, four fixed stations; the file reads back with them all.
TEST(sorel_Netgen, GridShapeStationsTargetsAndSightings)
{
    struct Case {
        int asked, side, stations;
    } cases[] = {{100, 10, 9}, {120, 10, 9}, {1, 7, 4}, {400, 20, 49}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        netgen::Options o;
        o.shape = netgen::Shape::Grid;
        o.targets = c.asked;
        o.offset = 0.0;
        netgen::Network n = netgen::generate(o);
        ASSERT_EQ(n.stations.size(), static_cast<size_t>(c.stations));
        ASSERT_EQ(n.stations.size() + n.targets.size(), static_cast<size_t>(c.side * c.side));
        std::map<std::pair<long, long>, int> at;
        auto key = [](const double* x) { return std::make_pair(std::lround(x[0]), std::lround(x[1])); };
        for (const auto& s : n.stations) {
            const long gx = std::lround(s.x[0] / 10.0), gy = std::lround(s.x[1] / 10.0);
            EXPECT_TRUE(gx % 3 == 1 && gy % 3 == 1) << s.name;
            ++at[key(s.x)];
        }
        for (const auto& t : n.targets)
            ++at[key(t.x)];
        EXPECT_EQ(at.size(), static_cast<size_t>(c.side * c.side)) << "one point on each grid node";
        std::map<std::pair<int, int>, int> sighted;
        for (const auto& g : n.sightings)
            ++sighted[{g.station, g.target}];
        for (size_t t = 0; t < n.targets.size(); ++t) {
            for (size_t s = 0; s < n.stations.size(); ++s) {
                const double h = std::hypot(n.targets[t].x[0] - n.stations[s].x[0], n.targets[t].x[1] - n.stations[s].x[1]);
                EXPECT_EQ((sighted[{static_cast<int>(s), static_cast<int>(t)}]), h <= 30.0 ? 1 : 0) << s << " " << t;
            }
        }
        runinput::InputFile f = runinput::parseInputFile("grid.INP", lines(netgen::inputFileText(n, o)));
        EXPECT_EQ(f.fixed.size(), 4u);
        EXPECT_EQ(f.stations.size(), n.stations.size());
        EXPECT_EQ(f.points.size(), n.targets.size());
        EXPECT_EQ(f.observations.size(), n.sightings.size());
    }
}

// The parameter file keeps the bytes the generator always wrote, and the
// adjustment reads its three values.
TEST(sorel_Netgen, ParameterFileAsAlwaysWritten)
{
    const std::string text = netgen::parFileText();
    EXPECT_EQ(text, "Itermax       10\r\n"
                    "Valstop       0.00001\r\n"
                    "Dimension     3\r\n");
    const runinput::ParFile p = runinput::parseParFile("strip.PAR", lines(text));
    EXPECT_TRUE(p.hasItermax);
    EXPECT_EQ(p.itermax, 10);
    EXPECT_TRUE(p.hasValstop);
    EXPECT_DOUBLE_EQ(p.valstop, 0.00001);
    EXPECT_EQ(p.dimension, 3);
    EXPECT_FALSE(p.model);
    EXPECT_TRUE(p.notInDatum.empty());
}
