// Statistics of laser-tracker networks as a user runs them: sights from
// 10 m to 2 km, angle sigmas atan(0.01 mm / sight) written as the input
// builder writes them, plane and 3-D, with blunders planted on directions
// and zenith angles of 60 to 160 m sights. Adjusted through sorel_start,
// sorel_go and sorel_stop with statistics (methods 1 and 7), every variance
// component, residual deviation and test mark of the listing is checked
// against a least-squares adjustment written here in extended precision,
// with the weights the engine gives: 1 / sigma², and 1e16 for a sigma whose
// weight would pass it. Such an observation is held as a condition: it has
// no deviation and no marks, and it leaves its kind's variance component
// whole (its vᵀPv and its redundancy alike) and the test limits; the global
// test keeps every observation. So does an observation whose redundancy is
// zero by the geometry (a point fixed in plan by two directions alone).
#include "sorel.h"

#include "listingrun.h"

#include "Feedback.h"
#include "inputlayout.h"
#include "runinput.h"

#include "kalmor/denselsq.h"
#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace il = inputlayout;

namespace {

using real = long double;

constexpr double kRho = 200.0 / std::numbers::pi;   // gons in a radian
constexpr real kPi = std::numbers::pi_v<real>;
constexpr double kDistanceSigma = 0.00002;   // metres
constexpr real kCondition = 1e16L;           // the weight of a condition

struct Point {
    std::string name;
    double x, y, z;
};

// A network to write: stations (held, or free and tied to far control),
// free targets, held control points, the sights to take (a target is
// sighted from every station between 10 m and 2 km, but a lone target from
// its station alone; a bare one by angles alone, without a distance) and the
// blunders to plant.
struct Layout {
    bool plane = false;
    bool freeStations = false;
    std::vector<Point> stations, targets, control;
    std::map<std::string, std::string> lone;   // target -> its only station
    std::set<std::string> bare;
};

double length(const Point& a, const Point& b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
}

// Four trackers along 1.9 km and targets about them: near ones from 10 m
// out, middle ones at 60 to 160 m, far ones up to the next cluster.
Layout layout(unsigned seed, bool plane)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Layout l;
    l.plane = plane;
    const double base[4][2] = {{0.0, 0.0}, {140.0, 35.0}, {1050.0, -60.0}, {1900.0, 80.0}};
    for (int s = 0; s < 4; ++s)
        l.stations.push_back({"S" + std::to_string(s + 1), 5000.0 + base[s][0], 2000.0 + base[s][1],
                              plane ? 100.0 : 100.0 + 2.0 * unit(random)});
    int n = 0;
    auto add = [&](const Point& near, double from, double to) {
        const double d = from + (to - from) * unit(random);
        const double a = 2.0 * std::numbers::pi * unit(random);
        l.targets.push_back({"T" + std::to_string(++n), near.x + d * std::cos(a), near.y + d * std::sin(a),
                             plane ? 100.0 : near.z - 3.0 + 8.0 * unit(random)});
    };
    for (const Point& s : l.stations) {
        add(s, 10.0, 40.0);
        add(s, 60.0, 160.0);
        add(s, 60.0, 160.0);
        add(s, 200.0, 500.0);
    }
    // Seen from S4 alone: its sights fix it and have no redundancy.
    add(l.stations[3], 12.0, 30.0);
    l.lone[l.targets.back().name] = "S4";
    return l;
}

// Two free trackers 150 m apart, tied to three held control points 1.2 to
// 1.3 km away (angles capped to a condition's weight there), with targets
// about them sighted from both, and three points fixed in plan by exactly
// one direction from each tracker: those six directions have no redundancy.
Layout farControl(unsigned seed, bool plane)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Layout l;
    l.plane = plane;
    l.freeStations = true;
    auto height = [&](double z) { return plane ? 100.0 : z + 4.0 * unit(random) - 2.0; };
    l.stations.push_back({"S1", 5000.0, 2000.0, height(100.0)});
    l.stations.push_back({"S2", 5150.0, 2040.0, height(100.0)});
    const double bearing[3] = {0.3, 2.4, 4.3};
    for (int c = 0; c < 3; ++c) {
        const double d = 1200.0 + 100.0 * unit(random);
        const double a = bearing[c] + 0.2 * unit(random);
        l.control.push_back(
            {"C" + std::to_string(c + 1), 5075.0 + d * std::cos(a), 2020.0 + d * std::sin(a), height(100.0)});
    }
    int n = 0;
    auto add = [&](double from, double to) {
        const Point& near = l.stations[n % 2];
        const double d = from + (to - from) * unit(random);
        const double a = 2.0 * std::numbers::pi * unit(random);
        l.targets.push_back(
            {"T" + std::to_string(++n), near.x + d * std::cos(a), near.y + d * std::sin(a), height(near.z)});
    };
    for (int k = 0; k < 4; ++k)
        add(10.0, 40.0);
    for (int k = 0; k < 4; ++k)
        add(60.0, 160.0);
    for (int k = 0; k < 2; ++k) {
        add(30.0, 90.0);
        l.bare.insert(l.targets.back().name);
    }
    // A third 60 to 100 m behind S2 as S1 sees it, 1 to 2 cm off the line:
    // its two directions cross at less than 0.02 degrees, and rounding
    // leaves their redundancy numbers up to some 1e-9, ten times the limit
    // an absolute rule sets.
    const Point& s1 = l.stations[0];
    const Point& s2 = l.stations[1];
    const double base = std::hypot(s2.x - s1.x, s2.y - s1.y);
    const double ux = (s2.x - s1.x) / base, uy = (s2.y - s1.y) / base;
    const double along = 60.0 + 40.0 * unit(random), off = 0.01 + 0.01 * unit(random);
    l.targets.push_back(
        {"T" + std::to_string(++n), s2.x + along * ux - off * uy, s2.y + along * uy + off * ux, height(s2.z)});
    l.bare.insert(l.targets.back().name);
    return l;
}

bool sighted(const Layout& l, const Point& s, const Point& t)
{
    const auto lone = l.lone.find(t.name);
    if (lone != l.lone.end())
        return lone->second == s.name;
    const double d = length(s, t);
    return d >= 10.0 && d <= 2000.0;
}

// A station's directions with its rotations held at 0: clockwise from the
// first axis.
template <class T>
T direction(T dx, T dy)
{
    return std::atan2(-dy, dx);
}

// The blunders planted: the observation (its sight and part) and its size
// in sigmas.
struct Blunder {
    std::string from, to;
    bool zenith;
    double sigmas;
};

// The capture file: true values with seeded noise of their sigmas, the
// targets' approximate coordinates 1 to 3 mm off, the blunders added.
std::string networkFile(const Layout& l, unsigned seed, const std::vector<Blunder>& blunders)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    il::InputRecords r;
    r.header = {"Trackers", "Statistics", "12/14/2026 10:00:00", 0};
    const double free = l.freeStations ? il::kFreeMark : 0.0;
    for (const Point& s : l.stations) {
        // A free station starts 1 mm off.
        const double off = l.freeStations ? 0.001 : 0.0;
        r.stations.push_back({s.name, true, {s.x + off, s.y - off, l.plane ? s.z : s.z + off}, {}});
        r.fixed.push_back(
            {s.name, {s.x + off, s.y - off, l.plane ? s.z : s.z + off}, {free, free, l.plane ? 0.0 : free}, ""});
        // Levelled; a free station's yaw is free too.
        r.fixed.push_back({s.name, {0.0, 0.0, 0.0}, {0.0, 0.0, free}, ""});
    }
    for (const Point& t : l.targets) {
        const double off = 0.001 + 0.002 * (r.points.size() % 2);
        r.points.push_back({t.name, true, {t.x + off, t.y - off, l.plane ? t.z : t.z + off}, {}});
    }
    for (const Point& c : l.control) {
        r.points.push_back({c.name, true, {c.x, c.y, c.z}, {}});
        r.fixed.push_back({c.name, {c.x, c.y, c.z}, {0.0, 0.0, 0.0}, ""});
    }
    std::vector<Point> sightedPoints = l.targets;
    sightedPoints.insert(sightedPoints.end(), l.control.begin(), l.control.end());
    for (const Point& s : l.stations) {
        for (const Point& t : sightedPoints) {
            if (!sighted(l, s, t))
                continue;
            const double d = length(s, t);
            const double dx = t.x - s.x, dy = t.y - s.y, dz = t.z - s.z;
            const double angle = std::atan(1e-5 / d);   // radians
            double dir = direction(dx, dy) + angle * noise(random);
            double zen = std::atan2(std::hypot(dx, dy), dz) + angle * noise(random);
            for (const Blunder& b : blunders) {
                if (b.from == s.name && b.to == t.name)
                    (b.zenith ? zen : dir) += b.sigmas * angle;
            }
            if (dir < 0)
                dir += 2.0 * std::numbers::pi;
            const double measured = d + kDistanceSigma * noise(random);
            if (!l.bare.count(t.name))
                r.distances.push_back({s.name, t.name, measured, kDistanceSigma, true});
            // A plane network reads no zenith angles.
            r.observations.push_back(
                {s.name, t.name, dir * kRho, zen * kRho, angle * kRho, l.plane ? -angle * kRho : angle * kRho});
        }
    }
    return il::joinLines(il::inputLines(il::capture(), r));
}

// ---- The reference adjustment ------------------------------------------------

// Quantiles of the tests, from the distributions themselves: the standard
// normal by its complementary error function, Student's t by integrating
// its density, and tau from t.
real upperNormal(real x)
{
    return 0.5L * std::erfc(x / std::sqrt(2.0L));
}

real normalQuantile(real p)
{
    real lo = 0, hi = 40;
    for (int i = 0; i < 80; ++i) {
        const real mid = (lo + hi) / 2;
        (upperNormal(mid) > p ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// Upper tail of Student's t with f degrees of freedom beyond x >= 0:
// 1/2 less the density's integral over [0, x] (Simpson, after the
// substitution t = tan θ, which keeps the integrand smooth).
real upperStudent(int f, real x)
{
    const real c = std::exp(std::lgamma((f + 1) / 2.0L) - std::lgamma(f / 2.0L)) / std::sqrt(f * kPi);
    auto g = [&](real th) {
        const real t = std::tan(th);
        return c * std::pow(1 + t * t / f, -(f + 1) / 2.0L) * (1 + t * t);
    };
    const real b = std::atan(x);
    const int n = 2000;
    const real h = b / n;
    real s = g(0) + g(b);
    for (int i = 1; i < n; ++i)
        s += g(i * h) * (i % 2 ? 4 : 2);
    return 0.5L - s * h / 3;
}

real studentQuantile(int f, real p)
{
    real lo = 0, hi = 1;
    while (upperStudent(f, hi) > p)
        hi *= 2;
    for (int i = 0; i < 60; ++i) {
        const real mid = (lo + hi) / 2;
        (upperStudent(f, mid) > p ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

real tauQuantile(int n, real p)
{
    if (n <= 1)
        return 0;
    const real t = studentQuantile(n - 1, p);
    return std::sqrt(static_cast<real>(n)) * t / std::sqrt(n - 1 + t * t);
}

enum Kind { kDistance, kDirection, kZenith };

// One observation as the file gives it, with what the adjustment makes of
// it.
struct Row {
    Kind kind;
    std::string from, to;
    real p;           // weight
    bool condition;   // held by a condition's weight
    real v = 0;       // observed less computed (angles as read)
    real a[3] = {};   // derivatives of the computed value by the target's coordinates (less the station's)
    real qvv = 0;     // cofactor of the residual
    real r = 0;       // redundancy number
};

struct Reference {
    std::vector<Row> rows;
    real s = 0;               // sigma a posteriori
    real component[3] = {};   // variance component per kind
    real dofc = 0;            // sum of the redundancy numbers
    real limits[4] = {};      // normal and tau, ordinary and strict level
};

// The inverse of a symmetric positive definite matrix by Gauss-Jordan
// elimination on the diagonal.
std::vector<std::vector<real>> inverse(std::vector<std::vector<real>> a)
{
    const int n = static_cast<int>(a.size());
    for (int k = 0; k < n; ++k) {
        const real p = a[k][k];
        a[k][k] = 1;
        for (int j = 0; j < n; ++j)
            a[k][j] /= p;
        for (int i = 0; i < n; ++i) {
            if (i == k || a[i][k] == 0)
                continue;
            const real f = a[i][k];
            a[i][k] = 0;
            for (int j = 0; j < n; ++j)
                a[i][j] -= f * a[k][j];
        }
    }
    return a;
}

real weight(real sigma, bool& condition)
{
    condition = sigma == 0 || 1 / (sigma * sigma) > kCondition;
    return condition ? kCondition : 1 / (sigma * sigma);
}

Reference adjust(const runinput::InputFile& f, const Layout& l)
{
    const bool plane = l.plane;
    const int per = plane ? 2 : 3;
    std::map<std::string, std::array<real, 3>> at;
    std::map<std::string, int> index;   // the free points
    for (const runinput::PointEntry& s : f.stations) {
        at[s.name] = {s.x[0], s.x[1], s.x[2]};
        if (l.freeStations)
            index[s.name] = static_cast<int>(index.size());
    }
    for (const runinput::PointEntry& t : f.points) {
        at[t.name] = {t.x[0], t.x[1], t.x[2]};
        bool held = false;
        for (const Point& c : l.control)
            held = held || c.name == t.name;
        if (!held)
            index[t.name] = static_cast<int>(index.size());
    }
    // A free station's yaw turns its directions alike (the sign of its
    // column changes none of the statistics).
    std::map<std::string, int> yaw;
    std::map<std::string, real> turned;
    if (l.freeStations)
        for (const runinput::PointEntry& s : f.stations)
            yaw[s.name] = per * static_cast<int>(index.size()) + static_cast<int>(yaw.size());
    // The unknowns of a row: its target's coordinates, its station's with
    // the opposite sign, and for a direction its station's yaw.
    auto unknowns = [&](const Row& w, auto&& fn) {
        for (int side = 0; side < 2; ++side) {
            const auto it = index.find(side ? w.from : w.to);
            if (it == index.end())
                continue;
            for (int k = 0; k < per; ++k)
                fn(per * it->second + k, side ? -w.a[k] : w.a[k]);
        }
        const auto y = yaw.find(w.from);
        if (w.kind == kDirection && y != yaw.end())
            fn(y->second, real(1));
    };
    const int u = per * static_cast<int>(index.size()) + static_cast<int>(yaw.size());
    auto rows = [&]() {
        std::vector<Row> out;
        bool condition = false;
        for (const runinput::Distance& d : f.distances) {
            const auto& s = at[d.from];
            const auto& t = at[d.to];
            const real e[3] = {t[0] - s[0], t[1] - s[1], t[2] - s[2]};
            const real D = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
            const real p = weight(d.sigma, condition);
            out.push_back({kDistance, d.from, d.to, p, condition, d.value - D, {e[0] / D, e[1] / D, e[2] / D}});
        }
        for (const runinput::Observation& o : f.observations) {
            const auto& s = at[o.from];
            const auto& t = at[o.to];
            const real dx = t[0] - s[0], dy = t[1] - s[1], dz = t[2] - s[2];
            const real q2 = dx * dx + dy * dy, q = std::sqrt(q2), r2 = q2 + dz * dz;
            if (o.sdirection >= 0) {
                real v = o.direction / kRho - direction(dx, dy) - turned[o.from];
                while (v > kPi)
                    v -= 2 * kPi;
                while (v < -kPi)
                    v += 2 * kPi;
                const real p = weight(o.sdirection / kRho, condition);
                out.push_back({kDirection, o.from, o.to, p, condition, v, {dy / q2, -dx / q2, 0}});
            }
            if (o.szenith >= 0) {
                const real p = weight(o.szenith / kRho, condition);
                out.push_back({kZenith,
                               o.from,
                               o.to,
                               p,
                               condition,
                               o.zenith / kRho - std::atan2(q, dz),
                               {dz * dx / (q * r2), dz * dy / (q * r2), -q / r2}});
            }
        }
        return out;
    };
    auto normal = [&](const std::vector<Row>& rs, std::vector<real>* g) {
        std::vector<std::vector<real>> N(u, std::vector<real>(u, 0));
        for (const Row& w : rs) {
            unknowns(w, [&](int i, real ai) {
                if (g)
                    (*g)[i] += ai * w.p * w.v;
                unknowns(w, [&](int j, real aj) { N[i][j] += ai * w.p * aj; });
            });
        }
        return N;
    };
    for (int pass = 0; pass < 40; ++pass) {
        std::vector<real> g(u, 0);
        const auto N = normal(rows(), &g);
        const std::vector<real> dx = testsupport::denseSolve(N, g);
        real largest = 0;
        for (const auto& [name, i] : index)
            for (int k = 0; k < per; ++k) {
                at[name][k] += dx[per * i + k];
                largest = std::max(largest, std::fabs(dx[per * i + k]));
            }
        for (const auto& [name, i] : yaw) {
            turned[name] += dx[i];
            largest = std::max(largest, std::fabs(dx[i]));
        }
        if (largest < 1e-14L)
            break;
    }
    Reference ref;
    ref.rows = rows();
    const auto N = normal(ref.rows, nullptr);
    const std::vector<std::vector<real>> Q = inverse(N);
    real vpv = 0, vk[3] = {}, rk[3] = {};
    for (Row& w : ref.rows) {
        real aqa = 0;
        unknowns(w, [&](int i, real ai) { unknowns(w, [&](int j, real aj) { aqa += ai * Q[i][j] * aj; }); });
        vpv += w.p * w.v * w.v;
        // A condition keeps no redundancy, nor does a sight that its
        // target needs whole; either leaves its kind's component whole.
        w.r = w.condition ? 0 : 1 - w.p * aqa;
        if (w.r < 1e-10L)
            w.r = 0;
        w.qvv = w.r / w.p;
        if (w.r > 0)
            vk[w.kind] += w.p * w.v * w.v;
        rk[w.kind] += w.r;
        ref.dofc += w.r;
    }
    ref.s = std::sqrt(vpv / static_cast<real>(static_cast<int>(ref.rows.size()) - u));
    for (int k = 0; k < 3; ++k)
        ref.component[k] = rk[k] > 1e-7L ? vk[k] / rk[k] : vk[k];
    const real alpha = 0.05L;
    const int n = static_cast<int>(ref.dofc + 0.1L);
    ref.limits[0] = normalQuantile(alpha / 2);
    ref.limits[1] = normalQuantile(alpha / (2 * ref.dofc));
    ref.limits[2] = tauQuantile(n, alpha / 2);
    ref.limits[3] = tauQuantile(n, alpha / (2 * ref.dofc));
    return ref;
}

// The marks of a residual as the tests give them ("H", "N", "N2", "T",
// "T2" in the listing's order), or "?" where the normalized residual lies
// so close to a limit that the limit's series in the engine may fall on
// either side of it.
std::string marks(const Row& w, const Reference& ref)
{
    if (w.r == 0)
        return "     ";
    const real x = w.v / std::sqrt(w.qvv), ax = std::fabs(x), t = ax / ref.s;
    const real* limits = ref.limits;
    const real tested[4] = {ax, ax, t, t};
    const char set[4] = {'N', '*', 'T', '*'};
    std::string m(1, x <= -5 || x > 5 ? '*' : ' ');
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(tested[i] - limits[i]) < 2e-3L * limits[i])
            m += '?';
        else
            m += tested[i] > limits[i] ? set[i] : ' ';
    }
    return m;
}

// The class counts of one kind's histogram of normalized residuals: nhisto
// classes of equal width over [-5, 5], beyond them the outer ones; a
// residual without a redundancy counts in the class that holds zero from
// below. Empty when a residual lies so close to a class bound that rounding
// may put it on either side.
std::vector<int> histogram(const Reference& ref, Kind kind)
{
    const int nhisto = std::max(std::min(10, static_cast<int>(ref.dofc + 0.1L)), 3);
    const real step = 10.0L / nhisto;
    std::vector<int> counts(static_cast<size_t>(nhisto), 0);
    for (const Row& w : ref.rows) {
        if (w.kind != kind)
            continue;
        int c = (nhisto - 1) / 2;
        if (w.r > 0) {
            const real x = w.v / std::sqrt(w.qvv);
            const real bounds = (x + 5) / step;   // bounds below x, less one
            if (std::fabs(bounds - std::round(bounds)) < 1e-6L && std::fabs(x) < 5 + step)
                return {};
            c = std::clamp(static_cast<int>(std::ceil(bounds)) - 1, 0, nhisto - 1);
        }
        ++counts[static_cast<size_t>(c)];
    }
    return counts;
}

// ---- The listing ----------------------------------------------------------------

using listingrun::numberAfter;

// The class counts listed after a histogram's heading; empty without one.
std::vector<int> listedHistogram(const std::string& listing, const std::string& heading)
{
    std::vector<int> counts;
    const size_t at = listing.find(heading);
    if (at == std::string::npos)
        return counts;
    std::istringstream line(
        listing.substr(at + heading.size(), listing.find('\n', at + heading.size()) - at - heading.size()));
    for (int c; line >> c;)
        counts.push_back(c);
    return counts;
}

// One residual line: names, value, residual, deviation and the five marks.
struct Listed {
    double residual, deviation;
    std::string marks;
};

// The residual lines under a heading, by their two names.
std::map<std::pair<std::string, std::string>, Listed> residualLines(const std::string& listing,
                                                                    const std::string& heading)
{
    std::map<std::pair<std::string, std::string>, Listed> found;
    const size_t at = listing.find(heading);
    if (at == std::string::npos)
        return found;
    std::istringstream lines(listing.substr(at + heading.size()));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream t(line);
        std::string from, to;
        double value = 0;
        Listed l{};
        if (!(t >> from >> to >> value >> l.residual >> l.deviation))
            break;
        // "    %c   %c %c   %c %c" after the deviation.
        const std::string rest = line.substr(static_cast<size_t>(t.tellg()));
        if (rest.size() < 17)
            break;
        l.marks = {rest[4], rest[8], rest[10], rest[14], rest[16]};
        found[{from, to}] = l;
    }
    return found;
}

class sorel_TrackerStatistics : public testing::Test {
protected:
    std::string run(int method) { return listingrun::run(inp, method, scratch / "net.out"); }
    void TearDown() override { sorel_stop(); }

    // Writes the network and its parameters, and adjusts it here.
    Reference prepare(const Layout& l, unsigned seed, const std::vector<Blunder>& blunders)
    {
        std::ofstream(inp, std::ios::binary) << networkFile(l, seed, blunders);
        il::Parameters par;
        par.itermax = "20";
        par.valstop = "0.000000001";
        par.dimension = l.plane ? 2 : 3;
        std::ofstream(scratch / "net.PAR", std::ios::binary) << il::joinLines(il::parameterLines(par));
        return adjust(runinput::readInputFile(inp.string()), l);
    }

    // What the comparisons met: residuals compared, weighted angles with
    // a redundancy, planted blunders marked, residuals without a
    // redundancy, histograms compared, and residuals held as conditions.
    struct Tally {
        int tested = 0, angles = 0, flagged = 0, unredundant = 0, histograms = 0, held = 0;
    };

    // Runs the network by each method with statistics and compares every
    // figure of the statistics with the adjustment made here.
    void compare(const Layout& l, unsigned seed, const std::vector<Blunder>& planted, Tally& tally)
    {
        const char* const headings[3] = {"\n\ndistance residuals\n", "\nhorizontal direction residuals\n",
                                         "\nvertical direction residuals\n"};
        const char* const components[3] = {"variance component for distances  ", "variance component for horizontal ",
                                           "variance component for vertical   "};
        const char* const histograms[3] = {"histogram of distance residuals\n",
                                           "histogram of horizontal direction residuals\n",
                                           "histogram of vertical direction residuals\n"};
        const double toread[3] = {1.0, kRho, kRho};
        const Reference ref = prepare(l, seed, planted);
        for (int method : {1, 7}) {
            SCOPED_TRACE(testing::Message() << "method " << method);
            const std::string listing = run(method);
            EXPECT_NEAR(numberAfter(listing, "sig a posteriori  ="), static_cast<double>(ref.s), 0.5e-6 + 2e-9);
            // The engine stops at corrections of 1e-9 m, where a kind's share
            // of vᵀPv, unlike the whole, still moves with them to first order.
            for (int k = 0; k < (l.plane ? 2 : 3); ++k) {
                const double want = static_cast<double>(ref.component[k]);
                EXPECT_NEAR(numberAfter(listing, components[k]), want, 0.5e-6 + 1e-8 * want) << components[k];
            }
            std::map<std::pair<std::string, std::string>, Listed> lines[3];
            for (int k = 0; k < 3; ++k)
                lines[k] = residualLines(listing, headings[k]);
            // Each kind's histogram, where it has more residuals than classes.
            for (int k = 0; k < (l.plane ? 2 : 3); ++k) {
                const std::vector<int> want = histogram(ref, static_cast<Kind>(k));
                const std::vector<int> got = listedHistogram(listing, histograms[k]);
                const size_t listed = lines[k].size();
                if (listed > want.size() && !want.empty()) {
                    EXPECT_EQ(got, want) << histograms[k];
                    ++tally.histograms;
                }
            }
            for (const Row& w : ref.rows) {
                SCOPED_TRACE(testing::Message() << headings[w.kind] + 1 << w.from << " " << w.to);
                const auto it = lines[w.kind].find({w.from, w.to});
                ASSERT_NE(it, lines[w.kind].end());
                const Listed& got = it->second;
                const double conv = toread[w.kind];
                EXPECT_NEAR(got.residual, static_cast<double>(w.v) * conv, 0.5e-6 + 1e-9);
                EXPECT_NEAR(got.deviation, static_cast<double>(std::sqrt(w.qvv)) * conv, 0.5e-6 + 1e-9);
                const std::string want = marks(w, ref);
                for (int i = 0; i < 5; ++i) {
                    if (want[i] != '?') {
                        EXPECT_EQ(got.marks[i], want[i]) << "mark " << i << " of \"" << got.marks << "\"";
                    }
                }
                ++tally.tested;
                tally.unredundant += !w.condition && w.r == 0;
                tally.held += w.condition;
                if (w.kind != kDistance && !w.condition && w.r > 0) {
                    ++tally.angles;
                    for (const Blunder& b : planted)
                        if (b.from == w.from && b.to == w.to && b.zenith == (w.kind == kZenith))
                            tally.flagged += want[1] == 'N';
                }
            }
        }
    }

    testsupport::ScratchDir scratch{"sorel-trackerstats"};
    testsupport::WorkingDir cwd{scratch.path()};
    fs::path inp = scratch / "net.INP";
    RecordingFeedback rec;
    ScopedFeedbackHandler scope{&rec};
};

// The planted blunders: on a direction (and in 3-D a zenith angle) of the
// first sights from S1 and S2 of 60 to 160 m, 7 to 10 sigmas.
std::vector<Blunder> blunders(const Layout& l, unsigned seed)
{
    std::mt19937 random(seed + 1);
    std::uniform_real_distribution<double> size(7.0, 10.0);
    std::vector<Blunder> out;
    for (int s = 0; s < 2; ++s) {
        for (const Point& t : l.targets) {
            const double d = length(l.stations[s], t);
            if (!l.lone.count(t.name) && !l.bare.count(t.name) && d >= 60.0 && d <= 160.0) {
                const double sign = out.size() % 2 ? -1.0 : 1.0;
                out.push_back({l.stations[s].name, t.name, false, sign * size(random)});
                if (!l.plane)
                    out.push_back({l.stations[s].name, t.name, true, -sign * size(random)});
                break;
            }
        }
    }
    return out;
}

} // namespace

TEST_F(sorel_TrackerStatistics, EveryComponentDeviationAndMarkAgreesWithAnOwnAdjustment)
{
    // The quantiles written here against tabled values.
    EXPECT_NEAR(static_cast<double>(normalQuantile(0.025L)), 1.959964, 1e-6);
    EXPECT_NEAR(static_cast<double>(normalQuantile(0.0005L)), 3.290527, 1e-6);
    EXPECT_NEAR(static_cast<double>(studentQuantile(10, 0.025L)), 2.228139, 1e-6);
    EXPECT_NEAR(static_cast<double>(studentQuantile(3, 0.005L)), 5.840909, 1e-6);
    Tally tally;
    for (bool plane : {false, true}) {
        for (unsigned seed : {11u, 23u, 47u}) {
            SCOPED_TRACE(testing::Message() << (plane ? "plane" : "3-D") << " network " << seed);
            const Layout l = layout(seed, plane);
            compare(l, seed, blunders(l, seed), tally);
        }
    }
    // The networks hold what the test is about: many weighted angles, and
    // blunders the tests see.
    EXPECT_GT(tally.angles, 200);
    EXPECT_GT(tally.flagged, 10);
    EXPECT_GT(tally.tested, 500);
    EXPECT_GT(tally.histograms, 12);
}

// Trackers tied to control beyond 1 km: the capped angles to the control
// leave their kinds' components whole, and the directions that alone fix
// a point in plan, whose redundancy is zero whatever rounding leaves of it,
// are neither tested nor marked and count in the histogram's class of zero.
TEST_F(sorel_TrackerStatistics, FarControlAndPointsFixedByTwoDirectionsAgreeWithAnOwnAdjustment)
{
    Tally tally;
    for (bool plane : {false, true}) {
        for (unsigned seed : {5u, 19u, 31u, 62u}) {
            SCOPED_TRACE(testing::Message() << (plane ? "plane" : "3-D") << " network " << seed);
            const Layout l = farControl(seed, plane);
            compare(l, seed, blunders(l, seed), tally);
        }
    }
    // Every plane network has its six directions without redundancy, and
    // every network its capped angles to the control.
    EXPECT_GE(tally.unredundant, 4 * 2 * 6);
    EXPECT_GE(tally.held, 8 * 2 * 6);
    EXPECT_GT(tally.flagged, 0);
    EXPECT_GT(tally.histograms, 8);
}
