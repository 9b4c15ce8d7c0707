// The adjustment input file with its master, summary and version files,
// made as lines first and put on disk as one set.
#include "inputBuilder.h"

#include "basEditor.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fileset.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"

#include <filesystem>
#include <system_error>

namespace desk {

namespace {

// A number with five decimals right-aligned in `width` (whole when longer),
// through the number mask of that width.
std::string num(double value, int width)
{
    const char* mask = width == 14   ? "########0.00000"
                       : width == 13 ? "#######0.00000"
                       : width == 10 ? "##0.00000"
                       : width == 9  ? "###0.00000"
                                     : "0.00000";
    return RightAlign(plat::formatMask(value, mask), width);
}

// Fields placed at their columns; one that would touch the text before it
// gets one blank in front instead.
struct Field {
    int column;
    std::string text;
};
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

constexpr const char* kApriori = "                1.00E+03       1.00E+03       1.00E+03";

void entry(InputFiles& f, const std::string& code, const std::string& name, const double* xyz)
{
    if (xyz) {
        f.inp.push_back(fields({{1, name}, {10, num(xyz[0], 14)}, {25, num(xyz[1], 14)}, {40, num(xyz[2], 14)}}));
        f.inp.push_back(kApriori);
        f.org.push_back(fields({{1, code},
                                {5, name},
                                {15, num(xyz[0], 14)},
                                {30, num(xyz[1], 14)},
                                {45, num(xyz[2], 14)}}));
    } else {
        f.inp.push_back(name);
        f.inp.push_back("");
        f.org.push_back(fields({{1, code}, {5, name}}));
    }
}

// A tracker or total-station observation: the distance line and its whole
// master record.
template <class Rec>
void slopeDistance(InputFiles& f, const Rec& o, const char* code, bool tracker)
{
    f.inp.push_back(fields({{1, o.FromName}, {11, o.ToName}, {21, num(o.SDist, 13)}, {34, num(o.SDistSigma, 10)}}) +
                    (tracker ? "   T" : ""));
    f.org.push_back(fields({{1, code},
                            {5, o.FromName},
                            {16, o.ToName},
                            {26, num(o.HAngle, 9)},
                            {37, num(sigmaOf(o.HAngleSigma, o.UseHAngle), 7)},
                            {45, num(o.ZAngle, 9)},
                            {56, num(sigmaOf(o.ZAngleSigma, o.UseZAngle), 8)},
                            {64, num(o.SDist, 13)},
                            {77, num(o.SDistSigma, 10)}}));
}

std::string observationLine(const std::string& from, const std::string& to, double h, double z, double hSigma,
                            double zSigma)
{
    return fields({{1, from}, {11, to}, {21, num(h, 9)}, {32, num(z, 9)}, {42, num(hSigma, 7)}, {49, num(zSigma, 8)}});
}

template <class V>
const typename V::value_type* setOf(const V& sets, int16_t entry)
{
    return entry >= 1 && static_cast<size_t>(entry) < sets.size() ? &sets[static_cast<size_t>(entry)] : nullptr;
}

} // namespace

std::vector<std::string> InputFileHeader(const std::string& project, const std::string& task,
                                         const std::string& date)
{
    return {"DOLN   8 H V N   -   ORIENTATION DATA CAPTURE",
            "",
            "  PROJECT = " + project,
            "     TASK = " + task,
            "     DATE = " + date,
            "",
            "LISTING = STATS",
            ""};
}

std::string GeneralDate(const plat::DateTime& t) { return plat::formatDateTime(t, "MM/dd/yyyy HH:mm:ss"); }

void WriteInputHeader(InputFiles& files, const std::string& project, const std::string& task,
                      const std::string& date)
{
    files.inp = InputFileHeader(project, task, date);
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
    auto count = [](int n) { return RightAlign(plat::formatMask(static_cast<double>(n), "#####"), 5); };
    for (size_t i = 1; i <= net.nPoints; ++i) {
        const PointRec& p = net.Points[i];
        std::string line = fields({{1, p.Name},
                                   {15, count(p.HangCount)},
                                   {21, count(p.ZangCount)},
                                   {27, count(p.SdstCount)},
                                   {33, count(p.LhgtCount)}});
        if (line.size() < 38)
            line.append(38 - line.size(), ' ');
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

InputFiles BuildInputFiles(const std::vector<InputTypeRec>& types, size_t count, const ObservationSets& obs,
                           const NetNames& net, const std::string& folder, const std::string& inputName,
                           const std::string& project, const std::string& task, const std::string& date)
{
    InputFiles f;
    WriteInputHeader(f, project, task, date);
    f.sum = WriteSummaryHeader(folder, inputName, net, project, task, date);
    f.ver = VersionFileLines();

    f.inp.push_back("Theodolite Stations");
    for (bool known : {true, false})
        for (size_t i = 1; i <= net.nStations; ++i) {
            const StationRec& s = net.Stations[i];
            if (s.InUse && s.CoordsKnown == known) {
                const double xyz[] = {s.X, s.Y, s.Z};
                entry(f, "STA", s.Name, known ? xyz : nullptr);
            }
        }
    f.inp.push_back("END");

    f.inp.push_back("Object Points");
    for (int source : {4, 3, 2, 1, 0})
        for (size_t i = 1; i <= net.nPoints; ++i) {
            const PointRec& p = net.Points[i];
            if (p.SourceKind == source && p.InUse1 && p.InUse2) {
                const double xyz[] = {p.X, p.Y, p.Z};
                entry(f, "PTS", p.Name, source != 0 ? xyz : nullptr);
            }
        }
    f.inp.push_back("END");

    const size_t n = std::min(count, types.size() - 1);
    f.inp.push_back("Distances ");
    for (size_t i = 1; i <= n; ++i) {
        const InputTypeRec& t = types[i];
        if (t.Section == "Total") {
            if (const auto* set = setOf(obs.TotalObs, t.Entry))
                for (size_t k = 1; k <= set->Count; ++k)
                    if (set->Obs[k].UseSDist)
                        slopeDistance(f, set->Obs[k], "TOT", false);
        } else if (t.Section == "Tracker") {
            if (const auto* set = setOf(obs.TrackerObs, t.Entry))
                for (size_t k = 1; k <= set->Count; ++k)
                    if (set->Obs[k].UseSDist)
                        slopeDistance(f, set->Obs[k], "TRK", true);
        } else if (t.Section == "Distance") {
            if (const auto* set = setOf(obs.DistanceObs, t.Entry))
                for (size_t k = 1; k <= set->Count; ++k) {
                    const DistAngleObsRec& o = set->Obs[k];
                    if (!o.Use1)
                        continue;
                    f.inp.push_back(
                        fields({{1, o.FromName}, {11, o.ToName}, {21, num(o.Value1, 13)}, {34, num(o.Sigma1, 10)}}));
                    f.org.push_back(fields({{1, "DST"},
                                            {5, o.FromName},
                                            {16, o.ToName},
                                            {26, num(o.Value1, 13)},
                                            {39, num(o.Sigma1, 10)}}));
                }
        }
    }
    f.inp.push_back("END");

    f.inp.push_back("Height differences");
    for (size_t i = 1; i <= n; ++i)
        if (types[i].Section == "Height")
            if (const auto* set = setOf(obs.HeightObs, types[i].Entry))
                for (size_t k = 1; k <= set->Count; ++k) {
                    const HeightObsRec& o = set->Obs[k];
                    if (!o.UseHDiff)
                        continue;
                    f.inp.push_back(
                        fields({{1, o.FromName}, {11, o.ToName}, {20, num(o.HDiff, 13)}, {35, num(o.HDiffSigma, 10)}}));
                    f.org.push_back(fields({{1, "HGT"},
                                            {5, o.FromName},
                                            {16, o.ToName},
                                            {25, num(o.HDiff, 13)},
                                            {40, num(o.HDiffSigma, 10)}}));
                }
    f.inp.push_back("END");

    f.inp.push_back("Observations");
    auto angles = [&f](const auto& set) {
        for (size_t k = 1; k <= set.Count; ++k) {
            const auto& o = set.Obs[k];
            if (o.UseHAngle)
                f.inp.push_back(observationLine(o.FromName, o.ToName, o.HAngle, o.ZAngle, o.HAngleSigma,
                                                sigmaOf(o.ZAngleSigma, o.UseZAngle)));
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
                    const double zSigma = sigmaOf(o.Sigma2, o.Use2);
                    f.inp.push_back(observationLine(o.FromName, o.ToName, o.Value1, o.Value2, o.Sigma1, zSigma));
                    f.org.push_back(fields({{1, "ANG"},
                                            {5, o.FromName},
                                            {16, o.ToName},
                                            {26, num(o.Value1, 9)},
                                            {37, num(o.Value2, 9)},
                                            {47, num(o.Sigma1, 7)},
                                            {54, num(zSigma, 8)}}));
                }
        }
    }
    f.inp.push_back("END");
    f.inp.insert(f.inp.end(), {"Control Information", "Fixed Coordinates", "END", "Relative error point pairs", "END"});
    f.org.push_back("END");
    return f;
}

namespace {

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines)
        s += l + "\r\n";
    return s;
}

} // namespace

void WriteInputSet(const std::string& folder, const std::string& base, const InputFiles& files)
{
    // One change of the folder: a kill at any step leaves the earlier set or
    // the new one whole once the folder is next settled.
    plat::replaceFileSet(folder, {{base + ".INP", joinLines(files.inp)},
                                  {base + ".ORG", joinLines(files.org)},
                                  {base + ".SUM", joinLines(files.sum)},
                                  {base + ".VER", joinLines(files.ver)}});
}

} // namespace desk
