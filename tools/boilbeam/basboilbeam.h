// boilbeam: SMX tracker files (TRK with its angle and distance companions,
// ZXY, DHZ) gathered into the tracker result file.
#pragma once

#include "reduction/frame.h"

#include <string>
#include <vector>

namespace red {

struct TrkObsRec {
    std::string Station;
    std::string Target;
    double Horizontal = 0;   // gons
    double Zenith = 0;       // gons
    double Distance = 0;
};

extern const ReductionProgram kBoilbeam;

// The lists are indexed from 1; entry 0 stays empty.
int GetTrkObs(const std::string& dataFolder, const std::string& indexName, std::vector<TrkObsRec>& obs,
              const std::string& angExt, const std::string& dstExt, Progress& progress);
int ReadTrkFile(const std::string& folder, const std::string& fileName, std::vector<TrkObsRec>& recs,
                const std::string& angExt, const std::string& dstExt);
int ReadZxyFile(const std::string& folder, const std::string& fileName, std::vector<TrkObsRec>& recs);
int ReadDhzFile(const std::string& folder, const std::string& fileName, std::vector<TrkObsRec>& recs);

// Arc cosine in radians; 0 and pi at the ends of the range.
double ArcCos(double x);

// Horizontal direction (gons, 0 up to 400) and zenith angle (gons) of a point
// in the tracker's frame; false for the origin, which has no direction.
bool ZxyAngles(double z, double x, double y, double& horizontal, double& zenith, double& distance);

void WriteTrkResFile(const std::vector<TrkObsRec>& obs, int count, const std::string& dataFolder,
                     const std::string& resultName, const std::string& source = "basWrite-WriteTrkResFile");

// The whole program from its argument text, as main runs it: the frame with
// this program's scan and writer; `form` loads and unloads the progress
// form (empty hooks: none is shown).
void RunBoilbeam(const std::string& argument, const FrameHooks& form = {});

} // namespace red
