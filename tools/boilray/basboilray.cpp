#include "basboilray.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/format.h"
#include "kalmor/filekinds.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"

#include "reduction/textout.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace red {

const ReductionProgram kBoilray{"basboilray", "\\KALMOR\\PARAM\\TRAK.PRM", 3, {}};

namespace {

// Brings h within 200 gon of ref, so a group straddling the zero direction
// is averaged across it and not across the half circle. Whole turns are
// taken off at once, whatever the size of the difference.
double near(double h, double ref)
{
    double d = std::fmod(h - ref, 400.0);
    if (d > 200)
        d -= 400;
    else if (d < -200)
        d += 400;
    return h - std::round((h - ref - d) / 400.0) * 400.0;
}

} // namespace

void FoldFace(double h, double v, double& fh, double& fv)
{
    if (v > 200) {
        fv = 400 - v;
        if (h >= 200)
            fh = h - 200;
        else if (h > 0)
            fh = h + 200;
        else if (h + 400 >= 200)
            fh = h + 200;
        else
            fh = h + 600;
    } else {
        fv = v;
        fh = h > 0 ? h : h + 400;
    }
}

std::string GroupKey(const std::string& target)
{
    return target.size() > 3 ? target.substr(3) : std::string();
}

int ReadLTDFile(const std::string& folder, const std::string& fileName, std::vector<TrkObsRec>& raw,
                FormatNote* shared)
{
    const std::string src = kBoilray.module + "-ReadLTDFile";
    raw.assign(1, TrkObsRec{});
    std::unique_ptr<plat::TextReader> in;
    if (Step(src,
             [&] {
                 OpenNaming(folder + fileName, [&] {
                     plat::refuseLargerThan(folder + fileName, plat::kLargestFieldFile, "field ");
                     in = std::make_unique<plat::TextReader>(folder + fileName);
                 });
             }) == StepOutcome::Leave ||
        !in)
        return 0;
    const int cut = CharPosFromEnd(fileName, ".");
    const std::string station =
        cut > 0 ? fileName.substr(0, fileName.size() - static_cast<size_t>(cut)) : fileName;
    FormatNote own(folder, fileName);
    FormatNote& note = shared ? *shared : own;
    note.name(0, station);
    bool first = true;
    int number = 0;   // of the line read last
    while (!in->eof()) {
        std::string line;
        std::vector<std::string> f;
        int n = 0;
        if (Step(src, [&] {
                line = in->lineInput();
                n = TokenizeAsWritten(f, line);   // names are taken in capitals below
            }) == StepOutcome::Leave)
            return raw.resize(1), 0;
        const int at = ++number;
        if (first) {
            first = false;
            // The second line of the file is never a sighting.
            if (Step(src, [&] { in->lineInput(); }) == StepOutcome::Leave)
                return raw.resize(1), 0;
            ++number;
        }
        // A line that is no record, or whose values are garbled or absurd,
        // leaves its slot empty: the sighting is not averaged in.
        TrkObsRec r;
        if (n == 4 && ReadReading(f[2], kDirectionColumn, r.Horizontal) && ReadReading(f[3], kAngleColumn, r.Zenith) &&
            ReadReading(f[4], kDistanceColumn, r.Distance)) {
            r.Station = station;
            r.Target = plat::upper(f[1]);
        } else {
            r = TrkObsRec{};
            // A sighting whose values are garbled is lost; a header or blank line is not.
            std::string found;
            if (n == 4)
                for (const auto& [field, column] :
                     {std::pair{&f[2], &kDirectionColumn}, std::pair{&f[3], &kAngleColumn},
                      std::pair{&f[4], &kDistanceColumn}})
                    if (found.empty())
                        found = ReadingFault(*field, *column);
            note(at, n == 4 ? "sighting " + plat::upper(f[1]) : std::string(), found);
        }
        raw.push_back(std::move(r));
    }
    if (!shared)
        own.tell();
    return static_cast<int>(raw.size() - 1);
}

int MeanLTDObs(const std::vector<TrkObsRec>& raw, int rawCount, std::vector<TrkObsRec>& means,
               const std::string& report, FormatNote* note)
{
    means.assign(1, TrkObsRec{});
    const int last = std::min(rawCount, static_cast<int>(raw.size()) - 1);
    std::vector<bool> used(static_cast<size_t>(last) + 1, false);
    for (int i = 1; i <= last; ++i) {
        if (used[i])
            continue;
        const TrkObsRec& s = raw[i];
        const std::string key = GroupKey(s.Target);
        if (key.empty()) {
            // Without a key the sighting belongs to no target; empty slots of
            // lines that were no records were reported when read.
            if (!s.Target.empty() && !report.empty())
                Warn("Sighting " + s.Target + " in file " + report +
                         " has no target name after its first three characters.  Left out.",
                     "Format Problem");
            continue;
        }
        double h0, v0;
        FoldFace(s.Horizontal, s.Zenith, h0, v0);
        double sh = h0, sv = v0, sd = s.Distance;
        int c = 1;
        for (int k = i + 1; k <= last; ++k) {
            if (used[k] || GroupKey(raw[k].Target) != key)
                continue;
            used[k] = true;
            double h, v;
            FoldFace(raw[k].Horizontal, raw[k].Zenith, h, v);
            sh += near(h, h0);
            sv += v;
            sd += raw[k].Distance;
            ++c;
        }
        double mh = sh / c;
        if (mh <= 0)
            mh += 400;
        else if (mh > 400)
            mh -= 400;
        TrkObsRec m;
        m.Station = s.Station;
        m.Target = key;
        m.Horizontal = mh;
        m.Zenith = sv / c;
        m.Distance = sd / c;
        // A mean the result columns can not hold is left out with the file's note.
        if (!reduceresults::fits(
                reduceresults::TrackerResult{m.Station, m.Target, m.Horizontal, m.Zenith, m.Distance})) {
            if (note)
                (*note)(0, "target " + key);
            continue;
        }
        // The target's name is what follows the face prefix; its first
        // sighting's line (slot 1 is line 1, the file's line 2 is never one).
        if (note)
            note->name(i == 1 ? 1 : i + 1, key);
        means.push_back(std::move(m));
    }
    return static_cast<int>(means.size() - 1);
}

int GetLTDObs(const std::string& dataFolder, const std::string& indexName, std::vector<TrkObsRec>& obs,
              Progress& progress)
{
    obs.assign(1, TrkObsRec{});
    IndexScanRules spec{kBoilray.module, "GetLTDObs", {"LTD"}, false, false};
    const int total = ScanIndex(spec, dataFolder, indexName, progress,
                                [&](const std::string& name, const std::string&) {
        std::vector<TrkObsRec> raw, means;
        FormatNote note(dataFolder, name);
        const int slots = ReadLTDFile(dataFolder, name, raw, &note);
        const int m = MeanLTDObs(raw, slots, means, dataFolder + name, &note);
        note.tell();
        obs.insert(obs.end(), means.begin() + 1, means.begin() + 1 + m);
        return m;
    });
    if (total < 1)
        obs.resize(1);
    return total;
}

void WriteLTDResFile(const std::vector<TrkObsRec>& obs, int count, const std::string& dataFolder,
                     const std::string& resultName)
{
    WriteTrkResFile(obs, count, dataFolder, resultName, kBoilray.module + "-WriteLTDResFile");
}

void RunBoilray(const std::string& argument, const FrameHooks& form)
{
    std::vector<TrkObsRec> obs;
    int count = 0;
    FrameHooks hooks = form;
    hooks.scan = [&](const ParamInfo& p, Progress& progress) {
        return count = GetLTDObs(p.dataFolder, p.indexName, obs, progress);
    };
    hooks.write = [&](const ParamInfo& p) { WriteLTDResFile(obs, count, p.dataFolder, p.result1); };
    RunReduction(kBoilray, argument, hooks);
}

} // namespace red
