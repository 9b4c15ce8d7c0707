// One direction file (.DIR) as read: header, targets, sets and the
// reduction the field software computed.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace red {

struct DirTargetRec {
    std::string Name;
    std::string Code;
    std::array<double, 5> Direct{};         // slot s: set s (slot 0 unused)
    std::array<double, 5> Reverse{};
    std::array<double, 5> ReducedBySet{};
    std::array<double, 5> DifferBySet{};    // mgon
    double ReducedAllSets = 0;
    // A field of this target held no clean number (letters in it, or
    // nothing but text): its readings are not to be used.
    bool Garbled = false;
    int GarbledLine = 0;   // the first line (1-based) of a garbled field of it
    std::string GarbledText;   // what stood there (ReadingFault)
    int MeanLine = 0;      // the line of ReducedAllSets
    int NameLine = 0;      // the line the name stands on, where it is mended
};

struct DirFileRec {
    bool HasZenith = false;
    bool HasMore = false;
    int SetCount = 0;
    std::string ObsDate, StartTime, EndTime, Observer, Rman1, Rman2, Station, Theodolite;
    double GrossErrorSigma = 0, IterationSigma = 0;
    std::string Weather, Wind;
    double MseOneSetHz = 0, MseAllSetsHz = 0, MseOneSetV = 0, MseAllSetsV = 0;
    double IndexDeviation = 0;
    std::vector<DirTargetRec> HzTargets;   // 1..n, entry 0 empty
    std::vector<DirTargetRec> VzTargets;   // 1..n when HasZenith
    // The file stopped at "QUIT" after its sets: it holds no means.
    bool EndsAtQuit = false;
    // Some field of the file held no clean number where one belongs.
    bool HasGarbledField = false;
    int GarbledLine = 0;   // the first such line (1-based)
    std::string GarbledText;   // what stood there (ReadingFault)
};

// Reads Folder & FileName into rec; the number of targets, or 0 when the
// reading was left after an error.
int ReadDirFile(const std::string& folder, const std::string& fileName, DirFileRec& rec);

// Whether a file that was read holds counted sets and its means; when not,
// the user is told ("Format Problem", the message ending in `outcome`, e.g.
// "File not reduced.") and nothing may be taken from it.
bool DirSetsKnown(const std::string& folder, const std::string& fileName, const DirFileRec& rec,
                  const std::string& outcome);

// A name the file's target lines give to more than one target, whose
// readings differ: the layout takes a target's name as the first word of its
// line, so points named with a blank ("L 01 SZYNA", "L 02 SZYNA") all read
// "L". The layout has no closing sight, so no repeat is one. Targets of one
// name with the same readings in every set are none of these.
struct RepeatedName {
    std::string name;
    std::vector<int> targets;   // their places in HzTargets (1..n)
    std::vector<int> lines;     // the lines that name them
    int set = 0;                // the first set whose readings differ; 0: only the means
};
std::vector<RepeatedName> RepeatedNames(const DirFileRec& rec);

} // namespace red
