// Ideal and averaged observations, initial sightings and scale-bar ends,
// against values the test computes on its own.
#include "zemo/document.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zemo;

namespace {

// The test's own direction: atan2 in long double scaled by 200 / 3.1415927.
long double gons(long double rad) { return rad * 200.0L / 3.1415927L; }

// Expected horizontal direction of the vector (a, b), in gons, measured clockwise from +x. For (0,
// -10), atan2 gives -π/2, gons turns that into about -99.9999985, and the negative branch returns
// 99.9999985.
double expectH(double a, double b)
{
    // The (0, 0) guard sets the result to 0, so it never rests on atan2(0, 0).
    const long double h = (a == 0 && b == 0) ? 0.0L : gons(std::atan2(static_cast<long double>(b), static_cast<long double>(a)));
    // A positive atan2 angle is counter-clockwise, so it is taken from 400. For (-10, 0), gons
    // gives 199.999997 and the result is 200.0000030, because gons divides by 3.1415927 while
    // atan2 returns π.
    return static_cast<double>(h > 0 ? 400 - h : -h);
}

// Expected vertical angle: 0 straight up, 100 level, 200 straight down. Both branches come to 100
// - e, so (10, 0, -10), with e ≈ -49.9999993, gives 149.9999993.
double expectV(double a, double b, double c)
{
    const long double flat = std::sqrt(static_cast<long double>(a) * a + static_cast<long double>(b) * b);
    // A zero vector gives e = 0 and so a level 100.
    const long double e = (c == 0 && flat == 0) ? 0.0L : gons(std::atan2(static_cast<long double>(c), flat));
    return static_cast<double>(e > 0 ? 100 - e : -e + 100);
}

// A frame turned about x, y and z (angles in radians): the vector's
// coordinates in the turned frame.
using Vec = std::array<long double, 3>;
// Each of the three returns the components in a frame turned by a about its axis.
// AStationTurnedAboutAllThreeAxes applies x first, then y, then z.
Vec turnX(const Vec& d, long double a) { return {d[0], std::cos(a) * d[1] + std::sin(a) * d[2], -std::sin(a) * d[1] + std::cos(a) * d[2]}; }
Vec turnY(const Vec& d, long double a) { return {std::cos(a) * d[0] - std::sin(a) * d[2], d[1], std::sin(a) * d[0] + std::cos(a) * d[2]}; }
Vec turnZ(const Vec& d, long double a) { return {std::cos(a) * d[0] + std::sin(a) * d[1], -std::sin(a) * d[0] + std::cos(a) * d[1], d[2]}; }
// This is the inverse of gons with the same constant, so an angle converted here and back through
// gons comes out unchanged.
long double rad(double g) { return g * 3.1415927L / 200; }

// Each test gets a fresh document. SetUp stops the test if CreateMemory fails, and status messages
// are collected rather than shown.
class Simulation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.CreateMemory());
        doc.statusMessage = [this](const std::string& s) { messages.push_back(s); };
    }
    THEODOLITE& T(int i) { return doc.theoList[static_cast<size_t>(i)]; }

    zemoMDIClient doc;
    std::vector<std::string> messages;
};

TEST_F(Simulation, DirectionsFromAStationAtTheOrigin)
{
    const int st = doc.NewTheo("S", "", 1, 0, 0, 0, 0, 0, 0, 0, 0);
    struct Case {
        double x, y, z, h, v;   // h, v as the true angle scaled by 200 / 3.1415927 gives them
    };
    // The literals carry the offsets of the 3.1415927 scale from the round quarters, for example
    // 99.9999985 in place of 100.
    const Case cases[] = {
        {10, 0, 0, 0, 100},
        {0, -10, 0, 99.9999985, 100},
        {-10, 0, 0, 200.0000030, 100},
        {0, 10, 0, 300.0000015, 100},
        {0, 0, 10, 0, 0.0000015},
        {10, 0, -10, 0, 149.9999993},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
        // P is deleted at the end of each pass, so every case reuses the name P and the station
        // has a single target.
        const int p = doc.NewPoint("P", "", c.x, c.y, c.z, 0);
        double h = -1, v = -1;
        doc.CalcPointAngle(st, p, h, v);
        EXPECT_NEAR(h, expectH(c.x, c.y), 1e-9);
        EXPECT_NEAR(v, expectV(c.x, c.y, c.z), 1e-9);
        // The looser 1e-7 bound against the literals allows for their seven decimal places.
        EXPECT_NEAR(h, c.h, 1e-7);
        EXPECT_NEAR(v, c.v, 1e-7);
        doc.DelPoint(p);
    }
}

// The station is turned 100 about z. rad(100) is 1.57079635, a little over π/2, so the target (10,
// 0, 0) turns to about (-1.7e-7, -10). Its atan2 is -1.57079635, and gons brings that back to
// exactly -100, so h is 100 rather than 99.9999985.
TEST_F(Simulation, RotationsCancelTheirOwnConversion)
{
    const int st = doc.NewTheo("S", "", 1, 0, 0, 0, 0, 0, 0, 100, 0);
    const int p = doc.NewPoint("P", "", 10, 0, 0, 0);
    double h = 0, v = 0;
    doc.CalcPointAngle(st, p, h, v);
    EXPECT_NEAR(h, 100.0, 1e-7);
    EXPECT_NEAR(v, 100.0, 1e-7);
}

// The station sits at (3, -2, 1.5) with its rotations in gons. Each target is checked against the
// vector from the station, turned about x, then y, then z.
TEST_F(Simulation, AStationTurnedAboutAllThreeAxes)
{
    const double rx = 12.5, ry = -7.25, rz = 233.0;
    const int st = doc.NewTheo("S", "", 1, 0, 3, -2, 1.5, rx, ry, rz, 0);
    const double targets[][3] = {{10, 4, 2}, {-6, 9, -1}, {3, -8, 7}, {-4, -4, -4}};
    for (const auto& tg : targets) {
        const int p = doc.NewPoint("P", "", tg[0], tg[1], tg[2], 0);
        Vec d = {tg[0] - 3.0L, tg[1] + 2.0L, tg[2] - 1.5L};
        d = turnZ(turnY(turnX(d, rad(rx)), rad(ry)), rad(rz));
        double h = 0, v = 0;
        doc.CalcPointAngle(st, p, h, v);
        EXPECT_NEAR(h, expectH(static_cast<double>(d[0]), static_cast<double>(d[1])), 1e-9);
        EXPECT_NEAR(v, expectV(static_cast<double>(d[0]), static_cast<double>(d[1]), static_cast<double>(d[2])), 1e-9);
        doc.DelPoint(p);
    }
}

// a and b share the point (4, 4, 10), while c lies 3 further along x and 4 further along y.
TEST_F(Simulation, CollimationsAndDistancesAndHeights)
{
    const int a = doc.NewTheo("A", "", 1, 0, 4, 4, 10, 0, 0, 0, 0);
    const int b = doc.NewTheo("B", "", 1, 1, 4, 4, 10, 0, 0, 0, 0);
    const int c = doc.NewTheo("C", "", 1, 2, 7, 8, 10, 0, 0, 0, 0);
    const int p = doc.NewPoint("P", "", 1, 0, 12, 0);
    const int q = doc.NewPoint("Q", "", 4, 4, 0, 0);
    double h = -1, v = -1;
    // Coincident stations give exactly 0 and 100, the zero-vector cases of expectH and expectV.
    doc.CalcTheoAngle(a, b, h, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(v, 100);
    doc.CalcTheoAngle(a, c, h, v);
    EXPECT_NEAR(h, expectH(3, 4), 1e-9);

    for (int i : {a, c})
        T(i).flags |= kObjSelected;
    // With a and c selected, these calls add a height difference and a distance from each of them
    // to P.
    doc.NewHeight(nullptr, 0, p);
    doc.NewDistance(nullptr, 0, p);
    doc.pointList[static_cast<size_t>(q)].flags |= kObjSelected;
    // Once Q is selected, the second pair of calls adds the connections from Q to P in heightList
    // and distList.
    doc.NewHeight(nullptr, 0, p);   // Q–P between points as well
    doc.NewDistance(nullptr, 0, p);
    doc.CalcAllHeights();
    doc.CalcAllDistances();
    // Heights are source z minus target z: a at 10 and P at 12 give -2, and Q at 0 gives -12.
    EXPECT_EQ(T(a).hdList[0].height, -2);
    EXPECT_NE(T(a).hdList[0].flags & kConValue, 0);
    // a to P is (3, 4, -2), giving √29; c to P is (6, 8, -2), and Q to P is (3, 4, -12).
    EXPECT_NEAR(T(a).dsList[0].distance, std::sqrt(9.0 + 16 + 4), 1e-12);
    EXPECT_NEAR(T(c).dsList[0].distance, std::sqrt(36.0 + 64 + 4), 1e-12);
    EXPECT_EQ(doc.heightList[0].source, q);
    EXPECT_EQ(doc.heightList[0].height, -12);
    EXPECT_NEAR(doc.distList[0].distance, std::sqrt(9.0 + 16 + 144), 1e-12);
    EXPECT_NE(doc.distList[0].flags & kConValue, 0);
}

TEST_F(Simulation, ReadingsAreAveragedIntoTheirObservation)
{
    const int st = doc.NewTheo("S", "", 1, 0, 0, 0, 0, 0, 0, 0, 0);
    const int p = doc.NewPoint("P", "", 1, 0, 0, 0);
    const int q = doc.NewPoint("Q", "", 2, 0, 0, 0);
    const int r = doc.NewPoint("R", "", 3, 0, 0, 0);
    auto sighting = [](int target, int flags, double h, double v) {
        CONNECT1 c;
        c.target = target;
        c.flags = flags;
        c.hAngle = h;
        c.vAngle = v;
        return c;
    };
    auto& list = T(st).ptList;
    list = {sighting(p, kConObservation, 0, 0), sighting(p, kConFaceI, 50, 99),
            sighting(p, 0, 250, 301),
            sighting(q, kConObservation, 0, 0), sighting(q, kConFaceI, 399.99, 100),
            sighting(q, kConFaceI, 0.01, 102),
            sighting(r, kConObservation | kConValue, 7, 7)};
    // bIdeals is off. The expected 50, 99 differ from the geometric 0, 100 to P, so the
    // observation is filled from its readings.
    doc.bIdeals = false;
    doc.SimulateObservations();
    EXPECT_NEAR(list[0].hAngle, 50, 1e-9);
    EXPECT_NEAR(list[0].vAngle, 99, 1e-9);
    EXPECT_NE(list[0].flags & kConValue, 0);
    // Both sides of zero average to zero, not to the opposite direction.
    EXPECT_GE(list[3].hAngle, 0);
    EXPECT_LT(list[3].hAngle, 400);
    // The result is measured around the circle, so a mean of exactly 0 and one just under 400 both
    // pass.
    EXPECT_NEAR(std::min(list[3].hAngle, 400 - list[3].hAngle), 0, 1e-9);
    EXPECT_NEAR(list[3].vAngle, 101, 1e-9);
    // No readings: zero and no value.
    EXPECT_EQ(list[6].hAngle, 0);
    EXPECT_EQ(list[6].vAngle, 0);
    EXPECT_EQ(list[6].flags & kConValue, 0);
    // Readings themselves are left alone.
    EXPECT_EQ(list[2].hAngle, 250);
}

// Target 5 names no station here; it only keys the observation and its readings in thList.
TEST_F(Simulation, MeansAroundTheFirstReadingStayInTheCircle)
{
    const int st = doc.NewTheo("S", "", 1, 0, 0, 0, 0, 0, 0, 0, 0);
    struct Case {
        std::vector<double> faceI;
        double mean;
    };
    // Readings across zero are averaged as offsets from the first one. For 0.02 and 399.96, the
    // second is -0.04, so the mean is -0.01, which is 399.99.
    const Case cases[] = {
        {{0.02, 399.96}, 399.99},
        {{399.98, 0.04}, 0.01},
        {{100, 102}, 101},
        {{350, 50}, 0},   // half a turn apart either way: the first decides
    };
    for (const Case& c : cases) {
        auto& list = T(st).thList;
        list.clear();
        CONNECT1 obs;
        obs.target = 5;
        obs.flags = kConObservation;
        list.push_back(obs);
        for (double h : c.faceI) {
            CONNECT1 r;
            r.target = 5;
            r.flags = kConFaceI;
            r.hAngle = h;
            r.vAngle = 100;
            list.push_back(r);
        }
        double h = -1, v = -1;
        ASSERT_TRUE(doc.CalcMeanTheoAngle(st, 5, h, v));
        EXPECT_GE(h, 0);
        EXPECT_LT(h, 400);
        const double diff = std::fabs(h - c.mean);
        // The difference is taken around the circle, so a result just under 400 passes for 0.
        EXPECT_NEAR(std::min(diff, 400 - diff), 0, 1e-9) << h;
    }
}

// A and B both lie at the origin, so the non-zero expected means can come only from the readings.
TEST_F(Simulation, DistanceAndHeightMeansOverTheirReadings)
{
    const int st = doc.NewTheo("S", "", 1, 0, 0, 0, 0, 0, 0, 0, 0);
    const int a = doc.NewPoint("A", "", 0, 0, 0, 0);
    const int b = doc.NewPoint("B", "", 0, 0, 0, 0);
    CONNECT3 d;
    d.target = a;
    d.flags = kConObservation;
    T(st).dsList.push_back(d);
    d.flags = 0;
    d.distance = 10;
    T(st).dsList.push_back(d);
    d.distance = 11;
    T(st).dsList.push_back(d);
    // Point distances: the observation (a, b), readings (a, b) and one (b, a).
    doc.distList.clear();
    for (auto [s, t, f, v] : {std::tuple{a, b, kConLive | kConObservation, 0.0},
                              std::tuple{a, b, kConLive, 4.0}, std::tuple{a, b, kConLive, 6.0},
                              std::tuple{b, a, kConLive, 100.0}}) {
        CONNECT4 r;
        r.source = s;
        r.target = t;
        r.flags = f;
        r.distance = v;
        doc.distList.push_back(r);
    }
    // The entries were pushed straight into distList, so the counts are set by hand to match.
    doc.nMaxDists = doc.nNumDists = 4;
    doc.CalcAllMeanDistances();
    EXPECT_DOUBLE_EQ(T(st).dsList[0].distance, 10.5);
    // Only the two (a, b) readings count, giving (4 + 6) / 2 = 5. The reversed (b, a) reading of
    // 100 is left out.
    EXPECT_DOUBLE_EQ(doc.distList[0].distance, 5.0);
    EXPECT_NE(doc.distList[0].flags & kConValue, 0);
}

TEST_F(Simulation, ScaleBarEndsKeepTheBarsLength)
{
    const XYZ c{5, 10, 1};
    // The bar has a half-length of 1 and is centred at (5, 10, 1). With a and v both 100, L lies
    // at +1 along x and R at -1, and the 3.1415927 scale holds these to within 1e-7 only.
    auto e = SBarEnds(c, 1.0, 100, 100);
    EXPECT_NEAR(e.L.x, 6, 1e-7);
    EXPECT_NEAR(e.R.x, 4, 1e-7);
    EXPECT_NEAR(e.L.y, 10, 1e-7);
    EXPECT_NEAR(e.L.z, 1, 1e-7);
    // v = 0 stands the bar upright. sin 0 and cos 0 give this exactly, hence the 1e-12 bound.
    e = SBarEnds(c, 1.0, 100, 0);
    EXPECT_NEAR(e.L.z, 2, 1e-12);
    EXPECT_NEAR(e.R.z, 0, 1e-12);
    EXPECT_NEAR(e.L.x, 5, 1e-12);
    // For every tested pair of angles, including v = 400, the ends stay 2 apart, twice the 1.0
    // passed.
    for (int v = 0; v <= 400; v += 25)
        for (int a = 0; a < 400; a += 50) {
            e = SBarEnds(c, 1.0, a, v);
            const double dx = e.L.x - e.R.x, dy = e.L.y - e.R.y, dz = e.L.z - e.R.z;
            EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 2.0, 1e-12) << a << " " << v;
        }
}

TEST_F(Simulation, ScaleBarSightingsAimAtBothEnds)
{
    const int st = doc.NewTheo("S", "", 1, 0, 0, 0, 0, 0, 0, 0, 0);
    // By the test's formula below, the ends lie one unit from the centre (5, 10, 1), along the
    // angles 100 and 50 passed last.
    const int s = doc.NewSBar("AB", "", 5, 10, 1, 2, 0.1, 100, 50);
    T(st).flags |= kObjSelected;
    doc.NewSBDirect(nullptr, 0, s);
    doc.CalcAllSBarAngles();
    const CONNECT2& r = T(st).sbList[0];
    // The ends by the test's own formula: centre ± 1·(sin v sin a, sin v cos a, cos v).
    const long double a = rad(100), v = rad(50);
    const long double ex = std::sin(v) * std::sin(a), ey = std::sin(v) * std::cos(a), ez = std::cos(v);
    EXPECT_NEAR(r.hLAngle, expectH(static_cast<double>(5 + ex), static_cast<double>(10 + ey)), 1e-9);
    EXPECT_NEAR(r.vLAngle, expectV(static_cast<double>(5 + ex), static_cast<double>(10 + ey), static_cast<double>(1 + ez)), 1e-9);
    EXPECT_NEAR(r.hRAngle, expectH(static_cast<double>(5 - ex), static_cast<double>(10 - ey)), 1e-9);
    EXPECT_NEAR(r.vRAngle, expectV(static_cast<double>(5 - ex), static_cast<double>(10 - ey), static_cast<double>(1 - ez)), 1e-9);
    EXPECT_NE(r.flags & kConValue, 0);
}

// Alpha, at (1, 1, 1), sights F, whose x is only approximate, and also the fully fixed X. Bravo
// sights only F.
TEST_F(Simulation, InitialSightingsToAFixedPoint)
{
    doc.orient = 1;
    const int a = doc.NewTheo("Alpha", "", 1, 0, 1, 1, 1, 0, 0, 0, 0);
    const int b = doc.NewTheo("Bravo", "", 1, 1, 0, 0, 0, 0, 0, 0, 0);
    doc.NewTheo("Charlie", "", 1, 2, 0, 0, 0, 0, 0, 0, 0);   // sights nothing: no message
    const int free = doc.NewPoint("F", "", 9, 9, 9, kStatXApx | kStatYFix | kStatZFix);
    const int fixed = doc.NewPoint("X", "", 4, 5, 1, kStatFixedXYZ);
    T(a).flags |= kObjSelected;
    T(b).flags |= kObjSelected;
    doc.NewPtDirect(nullptr, 0, free);
    // Bravo is deselected so that the second direction, to X, goes to Alpha alone.
    T(b).flags &= static_cast<std::uint8_t>(~kObjSelected);
    doc.NewPtDirect(nullptr, 0, fixed);

    doc.CalcTheoLocation();
    // Only Bravo, which has no fixed point in sight, is warned. Charlie sights nothing and gets no
    // warning.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Warning : Bravo - No direction to a fixed point");
    // Alpha to X is (3, 4, 0), which is level with a distance of 5.
    EXPECT_NEAR(T(a).initHAngle, expectH(3, 4), 1e-9);
    EXPECT_NEAR(T(a).initVAngle, expectV(3, 4, 0), 1e-9);
    EXPECT_NEAR(T(a).initDistance, 5, 1e-12);
}

TEST_F(Simulation, InitialSightingsFromTheFirstLiveTheodolite)
{
    const int gone = doc.NewTheo("Gone", "", 1, 0, 100, 100, 100, 0, 0, 0, 0);
    const int ref = doc.NewTheo("Ref", "", 1, 1, 1, 2, 3, 0, 0, 0, 0);
    const int other = doc.NewTheo("Other", "", 1, 2, 1, 5, 3, 0, 0, 0, 0);
    // The expected values below follow ref, not the deleted station's coordinates still held in
    // slot 0.
    doc.DelTheo(gone);   // slot 0 keeps its stale coordinates
    doc.SimulateObservations();
    // The first live station is ref. Its sighting of itself gives 0 horizontally, level vertically
    // and a distance of 0.
    EXPECT_EQ(T(ref).initTarget, ref);
    EXPECT_EQ(T(ref).initHAngle, 0);
    EXPECT_EQ(T(ref).initVAngle, 100);
    EXPECT_EQ(T(ref).initDistance, 0);
    EXPECT_EQ(T(other).initTarget, ref);
    // other lies 3 along y from ref, so the expected values are expectH(0, 3) and a distance of 3.
    EXPECT_NEAR(T(other).initHAngle, expectH(0, 3), 1e-9);
    EXPECT_NEAR(T(other).initDistance, 3, 1e-12);
    EXPECT_TRUE(messages.empty());
}

TEST_F(Simulation, AxisDirectionsAreReset)
{
    const int t = doc.NewTheo("S", "", 1, 0, 0, 0, 0, 0, 0, 0, 0);
    T(t).longAxisHAngle = 5;
    T(t).travAxisVAngle = 5;
    // Whatever values were set before, this unrotated station's long axis comes back as 0, 100 and
    // its transverse axis as 300, 100.
    doc.CalcAxisOrient();
    EXPECT_EQ(T(t).longAxisHAngle, 0);
    EXPECT_EQ(T(t).longAxisVAngle, 100);
    EXPECT_EQ(T(t).travAxisHAngle, 300);
    EXPECT_EQ(T(t).travAxisVAngle, 100);
}

} // namespace
