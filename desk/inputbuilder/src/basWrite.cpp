// The adjustment input file with its master, summary and version files,
// made as lines first (the input and master files' through the input-file
// layouts) and put on disk as one set.
#include "inputBuilder.h"

#include "inputlayout.h"

#include "basEditor.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fileset.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"
#include "kalmor/textfile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace desk {

namespace {

namespace il = inputlayout;

// Fields placed at their columns; one that would touch the text before it
// gets one blank in front instead.
struct Field {
    int column;
    std::string text;
};
// Fields are placed in the order given, so each one is measured against the text the earlier ones
// left.
std::string fields(std::initializer_list<Field> list)
{
    std::string line;
    for (const Field& f : list)
        PlaceAt(line, f.column, f.text);
    return line;
}

// A part that was not observed (a direction without its zenith) keeps its
// place with its standard deviation negated, which every reader takes as
// "switched off".
double sigmaOf(double sigma, bool on) { return on ? sigma : -sigma; }

// The input file's records and the master file's lines, gathered together.
struct Gathered {
    // The input file's records and the master file's lines are filled side by side, so the two
    // files list the entries in the same order.
    il::InputRecords inp;
    std::vector<std::string> org;

    // A null xyz means unknown coordinates: the point is flagged as having none, and its
    // coordinates stay default. Otherwise exactly three values are copied.
    void entry(std::vector<il::Point>& section, il::master::Kind kind, const std::string& name, const double* xyz)
    {
        il::Point p{name, xyz != nullptr, {}, {}};
        if (xyz)
            std::copy(xyz, xyz + 3, p.x);
        section.push_back(p);
        org.push_back(il::master::point(kind, p));
    }

    // A tracker or total-station observation: the distance line and its
    // whole master record.
    template <class Rec>
    void slopeDistance(const Rec& o, il::master::Kind kind, bool tracker)
    {
        // Only the distance goes to the input records here; the angles of the same observation are
        // added by the angle pass of BuildInputFiles. The master line carries both angles and the
        // distance at once.
        const il::Distance d{o.FromName, o.ToName, o.SDist, o.SDistSigma, tracker};
        inp.distances.push_back(d);
        org.push_back(il::master::whole(kind,
                                        {o.FromName, o.ToName, o.HAngle, o.ZAngle, sigmaOf(o.HAngleSigma, o.UseHAngle),
                                         sigmaOf(o.ZAngleSigma, o.UseZAngle)},
                                        d));
    }
};

// Entries run from 1 to size-1, because slot 0 of the sets is unused. For a vector of size 3,
// entries 1 and 2 give a set, and 0, 3 or a negative entry give null, so that type adds nothing.
template <class V>
const typename V::value_type* setOf(const V& sets, int16_t entry)
{
    return entry >= 1 && static_cast<size_t>(entry) < sets.size() ? &sets[static_cast<size_t>(entry)] : nullptr;
}

} // namespace

std::vector<std::string> InputFileHeader(const std::string& project, const std::string& task,
                                         const std::string& date)
{
    return il::capture().header({project, task, date});
}

// The date is written month first, with a 24-hour time.
std::string GeneralDate(const plat::DateTime& t) { return plat::formatDateTime(t, "MM/dd/yyyy HH:mm:ss"); }

void WriteInputHeader(InputFiles& files, const std::string& project, const std::string& task,
                      const std::string& date)
{
    files.inp = InputFileHeader(project, task, date);
    // The master file starts with the same header lines as the input file; its own records are
    // appended after them.
    files.org = files.inp;
}

std::vector<std::string> WriteSummaryHeader(const std::string& folder, const std::string& inputName,
                                            const NetNames& net, const std::string& project,
                                            const std::string& task, const std::string& date)
{
    std::vector<std::string> out = {"PROJECT = " + project,
                                    "TASK = " + task,
                                    "DATE = " + date,
                                    "",
                                    "Number of observations to each point in : " + folder + inputName,
                                    "Name           Hang  Zang  Sdst  Lhgt",
                                    ""};
    // Each count is right-aligned in five places to line up under the column headings.
    auto count = [](int n) { return RightAlign(plat::formatMask(static_cast<double>(n), "#####"), 5); };
    for (size_t i = 1; i <= net.nPoints; ++i) {
        const PointRec& p = net.Points[i];
        std::string line = fields({{1, p.Name},
                                   {15, count(p.HangCount)},
                                   {21, count(p.ZangCount)},
                                   {27, count(p.SdstCount)},
                                   {33, count(p.LhgtCount)}});
        // Short lines are padded to 38 characters, so the mark below sits in the same column on
        // every line.
        if (line.size() < 38)
            line.append(38 - line.size(), ' ');
        // A point with exactly one observation of any kind is marked, so the user can see weakly
        // tied points at a glance.
        if (p.HangCount == 1 || p.ZangCount == 1 || p.SdstCount == 1 || p.LhgtCount == 1)
            PlaceAt(line, 39, "*");
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> VersionFileLines()
{
    return {"[Stations]", "[Points]", "[Tracker]", "[Total]", "[Angle]", "[Distance]", "[Height]", "[Gyro]"};
}

// The order of the records is fixed. Stations with known coordinates come before unknown ones, and
// points go from SourceKind 4 down to 0. Then come distances from total-station, tracker and
// distance sets in type order, then all height differences, then all angle observations.
InputFiles BuildInputFiles(const std::vector<InputTypeRec>& types, size_t count, const ObservationSets& obs,
                           const NetNames& net, const std::string& folder, const std::string& inputName,
                           const std::string& project, const std::string& task, const std::string& date)
{
    Gathered g;
    g.inp.header = {project, task, date};
    for (bool known : {true, false})
        for (size_t i = 1; i <= net.nStations; ++i) {
            const StationRec& s = net.Stations[i];
            // A station is written only when InUse, and without coordinates unless they are known.
            if (s.InUse && s.CoordsKnown == known) {
                const double xyz[] = {s.X, s.Y, s.Z};
                g.entry(g.inp.stations, il::master::Kind::Station, s.Name, known ? xyz : nullptr);
            }
        }
    for (int source : {4, 3, 2, 1, 0})
        for (size_t i = 1; i <= net.nPoints; ++i) {
            const PointRec& p = net.Points[i];
            if (p.SourceKind == source && p.InUse1 && p.InUse2) {
                const double xyz[] = {p.X, p.Y, p.Z};
                // Points of source 0 go without coordinates. Any other source writes the X, Y and
                // Z held for the point.
                g.entry(g.inp.points, il::master::Kind::Point, p.Name, source != 0 ? xyz : nullptr);
            }
        }

    // Only the first count types are used, and never more than the types vector holds past its
    // slot 0.
    const size_t n = std::min(count, types.size() - 1);
    for (size_t i = 1; i <= n; ++i) {
        const InputTypeRec& t = types[i];
        if (t.Section == "Total") {
            if (const auto* set = setOf(obs.TotalObs, t.Entry))
                for (size_t k = 1; k <= set->Count; ++k)
                    if (set->Obs[k].UseSDist)
                        g.slopeDistance(set->Obs[k], il::master::Kind::Total, false);
        } else if (t.Section == "Tracker") {
            if (const auto* set = setOf(obs.TrackerObs, t.Entry))
                for (size_t k = 1; k <= set->Count; ++k)
                    if (set->Obs[k].UseSDist)
                        g.slopeDistance(set->Obs[k], il::master::Kind::Tracker, true);
        } else if (t.Section == "Distance") {
            if (const auto* set = setOf(obs.DistanceObs, t.Entry))
                for (size_t k = 1; k <= set->Count; ++k) {
                    const DistAngleObsRec& o = set->Obs[k];
                    if (!o.Use1)
                        continue;
                    g.inp.distances.push_back({o.FromName, o.ToName, o.Value1, o.Sigma1, false});
                    g.org.push_back(il::master::distance(g.inp.distances.back()));
                }
        }
    }

    // Heights get a pass of their own, so they all follow every distance in both files.
    for (size_t i = 1; i <= n; ++i)
        if (types[i].Section == "Height")
            if (const auto* set = setOf(obs.HeightObs, types[i].Entry))
                for (size_t k = 1; k <= set->Count; ++k) {
                    const HeightObsRec& o = set->Obs[k];
                    if (!o.UseHDiff)
                        continue;
                    g.inp.heights.push_back({o.FromName, o.ToName, o.HDiff, o.HDiffSigma});
                    g.org.push_back(il::master::height(g.inp.heights.back()));
                }

    // Total-station and tracker angles go to the input records only. Their master line was written
    // whole by slopeDistance. Only observations whose horizontal angle is used are taken, and an
    // unused zenith is kept with its sigma negated.
    auto angles = [&g](const auto& set) {
        for (size_t k = 1; k <= set.Count; ++k) {
            const auto& o = set.Obs[k];
            if (o.UseHAngle)
                g.inp.observations.push_back({o.FromName, o.ToName, o.HAngle, o.ZAngle, o.HAngleSigma,
                                              sigmaOf(o.ZAngleSigma, o.UseZAngle)});
        }
    };
    for (size_t i = 1; i <= n; ++i) {
        const InputTypeRec& t = types[i];
        if (t.Section == "Total") {
            if (const auto* set = setOf(obs.TotalObs, t.Entry))
                angles(*set);
        } else if (t.Section == "Tracker") {
            if (const auto* set = setOf(obs.TrackerObs, t.Entry))
                angles(*set);
        } else if (t.Section == "Angle") {
            if (const auto* set = setOf(obs.AngleObs, t.Entry))
                for (size_t k = 1; k <= set->Count; ++k) {
                    const DistAngleObsRec& o = set->Obs[k];
                    if (!o.Use1)
                        continue;
                    g.inp.observations.push_back(
                        {o.FromName, o.ToName, o.Value1, o.Value2, o.Sigma1, sigmaOf(o.Sigma2, o.Use2)});
                    // Angle sets get their master line here, since no distance pass wrote one for
                    // them.
                    g.org.push_back(il::master::angles(g.inp.observations.back()));
                }
        }
    }

    InputFiles f;
    WriteInputHeader(f, project, task, date);
    // The header set by WriteInputHeader is replaced here. The input lines are laid out from the
    // gathered records, which carry their own header.
    f.inp = il::inputLines(il::capture(), g.inp);
    f.org.insert(f.org.end(), g.org.begin(), g.org.end());
    // The master file closes with the layout's end marker after all entries.
    f.org.push_back(il::kEnd);
    f.sum = WriteSummaryHeader(folder, inputName, net, project, task, date);
    f.ver = VersionFileLines();
    return f;
}

// The four files are named by base plus .INP, .ORG, .SUM and .VER inside folder, and written
// together by replaceFileSet.
void WriteInputSet(const std::string& folder, const std::string& base, const InputFiles& files)
{
    // One change of the folder: a kill at any step leaves the earlier set or
    // the new one whole once the folder is next settled.
    std::vector<plat::SetFile> set = {{base + ".INP", il::joinLines(files.inp)},
                                      {base + ".ORG", il::joinLines(files.org)},
                                      {base + ".SUM", il::joinLines(files.sum)},
                                      {base + ".VER", il::joinLines(files.ver)}};
    // The dimension the input was built for is the run's: set in the
    // parameter file the user may already have, whose other lines stay.
    if (files.dimension != 0) {
        // The existing .PAR file is read and rewritten with the dimension set. Dimension 0 leaves
        // the parameter file out of the set altogether.
        const plat::FileToRewrite par = plat::readToRewrite(folder + base + ".PAR");
        set.emplace_back(base + ".PAR", il::joinLines(il::withDimension(plat::textLines(par.bytes), files.dimension)));
    }
    plat::replaceFileSet(folder, set);
}

} // namespace desk
