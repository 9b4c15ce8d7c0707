// What the editor's tests share: a sandbox with drive D, the files of one
// small network as the input builder lays them out, and the boxes shown.
//
// The network: stations A and B with coordinates, C without; points P and
// Q with coordinates, R without; two tracker observations A-P, a
// total-station observation B-P with a horizontal weight of 12.5, a distance
// C-R, height differences A-P (from a station) and P-Q, an angle observation
// C-Q whose zenith angle was never observed (its weight negated) and an
// angle-only total-station observation B-R, which the master file lacks.
// The fixed section fixes A (two lines), P and Q.
#pragma once

#include "ErrorHandler.h"
#include "basquillobs.h"
#include "RunVersions.h"
#include "kalmor/testsupport.h"
#include "../../edtest/jobsFolderTest.h"
#include "kalmor/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qbtest {

// The one version list (the runner's) of a master input file in a folder,
// without its unused entry 0.
inline std::vector<std::string> versionList(const std::string& folder, const std::string& name)
{
    // ListVersions fills this vector for the master file named by folder plus name; its entry 0 is
    // never used.
    std::vector<std::string> list;
    ListVersions(folder + name, list);
    // The copy starts at begin() + 1, so entry 0 is dropped and index 0 of the result holds the
    // first real version.
    return std::vector<std::string>(list.begin() + 1, list.end());
}

namespace fs = std::filesystem;
using testsupport::crlf;
using testsupport::readBytes;
using testsupport::writeBytes;

// The small network's input file as one string per line, without line ends; the tests join the
// lines with crlf. Each section ends with END. A station or point with coordinates takes a second
// line of three values, while C and R take their name alone, followed by a blank line. The two
// tracker pairs A-P appear twice: once in Distances, marked T, and once in Observations. The B-P
// total-station pair appears the same way, without the mark and with 12.5 as its horizontal
// weight. C-Q carries the negated zenith weight -0.00100.
inline const std::vector<std::string> kNetInp = {
    "DOLN   8 H V N   -   ORIENTATION DATA CAPTURE",
    "",
    "  PROJECT = Net",
    "     TASK = Epoch 1",
    "     DATE = 12/12/2026 14:00:00",
    "",
    "LISTING = STATS",
    "",
    "Theodolite Stations",
    "A             100.00000      200.00000       10.00000",
    "                1.00E+03       1.00E+03       1.00E+03",
    "B             150.00000      200.00000       10.50000",
    "                1.00E+03       1.00E+03       1.00E+03",
    "C",
    "",
    "END",
    "Object Points",
    "P             120.00000      250.00000       11.00000",
    "                1.00E+03       1.00E+03       1.00E+03",
    "Q             130.00000      260.00000       12.00000",
    "                1.00E+03       1.00E+03       1.00E+03",
    "R",
    "",
    "END",
    "Distances ",
    "A         P              53.85165   0.00010   T",
    "A         P              53.85170   0.00010   T",
    "B         P              58.30952   0.00100",
    "C         R              25.00000   0.00200",
    "END",
    "Height differences",
    "A         P              1.00000     0.00020",
    "P         Q              1.00000     0.00020",
    "END",
    "Observations",
    "A         P          50.00000   99.00000 0.00030 0.00040",
    "A         P          50.00100   99.00100 0.00030 0.00040",
    "B         P         350.00000   98.00000 12.50000 0.00040",
    "B         R          80.00000  101.00000 0.00030 0.00040",
    "C         Q          20.00000  100.00000 0.00030 -0.00100",
    "END",
    "Control Information",
    "Fixed Coordinates",
    "A          100.00000   200.00000    10.00000 0.00000 0.00000 0.00000",
    "A            0.00000     0.00000     0.00000 9.99999 9.99999 0.00000",
    "P          120.00000   250.00000    11.00000 9.99999 0.00000 9.99999",
    "Q          130.00000   260.00000    12.00000 0.00000 9.99999 9.99999",
    "END",
    "Relative error point pairs",
    "END",
};

// The same file as kNetInp with station C, the distance C-R, and the B-P and C-Q observation lines
// taken out. Point R and the B-P distance stay.
inline const std::vector<std::string> kNetV01 = {
    "DOLN   8 H V N   -   ORIENTATION DATA CAPTURE",
    "",
    "  PROJECT = Net",
    "     TASK = Epoch 1",
    "     DATE = 12/12/2026 14:00:00",
    "",
    "LISTING = STATS",
    "",
    "Theodolite Stations",
    "A             100.00000      200.00000       10.00000",
    "                1.00E+03       1.00E+03       1.00E+03",
    "B             150.00000      200.00000       10.50000",
    "                1.00E+03       1.00E+03       1.00E+03",
    "END",
    "Object Points",
    "P             120.00000      250.00000       11.00000",
    "                1.00E+03       1.00E+03       1.00E+03",
    "Q             130.00000      260.00000       12.00000",
    "                1.00E+03       1.00E+03       1.00E+03",
    "R",
    "",
    "END",
    "Distances ",
    "A         P              53.85165   0.00010   T",
    "A         P              53.85170   0.00010   T",
    "B         P              58.30952   0.00100",
    "END",
    "Height differences",
    "A         P              1.00000     0.00020",
    "P         Q              1.00000     0.00020",
    "END",
    "Observations",
    "A         P          50.00000   99.00000 0.00030 0.00040",
    "A         P          50.00100   99.00100 0.00030 0.00040",
    "B         R          80.00000  101.00000 0.00030 0.00040",
    "END",
    "Control Information",
    "Fixed Coordinates",
    "A          100.00000   200.00000    10.00000 0.00000 0.00000 0.00000",
    "A            0.00000     0.00000     0.00000 9.99999 9.99999 0.00000",
    "P          120.00000   250.00000    11.00000 9.99999 0.00000 9.99999",
    "Q          130.00000   260.00000    12.00000 0.00000 9.99999 9.99999",
    "END",
    "Relative error point pairs",
    "END",
};

// The master file: one line per record, each behind a three-letter code, and a single END with no
// fixed section. Each TRK and TOT line merges a pair's angles and weights from Observations with
// its distance from Distances. The angle-only B-R pair has no line here.
inline const std::vector<std::string> kNetOrg = {
    "DOLN   8 H V N   -   ORIENTATION DATA CAPTURE",
    "",
    "  PROJECT = Net",
    "     TASK = Epoch 1",
    "     DATE = 12/12/2026 14:00:00",
    "",
    "LISTING = STATS",
    "",
    "STA A              100.00000      200.00000       10.00000",
    "STA B              150.00000      200.00000       10.50000",
    "STA C",
    "PTS P              120.00000      250.00000       11.00000",
    "PTS Q              130.00000      260.00000       12.00000",
    "PTS R",
    "TRK A          P          50.00000  0.00030  99.00000   0.00040     53.85165   0.00010",
    "TRK A          P          50.00100  0.00030  99.00100   0.00040     53.85170   0.00010",
    "TOT B          P         350.00000  12.50000 98.00000   0.00040     58.30952   0.00100",
    "DST C          R              25.00000   0.00200",
    "HGT A          P              1.00000     0.00020",
    "HGT P          Q              1.00000     0.00020",
    "ANG C          Q          20.00000  100.00000 0.00030 -0.00100",
    "END",
};

// The input file expected after a save with DATE set to 01/02/2027; the time is dropped from that
// line. Station C and point Q are gone, and with them the C-R distance, the P-Q height difference,
// the C-Q angle and Q's fixed line. Two weights are negated, which reading_test treats as a part
// never observed. One is the first A-P tracker's zenith weight, -0.00040. The other is the B-P
// horizontal weight, -12.50000.
inline const std::vector<std::string> kExpectedV03Inp = {
    "DOLN   8 H V N   -   ORIENTATION DATA CAPTURE",
    "",
    "  PROJECT = Net",
    "     TASK = Epoch 1",
    "     DATE = 01/02/2027",
    "",
    "LISTING = STATS",
    "",
    "Theodolite Stations",
    "A             100.00000      200.00000       10.00000",
    "                1.00E+03       1.00E+03       1.00E+03",
    "B             150.00000      200.00000       10.50000",
    "                1.00E+03       1.00E+03       1.00E+03",
    "END",
    "Object Points",
    "P             120.00000      250.00000       11.00000",
    "                1.00E+03       1.00E+03       1.00E+03",
    "R",
    "",
    "END",
    "Distances ",
    "A         P              53.85165   0.00010   T",
    "A         P              53.85170   0.00010   T",
    "B         P              58.30952   0.00100",
    "END",
    "Height differences",
    "A         P              1.00000     0.00020",
    "END",
    "Observations",
    "A         P          50.00000   99.00000 0.00030 -0.00040",
    "A         P          50.00100   99.00100 0.00030 0.00040",
    "B         P         350.00000   98.00000 -12.50000 0.00040",
    "B         R          80.00000  101.00000 0.00030 0.00040",
    "END",
    "Control Information",
    "Fixed Coordinates",
    "A          100.00000   200.00000    10.00000 0.00000 0.00000 0.00000",
    "A            0.00000     0.00000     0.00000 9.99999 9.99999 0.00000",
    "P          120.00000   250.00000    11.00000 9.99999 0.00000 9.99999",
    "END",
    "Relative error point pairs",
    "END",
};

// The version list expected beside that input: one bracketed header per record kind, and under
// each header the names or pairs the save left out. The pairs are written with the station padded
// to nine columns before the target. Tracker, Total and Gyro stay empty, although the B-P weight
// changed.
inline const std::vector<std::string> kExpectedV03Ver = {
    "[Stations]",
    "C",
    "[Points]",
    "Q",
    "[Tracker]",
    "[Total]",
    "[Angle]",
    "C        Q",
    "[Distance]",
    "C        R",
    "[Height]",
    "P        Q",
    "[Gyro]",
};

// The fixture every editor test here derives from. The file helpers (write, read, native, exists,
// Folder) and the scripted boxes in ui are used through it.
class QuillobsTest : public edtest::JobsFolderTest {
protected:
    // NET.INP, NET.ORG and the version NET_v01.INP.
    void network()
    {
        // The input file is written from its lines, so the tests that open NET.INP see the network
        // described above.
        write("NET.INP", kNetInp);
        // The master is written beside the input, so an opening that looks for NET.ORG finds it
        // already present.
        write("NET.ORG", kNetOrg);
        // A version file that differs from NET.INP as kNetV01 describes, present before any save
        // runs.
        write("NET_v01.INP", kNetV01);
    }
};

} // namespace qbtest
