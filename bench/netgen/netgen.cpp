/*
 * Generates the synthetic strip, line and grid networks from Options and writes them as input and
 * parameter text. generate hands line and grid off to their builders and builds the strip itself.
 * Each builder places stations and targets, gives targets approximate coordinates up to offset
 * off, and calls sight for the station-target pairs it tries; sight keeps only those within
 * horizontal reach. All draws come from one Random seeded with o.seed, taken in a fixed order, so
 * the order of placing and sighting fixes the output. inputFileText turns the network into records
 * with the datum stations fixed, and writeFiles writes both files.
 */
#include "netgen.h"
#include "random.h"

#include "inputlayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

namespace netgen {

namespace {

const double kGon = 200.0 / M_PI;

// The prefix and i with leading zeros to `digits` digits.
std::string name(char prefix, int i, int digits)
{
    // For example, name('T', 42, 5) gives "T00042"; a number with more digits than asked is kept
    // whole.
    std::string d = std::to_string(i);
    if (static_cast<int>(d.size()) < digits)
        d.insert(0, static_cast<size_t>(digits) - d.size(), '0');
    return prefix + d;
}

// Target t as station s sights it, when within reach; the instruments are
// oriented to the second axis (orientation 0).
void sight(Network& n, int s, int t, const Options& o, Random& rnd)
{
    const double* a = n.stations[s].x;
    const double* b = n.targets[t].x;
    const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    const double hd = std::hypot(dx, dy);
    // Only the horizontal distance is tested. A target out of reach adds no sighting and draws no
    // numbers.
    if (hd > o.reach)
        return;
    Sighting g;
    g.station = s;
    g.target = t;
    // The normal draws are taken even when noise is 0, so the noise level never shifts the
    // sequence of draws.
    g.distance = std::sqrt(hd * hd + dz * dz) + o.noise * o.sigmaDistance * rnd.normal();
    // atan2(dx, dy) measures clockwise from the second axis; for example, a target along +first
    // axis reads 100 gon.
    g.direction = std::atan2(dx, dy) * kGon + o.noise * o.sigmaDirection * rnd.normal();
    // Adding 400 before fmod maps a direction of -0.5 to 399.5, which holds for any direction
    // above -400.
    g.direction = std::fmod(g.direction + 400.0, 400.0);
    g.zenith = std::atan2(hd, dz) * kGon + o.noise * o.sigmaZenith * rnd.normal();
    n.sightings.push_back(g);
}

int digits(int n)
{
    // Counts the decimal digits: 0 to 9 give 1 and 10 gives 2. Negative numbers give 1.
    int d = 1;
    for (; n >= 10; n /= 10)
        ++d;
    return d;
}

// A survey line: stations along the first axis, targets beside it.
Network line(const Options& o)
{
    Random rnd(o.seed);
    Network n;
    const int per = std::max(1, o.perStation);
    // For example, 1000 targets at 10 per station give 1010/11 = 91 stations and 909 targets.
    // There are never fewer than 4 stations.
    const int nsta = std::max(4, (o.targets + per) / (per + 1));
    const int ntar = std::max(0, o.targets - nsta);
    for (int i = 0; i < nsta; ++i) {
        Point s;
        s.name = name('S', i + 1, std::max(4, digits(nsta)));
        s.x[0] = i * o.lineSpacing;
        s.x[1] = 0.0;
        s.x[2] = 1.6 + rnd.uniform(-0.1, 0.1);
        for (int k = 0; k < 3; ++k)
            s.apx[k] = s.x[k];
        n.stations.push_back(s);
    }
    const double step = o.lineSpacing / per;
    for (int i = 0; i < ntar; ++i) {
        Point p;
        p.name = name('T', i + 1, std::max(5, digits(ntar)));
        // Targets sit at the middle of each step; with spacing 10 and 10 per station, target i
        // lies at i + 0.5 m.
        p.x[0] = (i + 0.5) * step;
        p.x[1] = (rnd.uniform() < 0.5 ? -1.0 : 1.0) * rnd.uniform(3.0, 7.0);
        p.x[2] = rnd.uniform(0.0, 2.0);
        for (int k = 0; k < 3; ++k)
            p.apx[k] = p.x[k] + rnd.uniform(-o.offset, o.offset);
        n.targets.push_back(p);
    }
    // Fisher–Yates shuffle followed by renumbering, so names follow list order while positions are
    // random.
    if (o.shuffled) {
        for (int i = ntar - 1; i > 0; --i)
            std::swap(n.targets[i], n.targets[static_cast<int>(rnd.next() % static_cast<std::uint64_t>(i + 1))]);
        for (int i = 0; i < ntar; ++i)
            n.targets[i].name = name('T', i + 1, std::max(5, digits(ntar)));
    }
    // Targets by position along the line, so each station looks at a window.
    std::vector<int> along(static_cast<std::size_t>(ntar));
    for (int i = 0; i < ntar; ++i)
        along[i] = i;
    // The lower_bound search below needs along sorted by first coordinate.
    std::sort(along.begin(), along.end(), [&](int a, int b) { return n.targets[a].x[0] < n.targets[b].x[0]; });
    for (int s = 0; s < nsta; ++s) {
        const double* a = n.stations[s].x;
        auto lo = std::lower_bound(along.begin(), along.end(), a[0] - o.reach,
                                   [&](int t, double x) { return n.targets[t].x[0] < x; });
        std::vector<int> seen;
        // The window is cut by first coordinate only; sight then drops targets farther than reach
        // horizontally.
        for (auto it = lo; it != along.end() && n.targets[*it].x[0] <= a[0] + o.reach; ++it)
            seen.push_back(*it);
        // Sorted back to list order, so each station's sightings come in ascending target number.
        std::sort(seen.begin(), seen.end());
        for (int t : seen)
            sight(n, s, t, o, rnd);
    }
    return n;
}


// An areal grid: rows of points along the first axis, one row after the
// other along the second; the stations stand on every third point of every
// third row.
Network grid(const Options& o)
{
    Random rnd(o.seed);
    Network n;
    // Seven points a side at least: four stations, of which four are fixed.
    const int side = std::max(7, static_cast<int>(std::sqrt(static_cast<double>(std::max(o.targets, 49)))));
    const int total = side * side;
    // Rows and columns with index mod 3 equal to 1 number (side+1)/3. For example, side 31 gives
    // 10×10 = 100 stations and 861 targets.
    const int nsta = ((side + 1) / 3) * ((side + 1) / 3);
    const int sdig = std::max(4, digits(nsta)), tdig = std::max(5, digits(total - nsta));
    // The grid cell of each target, to find those within a station's reach.
    std::vector<int> cell(static_cast<std::size_t>(total), -1);
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            Point p;
            p.x[0] = c * o.gridSpacing;
            p.x[1] = r * o.gridSpacing;
            if (r % 3 == 1 && c % 3 == 1) {
                p.name = name('S', static_cast<int>(n.stations.size()) + 1, sdig);
                p.x[2] = 1.6 + rnd.uniform(-0.1, 0.1);
                for (int k = 0; k < 3; ++k)
                    p.apx[k] = p.x[k];
                n.stations.push_back(p);
            } else {
                p.name = name('T', static_cast<int>(n.targets.size()) + 1, tdig);
                p.x[2] = rnd.uniform(0.0, 2.0);
                for (int k = 0; k < 3; ++k)
                    p.apx[k] = p.x[k] + rnd.uniform(-o.offset, o.offset);
                cell[static_cast<std::size_t>(r) * side + c] = static_cast<int>(n.targets.size());
                n.targets.push_back(p);
            }
        }
    }
    // The number of cells to search each way; for example, reach 30 at spacing 10 gives 4. sight
    // drops the corners beyond reach.
    const int span = static_cast<int>(o.reach / o.gridSpacing) + 1;
    for (int s = 0; s < static_cast<int>(n.stations.size()); ++s) {
        // The station's row and column are recovered from its coordinates by rounding.
        const int r0 = static_cast<int>(std::lround(n.stations[s].x[1] / o.gridSpacing));
        const int c0 = static_cast<int>(std::lround(n.stations[s].x[0] / o.gridSpacing));
        // Row by row within reach: ascending target numbers.
        for (int r = std::max(0, r0 - span); r <= std::min(side - 1, r0 + span); ++r)
            for (int c = std::max(0, c0 - span); c <= std::min(side - 1, c0 + span); ++c) {
                const int t = cell[static_cast<std::size_t>(r) * side + c];
                if (t >= 0)
                    sight(n, s, t, o, rnd);
            }
    }
    return n;
}

} // namespace

Network generate(const Options& o)
{
    if (o.shape == Shape::Line)
        return line(o);
    if (o.shape == Shape::Grid)
        return grid(o);
    Random rnd(o.seed);
    Network n;
    // The strip is targets × lengthPerTarget metres long, and targets are drawn uniformly over it.
    const double length = o.targets * o.lengthPerTarget;
    for (int i = 0; i < o.targets; ++i) {
        Point p;
        p.x[0] = rnd.uniform(0.0, length);
        p.x[1] = rnd.uniform(-o.width / 2, o.width / 2);
        p.x[2] = rnd.uniform(0.0, 5.0);
        for (int k = 0; k < 3; ++k)
            p.apx[k] = p.x[k] + rnd.uniform(-o.offset, o.offset);
        n.targets.push_back(p);
    }
    // Targets are sorted along the strip unless shuffled. Names are given after that, so T00001 is
    // always the first target in the list.
    if (!o.shuffled)
        std::sort(n.targets.begin(), n.targets.end(), [](const Point& a, const Point& b) { return a.x[0] < b.x[0]; });
    for (int i = 0; i < o.targets; ++i)
        n.targets[i].name = name('T', i + 1, 5);
    // For example, a 1000 m strip at 15 m spacing gives ceil(66.7)+1 = 68 stations, at 0 to 1005
    // m. Even stations stand width/2 + 3 m to one side and odd ones to the other.
    const int nsta = std::max(2, static_cast<int>(std::ceil(length / o.stationSpacing)) + 1);
    for (int i = 0; i < nsta; ++i) {
        Point s;
        s.name = name('S', i + 1, 4);
        s.x[0] = i * o.stationSpacing;
        s.x[1] = (i % 2 ? -1 : 1) * (o.width / 2 + 3.0);
        s.x[2] = 1.6 + rnd.uniform(-0.1, 0.1);
        for (int k = 0; k < 3; ++k)
            s.apx[k] = s.x[k];
        n.stations.push_back(s);
    }
    // Each station sights the targets within reach, in target order; the
    // instruments are oriented to the second axis (orientation 0).
    for (int s = 0; s < nsta; ++s)
        for (int t = 0; t < o.targets; ++t)
            sight(n, s, t, o, rnd);
    return n;
}

std::string inputFileText(const Network& n, const Options& o)
{
    namespace il = inputlayout;
    il::InputRecords r;
    r.header = {"Synthetic strip",
                std::to_string(n.targets.size()) + " targets, seed " + std::to_string(o.seed) +
                    (o.shape == Shape::Line ? ", line" : o.shape == Shape::Grid ? ", grid" : ""),
                "01/01/2026 00:00:00"};
    auto entry = [](const Point& p) { return il::Point{p.name, true, {p.apx[0], p.apx[1], p.apx[2]}, {}}; };
    for (const Point& s : n.stations)
        r.stations.push_back(entry(s));
    for (const Point& t : n.targets)
        r.points.push_back(entry(t));
    // Every sighting gives a distance line and an observation line.
    for (const Sighting& g : n.sightings) {
        const std::string& from = n.stations[g.station].name;
        const std::string& to = n.targets[g.target].name;
        r.distances.push_back({from, to, g.distance, o.sigmaDistance, false});
        r.observations.push_back({from, to, g.direction, g.zenith, o.sigmaDirection, o.sigmaZenith});
    }
    // The first two stations hold the datum (on a line or grid the last two too):
    // coordinates fixed, angles free.
    std::vector<int> fixed = {0, 1};
    // Line and grid always have at least 4 stations, so the four indices are distinct. The range
    // check below skips any index outside the list.
    if (o.shape != Shape::Strip)
        fixed = {0, 1, static_cast<int>(n.stations.size()) - 2, static_cast<int>(n.stations.size()) - 1};
    for (int i : fixed) {
        if (i < 0 || i >= static_cast<int>(n.stations.size()))
            continue;
        const Point& s = n.stations[i];
        // Each fixed station gets two records: its true coordinates with zero sigmas, then zeros
        // with kFreeMark in every sigma.
        r.fixed.push_back({s.name, {s.x[0], s.x[1], s.x[2]}, {0, 0, 0}, {}});
        r.fixed.push_back({s.name, {0, 0, 0}, {il::kFreeMark, il::kFreeMark, il::kFreeMark}, {}});
    }
    // The generator's numbers have always been printf's, with no "-0.00000".
    static const il::Dialect dialect = il::rounded(il::capture(), il::Rounding::BinaryUnsigned);
    return il::joinLines(il::inputLines(dialect, r));
}

std::string parFileText()
{
    inputlayout::Parameters p;
    p.itermax = "10";
    p.valstop = "0.00001";
    p.dimension = 3;
    return inputlayout::joinLines(inputlayout::parameterLines(p));
}

bool writeFiles(const Network& n, const Options& o, const std::string& base)
{
    std::ofstream inp(base + ".INP", std::ios::binary);
    inp << inputFileText(n, o);
    std::ofstream par(base + ".PAR", std::ios::binary);
    par << parFileText();
    // Both streams are closed before good() is checked, so a failed open, write or close of either
    // file returns false.
    inp.close();
    par.close();
    return inp.good() && par.good();
}

} // namespace netgen
