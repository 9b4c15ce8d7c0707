// What the object dialogs "Theodolite Info", "Point Info", "Scale Bar Info"
// and "Ellipse Data" show and store: the texts of their fields, read from
// the selected record when they open and written back on OK. Cancel simply
// stores nothing.
#pragma once

#include "zemo/document.h"

#include "kalmor/format.h"

#include <array>
#include <string>

namespace zemo::editing {

// Captions and help contexts of the dialogs (templates in mouse.h).
inline constexpr const char* kTheoInfoCaption = "Theodolite Info";
inline constexpr const char* kPointInfoCaption = "Point Info";
inline constexpr const char* kSBarInfoCaption = "Scale Bar Info";
inline constexpr const char* kEllipseCaption = "Ellipse Data";
constexpr int helpTheoInfo = 246, helpPointInfo = 247, helpSBarInfo = 248;

constexpr int kTheoNameMax = 8, kPointNameMax = 8, kSBarNameMax = 7, kAbbrevMax = 4;
constexpr int kPosTheoMax = 2;        // digits of position and theodolite numbers
constexpr int kPointLumpMax = 2;      // characters of a point's lump index

// What Pos and Theo hold: a number of one or two digits, which the stations'
// eight-character labels take, or the number the record already holds, so
// that opening and OK alone never refuse it.
plat::WholeNumberRange PosTheoRange(int held);

// Radio codes of a coordinate's status: "Fix", "Wgt", "Unk".
constexpr int statFix = 2, statWgt = 1, statUnk = 0;

// The two-bit status code of parameter k, and a status word from six codes.
int StatusCode(int coordStat, int k);
int CoordStatFromCodes(const int* codes, int count);

// "%c value" and "%c rotate" of row k by the axis type, and the ellipse
// dialog's "%c-%c Plane" of plane r (0 X-Y, 1 X-Z, 2 Y-Z for axis type 0).
std::string ValueLabel(const zemoMDIClient& doc, int k);
std::string RotateLabel(const zemoMDIClient& doc, int k);
std::string PlaneLabel(const zemoMDIClient& doc, int r);

// The fields of the three object dialogs. A numeric field whose text does
// not read as a number leaves the record's value as it was.
struct TheoInfo {
    std::string name, abbrev;
    std::string pos, theo;            // "%1d", at most two digits
    plat::WholeNumberRange posHolds = PosTheoRange(0), theoHolds = PosTheoRange(0);
    std::string lumpIndex;            // "%d"
    std::array<std::string, 3> coord;     // "%-10.3lf", in the limits
    std::array<std::string, 3> rotation;  // "%-10.3lf"
    std::array<int, 6> status{};          // codes of x, y, z and the three rotations
    std::array<std::string, 3> valueLabel, rotateLabel;
    bool ellipseEnabled = false;
    int tempLumpIndex = 0;   // the last whole number the lump field held

    // The lump field changed: its whole text, when a whole number, becomes
    // the lump index ("2,5" is none: OK refuses it).
    void LumpIndexChanged(const std::string& text);
};

struct PointInfo {
    std::string name, abbrev;
    std::string lumpIndex;
    std::array<std::string, 3> coord;
    std::array<int, 3> status{};
    std::array<std::string, 3> valueLabel;
    bool ellipseEnabled = false;
    int tempLumpIndex = 0;

    void LumpIndexChanged(const std::string& text);
};

struct SBarInfo {
    std::string name, abbrev;
    std::array<std::string, 3> coord;
    std::string length;      // "%-10.3lf"
    std::string sdLength;    // "%-10.7lf"
    std::string azimuth;     // "%-d"
    std::string vertAngle;   // "%-d"
    std::array<std::string, 3> valueLabel;
    bool ellipseEnabled = false;   // the button has no use for a scale bar
};

// A coordinate typed outside the project's limits (`xMin` ... `zMax`) is
// refused at OK, never pulled to a limit: the box names the field, the
// value as typed and the limits, and says where they are changed. A field
// that still shows the text the dialog opened with keeps the record's
// value, so a file's coordinate outside the limits is kept as it is.
inline constexpr const char* kCoordRefusedTitle = "Coordinate Outside the Limits";
struct CoordRefusal {
    int row = -1;       // the coordinate row refused; -1: none
    std::string text;   // the box's text
};
CoordRefusal RefusedCoordinate(const zemoMDIClient& doc, const TheoInfo& f);
CoordRefusal RefusedCoordinate(const zemoMDIClient& doc, const PointInfo& f);
CoordRefusal RefusedCoordinate(const zemoMDIClient& doc, const SBarInfo& f);

// The record is the one in the low 16 bits of `selection`; a slot that is
// not live loads empty fields. A store answers false and stores nothing
// when the slot is not live or a coordinate is refused.
TheoInfo LoadTheoInfo(const zemoMDIClient& doc);
bool StoreTheoInfo(zemoMDIClient& doc, const TheoInfo& f);
PointInfo LoadPointInfo(const zemoMDIClient& doc);
bool StorePointInfo(zemoMDIClient& doc, const PointInfo& f);
SBarInfo LoadSBarInfo(const zemoMDIClient& doc);
bool StoreSBarInfo(zemoMDIClient& doc, const SBarInfo& f);

// "Ellipse Data": rows are the planes; A and B with "%10.6lf", phi "%8.2lf".
// The kind in the high 16 bits of `selection` picks a theodolite (1) or a
// point (2); for any other kind the values stay empty.
struct EllipseData {
    std::array<std::string, 3> plane;
    std::array<std::string, 3> A, B, phi;
};
EllipseData LoadEllipseData(const zemoMDIClient& doc);

} // namespace zemo::editing
