// The results of a run as read back from its listing, and the exchange
// files written from them (docs/exchange-files.md gives the layouts).
// Paths are in drive form; a folder ends with "\".
#pragma once

#include "kalmor/format.h"

#include <functional>
#include <string>
#include <vector>

namespace desk {

// One station or object point. Every value the listing does not supply is 0.
struct OutputPoint {
    std::string Name;   // upper case
    double X = 0, Y = 0, Z = 0;   // 1-D: only Z, the height
    double Rot1 = 0, Rot2 = 0, Rot3 = 0;   // a 3-D station's rotations
    double SigX = 0, SigY = 0, SigZ = 0;
    double EllPhi = 0, EllA = 0, EllB = 0;   // point confidence ellipse (gons, metres)
};

// One row of a residual section: its two point names, upper case.
struct OutputPair {
    std::string From, To;
};

// Everything the reader found; the reader appends to what is there.
struct OutputResults {
    std::vector<OutputPoint> Stations, Points;
    std::vector<OutputPair> HorDirections, VerDirections, Distances, HeightDiffs;
};

// Reads folder & fileName: -1 when the file does not exist, 0 when it holds
// no coordinate section or ends where a further line is needed (what was
// read stays in `results`), 1 at the regular end. Without statistics the
// reading stops after the coordinates.
int ReadOutputFile(const std::string& folder, const std::string& fileName, OutputResults& results,
                   bool readStatistics);

// The PROJECT, TASK and DATE values of an input file's header: everything
// after the first "=" of the key line, unchanged. False (after the "File Not
// Found" box) when the file does not exist; a header that ends early leaves
// the values not found as they were.
bool ReadInputHeader(const std::string& folder, const std::string& fileName, std::string& project,
                     std::string& task, std::string& runDate);

// The writers: each replaces folder & fileName as a whole (an existing file
// stays as it was when the writing fails) and reports a failure through the
// error routine; true when the file was written.
bool WriteDbsFile(const std::string& folder, const std::string& fileName, const OutputResults& results,
                  const std::string& location, const std::string& survey);
bool WriteXyzFile(const std::string& folder, const std::string& fileName, const OutputResults& results,
                  const std::string& project, const std::string& task, const std::string& runDate);
bool WriteInuFile(const std::string& folder, const std::string& fileName, const OutputResults& results);
bool WriteStaFile(const std::string& folder, const std::string& fileName, const OutputResults& results);
bool WriteTrgFile(const std::string& folder, const std::string& fileName, const OutputResults& results);

// The file texts the writers store (CR LF line ends), for a given moment.
std::string DbsText(const OutputResults& results, const std::string& location, const std::string& survey,
                    const plat::DateTime& now);
std::string XyzText(const OutputResults& results, const std::string& fileName, const std::string& project,
                    const std::string& task, const std::string& runDate, const plat::DateTime& now);
std::string InuText(const OutputResults& results);
std::string StaText(const OutputResults& results);
std::string TrgText(const OutputResults& results);

// The clock the writers date their files by (the local time unless set).
std::function<plat::DateTime()>& WriterClock();

// The default name of an exchange file: the listing's name without the part
// from its last "." on, followed by `ext` (".DBS").
std::string DefaultExportName(const std::string& listingName, const std::string& ext);

} // namespace desk
