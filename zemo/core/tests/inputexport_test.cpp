// The adjustment input export: line formats worked out by hand, and the
// export of the sample network adjusted by the run driver.
#include "zemo/dialoglogic.h"
#include "zemo/simfile.h"
#include "zemo/simfiles.h"
#include "zemo/testing/samplenet.h"

#include "Feedback.h"
#include "runinput.h"
#include "sorel.h"

#include "kalmor/deviations.h"
#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>

using namespace zemo;

namespace {

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t e = text.find("\r\n", pos);
        EXPECT_NE(e, std::string::npos) << "every line ends with CR LF";
        if (e == std::string::npos)
            break;
        out.push_back(text.substr(pos, e - pos));
        pos = e + 2;
    }
    return out;
}

// The lines between a heading and its END.
std::vector<std::string> block(const std::vector<std::string>& all, const std::string& heading)
{
    std::vector<std::string> out;
    bool in = false;
    for (const auto& l : all) {
        if (in && l == "END")
            return out;
        if (in)
            out.push_back(l);
        if (l == heading)
            in = true;
    }
    return in ? out : std::vector<std::string>{"<missing>"};
}

// Standard Deviations given new angle and length sigmas (none where NaN)
// with "Update Global Values?" ticked, so every observation takes them.
void updateSigmas(zemoMDIClient& doc, double angle, double length, double vertical = NAN)
{
    StandardDeviations dialog(doc);
    dialog.updateGlobal = true;
    auto set = [&](StandardDeviations::Field f, double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", v);
        if (!std::isnan(v))
            dialog.text[f] = text;
    };
    set(StandardDeviations::HAngle, angle);
    set(StandardDeviations::VAngle, std::isnan(vertical) ? angle : vertical);
    set(StandardDeviations::Distance, length);
    set(StandardDeviations::Height, length);
    set(StandardDeviations::SBarLength, length);
    ASSERT_TRUE(dialog.CanClose(doc));
}

struct Empty : zemoMDIClient {
    Empty() { CreateMemory(); }
};

} // namespace

TEST(InputExport, StationLineAndStationLabels)
{
    Empty doc;
    doc.NewTheo("T", "", 1, 2, 10, 20, 30, 0, 0, 100, 0);
    const auto st = block(lines(InputFileText(doc)), "Theodolite Stations");
    ASSERT_EQ(st.size(), 2u);
    // 100 gons are 1.5707963... radians, turned into the run's sense.
    EXPECT_EQ(st[0], "1 2     "
                     "      10.00000"
                     "      20.00000"
                     "      30.00000"
                     "   "
                     "  0.00000"
                     "  0.00000"
                     " -1.57080");
    EXPECT_EQ(st[1], "               1.00E+04      1.00E+04      1.00E+04    1.0E-01  1.0E-01  1.0E-01");
    EXPECT_EQ(StationLabel(1, 2), "1 2     ");
    EXPECT_EQ(StationLabel(12, 3), "12 3    ");
}

TEST(InputExport, ScaleBarEndsAndTheirDistance)
{
    Empty doc;
    doc.NewSBar("AB", "", 0, 0, 0, 2, doc.SDSBarLength, 100, 100);
    const auto all = lines(InputFileText(doc));
    const auto pts = block(all, "Object Points");
    ASSERT_EQ(pts.size(), 4u);
    // Length 2 along azimuth 100 (the first axis), horizontal: the ends at x = ±1.
    EXPECT_EQ(pts[0].substr(0, 23), "ABL             1.00000");
    EXPECT_EQ(pts[2].substr(0, 23), "ABR            -1.00000");
    for (const auto& p : {pts[0], pts[2]}) {
        std::istringstream in(p.substr(8));
        double x, y, z;
        in >> x >> y >> z;
        EXPECT_NEAR(y, 0, 1e-6);
        EXPECT_NEAR(z, 0, 1e-6);
    }
    EXPECT_EQ(pts[1], "                1.00E+03       1.00E+03       1.00E+03");
    EXPECT_EQ(block(all, "Distances"),
              std::vector<std::string>{"ABL       ABR             2.00000   0.00010"});
}

TEST(InputExport, BlocksOfAnEmptyNetworkAndTheHeightBlockOnlyWithHeights)
{
    Empty doc;
    doc.Project = "P";
    doc.Task = "T";
    doc.Date = "D";
    doc.dimension = 2;
    const auto all = lines(InputFileText(doc));
    const std::vector<std::string> expected = {
        "DOLN    8 H V N   -   ORIENTATION DATA CAPTURE (SIMULATION)", "",
        "  PROJECT = P", "     TASK = T", "     DATE = D", "Dimension    2", "LISTING   = STATS", "",
        "Theodolite Stations", "END", "Object Points", "END", "Distances", "END", "Observations", "END",
        "Control Information", "Fixed Coordinates", "END", "Relative error point pairs", "END"};
    EXPECT_EQ(all, expected);

    // A theodolite height difference alone opens the block.
    const int t = doc.NewTheo("T", "", 1, 0, 0, 0, 0, 0, 0, 0, 0);
    const int p = doc.NewPoint("P", "", 3, 4, 1.5, 0);
    doc.theoList[static_cast<size_t>(t)].flags |= kObjSelected;
    doc.NewHeight(nullptr, 0, p);
    doc.SimulateObservations();
    const auto withHeights = lines(InputFileText(doc));
    // The engine's sense: P's height minus the station's.
    EXPECT_EQ(block(withHeights, "Height Differences"),
              std::vector<std::string>{"1 0       P               1.50000   0.00100"});
}

TEST(InputExport, ObservationsOnlyWithAValue)
{
    Empty doc;
    const int t = doc.NewTheo("T", "", 1, 0, 0, 0, 0, 0, 0, 0, 0);
    const int p = doc.NewPoint("P", "", 0, 10, 0, 0);
    doc.theoList[static_cast<size_t>(t)].flags |= kObjSelected;
    doc.NewPtDirect(nullptr, 0, p);
    doc.bIdeals = false;   // no readings: the sighting has no value
    doc.SimulateObservations();
    EXPECT_EQ(block(lines(InputFileText(doc)), "Observations"), std::vector<std::string>{});
    doc.bIdeals = true;
    doc.SimulateObservations();
    const auto obs = block(lines(InputFileText(doc)), "Observations");
    ASSERT_EQ(obs.size(), 1u);
    EXPECT_EQ(obs[0].substr(0, 18), "1 0       P       ");
    EXPECT_EQ(obs[0].substr(40), " 0.0005 0.0005");
}

TEST(InputExport, FixedCoordinatesByStatusAndDimension)
{
    Empty doc;
    doc.NewTheo("T", "", 1, 0, 1, 2, 3, 4, 5, 6, 0);                      // all free
    doc.NewPoint("F", "", 7, 8, 9, kStatXFix | kStatYApx);
    doc.NewPoint("U", "", 1, 1, 1, 0);
    const auto fixed3 = block(lines(InputFileText(doc)), "Fixed Coordinates");
    EXPECT_EQ(fixed3, std::vector<std::string>{"F            7.00000     8.00000     9.00000 0.00000 0.10000 9.99999"});

    doc.dimension = 2;
    const auto fixed2 = block(lines(InputFileText(doc)), "Fixed Coordinates");
    const std::vector<std::string> expected2 = {
        "1 0          1.00000     2.00000     3.00000 9.99999 9.99999 0.00000",
        "1 0         -4.00000    -5.00000    -6.00000 0.00000 0.00000 9.99999",   // the run's sense
        "F            7.00000     8.00000     9.00000 0.00000 0.10000 0.00000",
        "U            1.00000     1.00000     1.00000 9.99999 9.99999 0.00000"};
    EXPECT_EQ(fixed2, expected2);
}

// A network in a national grid, negative beyond -1,000,000 m: a station
// label of all eight characters and the points' names come back whole from
// the run's reader, with their values.
TEST(InputExport, GridCoordinatesReadBackWithTheirNames)
{
    Empty doc;
    doc.NewTheo("T", "", 1234, 567, -1234567.98765, -2345678.12345, -120.5, 0, 0, 0, 0);
    doc.NewTheo("T", "", 1, 2, 2611002.3125, 1267301.1288, 431.20315, 0, 0, 0, 0);
    doc.NewPoint("FP 12", "", -1234500.5, -2345600.25, -119.75, kStatXFix);
    doc.NewPoint("N", "", 5950049.12345, 710012.5, 45.125, 0);
    const runinput::InputFile f = runinput::parseInputFile("grid.INP", lines(InputFileText(doc)));
    ASSERT_EQ(f.stations.size(), 2u);
    EXPECT_EQ(f.stations[0].name, "1234 567");
    EXPECT_EQ(f.stations[1].name, "1 2");
    ASSERT_EQ(f.points.size(), 2u);
    EXPECT_EQ(f.points[0].name, "FP 12");
    EXPECT_EQ(f.points[1].name, "N");
    const double want[4][3] = {{-1234567.98765, -2345678.12345, -120.5},
                               {2611002.3125, 1267301.1288, 431.20315},
                               {-1234500.5, -2345600.25, -119.75},
                               {5950049.12345, 710012.5, 45.125}};
    const runinput::PointEntry* read[4] = {&f.stations[0], &f.stations[1], &f.points[0], &f.points[1]};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(read[i]->x[k], want[i][k]) << read[i]->name << " " << k;
    ASSERT_EQ(f.fixed.size(), 1u);
    EXPECT_EQ(f.fixed[0].name, "FP 12");
    EXPECT_DOUBLE_EQ(f.fixed[0].x[1], -2345600.25);
}

namespace {

// Coordinates of "Final results": a station's from the " xyz   :" line of
// its block, a target's from its row; the first empty line after the target
// rows ends the section.
std::map<std::string, std::array<double, 3>> finalResults(const std::string& listing)
{
    std::map<std::string, std::array<double, 3>> out;
    const size_t at = listing.find("Final results");
    if (at == std::string::npos)
        return out;
    std::istringstream in(listing.substr(at));
    std::string line, station;
    std::getline(in, line);
    bool targets = false;
    while (std::getline(in, line)) {
        std::array<double, 3> x{};
        std::string rest;
        if (line.empty()) {
            if (targets)
                break;
        } else if (line.rfind(" xyz   :", 0) == 0) {
            std::istringstream v(line.substr(8));
            v >> x[0] >> x[1] >> x[2];
            out[station] = x;
        } else if (line.rfind("RxRyRz", 0) == 0) {
            continue;
        } else if (std::istringstream v(line.size() > 8 ? line.substr(8) : ""); v >> x[0] >> x[1] >> x[2] && !(v >> rest)) {
            std::string name = line.substr(0, 8);
            name.erase(name.find_last_not_of(' ') + 1);
            out[name] = x;
            targets = true;
        } else {
            station = line;
        }
    }
    return out;
}

void adjustAndCompare(zemoMDIClient& doc, const testsupport::ScratchDir& dir)
{
    doc.SimulateObservations();
    doc.ExportName = (dir.path() / "NET.INP").string();
    ASSERT_TRUE(WriteInputFile(doc));

    RecordingFeedback rec;
    ScopedFeedbackHandler scope(&rec);
    std::string path = doc.ExportName;
    ASSERT_EQ(sorel_start(path.data()), 0);
    EXPECT_EQ(sorel_go(1), 0);
    sorel_stop();
    const auto results = finalResults(testsupport::readBytes(dir.path() / "NET.out"));

    std::map<std::string, std::array<double, 3>> expected;
    for (int i = 0; i < doc.nMaxTheos; ++i)
        if (doc.liveTheo(i)) {
            const THEODOLITE& t = doc.theoList[static_cast<size_t>(i)];
            std::string label = StationLabel(t.pos, t.theo);
            label.erase(label.find_last_not_of(' ') + 1);
            expected[label] = {t.xReal, t.yReal, t.zReal};
        }
    for (int i = 0; i < doc.nMaxPoints; ++i)
        if (doc.livePoint(i)) {
            const OBJECTPOINT& p = doc.pointList[static_cast<size_t>(i)];
            expected[p.name] = {p.xReal, p.yReal, p.zReal};
        }
    for (int i = 0; i < doc.nMaxSBars; ++i)
        if (doc.liveSBar(i)) {
            const SCALEBAR& s = doc.sbarList[static_cast<size_t>(i)];
            const auto e = SBarEnds(s);
            expected[std::string(s.name) + "L"] = {e.L.x, e.L.y, e.L.z};
            expected[std::string(s.name) + "R"] = {e.R.x, e.R.y, e.R.z};
        }
    for (const auto& [name, x] : expected) {
        ASSERT_TRUE(results.count(name)) << name;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(results.at(name)[static_cast<size_t>(k)], x[static_cast<size_t>(k)], 1e-5) << name << " " << k;
    }
}

} // namespace

TEST(InputExport, SampleNetworkAdjustsBackToItsCoordinates)
{
    testsupport::ScratchDir dir("zemo-inp");
    testsupport::WorkingDir cwd(dir.path());
    zemoMDIClient doc;
    const auto n = zemo::testing::buildSampleNetwork(doc);
    adjustAndCompare(doc, dir);

    // A second bar standing at vertical angle 50 and a theodolite at pos 12.
    const int bar = doc.NewSBar("SBar2", "S2", 6, 9, 2, 1.5, doc.SDSBarLength, 30, 50);
    const int far = doc.NewTheo("Theo12_0", "T120", 12, 0, 5, -4, 2, 0, 0, 0, 0);
    for (int t : {n.theo0, n.theo1, far})
        doc.theoList[static_cast<size_t>(t)].flags |= kObjSelected;
    doc.NewSBDirect(nullptr, 0, bar);
    doc.theoList[static_cast<size_t>(n.theo0)].flags &= static_cast<std::uint8_t>(~kObjSelected);
    doc.theoList[static_cast<size_t>(n.theo1)].flags &= static_cast<std::uint8_t>(~kObjSelected);
    for (int p : {n.point1, n.point2, n.point3, n.point4})
        doc.NewPtDirect(nullptr, 0, p);
    doc.NewSBDirect(nullptr, 0, n.sbar1);
    doc.theoList[static_cast<size_t>(far)].flags &= static_cast<std::uint8_t>(~kObjSelected);
    const auto text = lines(InputFileText(doc));
    const auto st = block(text, "Theodolite Stations");
    ASSERT_EQ(st.size(), 6u);
    EXPECT_EQ(st[4].substr(0, 22), "12 0    " "       5.00000");
    adjustAndCompare(doc, dir);
}

// The sample network with a height difference, a sighting between the
// theodolites and held coordinates, as the export wrote it before it laid
// its lines out through the input-file layouts: other programs parse it.
TEST(InputExport, SampleNetworkFileAsItAlwaysWasWritten)
{
    zemoMDIClient doc;
    zemo::testing::buildSampleExport(doc);
    for (int dimension : {3, 2}) {
        doc.dimension = dimension;
        const std::string file = "sample-dimension" + std::to_string(dimension) + ".INP";
        EXPECT_EQ(InputFileText(doc), testsupport::readBytes(std::string(KALMOR_TEST_DATA) + "/" + file)) << file;
    }
}

namespace {

// The sigma a posteriori of a listing; NaN when it has none.
double sigmaAposteriori(const std::string& listing)
{
    const std::string key = "sig a posteriori  =";
    const size_t at = listing.find(key);
    return at == std::string::npos ? std::nan("") : std::strtod(listing.c_str() + at + key.size(), nullptr);
}

// The residual of every row of the listing's residual lists, by its two
// names: a row is the two names, the observation, its residual and the
// residual's deviation.
std::multimap<std::pair<std::string, std::string>, double> residuals(const std::string& listing,
                                                                     const std::vector<std::string>& names)
{
    std::multimap<std::pair<std::string, std::string>, double> out;
    std::istringstream in(listing);
    bool inList = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find("residuals") != std::string::npos && line.find("histogram") == std::string::npos) {
            inList = true;
            continue;
        }
        if (line.empty()) {
            inList = false;
            continue;
        }
        if (!inList)
            continue;
        for (const std::string& a : names)
            for (const std::string& b : names)
                if (line.rfind(a + " " + b + " ", 0) == 0) {
                    std::istringstream v(line.substr(a.size() + b.size() + 2));
                    double value = 0, residual = 0;
                    if (v >> value >> residual)
                        out.emplace(std::make_pair(a, b), residual);
                }
    }
    return out;
}

} // namespace

// Height differences from stations and between points, going up and going
// down, exported from exact simulated values and adjusted by the engine:
// every residual is at the rounding of the file's five decimals, sigma a
// posteriori is far below 1 and every coordinate is the design's.
TEST(InputExport, HeightDifferencesOfBothSignsAdjustAsDesigned)
{
    testsupport::ScratchDir dir("zemo-inp-heights");
    testsupport::WorkingDir cwd(dir.path());
    zemoMDIClient doc;
    doc.CreateMemory();
    const int a = doc.NewTheo("TheoA", "TA", 1, 0, 0, 0, 1.5, 0, 0, 0, 0);
    const int b = doc.NewTheo("TheoB", "TB", 1, 1, 20, 0, 1.2, 0, 0, 0, 0);
    const int p1 = doc.NewPoint("P1", "", 2, 8, 0.5, kStatFixedXYZ);
    const int p2 = doc.NewPoint("P2", "", 18, 9, 2.5, kStatFixedXYZ);
    const int p3 = doc.NewPoint("P3", "", 10, 15, 1, kStatFixedXYZ);
    const int p4 = doc.NewPoint("P4", "", 6, 5, 3.0, 0);     // above both stations
    const int p5 = doc.NewPoint("P5", "", 14, 4, 0.2, 0);    // below both
    const int p6 = doc.NewPoint("P6", "", 11, 11, 4.1, 0);   // above
    auto& ta = doc.theoList[static_cast<size_t>(a)];
    auto& tb = doc.theoList[static_cast<size_t>(b)];
    const auto from = [&](std::initializer_list<THEODOLITE*> sources, const std::function<void()>& make) {
        for (THEODOLITE* t : sources)
            t->flags |= kObjSelected;
        make();
        for (THEODOLITE* t : sources)
            t->flags &= static_cast<std::uint8_t>(~kObjSelected);
    };
    from({&ta, &tb}, [&] {
        for (int p : {p1, p2, p3, p4, p5, p6})
            doc.NewPtDirect(nullptr, 0, p);
    });
    from({&ta}, [&] {
        doc.NewDistance(nullptr, 0, p4);
        doc.NewHeight(nullptr, 0, p4);   // up
        doc.NewHeight(nullptr, 0, p5);   // down
    });
    from({&tb}, [&] {
        doc.NewHeight(nullptr, 0, p6);   // up
        doc.NewHeight(nullptr, 0, p1);   // down
    });
    const auto between = [&](int source, int target) {
        auto& s = doc.pointList[static_cast<size_t>(source)];
        s.flags |= kObjSelected;
        doc.NewHeight(nullptr, 0, target);
        s.flags &= static_cast<std::uint8_t>(~kObjSelected);
    };
    between(p4, p5);   // down
    between(p5, p6);   // up
    between(p2, p3);   // down
    ASSERT_EQ(doc.nNumHeights, 3);

    adjustAndCompare(doc, dir);
    const std::string listing = testsupport::readBytes(dir.path() / "NET.out");
    // Rounded to five decimals, each observation is off by at most half a
    // unit of its last decimal: 5e-6 m against a sigma of 1 mm, 5e-6 gon
    // against 5e-4 gon, so sigma a posteriori stays below 0.01 + its spread.
    const double s = sigmaAposteriori(listing);
    EXPECT_LT(s, 0.05) << "sigma a posteriori";
    std::vector<std::string> names = {"1 0", "1 1"};
    for (int i = 0; i < doc.nMaxPoints; ++i)
        if (doc.livePoint(i))
            names.push_back(doc.pointList[static_cast<size_t>(i)].name);
    const auto rows = residuals(listing, names);
    // Every sighting: 12 directions twice (horizontal, vertical), a
    // distance, four height differences from the stations, three between
    // points.
    EXPECT_EQ(rows.size(), 12u * 2 + 1 + 4 + 3);
    for (const auto& [pair, r] : rows)
        EXPECT_LT(std::abs(r), 2e-5) << pair.first << " " << pair.second;
}

namespace {

// The rotations of each station of "Final results", radians, by name: the
// values of the "RxRyRz :" line under the station's name.
std::map<std::string, std::array<double, 3>> listedRotations(const std::string& listing)
{
    std::map<std::string, std::array<double, 3>> out;
    const size_t at = listing.find("Final results");
    if (at == std::string::npos)
        return out;
    std::istringstream in(listing.substr(at));
    std::string line, previous;
    while (std::getline(in, line)) {
        if (line.rfind("RxRyRz :", 0) == 0) {
            std::array<double, 3> r{};
            std::istringstream v(line.substr(8));
            v >> r[0] >> r[1] >> r[2];
            out[previous] = r;
        }
        previous = line;
    }
    return out;
}

// The difference of two angles in radians, brought into (-pi, pi].
double angleDifference(double a, double b)
{
    const double d = std::remainder(a - b, 2 * M_PI);
    return d == -M_PI ? M_PI : d;
}

} // namespace

// Stations whose orientation the design holds, turned each way, one of them
// tilted as well, and one whose orientation is free: exported from exact
// simulated values and adjusted, the run holds each held station where the
// design has it, converges to the design's coordinates with residuals at the
// rounding of the file's decimals, and finds the free station's orientation.
// The simulation reads a direction the station's z-rotation more than its
// clockwise bearing; the run reads it its own z-rotation less: the run's
// orientation is the design's turned, and so the listing gives it.
TEST(InputExport, HeldAndFreeOrientationsAdjustAsDesigned)
{
    testsupport::ScratchDir dir("zemo-inp-orientation");
    testsupport::WorkingDir cwd(dir.path());
    zemoMDIClient doc;
    doc.CreateMemory();
    const struct {
        int pos, theo;
        double x, y, z, rx, ry, rz;
        int stat;
    } stations[] = {
        {1, 0, 0, 0, 1.5, 0, 0, 230.6, kStatRzFix},
        {1, 1, 12, 1, 1.4, 0.8, -1.1, -57.25, kStatRxFix | kStatRyFix | kStatRzFix},
        {2, 0, 5, -6, 1.6, 0, 0, 0.3, 0},
    };
    std::vector<int> theos;
    for (const auto& s : stations)
        theos.push_back(doc.NewTheo("T", "", s.pos, s.theo, s.x, s.y, s.z, s.rx, s.ry, s.rz, s.stat));
    const int control = 4;
    const double points[][3] = {{0, 10, 1.5}, {14, 9, 2.5}, {-6, 4, 0.8}, {9, -9, 1.1},
                                {6, 5, 3.0},  {3, -2, 0.4}, {10, 13, 2.2}};
    std::vector<int> pts;
    for (int i = 0; i < 7; ++i)
        pts.push_back(doc.NewPoint(("P" + std::to_string(i + 1)).c_str(), "", points[i][0], points[i][1], points[i][2],
                                   i < control ? kStatFixedXYZ : 0));
    for (int t : theos)
        doc.theoList[static_cast<size_t>(t)].flags |= kObjSelected;
    for (int p : pts)
        doc.NewPtDirect(nullptr, 0, p);
    for (int t : theos)
        doc.theoList[static_cast<size_t>(t)].flags &= static_cast<std::uint8_t>(~kObjSelected);
    doc.SimulateObservations();

    // By hand: P1 stands 10 m along y from "1 0", level with it: its
    // clockwise bearing from x is 300 gon, read 230.6 gon more, 530.6 = 130.6.
    const auto all = lines(InputFileText(doc));
    const auto obs = block(all, "Observations");
    ASSERT_FALSE(obs.empty());
    EXPECT_EQ(obs[0].substr(0, 40), "1 0       P1        130.60000  100.00000");
    // The run's orientation, in radians on the station line (230.6 gon are
    // 3.6222564 rad with the simulator's pi), in gons on the fixed line.
    const auto st = block(all, "Theodolite Stations");
    ASSERT_EQ(st.size(), 6u);
    EXPECT_EQ(st[0].substr(53), "  0.00000  0.00000 -3.62226");
    EXPECT_EQ(st[2].substr(53), " -0.01257  0.01728  0.89928");
    EXPECT_EQ(st[4].substr(53), "  0.00000  0.00000 -0.00471");
    const auto fixed = block(all, "Fixed Coordinates");
    ASSERT_EQ(fixed.size(), 4u + control);
    EXPECT_EQ(fixed[0], "1 0          0.00000     0.00000     1.50000 9.99999 9.99999 9.99999");
    EXPECT_EQ(fixed[1], "1 0          0.00000     0.00000  -230.60000 9.99999 9.99999 0.00000");
    EXPECT_EQ(fixed[2], "1 1         12.00000     1.00000     1.40000 9.99999 9.99999 9.99999");
    EXPECT_EQ(fixed[3], "1 1         -0.80000     1.10000    57.25000 0.00000 0.00000 0.00000");

    adjustAndCompare(doc, dir);
    const std::string listing = testsupport::readBytes(dir.path() / "NET.out");
    EXPECT_EQ(listing.find("No convergence"), std::string::npos);
    // Observations: 3 stations sighting 7 points, a direction and a zenith
    // angle each, 42. Unknowns: the coordinates of 3 stations and 3 free
    // points, 18, and one rotation, the z-rotation of "2 0": "1 0" and
    // "2 0" read zenith angles untilted, so the run holds them levelled, and
    // "1 1" is held about every axis.
    EXPECT_NE(listing.find("degree of freedom =     23\n"), std::string::npos);
    EXPECT_LT(sigmaAposteriori(listing), 0.05) << "sigma a posteriori";
    std::vector<std::string> names = {"1 0", "1 1", "2 0"};
    for (int i = 0; i < 7; ++i)
        names.push_back("P" + std::to_string(i + 1));
    const auto rows = residuals(listing, names);
    EXPECT_EQ(rows.size(), 42u);
    for (const auto& [pair, r] : rows)
        EXPECT_LT(std::abs(r), 2e-5) << pair.first << " " << pair.second;

    // Every station at the design's orientation, turned into the run's
    // sense: held ones exactly as the fixed line gives them, the free one
    // to the rounding of the readings (1e-5 gon, 1.6e-7 rad).
    const auto rot = listedRotations(listing);
    const std::string label[] = {"1 0", "1 1", "2 0"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(rot.count(label[i])) << label[i];
        const double design[3] = {stations[i].rx, stations[i].ry, stations[i].rz};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(angleDifference(rot.at(label[i])[static_cast<size_t>(k)], -design[k] * M_PI / 200), 0, 1e-6)
                << label[i] << " rotation " << k;
    }
}

// A target file's THEO line gives a station's rotations in the simulator's
// own sense, as its screens do: a z-rotation of 230.6 gon held there is the
// design's, read by the simulation and held by the run of the export.
TEST(InputExport, TargetFileOrientationIsTheSimulatorsOwn)
{
    testsupport::ScratchDir dir("zemo-inp-trg-orientation");
    testsupport::WorkingDir cwd(dir.path());
    zemoMDIClient doc;
    doc.CreateMemory();
    const auto report = ImportTargets(
        doc, "THEO   A        1 0      0.00000 UNK     0.00000 UNK     1.50000 UNK 0.0 UNK 0.0 UNK 230.6 FIX\n"
             "THEO   B        1 1     12.00000 UNK     1.00000 UNK     1.40000 UNK 0.0 UNK 0.0 UNK -0.3 UNK\n"
             "POINT  P1                0.00000 FIX    10.00000 FIX     1.50000 FIX\n"
             "POINT  P2               14.00000 FIX     9.00000 FIX     2.50000 FIX\n"
             "POINT  P3               -6.00000 FIX     4.00000 FIX     0.80000 FIX\n"
             "POINT  P4                9.00000 FIX    -9.00000 FIX     1.10000 FIX\n"
             "POINT  P5                6.00000 UNK     5.00000 UNK     3.00000 UNK\n"
             "POINT  P6                3.00000 UNK    -2.00000 UNK     0.40000 UNK\n"
             "PDIR   A           P1\nPDIR   A           P2\nPDIR   A           P3\n"
             "PDIR   A           P4\nPDIR   A           P5\nPDIR   A           P6\n"
             "PDIR   B           P1\nPDIR   B           P2\nPDIR   B           P3\n"
             "PDIR   B           P4\nPDIR   B           P5\nPDIR   B           P6\n");
    ASSERT_EQ(report.objectsCreated, 8);
    ASSERT_EQ(report.linesSkipped, 0);
    doc.SimulateObservations();
    const auto all = lines(InputFileText(doc));
    // P1 lies on a clockwise bearing of 300 gon from A, read 230.6 more.
    const auto obs = block(all, "Observations");
    ASSERT_EQ(obs.size(), 12u);
    EXPECT_EQ(obs[0].substr(0, 40), "1 0       P1        130.60000  100.00000");
    const auto fixed = block(all, "Fixed Coordinates");
    ASSERT_EQ(fixed.size(), 6u);
    EXPECT_EQ(fixed[1], "1 0          0.00000     0.00000  -230.60000 9.99999 9.99999 0.00000");

    adjustAndCompare(doc, dir);
    const std::string listing = testsupport::readBytes(dir.path() / "NET.out");
    // 2 stations sighting 6 points, 24 readings; 12 coordinates of the two
    // stations and the two free points and the z-rotation of "1 1".
    EXPECT_NE(listing.find("degree of freedom =     11\n"), std::string::npos);
    const auto rot = listedRotations(listing);
    ASSERT_TRUE(rot.count("1 0") && rot.count("1 1"));
    EXPECT_NEAR(angleDifference(rot.at("1 0")[2], -230.6 * M_PI / 200), 0, 1e-9);   // as listed, 9 decimals
    EXPECT_NEAR(angleDifference(rot.at("1 1")[2], 0.3 * M_PI / 200), 0, 1e-6);
}

// Angle sigmas wider than their seven characters: a blank keeps each apart
// from what stands before it, and lines whose values fit stay as they were.
// The tails are laid out by hand from the widths: zenith in 11 characters,
// each sigma in 7 with four decimals.
TEST(InputExport, WideAngleSigmasStayApartFromTheirNeighbours)
{
    const struct {
        double h, v;
        const char* tail;   // after the two names, direction and zenith
    } cases[] = {
        {0.0005, 0.0005, " 0.0005 0.0005"},     {0.0005, 9.9999, " 0.0005 9.9999"}, {0.0005, 10, " 0.0005 10.0000"},
        {0.0005, 1500.25, " 0.0005 1500.2500"}, {10, 0.0005, " 10.0000 0.0005"},    {1500.25, 10, " 1500.2500 10.0000"},
        {9.9999, 9.9999, " 9.9999 9.9999"},
    };
    for (const auto& c : cases) {
        Empty doc;
        const int t = doc.NewTheo("T", "", 1, 0, 0, 0, 0, 0, 0, 0, 0);
        const int p = doc.NewPoint("P", "", 0, 10, 0, 0);
        doc.theoList[static_cast<size_t>(t)].flags |= kObjSelected;
        doc.hSDAngle = c.h;   // a new sighting's own
        doc.vSDAngle = c.v;
        doc.NewPtDirect(nullptr, 0, p);
        doc.SimulateObservations();
        const auto obs = block(lines(InputFileText(doc)), "Observations");
        ASSERT_EQ(obs.size(), 1u);
        // A level sight: the zenith angle is 100 gon.
        EXPECT_EQ(obs[0].substr(29, 11), "  100.00000") << c.h << " " << c.v;
        EXPECT_EQ(obs[0].substr(40), c.tail) << c.h << " " << c.v;
    }
}

// Exported with angle sigmas on both sides of their seven characters, the
// sample network is read and run by the main program's run, which adjusts
// it back to the design: exact simulated values, and both angle sigmas
// alike, so the weights stay within a few orders of each other (the run's
// own precision drifts where one angle sigma is 0.0005 gon and the other
// thousands of times wider; the project below runs with such a pair).
TEST(InputExport, WideAngleSigmasAreReadAndRunByTheMainProgram)
{
    testsupport::ScratchDir dir("zemo-inp-wide");
    testsupport::WorkingDir cwd(dir.path());
    for (const auto& [h, v] : {std::pair{9.9999, 9.9999}, {10.0, 10.0}, {1500.25, 1500.25}}) {
        SCOPED_TRACE(std::to_string(h) + " " + std::to_string(v));
        zemoMDIClient doc;
        zemo::testing::buildSampleNetwork(doc);
        updateSigmas(doc, h, NAN, v);
        adjustAndCompare(doc, dir);
    }
}

// The project of the issue as the simulator saved it (stations around a
// 77 m site and one 2.6 million metres out), its vertical angle sigma 10
// gon: the run reads every line of the export and completes. The far
// sights' directions are rounded to 1e-5 gon, decimetres at 2.6e6 m, so
// the adjusted coordinates are not the design's to the fifth decimal; the
// run's own figures are checked for being there and finite.
TEST(InputExport, FarStationProjectWithAWideSigmaRuns)
{
    testsupport::ScratchDir dir("zemo-inp-far");
    testsupport::WorkingDir cwd(dir.path());
    for (const double v : {9.9999, 10.0, 1500.25}) {
        SCOPED_TRACE(v);
        zemoMDIClient doc;
        doc.CreateMemory();
        doc.OpenName = std::string(KALMOR_TEST_DATA) + "/far-station.SIM";
        ASSERT_TRUE(ReadSimFile(doc));
        doc.vSDAngle = v;
        doc.SimulateObservations();
        doc.ExportName = (dir.path() / "FAR.INP").string();
        ASSERT_TRUE(WriteInputFile(doc));

        RecordingFeedback rec;
        ScopedFeedbackHandler scope(&rec);
        std::string path = doc.ExportName;
        ASSERT_EQ(sorel_start(path.data()), 0);
        EXPECT_EQ(sorel_go(1), 0);
        sorel_stop();
        const std::string listing = testsupport::readBytes(dir.path() / "FAR.out");
        const double s = sigmaAposteriori(listing);
        EXPECT_TRUE(std::isfinite(s)) << "sigma a posteriori";
        const auto results = finalResults(listing);
        for (const char* name : {"77 4", "3 0", "K1", "K13", "SBYL"}) {
            ASSERT_TRUE(results.count(name)) << name;
            for (double x : results.at(name))
                EXPECT_TRUE(std::isfinite(x)) << name;
        }
    }
}

namespace {

// Each point's a-priori deviations from the main program's error
// propagation of the run input `inp`, as its listing gives them.
std::map<std::string, std::array<double, 3>> aprioriDeviations(std::string inp, const std::filesystem::path& listing)
{
    RecordingFeedback rec;
    ScopedFeedbackHandler scope(&rec);
    EXPECT_EQ(sorel_start(inp.data()), 0);
    EXPECT_EQ(sorel_go(-2), 0);
    sorel_stop();
    return testsupport::pointDeviations(testsupport::readBytes(listing));
}

} // namespace

// Sigmas typed finer than the export's decimals (an angle's four of a gon, a
// distance's and a height difference's five of a metre) reach the run as
// typed: the sample network exported with them is run by the main program's
// error propagation, and each point's a-priori deviations are those of the
// same network with every sigma k times wider, one its decimals hold, divided
// by k (a deviation is proportional to the sigmas when all of them scale
// alike; the theodolite's weighted coordinate scales with them). Each
// deviation is printed to 1e-6 m, the wider run's divided by k.
TEST(InputExport, FineSigmasReachTheRunAsTyped)
{
    testsupport::ScratchDir dir("zemo-inp-fine");
    testsupport::WorkingDir cwd(dir.path());
    const struct {
        double angle, length;
        double k;
        const char *angleText, *lengthText;
    } cases[] = {
        {0.00015, 0.000015, 2, "0.00015", "0.000015"},    // written 0.0001 and 0.00002 before
        {0.00004, 0.000004, 10, "0.00004", "0.000004"},   // written 0.0000 and 0.00000: conditions
        {0.00015, 0.0000075, 20, "0.00015", "0.0000075"},
    };
    auto deviations = [&](double angle, double length, double k, std::vector<std::string>* text) {
        zemoMDIClient doc;
        zemo::testing::buildSampleExport(doc);
        updateSigmas(doc, angle * k, length * k);
        doc.SDTheoLocApx *= k;
        doc.SDTheoRotApx *= k;
        doc.SDPointLocApx *= k;
        doc.ExportName = (dir.path() / "FINE.INP").string();
        EXPECT_TRUE(WriteInputFile(doc));
        if (text)
            *text = lines(testsupport::readBytes(doc.ExportName));
        return aprioriDeviations(doc.ExportName, dir.path() / "FINE.out");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angleText + std::string(" ") + c.lengthText);
        std::vector<std::string> text;
        const auto fine = deviations(c.angle, c.length, 1, &text);
        const auto wide = deviations(c.angle, c.length, c.k, nullptr);
        // Every sigma of the file as typed.
        for (const std::string& l : block(text, "Observations")) {
            std::istringstream in(l);
            const std::vector<std::string> w{std::istream_iterator<std::string>(in), {}};
            ASSERT_GE(w.size(), 2u) << l;
            EXPECT_EQ(w[w.size() - 2], c.angleText) << l;
            EXPECT_EQ(w[w.size() - 1], c.angleText) << l;
        }
        for (const char* heading : {"Distances", "Height Differences"})
            for (const std::string& l : block(text, heading))
                EXPECT_EQ(l.substr(l.find_last_of(' ') + 1), c.lengthText) << l;
        ASSERT_EQ(fine.size(), 8u);   // two stations, four points, the bar's two ends
        ASSERT_EQ(wide.size(), fine.size());
        for (const auto& [name, d] : wide) {
            ASSERT_TRUE(fine.count(name)) << name;
            for (size_t a = 0; a < 3; ++a)
                EXPECT_NEAR(fine.at(name)[a], d[a] / c.k, 0.5e-6 + 0.5e-6 / c.k) << name << " axis " << a;
        }
        // Not a network of zeros: the free point is placed to a few hundredths of a millimetre.
        EXPECT_GT(fine.at("Point4")[0], 1e-6);
    }
}

// A theodolite's coordinate weighted with a sigma finer than the fixed
// line's five decimals (0.000004 m; five would write 0.00000, which holds
// it fixed) is written as typed, read as a weight, and run: its a-priori
// deviation is no more than the weight's sigma and not zero.
TEST(InputExport, FineWeightOfACoordinateStaysAWeight)
{
    testsupport::ScratchDir dir("zemo-inp-fine-mark");
    zemoMDIClient doc;
    zemo::testing::buildSampleExport(doc);   // Theo1_0: X fixed, Y weighted, Z free
    doc.SDTheoLocApx = 0.000004;
    const auto fixed = block(lines(InputFileText(doc)), "Fixed Coordinates");
    ASSERT_FALSE(fixed.empty());
    EXPECT_EQ(fixed[0], "1 0          0.00000     0.00000     1.50000 0.00000 0.000004 9.99999");
    doc.ExportName = (dir.path() / "MARK.INP").string();
    ASSERT_TRUE(WriteInputFile(doc));
    const runinput::InputFile f = runinput::readInputFile(doc.ExportName);
    ASSERT_FALSE(f.fixed.empty());
    EXPECT_EQ(runinput::markKind(f.fixed[0].mark[1]), runinput::MarkKind::Weighted);
    EXPECT_DOUBLE_EQ(f.fixed[0].mark[1], 0.000004);

    const auto deviations = aprioriDeviations(doc.ExportName, dir.path() / "MARK.out");
    ASSERT_EQ(deviations.count("1 0"), 1u);
    EXPECT_EQ(deviations.at("1 0")[0], 0);   // fixed
    EXPECT_GT(deviations.at("1 0")[1], 0);
    EXPECT_LE(deviations.at("1 0")[1], 0.000004 + 0.5e-6);
}
