#include "basboilarc.h"

#include "ErrorHandler.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"
#include "reduction/dirfile.h"
#include "reduction/textout.h"
#include "formats/reduceresults.h"

#include <algorithm>
#include <memory>

namespace red {

const ReductionProgram kBoilarc{"basboilarc", "\\KALMOR\\PARAM\\DIRECT.PRM", 4, {}};

namespace {

// A target's means as the result files hold them: a file without vertical
// readings has zenith angles of 0.
reduceresults::Sighting sightingOf(const DirTargetRec& hz, const DirTargetRec* vz)
{
    return {hz.Name, hz.ReducedAllSets, vz ? vz->ReducedAllSets : 0.0};
}

// What the reduction says of a file's repeated names: where, and the likely
// cause.
std::string RepeatedNamesText(const std::string& file, const std::vector<RepeatedName>& repeated)
{
    std::string named;
    for (const RepeatedName& r : repeated) {
        std::string lines;
        for (int l : r.lines)
            lines += (lines.empty() ? "" : ", ") + std::to_string(l);
        named += (named.empty() ? "" : "; ") + (r.set > 0 ? "set " + std::to_string(r.set) : std::string("the means")) +
                 ", target " + r.name + " (lines " + lines + ")";
    }
    return "Direction file " + file + " sights one name more than once with different readings: " + named +
           ".  A name with a blank?  A target line names its target by its first word, so points named "
           "\"L 01\" and \"L 02\" both read \"L\".  These sightings are left out: name each point without a "
           "blank in the field file and reduce it again.";
}

} // namespace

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
            note(file.GarbledLine, {}, file.GarbledText);
        note.name(0, file.Station);
        // Targets of one name with different readings are different points
        // the layout could not name apart: none is passed on as that point.
        const std::vector<RepeatedName> repeated = RepeatedNames(file);
        std::vector<bool> unnamed(file.HzTargets.size(), false);
        for (const RepeatedName& r : repeated)
            for (int t : r.targets)
                unnamed[static_cast<size_t>(t)] = true;
        int kept = 0;
        for (int m = 1; m <= n; ++m) {
            if (unnamed[static_cast<size_t>(m)])
                continue;
            const DirTargetRec& hz = file.HzTargets[m];
            const DirTargetRec* vz = file.HasZenith ? &file.VzTargets[m] : nullptr;
            const bool garbled = hz.Garbled || (vz && vz->Garbled);
            if (garbled || !reduceresults::fits(sightingOf(hz, vz))) {
                int line = hz.Garbled ? hz.GarbledLine : vz && vz->Garbled ? vz->GarbledLine : hz.MeanLine;
                std::string found = hz.Garbled          ? hz.GarbledText
                                    : vz && vz->Garbled ? vz->GarbledText
                                                        : "a mean that does not fit its result column";
                if (hz.Garbled && vz && vz->Garbled && vz->GarbledLine < hz.GarbledLine) {
                    line = vz->GarbledLine;
                    found = vz->GarbledText;
                }
                note(line, "target " + hz.Name, found);
                continue;
            }
            note.name(hz.NameLine, hz.Name);
            const reduceresults::Sighting s = sightingOf(hz, vz);
            DirObsRec r;
            r.Station = file.Station;
            r.Target = s.target;
            r.Horizontal = s.direction;
            r.HasZenith = file.HasZenith;
            r.Zenith = s.zenith;
            r.FileNo = fileNo;
            r.FileName = name;
            obs.push_back(std::move(r));
            ++kept;
        }
        note.tell();
        if (!repeated.empty())
            Warn(RepeatedNamesText(dataFolder + name, repeated), "Target Named Twice");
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

    // A station's group for each direction file; a file without vertical
    // readings gets zenith angles of 0, told when its group is written.
    std::vector<reduceresults::StationGroup> groups;
    std::vector<const DirObsRec*> firstOf;
    for (int i = 1; i <= count; ++i) {
        const DirObsRec& r = obs[i];
        if (i == 1 || obs[i - 1].FileNo != r.FileNo) {
            groups.push_back({r.Station, {}});
            firstOf.push_back(&r);
        }
        groups.back().sightings.push_back({r.Target, r.Horizontal, r.HasZenith ? r.Zenith : 0.0});
    }

    std::unique_ptr<plat::TextWriter> hz, vz;
    auto left = [](StepOutcome o) { return o == StepOutcome::Leave; };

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
    // The files' lines side by side, a group at a time; its sightings start
    // on the line after its station's.
    for (size_t g = 0; g < groups.size(); ++g) {
        const DirObsRec& first = *firstOf[g];
        const std::vector<std::string> hzLines = reduceresults::angleLines({groups[g]}, false);
        const std::vector<std::string> vzLines =
            vz ? reduceresults::angleLines({groups[g]}, true) : std::vector<std::string>();
        for (size_t line = 0; line < hzLines.size(); ++line) {
            if (vz && !first.HasZenith && line == 1)
                Warn("Direction file " + dataFolder + first.FileName +
                         " has no vertical readings.  Its zenith angles are written as 0.",
                     "No Zenith Angles");
            if (left(Step(src, [&] {
                    hz->line(hzLines[line]);
                    if (vz)
                        vz->line(vzLines[line]);
                })))
                return;
        }
    }
    if (left(Step(src, [&] {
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
