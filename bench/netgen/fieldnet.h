// Small networks as the input builder writes them from a field survey: a
// few levelled total stations, some with coordinates from the point
// database (a position 1 to 3 cm off, no orientation) and some without;
// held control, at times a weighted point and a point with coordinates;
// new points without coordinates. Every station sights every point (and, in
// some networks, the other stations) with a direction, a zenith angle and a
// distance, error-free from the true positions, each station turned by an
// orientation of its own. Sights run from 15 m to about 2 km.
//
// Everything follows from the seed, as for the other generators.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace netgen {

struct FieldPoint {
    enum class Role {
        Database,   // a station with the database's position
        Unplaced,   // a station without coordinates
        Held,       // control, fixed
        Weighted,   // control with a-priori sigmas
        Given,      // a point with coordinates, free
        New,        // a point without coordinates
    };
    std::string name;
    Role role;
    double x[3];       // true coordinates
    double near[3];    // written ones, where the file gives coordinates (1 to 3 cm off)
    double turn = 0;   // stations: the orientation, radians
};

struct FieldNetwork {
    std::vector<FieldPoint> stations, points;
    bool reciprocal = false;   // the stations sight each other too
};

FieldNetwork fieldNetwork(std::uint64_t seed);

// The input file; with `everything`, approximate coordinates for every
// station and point (1 to 3 cm off), else coordinates where the roles give
// them. The parameter file is parFileText()'s (Itermax 10).
std::string fieldInputText(const FieldNetwork& n, bool everything);

// True for the roles written without coordinates.
bool withoutCoordinates(FieldPoint::Role role);

} // namespace netgen
