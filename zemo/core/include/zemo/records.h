// The simulator's records: objects (theodolites, points, scale bars) held in
// slot arrays, and the connections between them. In memory the records are
// plain structs; the byte layout belongs to the project-file codec.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <vector>

namespace zemo {

// Object flag bits (the `flags` byte of COMMON).
constexpr std::uint8_t kObjLive = 0x80;       // the slot holds an object
constexpr std::uint8_t kObjActive = 0x40;     // theodolite marked active in the set-up dialog
constexpr std::uint8_t kObjFirstTheo = 0x08;  // theodolite created into a document without one
constexpr std::uint8_t kObjSelected = 0x04;   // selected; a source of new connections

// Connection flag bits (the `flags` word of a connection record).
constexpr int kConLive = 0x80;         // global lists only: the slot holds a record
constexpr int kConValue = 0x08;        // the observation has a value
constexpr int kConObservation = 0x04;  // the observation itself, not one reading of it
constexpr int kConFaceI = 0x01;        // a reading taken in face I

// Coordinate status: two bits per parameter k (x, y, z, x-, y-, z-rotation):
// bit 2k weighted, bit 2k+1 fixed, neither free.
constexpr int kStatXApx = 0x001, kStatXFix = 0x002;
constexpr int kStatYApx = 0x004, kStatYFix = 0x008;
constexpr int kStatZApx = 0x010, kStatZFix = 0x020;
constexpr int kStatRxApx = 0x040, kStatRxFix = 0x080;
constexpr int kStatRyApx = 0x100, kStatRyFix = 0x200;
constexpr int kStatRzApx = 0x400, kStatRzFix = 0x800;
constexpr int kStatFixedXYZ = kStatXFix | kStatYFix | kStatZFix;   // 0x2A

inline bool someCoordFixed(int coordStat) { return (coordStat & kStatFixedXYZ) != 0; }
inline bool allCoordsFixed(int coordStat) { return (coordStat & kStatFixedXYZ) == kStatFixedXYZ; }

constexpr int kNameChars = 8;     // a name holds at most 8 characters
constexpr int kAbbrevChars = 4;   // an abbreviation at most 4

// The head every object begins with. Views: 0 plan (x, y), 1 side (x, z),
// 2 end (y, z).
struct COMMON {
    int hcoord[3] = {};
    int vcoord[3] = {};
    double xReal = 0, yReal = 0, zReal = 0;
    char name[kNameChars + 1] = {};
    char abbrev[kAbbrevChars + 1] = {};
    std::uint8_t flags = 0;
    double A[3] = {};
    double B[3] = {};
    double phi[3] = {};   // gons

    bool live() const { return (flags & kObjLive) != 0; }
    bool selected() const { return (flags & kObjSelected) != 0; }
};

// Collimation (target: theodolite) or point sighting (target: point).
struct CONNECT1 {
    int target = 0;
    int flags = 0;
    int stddev = 0;
    double hAngle = 0, vAngle = 0;
    double hSDAngle = 0, vSDAngle = 0;
    int epoch_index = 0;
};

// Scale-bar sighting: directions to the "L" and "R" ends.
struct CONNECT2 {
    int target = 0;
    int flags = 0;
    int stddev = 0;
    double hLAngle = 0, vLAngle = 0, hRAngle = 0, vRAngle = 0;
    double hSDAngle = 0, vSDAngle = 0;
};

// Theodolite distance (slope distance from the station to a point).
struct CONNECT3 {
    int target = 0;
    int flags = 0;
    int stddev = 0;
    double distance = 0, SDDistance = 0;
    int epoch_index = 0;
};

// Point distance, in the document's distList.
struct CONNECT4 {
    int source = 0, target = 0;
    int flags = 0;
    int stddev = 0;
    double distance = 0, SDDistance = 0;
    int epoch_index = 0;

    bool live() const { return (flags & kConLive) != 0; }
};

// Point height difference (source minus target), in the document's heightList.
struct CONNECT5 {
    int source = 0, target = 0;
    int flags = 0;
    int stddev = 0;
    double height = 0, SDHeight = 0;

    bool live() const { return (flags & kConLive) != 0; }
};

// Theodolite height difference (station minus point).
struct CONNECT6 {
    int target = 0;
    int flags = 0;
    int stddev = 0;
    double height = 0, SDHeight = 0;
};

struct THEODOLITE : COMMON {
    int coordStat = 0;
    int pos = 0;
    int theo = 0;
    double xRotation = 0, yRotation = 0, zRotation = 0;   // gons
    double longAxisHAngle = 0, longAxisVAngle = 0;
    double travAxisHAngle = 0, travAxisVAngle = 0;
    int initTarget = 0;
    double initHAngle = 0, initVAngle = 0, initDistance = 0;
    int lump_index = 0;
    // The five owned lists, compact: appended at the end, closed up on delete.
    std::vector<CONNECT1> thList;   // collimations
    std::vector<CONNECT1> ptList;   // point sightings
    std::vector<CONNECT2> sbList;   // scale-bar sightings
    std::vector<CONNECT3> dsList;   // distances
    std::vector<CONNECT6> hdList;   // height differences

    int thCount() const { return static_cast<int>(thList.size()); }
    int ptCount() const { return static_cast<int>(ptList.size()); }
    int sbCount() const { return static_cast<int>(sbList.size()); }
    int dsCount() const { return static_cast<int>(dsList.size()); }
    int hdCount() const { return static_cast<int>(hdList.size()); }
};

struct OBJECTPOINT : COMMON {
    int coordStat = 0;
    int lump_index = 0;
};

struct SCALEBAR : COMMON {
    double length = 0;
    int azimuth = 0;     // gons
    int vertAngle = 0;   // gons
    int junk = 0;
    double SDLength = 0;
};

struct XYZ {
    double x = 0, y = 0, z = 0;
};

// The two ends of a scale bar of half length `half` centred at `centre`:
// centre ± half·(sin v·sin a, sin v·cos a, cos v), "L" with the plus sign.
// So the ends are always `2·half` apart, horizontal along the azimuth at
// v = 100 and vertical at v = 0. Angles in gons.
struct SBarEndPoints {
    XYZ L, R;
};
SBarEndPoints SBarEnds(const XYZ& centre, double half, double azimuth, double vertAngle);
SBarEndPoints SBarEnds(const SCALEBAR& bar);

// Gons and radians with π taken as 3.1415927, as every conversion of the
// simulator does.
constexpr double kPi = 3.1415927;
double GonToRad(double gons);
double RadToGon(double radians);

// A station's rotations about x, y and z as the adjustment takes them, in
// gons. The simulation turns a sight into the station's frame by
// Rz(z)·Ry(y)·Rx(x), so that a station turned by z reads every direction z
// more; the adjustment turns it by Rᵀ of Rx(a)·Ry(b)·Rz(c) and reads it c
// less. The two frames agree for (a, b, c) = (-x, -y, -z): every hand-over
// of an orientation to the adjustment (the run input, the coupling) passes
// through here, while the document, its screens and files keep their own.
std::array<double, 3> EngineRotations(const THEODOLITE& t);

// Appends to an observation list that grows by exactly one record when it
// is full (the lists' memory is counted in records): false, with the list
// as it was, when it cannot grow.
template <class R>
bool appendRecord(std::vector<R>& list, const R& rec)
{
    try {
        if (list.size() == list.capacity())
            list.reserve(list.size() + 1);
    } catch (const std::exception&) {
        return false;
    }
    list.push_back(rec);
    return true;
}

} // namespace zemo
