// The editor's seven lists of stations, points and observations, as the
// readers fill them, the rules switch them and the writers write them, and
// the painter through which the rules repaint a Select cell.
#pragma once

#include "runinput.h"

#include <string>
#include <vector>

namespace quillobs {

struct StationEntry {
    std::string Name;
    double Z = 0, X = 0, Y = 0;
    double Yaw = 0, Pitch = 0, Roll = 0;
    bool Selected = false;
    bool HasCoordinates = false;
    double Order = 0;   // where the save writes it (below)
};

struct PointEntry {
    std::string Name;
    double Z = 0, X = 0, Y = 0;
    int CountH = 0, CountZ = 0, CountS = 0, CountHgt = 0;
    int Kind = 0;   // 0 name only, 3 with coordinates
    bool Selected = false;
    double Order = 0;
};

// A part of an observation is on (HOn, ZOn, SOn, On), off, or for an
// angle never observed (HNever, ZNever: never on). The angles' weights are
// held as their sizes: the sign a file gives a part (switched off in the
// input, never observed in the master) is read and written only by the
// readers and the writers. A distance's or height difference's weight is
// the file's own, sign and all (a negative one the run leaves out).
//
// A laser-tracker or total-station observation: both angles and a distance.
struct TotalEntry {
    std::string Station, Target;
    double HAngle = 0, ZAngle = 0, SDist = 0;
    double HWeight = 0, ZWeight = 0, SWeight = 0;
    bool HOn = false, ZOn = false, SOn = false;
    bool HNever = false, ZNever = false;
    bool StationOn = false, TargetOn = false;
    double DistOrder = 0, ObsOrder = 0;
};
struct TrackerEntry : TotalEntry {};

struct AngleEntry {
    std::string Station, Target;
    double HAngle = 0, ZAngle = 0, HWeight = 0, ZWeight = 0;
    bool HOn = false, ZOn = false;
    bool HNever = false, ZNever = false;
    bool StationOn = false, TargetOn = false;
    double ObsOrder = 0;
};

struct DistanceEntry {
    std::string Station, Target;
    double SDist = 0, SWeight = 0;
    bool SOn = false;
    bool StationOn = false, TargetOn = false;
    double DistOrder = 0;
};

struct HeightEntry {
    std::string Backsight, Foresight;
    double HgtDiff = 0, HgtWeight = 0;
    bool On = false;
    bool BacksightOn = false, ForesightOn = false;
    double Order = 0;
};

// `Order` (`DistOrder` for the line in "Distances", `ObsOrder` for the one
// in "Observations"): where a save writes the record among the others of
// its section, so that a save keeps the file's order; the line it was read
// from, and for a record only the master holds a place after the record
// before it in the master. Records of equal order keep the lists' order.
//
// The seven lists; record i of a list is row i + 1 of its grid.
struct Lists {
    std::vector<StationEntry> Stations;
    std::vector<PointEntry> Points;
    std::vector<TrackerEntry> Trackers;
    std::vector<TotalEntry> Totals;
    std::vector<AngleEntry> Angles;
    std::vector<DistanceEntry> Distances;
    std::vector<HeightEntry> Heights;
};

// What the editor keeps of the opened input file beside its lists, so that
// a save writes back what the run read, with the same meaning.
struct Kept {
    // The simulator's export: written back under its own header and in its
    // own layouts.
    bool simulation = false;
    int dimension = 0;   // its "Dimension" line; 0 when none
    // Each entry of "Fixed Coordinates" as the run reads it, with its lines
    // as written (a station's two).
    struct Fixed {
        runinput::FixedEntry entry;
        std::vector<std::string> lines;
        double order = 0;
    };
    std::vector<Fixed> fixed;
    // The file's records as the run read them.
    runinput::InputFile read;
};

// The grids, in the order of the tab pages.
enum class GridKind { Stations, Points, Tracker, Total, Distance, Angle, Height };

// What the rules repaint: the picture of one Select cell.
class Painter {
public:
    virtual ~Painter() = default;
    virtual void Paint(GridKind grid, int row, int col, bool on) = 0;
};

// A painter that paints nothing (the rules run without a window).
Painter& NoPainter();

} // namespace quillobs
