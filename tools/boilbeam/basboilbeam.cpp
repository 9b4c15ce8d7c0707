#include "basboilbeam.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/format.h"
#include "kalmor/filekinds.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"
#include "formats/reduceresults.h"
#include "reduction/textout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace red {

const ReductionProgram kBoilbeam{"basboilbeam", "\\KALMOR\\PARAM\\TRAK.PRM", 3, {{"TRK", {"ANG", "DST"}}}};

namespace {

const double kPi = 4 * std::atan(1.0);

// The file name before its first ".": the station of a ZXY or DHZ file.
std::string baseName(const std::string& fileName)
{
    return fileName.substr(0, fileName.find('.'));
}

// Reads a whole instrument file; false when the reader is to be left.
bool readAll(const std::string& source, const std::string& path, std::vector<std::string>& lines)
{
    return Step(source, [&] {
               OpenNaming(path, [&] { lines = plat::readLinesUpTo(path, plat::kLargestFieldFile, "field "); });
           }) != StepOutcome::Leave;
}

// Runs `each` for every line with its fields as written (the callers take
// names in capitals); lines with another number of fields than four are
// skipped and noted with their line numbers (1-based).
template <class Each>
bool forRecords(const std::string& source, const std::vector<std::string>& lines, FormatNote& note, Each each)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> f;
        int n = 0;
        if (Step(source, [&] { n = TokenizeAsWritten(f, lines[i]); }) == StepOutcome::Leave)
            return false;
        if (n != 4) {
            note(static_cast<int>(i + 1));
            continue;
        }
        if (Step(source, [&] { each(f, static_cast<int>(i + 1)); }) == StepOutcome::Leave)
            return false;
    }
    return true;
}

// What stood where a reading belongs in fields 2 to 4 of a record (their
// columns in order), the first field ReadReading refuses; empty when none.
std::string firstFault(const std::vector<std::string>& f, const std::array<const Column*, 3>& columns)
{
    for (size_t k = 0; k < columns.size(); ++k)
        if (columns[k] && f.size() > k + 2)
            if (std::string fault = ReadingFault(f[k + 2], *columns[k]); !fault.empty())
                return fault;
    return {};
}

// The tracker result file's record of a sighting.
reduceresults::TrackerResult resultOf(const TrkObsRec& r)
{
    return {r.Station, r.Target, r.Horizontal, r.Zenith, r.Distance};
}

// Values the tracker result file can hold in its columns.
bool resultFits(const TrkObsRec& r)
{
    return reduceresults::fits(resultOf(r));
}

} // namespace

double ArcCos(double x)
{
    if (x >= 1)
        return 0;
    if (x <= -1)
        return kPi;
    return kPi / 2 - std::atan(x / std::sqrt(1 - x * x));
}

bool ZxyAngles(double z, double x, double y, double& horizontal, double& zenith, double& distance)
{
    distance = std::sqrt(z * z + x * x + y * y);
    if (!(distance > 0) || !std::isfinite(distance))
        return false;
    zenith = ArcCos(y / distance) * 200 / kPi;
    // The direction in every quadrant, the negative x axis (200 gon) included;
    // a point straight above or below has none and gets 0.
    horizontal = (z == 0 && x == 0) ? 0.0 : std::atan2(z, x) * 200 / kPi;
    if (horizontal < 0)
        horizontal += 400;
    if (horizontal >= 400)
        horizontal -= 400;
    return true;
}

int ReadTrkFile(const std::string& folder, const std::string& fileName, std::vector<TrkObsRec>& recs,
                const std::string& angExt, const std::string& dstExt)
{
    const std::string src = kBoilbeam.module + "-ReadTrkFile";
    recs.assign(1, TrkObsRec{});
    const size_t dot = fileName.find('.');
    const std::string stem = dot == std::string::npos ? fileName + "." : fileName.substr(0, dot + 1);
    const std::string angName = stem + angExt, dstName = stem + dstExt;

    std::vector<std::string> ang, dst;
    if (!readAll(src, folder + angName, ang) || !readAll(src, folder + dstName, dst))
        return recs.resize(1), 0;
    // A record with a garbled or absurd value keeps its place, so the
    // distance lines still pair with the angle lines, and goes at the end.
    FormatNote note(folder, fileName, angName);
    std::vector<bool> bad(1, false);
    std::vector<std::string> found(1);   // what stood where a reading belongs
    std::vector<int> at(1, 0);   // the angle file's line of each record
    if (!forRecords(src, ang, note, [&](const std::vector<std::string>& f, int line) {
            at.push_back(line);
            TrkObsRec r;
            r.Station = plat::upper(f[1]);
            r.Target = plat::upper(f[2]);
            bad.push_back(!ReadReading(f[3], kDirectionColumn, r.Horizontal) ||
                          !ReadReading(f[4], kAngleColumn, r.Zenith));
            found.push_back(firstFault(f, {nullptr, &kDirectionColumn, &kAngleColumn}));
            note.name(line, r.Station);
            note.name(line, r.Target);
            recs.push_back(std::move(r));
        }))
        return recs.resize(1), 0;

    // Distance line r belongs to angle record r; a missing or extra line is
    // as wrong as a mismatched name.
    auto mismatch = [&] {
        Warn("Names in " + angName + " do not match " + dstName + ".  Can not read", "Name Mismatch");
        recs.resize(1);
        return 0;
    };
    const size_t count = recs.size() - 1;
    for (size_t r = 1; r <= dst.size(); ++r) {
        std::vector<std::string> f;
        int n = 0;
        if (Step(src, [&] { n = TokenizeAsWritten(f, dst[r - 1]); }) == StepOutcome::Leave)
            return recs.resize(1), 0;
        if (r > count) {
            if (n > 0)
                return mismatch();
            continue;   // blank lines after the last distance
        }
        if (n < 3 || plat::upper(f[1]) != recs[r].Station || plat::upper(f[2]) != recs[r].Target)
            return mismatch();
        if (!ReadReading(f[3], kDistanceColumn, recs[r].Distance)) {
            bad[r] = true;
            if (found[r].empty())
                found[r] = ReadingFault(f[3], kDistanceColumn) + " (" + dstName + ", line " + std::to_string(r) + ")";
        }
    }
    if (dst.size() < count)
        return mismatch();
    std::vector<TrkObsRec> kept(1);
    for (size_t r = 1; r <= count; ++r) {
        if (bad[r] || !resultFits(recs[r]))
            note(at[r], "sighting " + recs[r].Target, found[r]);
        else
            kept.push_back(std::move(recs[r]));
    }
    note.tell();
    recs = std::move(kept);
    return static_cast<int>(recs.size() - 1);
}

namespace {

// A file of one station (its name before the first "."), one sighting per
// four-field line; `fill` sets the values and may refuse the line.
template <class Fill>
int readStationFile(const std::string& procedure, const std::string& folder, const std::string& fileName,
                    std::vector<TrkObsRec>& recs, const std::array<const Column*, 3>& columns, Fill fill)
{
    const std::string src = kBoilbeam.module + "-" + procedure;
    recs.assign(1, TrkObsRec{});
    std::vector<std::string> lines;
    if (!readAll(src, folder + fileName, lines))
        return 0;
    FormatNote note(folder, fileName);
    note.name(0, baseName(fileName));
    const bool done = forRecords(src, lines, note, [&](const std::vector<std::string>& f, int line) {
        TrkObsRec r;
        r.Station = baseName(fileName);
        r.Target = plat::upper(f[1]);
        if (!fill(f, r))
            return;
        note.name(line, r.Target);
        if (resultFits(r))
            recs.push_back(std::move(r));
        else
            note(line, "point " + r.Target, firstFault(f, columns));
    });
    if (!done)
        recs.resize(1);
    else
        note.tell();
    return static_cast<int>(recs.size() - 1);
}

} // namespace

int ReadZxyFile(const std::string& folder, const std::string& fileName, std::vector<TrkObsRec>& recs)
{
    return readStationFile("ReadZxyFile", folder, fileName, recs,
                           {&kDistanceColumn, &kDistanceColumn, &kDistanceColumn},
                           [&](const std::vector<std::string>& f, TrkObsRec& r) {
                               double z = 0, x = 0, y = 0;
                               if (!ReadReading(f[2], kDistanceColumn, z) || !ReadReading(f[3], kDistanceColumn, x) ||
                                   !ReadReading(f[4], kDistanceColumn, y)) {
                                   r.Distance = -1;   // not usable: the note of the file says so
                                   return true;
                               }
                               if (ZxyAngles(z, x, y, r.Horizontal, r.Zenith, r.Distance))
                                   return true;
                               Warn("Point " + r.Target + " in file " + folder + fileName +
                                        (r.Distance == 0 ? " lies at the tracker's origin.  Point skipped."
                                                         : " has coordinates that can not be used.  Point skipped."),
                                    "Point Skipped");
                               return false;
                           });
}

int ReadDhzFile(const std::string& folder, const std::string& fileName, std::vector<TrkObsRec>& recs)
{
    return readStationFile("ReadDhzFile", folder, fileName, recs, {&kDirectionColumn, &kAngleColumn, &kDistanceColumn},
                           [](const std::vector<std::string>& f, TrkObsRec& r) {
                               if (!ReadReading(f[2], kDirectionColumn, r.Horizontal) ||
                                   !ReadReading(f[3], kAngleColumn, r.Zenith) ||
                                   !ReadReading(f[4], kDistanceColumn, r.Distance))
                                   r.Distance = -1;   // not usable: the note of the file says so
                               return true;
                           });
}

int GetTrkObs(const std::string& dataFolder, const std::string& indexName, std::vector<TrkObsRec>& obs,
              const std::string& angExt, const std::string& dstExt, Progress& progress)
{
    obs.assign(1, TrkObsRec{});
    IndexScanRules spec{kBoilbeam.module, "GetTrkObs", {"TRK", "ZXY", "DHZ"}, false, true};
    const int total = ScanIndex(spec, dataFolder, indexName, progress,
                                [&](const std::string& name, const std::string& type) {
        std::vector<TrkObsRec> recs;
        int n = 0;
        if (type == "TRK")
            n = ReadTrkFile(dataFolder, name, recs, angExt, dstExt);
        else if (type == "ZXY")
            n = ReadZxyFile(dataFolder, name, recs);
        else
            n = ReadDhzFile(dataFolder, name, recs);
        obs.insert(obs.end(), recs.begin() + 1, recs.begin() + 1 + n);
        return n;
    });
    if (total < 1)
        obs.resize(1);
    return total;
}

void WriteTrkResFile(const std::vector<TrkObsRec>& obs, int count, const std::string& dataFolder,
                     const std::string& resultName, const std::string& source)
{
    if (obs.empty())
        return;
    count = std::clamp(count, 0, static_cast<int>(obs.size()) - 1);
    // The readers leave out values the columns can not hold; the layout
    // never writes one.
    std::vector<reduceresults::TrackerResult> results;
    for (int i = 1; i <= count; ++i)
        results.push_back(resultOf(obs[static_cast<size_t>(i)]));
    const std::vector<std::string> lines = reduceresults::trackerLines(results);
    std::unique_ptr<plat::TextWriter> out;
    if (Step(source, [&] { out = std::make_unique<plat::TextWriter>(dataFolder + resultName); }) ==
        StepOutcome::Leave || !out)
        return;
    for (const std::string& line : lines)
        if (Step(source, [&] { out->line(line); }) == StepOutcome::Leave)
            return;
    Step(source, [&] { out->close(); });
}

void RunBoilbeam(const std::string& argument, const FrameHooks& form)
{
    std::vector<TrkObsRec> obs;
    int count = 0;
    FrameHooks hooks = form;
    hooks.scan = [&](const ParamInfo& p, Progress& progress) {
        return count = GetTrkObs(p.dataFolder, p.indexName, obs, "ANG", "DST", progress);
    };
    hooks.write = [&](const ParamInfo& p) { WriteTrkResFile(obs, count, p.dataFolder, p.result1); };
    RunReduction(kBoilbeam, argument, hooks);
}

} // namespace red
