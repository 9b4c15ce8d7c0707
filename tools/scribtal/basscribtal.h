// scribtal: one .TC2 distance file read and printed.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace scribtal {

struct Tc2TargetRec {
    std::string TargetName;
    double TargetHeight = 0;
    std::string Prism;
    double TargetTemp = 0, TargetRH = 0, TargetPressure = 0;
    // [set 1..4][line 1..5]; index 0 unused.
    std::array<std::array<double, 6>, 5> DirDist{};
    std::array<std::array<double, 6>, 5> RevDist{};
    std::array<double, 5> SetMean{};
    double MeanAllSets = 0;
};

struct Tc2FileRec {
    bool TwoValues = false;
    int SetCount = 0;
    int LineCount = 0;
    std::string HeaderLine1, HeaderLine2, TrailerLine;
    std::string Observer, Rman1, Rman2, Station;
    double InstrumentHeight = 0;
    std::string Theodolite;
    double DistTolerance = 0;
    std::string HeaderLine10, HeaderLine11, StnTherm, TgtTherm, Barometer, HeaderLine15, HeaderLine16;
    double StationTemp = 0, StationRH = 0, StationPressure = 0;
    std::vector<Tc2TargetRec> Targets;   // 1..n, entry 0 empty
};

// Reads Folder & FileName; the number of target blocks (1 to 999), or 0
// after a failure (told in a box) or when no "END" comes within 1000 blocks.
int ReadTc2File(const std::string& folder, const std::string& fileName, Tc2FileRec& rec);

// Prints the record as one job; 1 when done, 0 when left after an error.
int scribtalFile(const std::string& folder, const std::string& fileName, const Tc2FileRec& rec, int targetCount);

// The whole program from its argument text, as main runs it; true when it printed.
bool RunScribtal(const std::string& argument);

} // namespace scribtal
