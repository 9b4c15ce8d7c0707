/*
 * Builds a random field-survey network from a seed and writes it as input-file text. fieldNetwork
 * draws the size and origin of the square, creates the stations and points with their roles, and
 * then places each one at least kClosest from those placed before it, with written coordinates a
 * few centimetres off. fieldInputText turns the network into input records: station and point
 * entries, fixed records for held and weighted control, and a direction, zenith angle and slope
 * distance from each station to every point, and to the other stations when reciprocal is set. The
 * observations come from the true coordinates and carry no noise.
 */
#include "fieldnet.h"
#include "random.h"

#include "inputlayout.h"

#include <algorithm>
#include <cmath>

namespace netgen {

namespace {

namespace il = inputlayout;

// Converts radians to gons: 2π rad is 400 gon.
const double kGon = 200.0 / M_PI;
constexpr double kDirectionSigma = 0.0005;   // gons
constexpr double kZenithSigma = 0.0005;
constexpr double kDistanceSigma = 0.0008;   // metres
constexpr double kClosest = 15.0;           // metres between any two points

} // namespace

bool withoutCoordinates(FieldPoint::Role role)
{
    return role == FieldPoint::Role::Unplaced || role == FieldPoint::Role::New;
}

FieldNetwork fieldNetwork(std::uint64_t seed)
{
    using Role = FieldPoint::Role;
    // The seed is spread before it is used; for example, seeds 0 and 1 start the generator at 17
    // and 7936.
    Random rnd(seed * 7919 + 17);
    FieldNetwork n;
    // The side of the square the points lie in: 60 m to 1.4 km, as many
    // small networks as large ones.
    const double side = std::exp(rnd.uniform(std::log(60.0), std::log(1400.0)));
    const double x0 = rnd.uniform(1000.0, 9000.0), y0 = rnd.uniform(20000.0, 70000.0);
    std::vector<const double*> placed;
    // Draws positions until one lies at least kClosest from every point placed so far. After 1002
    // draws it keeps the last one, even if that one is too close.
    auto place = [&](FieldPoint& p) {
        for (int tries = 0;; ++tries) {
            p.x[0] = x0 + rnd.uniform(0.0, side);
            p.x[1] = y0 + rnd.uniform(0.0, side);
            bool apart = true;
            for (const double* q : placed)
                apart = apart && std::hypot(p.x[0] - q[0], p.x[1] - q[1]) >= kClosest;
            if (apart || tries > 1000)
                break;
        }
        p.x[2] = 380.0 + rnd.uniform(0.0, 15.0);
        for (int k = 0; k < 3; ++k)
            p.near[k] = p.x[k] + (rnd.uniform() < 0.5 ? -1.0 : 1.0) * 0.01 * (1 + static_cast<int>(rnd.next() % 3));
    };
    // The network has 2 to 4 stations.
    const int nsta = 2 + static_cast<int>(rnd.next() % 3);
    for (int i = 0; i < nsta; ++i) {
        // The first station is always the database's; the others by chance.
        const Role r = i == 0 || rnd.uniform() < 0.5 ? Role::Database : Role::Unplaced;
        n.stations.push_back({"G" + std::to_string(i + 1), r, {}, {}, rnd.uniform(0.0, 2.0 * M_PI)});
    }
    // The network has 2 to 4 held points.
    const int nheld = 2 + static_cast<int>(rnd.next() % 3);
    for (int i = 0; i < nheld; ++i)
        n.points.push_back({"K" + std::to_string(i + 1), Role::Held, {}, {}, 0.0});
    // At least three known points, so that a station without coordinates can
    // be resected.
    if (nheld < 3 || rnd.uniform() < 0.5)
        n.points.push_back({"W" + std::to_string(nheld + 1), Role::Weighted, {}, {}, 0.0});
    if (rnd.uniform() < 0.5)
        n.points.push_back({"N1", Role::Given, {}, {}, 0.0});
    const int nnew = 1 + static_cast<int>(rnd.next() % 3);
    for (int i = 0; i < nnew; ++i)
        n.points.push_back({"M" + std::to_string(i + 1), Role::New, {}, {}, 0.0});
    // Stations are placed before points. placed keeps pointers into the x arrays, which stay valid
    // because neither vector grows after this loop.
    for (auto* list : {&n.stations, &n.points})
        for (FieldPoint& p : *list) {
            place(p);
            placed.push_back(p.x);
        }
    n.reciprocal = rnd.uniform() < 0.5;
    return n;
}

std::string fieldInputText(const FieldNetwork& n, bool everything)
{
    using Role = FieldPoint::Role;
    il::InputRecords r;
    r.header = {"FIELD", "START", "12/16/2026 06:00:00", 0};
    auto written = [&](const FieldPoint& p) {
        // Without everything, unplaced stations and new points are written with no coordinates.
        if (!everything && withoutCoordinates(p.role))
            return il::Point{p.name, false, {}, {}};
        // Held and weighted control is written at its true coordinates; every other point that
        // gets coordinates is written at its near ones.
        const bool exact = p.role == Role::Held || p.role == Role::Weighted;
        const double* x = exact ? p.x : p.near;
        return il::Point{p.name, true, {x[0], x[1], x[2]}, {}};
    };
    for (const FieldPoint& s : n.stations)
        r.stations.push_back(written(s));
    for (const FieldPoint& p : n.points) {
        r.points.push_back(written(p));
        // Held control gets zero sigmas, and weighted control gets 0.004, 0.004 and 0.006.
        if (p.role == Role::Held)
            r.fixed.push_back({p.name, {p.x[0], p.x[1], p.x[2]}, {0.0, 0.0, 0.0}, ""});
        else if (p.role == Role::Weighted)
            r.fixed.push_back({p.name, {p.x[0], p.x[1], p.x[2]}, {0.004, 0.004, 0.006}, ""});
    }
    for (std::size_t s = 0; s < n.stations.size(); ++s) {
        const FieldPoint& a = n.stations[s];
        std::vector<const FieldPoint*> to;
        for (const FieldPoint& p : n.points)
            to.push_back(&p);
        // reciprocal is part of the loop condition, so without it a station sights only the
        // points.
        for (std::size_t o = 0; n.reciprocal && o < n.stations.size(); ++o)
            if (o != s)
                to.push_back(&n.stations[o]);
        for (const FieldPoint* b : to) {
            const double dx = b->x[0] - a.x[0], dy = b->x[1] - a.x[1], dz = b->x[2] - a.x[2];
            // Clockwise from the first axis, less the station's orientation.
            double dir = std::remainder(std::atan2(-dy, dx) - a.turn, 2.0 * M_PI);
            if (dir < 0.0)
                dir += 2.0 * M_PI;
            // The zenith angle is measured from the vertical, atan2(horizontal, dz), so a level
            // sight reads 100 gon. The distance is the slope distance.
            r.observations.push_back({a.name, b->name, dir * kGon, std::atan2(std::hypot(dx, dy), dz) * kGon,
                                      kDirectionSigma, kZenithSigma});
            r.distances.push_back({a.name, b->name, std::sqrt(dx * dx + dy * dy + dz * dz), kDistanceSigma, false});
        }
    }
    // The text uses the captured dialect as it is, with no rounding applied.
    return il::joinLines(il::inputLines(il::capture(), r));
}

} // namespace netgen
