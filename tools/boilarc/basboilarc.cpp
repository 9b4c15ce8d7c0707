#include "basboilarc.h"

#include "ErrorHandler.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"
#include "reduction/dirfile.h"
#include "reduction/textout.h"

#include <algorithm>
#include <memory>
#include <set>

namespace red {

const ReductionProgram kBoilarc{"basboilarc", "\\KALMOR\\PARAM\\DIRECT.PRM", 4, {}};

int GetDirObs(const std::string& dataFolder, const std::string& indexName,
              std::vector<DirObsRec>& obs, Progress& progress)
{
    obs.assign(1, DirObsRec{});
    DirFileRec file;   // one record serves every file of the run
    int fileNo = 0;
    IndexScanRules spec{kBoilarc.module, "GetDirObs", {"DIR"}, true, true};
    const int total = ScanIndex(spec, dataFolder, indexName, progress,
                                [&](const std::string& name, const std::string&) {
        ++fileNo;
        const int n = ReadDirFile(dataFolder, name, file);
        if (n < 1)
            return 0;
        if (!DirSetsKnown(dataFolder, name, file, "File not reduced."))
            return 0;
        // A target whose fields were garbled, or whose mean the result
        // columns can not hold, is a format problem of its file: reported
        // once and the target left out.
        FormatNote note(dataFolder, name);
        if (file.HasGarbledField)
            note(file.GarbledLine);
        int kept = 0;
        for (int m = 1; m <= n; ++m) {
            const DirTargetRec& hz = file.HzTargets[m];
            const DirTargetRec* vz = file.HasZenith ? &file.VzTargets[m] : nullptr;
            const bool garbled = hz.Garbled || (vz && vz->Garbled);
            if (garbled || !Fits(hz.ReducedAllSets, kDirectionColumn) ||
                (vz && !Fits(vz->ReducedAllSets, kAngleColumn))) {
                int line = hz.Garbled ? hz.GarbledLine : vz && vz->Garbled ? vz->GarbledLine : hz.MeanLine;
                if (hz.Garbled && vz && vz->Garbled)
                    line = std::min(hz.GarbledLine, vz->GarbledLine);
                note(line, "target " + hz.Name);
                continue;
            }
            DirObsRec r;
            r.Station = file.Station;
            r.Target = hz.Name;
            r.Horizontal = hz.ReducedAllSets;
            r.HasZenith = file.HasZenith;
            if (vz)
                r.Zenith = vz->ReducedAllSets;
            r.FileNo = fileNo;
            r.FileName = name;
            obs.push_back(std::move(r));
            ++kept;
        }
        note.tell();
        return kept;
    });
    if (total < 1)
        obs.resize(1);
    return total;
}

void WriteDirResFile(const std::vector<DirObsRec>& obs, int count, const std::string& dataFolder,
                     const std::string& result1, const std::string& result2)
{
    const std::string src = kBoilarc.module + "-WriteDirResFile";
    if (count < 1 || static_cast<size_t>(count) >= obs.size())
        return;
    // The two files are read line for line together, so the zenith file is
    // written whenever any file has vertical readings.
    bool zenith = false;
    for (int i = 1; i <= count; ++i)
        zenith = zenith || obs[i].HasZenith;
    if (zenith && plat::iequals(result1, result2))
        zenith = false;   // one name for both would interleave them in one file

    std::unique_ptr<plat::TextWriter> hz, vz;
    auto left = [](StepOutcome o) { return o == StepOutcome::Leave; };
    auto station = [&](const std::string& name) {
        hz->line(name);
        if (vz)
            vz->line(name);
    };
    auto targetLine = [&](plat::TextWriter& out, const DirObsRec& r, double value) {
        out.write(r.Target);
        WriteField(out, 15, Figure(value, kDirectionColumn));
        out.endLine();
    };

    if (left(Step(src, [&] {
            hz = std::make_unique<plat::TextWriter>(dataFolder + result1);
        })))
        return;
    if (zenith) {
        if (left(Step(src, [&] { vz = std::make_unique<plat::TextWriter>(dataFolder + result2); })))
            return;
    } else if (!result2.empty() && !plat::iequals(result1, result2)) {
        // A zenith file of an earlier run would no longer match the new directions.
        if (left(Step(src, [&] {
                if (plat::isFile(dataFolder + result2))
                    plat::removeFile(dataFolder + result2);
            })))
            return;
    }
    if (!hz)
        return;
    if (left(Step(src, [&] { station(obs[1].Station); })))
        return;
    std::set<int> reported;
    for (int i = 1; i <= count; ++i) {
        const DirObsRec& r = obs[i];
        if (vz && !r.HasZenith && reported.insert(r.FileNo).second)
            Warn("Direction file " + dataFolder + r.FileName +
                       " has no vertical readings.  Its zenith angles are written as 0.",
                   "No Zenith Angles");
        if (left(Step(src, [&] {
                targetLine(*hz, r, r.Horizontal);
                if (vz)
                    targetLine(*vz, r, r.HasZenith ? r.Zenith : 0.0);
            })))
            return;
        if (i < count && obs[i + 1].FileNo != r.FileNo) {
            if (left(Step(src, [&] {
                    station("QUIT");
                    station(obs[i + 1].Station);
                })))
                return;
        }
    }
    if (left(Step(src, [&] {
            station("QUIT");
            hz->close();
            if (vz)
                vz->close();
        })))
        return;
}

void RunBoilarc(const std::string& argument, const FrameHooks& form)
{
    std::vector<DirObsRec> obs;
    int count = 0;
    FrameHooks hooks = form;
    hooks.scan = [&](const ParamInfo& p, Progress& progress) {
        return count = GetDirObs(p.dataFolder, p.indexName, obs, progress);
    };
    hooks.write = [&](const ParamInfo& p) { WriteDirResFile(obs, count, p.dataFolder, p.result1, p.result2); };
    RunReduction(kBoilarc, argument, hooks);
}

} // namespace red
