// The simulator's files as bytes and text: the project file (.SIM), the
// target import (.TRG) and the adjustment input export (.INP). No file
// access here: the program reads and writes through the platform layer
// (zemo/simfiles.h) and hands the contents to these functions.
#pragma once

#include "zemo/document.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace zemo {

constexpr std::uint32_t kMagicOlder = 0xE875B302u;

// Sizes of the project file's parts.
constexpr int kSimHeaderCurrent = 1165, kSimHeaderOlder = 1155;
constexpr int kSimTheoBytes = 255, kSimPointBytes = 143, kSimSBarBytes = 159;
constexpr int kSimConnect1Bytes = 48, kSimConnect2Bytes = 60, kSimConnect3Bytes = 32,
              kSimConnect6Bytes = 28, kSimConnect4Bytes = 36, kSimConnect5Bytes = 32;

// The numbers of "Error # %d".
constexpr int kSimErrOpen = 10;       // cannot be opened
constexpr int kSimErrMagic = 20;      // neither magic number
constexpr int kSimErrTheos = 30;      // theodolite array
constexpr int kSimErrCorrupt = 40;    // shorter than its counts need, or a count out of range
constexpr int kSimErrColl = 50, kSimErrPtDir = 60, kSimErrDist = 70, kSimErrHeight = 75,
              kSimErrSBDir = 80, kSimErrPoints = 80, kSimErrSBars = 90, kSimErrPtDists = 100,
              kSimErrPtHeights = 110;

// The document as a project file in the layout its `magic` names. Saving
// deselects: bit 0x04 of every object slot is cleared in the document.
std::string EncodeSimFile(zemoMDIClient& doc);

// Reads a project file into `doc`: 0, or the error number. The file is
// decoded into a copy and handed over only when all of it was read, so a
// failure leaves `doc` as it was. Fields the file does not hold keep their
// values.
int DecodeSimFile(const std::string& bytes, zemoMDIClient& doc);

// One view window's state as the frame sees it (screen coordinates).
struct ViewWindowState {
    bool minimised = false, maximised = false;
    int left = 0, top = 0, width = 0, height = 0;
};
// The four views (plan, side, end, text) into mdiX .. mdiFlags; `active` is
// the view the client reports active (or -1), (clientLeft, clientTop) the
// client area's corner.
void GetWindowLayout(zemoMDIClient& doc, const std::array<ViewWindowState, 4>& views,
                     int clientLeft, int clientTop, int active);

// --- Target import

// The next line of `text` from `pos`, without its line feed; false at the
// end. A line is read whole whatever its length, and a last line without a
// line feed is a line.
bool GetLine(const std::string& text, size_t& pos, std::string& line);

// The coordinate status of six status words (x, y, z, x-, y-, z-rotation):
// "APX" weighted, "FIX" fixed, anything else free, in any letter case.
int CalcStat(const std::array<std::string, 6>& words);

// Widens the view limits to take the position in; always true.
bool CheckLimits(zemoMDIClient& doc, const std::string& name, double x, double y, double z);

// Why a target file line was passed over, never acted on: it could not be
// read (a field missing or unreadable, a name or status word longer than the
// document holds, a station number outside 0 to 99), its first word is no
// keyword of the file, it names an object the document does not hold, or it
// holds a sighting the simulator cannot (a direction from a point, a distance
// or height difference between two stations, an object sighting itself).
enum class TargetSkip { Unreadable, NoKeyword, UnknownName, NotHeld };

struct TargetImportReport {
    int objectsCreated = 0;
    int linesSkipped = 0;        // every line passed over, whatever the reason
    int firstSkippedLine = 0;    // 1-based line number of the first of them
    // Why the first of them was passed over ("the name THEODOL09 is longer
    // than 8 characters").
    std::string firstSkippedWhy;
    // Per reason (TargetSkip): how many lines, the first and why.
    struct Skipped {
        int lines = 0;
        int firstLine = 0;
        std::string why;
    };
    std::array<Skipped, 4> skipped;
};

// Imports a target file's text into the document: objects, connections, the
// limits around the imported objects (unchanged when none was created), then
// the view geometry and the check marks (`check`, when given).
TargetImportReport ImportTargets(zemoMDIClient& doc, const std::string& text,
                                 const std::function<void(int item, bool checked)>& check = {});

// What the box after an import says of the lines passed over, a sentence per
// reason with its count and first line; empty when none was.
std::string TargetImportMessage(const TargetImportReport& report);

// --- Adjustment input export

// The simulator's adjustment input file, lines ended by CR LF.
std::string InputFileText(const zemoMDIClient& doc);

// The label of a station in the input file: "pos theo" left-aligned in
// eight characters.
std::string StationLabel(int pos, int theo);

// The export's record of a run input it wrote, kept beside the file so
// that the next export, whoever makes it, knows its own file from one an
// editor or a hand changed since: the file's size in bytes and the 64-bit
// FNV-1a digest of its bytes in 16 hexadecimal digits, one line ended by
// CR LF ("10194 3c2f0e1d9a8b7c6d").
std::string ExportRecordText(const std::string& inputBytes);

} // namespace zemo
