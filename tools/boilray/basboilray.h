// boilray: LTD tracker files, face-right sightings folded to face left and
// the sightings of each target averaged, into the tracker result file.
#pragma once

#include "basboilbeam.h"

namespace red {

extern const ReductionProgram kBoilray;

int GetLTDObs(const std::string& dataFolder, const std::string& indexName, std::vector<TrkObsRec>& obs,
              Progress& progress);
// One slot per line read (the second line excepted); slots of lines that are
// no records, or whose values are garbled or absurd, stay empty and are
// noted with their lines: told at the end of the file, or through `note`
// when given (its owner tells it). Raw is indexed from 1.
int ReadLTDFile(const std::string& folder, const std::string& fileName, std::vector<TrkObsRec>& raw,
                FormatNote* note = nullptr);
// Face-left values of one sighting.
void FoldFace(double h, double v, double& folded_h, double& folded_v);
// The group key: the target name without its first three characters.
std::string GroupKey(const std::string& target);
// Means per group in the order of each group's first sighting; slots without
// a key are left out (report names the file for the message, empty: none),
// and so are means the result columns can not hold (noted through `note`).
int MeanLTDObs(const std::vector<TrkObsRec>& raw, int rawCount, std::vector<TrkObsRec>& means,
               const std::string& report = {}, FormatNote* note = nullptr);
void WriteLTDResFile(const std::vector<TrkObsRec>& obs, int count, const std::string& dataFolder,
                     const std::string& resultName);

// The whole program from its argument text, as main runs it: the frame with
// this program's scan and writer; `form` loads and unloads the progress
// form (empty hooks: none is shown).
void RunBoilray(const std::string& argument, const FrameHooks& form = {});

} // namespace red
