// boilray: LTD tracker files, face-right sightings folded to face left and
// the sightings of each target averaged, into the tracker result file.
#pragma once

#include "basboilbeam.h"

namespace red {

extern const ProgramSpec kBoilray;

int GetLTDObs(const std::string& dataFolder, const std::string& indexName, std::vector<TrkObsRec>& obs,
              Progress& progress);
// One slot per line read (the second line excepted); slots of lines that are
// no records stay empty. Raw is indexed from 1.
int ReadLTDFile(const std::string& folder, const std::string& fileName, std::vector<TrkObsRec>& raw);
// Face-left values of one sighting.
void FoldFace(double h, double v, double& folded_h, double& folded_v);
// The group key: the target name without its first three characters.
std::string GroupKey(const std::string& target);
// Means per group in the order of each group's first sighting; slots without
// a key are left out (report names the file for the message, empty: none).
int MeanLTDObs(const std::vector<TrkObsRec>& raw, int rawCount, std::vector<TrkObsRec>& means,
               const std::string& report = {});
void WriteLTDResFile(const std::vector<TrkObsRec>& obs, int count, const std::string& dataFolder,
                     const std::string& resultName);

} // namespace red
