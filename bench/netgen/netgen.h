// Synthetic 3-D networks for the adjustment benchmarks: instrument stations
// along a strip, each sighting the targets near it with a horizontal
// direction, a zenith angle and a slope distance.
//
// Everything follows from the seed: the same options give the same files
// byte for byte on every platform (the generator draws its own uniform and
// normal numbers instead of the library's distributions).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace netgen {

// The shapes: a wide strip of targets with stations alternately on either
// side (`targets` targets), a line of stations with the targets close
// beside it (`targets` counts every point, stations included), or an areal
// square grid of points (`targets` rounded down to a square side²), whose
// normal matrix has a far wider profile than the line's.
enum class Shape { Strip, Line, Grid };

struct Options {
    Shape shape = Shape::Strip;
    int targets = 1000;           // 100 to 20,000 (strip), 100 to 1,000,000 points (line, grid)
    std::uint64_t seed = 1;
    double noise = 0.0;           // observation noise in units of the sigmas (0: error-free)
    double offset = 0.01;         // spread of the targets' approximate coordinates, metres
    // Targets are listed (and so numbered) along the strip, as a surveyor
    // numbers them; shuffled lists them in random order, which spreads every
    // station's targets over the whole parameter numbering.
    bool shuffled = false;
    // Geometry: targets in a strip `width` wide, `lengthPerTarget` metres of
    // strip per target; a station every `stationSpacing` metres, alternately
    // on either side, sighting every target within `reach` (horizontally).
    double width = 20.0;
    double lengthPerTarget = 1.0;
    double stationSpacing = 15.0;
    double reach = 30.0;
    // Line: a station every `lineSpacing` metres (the stretch) with
    // `perStation` targets along each stretch (the density), each target 3 to
    // 7 m to one side of the line; the two first and the two last stations
    // are fixed. Every target is sighted from the stations within `reach`.
    double lineSpacing = 10.0;
    int perStation = 10;
    // Grid: points every `gridSpacing` metres in both directions; every
    // third point of every third row is a station, the others are targets
    // (one station per nine points), each sighted from the stations within
    // `reach`; the two first and the two last stations are fixed.
    double gridSpacing = 10.0;
    // A-priori sigmas: metres and gons.
    double sigmaDistance = 0.0002;
    double sigmaDirection = 0.0003;
    double sigmaZenith = 0.0003;
};

struct Point {
    std::string name;
    double x[3];      // true coordinates
    double apx[3];    // as written to the file
};

struct Sighting {
    int station, target;
    double distance, direction, zenith;   // metres, gons (as written)
};

struct Network {
    std::vector<Point> stations;
    std::vector<Point> targets;
    std::vector<Sighting> sightings;
};

Network generate(const Options& o);

// The input file (layout of the input builder, with the stations that hold
// the datum fixed as the parameter editor writes them) and its parameter file.
std::string inputFileText(const Network& n, const Options& o);
std::string parFileText();

// Writes <base>.INP and <base>.PAR; false when a file cannot be written.
bool writeFiles(const Network& n, const Options& o, const std::string& base);

} // namespace netgen
