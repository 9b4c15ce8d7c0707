#include "basquillopt.h"

#include "ErrorHandler.h"
#include "WriteNaming.h"
#include "basEditor.h"
#include "basGeneral.h"
#include "inputlayout.h"
#include "project.h"
#include "runinput.h"
#include "runnames.h"

#include "kalmor/fileset.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace quillopt {

namespace {

DatumStationEntry* findStation(Lists& l, const std::string& name)
{
    for (DatumStationEntry& s : l.Stations)
        if (s.Name == name)
            return &s;
    return nullptr;
}

DatumPointEntry* findPoint(Lists& l, const std::string& name)
{
    for (DatumPointEntry& p : l.Points)
        if (p.Name == name)
            return &p;
    return nullptr;
}

// A "1" of the datum block takes that coordinate out of the datum, as the
// run takes it: a later "0" of the same name puts nothing back. Points
// first: a name shared with a station is the point's.
void outOfDatum(Lists& lists, const std::string& name, const std::array<bool, 3>& out)
{
    const std::string n = plat::upper(name);
    bool* flags = nullptr;
    if (DatumPointEntry* p = findPoint(lists, n))
        flags = p->Flag.data();
    else if (DatumStationEntry* s = findStation(lists, n))
        flags = s->Flag.data();
    if (flags)
        for (size_t k = 0; k < 3; ++k)
            if (out[k])
                flags[k] = false;
}

// Every coordinate of every station and point in the datum: the run's
// datum of a free network where the parameter file names none out of it.
void everyCoordinateInTheDatum(Lists& lists)
{
    for (DatumStationEntry& s : lists.Stations)
        s.Flag[kZ] = s.Flag[kX] = s.Flag[kY] = true;
    for (DatumPointEntry& p : lists.Points)
        p.Flag[kZ] = p.Flag[kX] = p.Flag[kY] = true;
}

// A value no control line holds is the run's starting value, its entry's;
// where a line gives the value all the same (a free mark), the line's own
// is the one a hold keeps: a simulator's orientation in gons, a builder's
// known coordinates, as written. The first line that gives it. Returns,
// per station and point and in the run's order, the number of the line
// that gives each value (0 none).
std::vector<std::array<int, 6>> takeTheLinesOwnValues(const runinput::InputFile& f,
                                                      std::vector<runinput::StartingPoint>& start)
{
    std::unordered_map<int, const runinput::FixedEntry*> byLine;
    for (const runinput::FixedEntry& e : f.fixed)
        byLine[e.line] = &e;
    std::vector<std::array<int, 6>> given(start.size());
    for (size_t i = 0; i < start.size(); ++i) {
        runinput::StartingPoint& p = start[i];
        for (int n : p.lines) {
            const auto e = byLine.find(n);
            if (e == byLine.end())
                continue;   // an orientation line, taken with its coordinates
            const runinput::FixedEntry& line = *e->second;
            for (int k = 0; k < 6; ++k) {
                if (given[i][k] != 0 || (k >= 3 && !(p.station && line.hasRotation)))
                    continue;
                given[i][k] = k < 3 ? line.line : line.rotLine;
                if (p.held[k] == runinput::MarkKind::Free)
                    p.x[k] = k < 3 ? line.x[k] : line.rot[k - 3];
            }
        }
    }
    return given;
}

// The run's order (coordinates, then the angles about axes 1, 2, 3) by
// grid column.
constexpr int kColumnOfRun[6] = {kZ, kX, kY, kRoll, kPitch, kYaw};

// The lists from the file as the adjustment reads it: each station's and
// point's values, and what its control lines hold, by the run's own rule.
// Names are shown and written in upper case.
void fillLists(const runinput::InputFile& f, Lists& lists)
{
    using runinput::MarkKind;
    std::vector<runinput::StartingPoint> start = runinput::startingCoordinates(f);
    takeTheLinesOwnValues(f, start);
    lists.HasFixed = !f.fixed.empty();
    lists.Dimension = f.dimension;
    for (size_t i = 0; i < start.size(); ++i) {
        const runinput::StartingPoint& p = start[i];
        auto held = [&](int k) { return p.held[k] != MarkKind::Free; };
        if (p.station) {
            DatumStationEntry s;
            s.Name = plat::upper(p.name);
            s.Group = "Default";
            s.HasCoords = p.known;
            s.HasRotation = f.stations[i].hasRotation || held(3) || held(4) || held(5);
            s.Z = p.x[0];
            s.X = p.x[1];
            s.Y = p.x[2];
            s.Roll = p.x[3];
            s.Pitch = p.x[4];
            s.Yaw = p.x[5];
            for (int k = 0; k < 6; ++k) {
                s.Flag[kColumnOfRun[k]] = held(k);
                s.Sigma[kColumnOfRun[k]] = p.sigma[k];
            }
            lists.Stations.push_back(s);
        } else {
            DatumPointEntry q;
            q.Name = plat::upper(p.name);
            q.HasCoords = p.known;
            q.Z = p.x[0];
            q.X = p.x[1];
            q.Y = p.x[2];
            for (int k = 0; k < 3; ++k) {
                q.Flag[k] = held(k);
                q.Sigma[k] = p.sigma[k];
            }
            lists.Points.push_back(q);
        }
    }
}

// The file as the adjustment reads it; false, with the reader's message in
// `problem`, when the adjustment would refuse it.
bool readAsTheAdjustment(const std::string& path, const std::vector<std::string>& lines, runinput::InputFile& f,
                         std::string* problem)
{
    try {
        f = runinput::parseInputFile(path, lines);
        return true;
    } catch (const runinput::ReadError& e) {
        if (problem)
            *problem = e.what();
        return false;
    }
}

bool isLine(const std::string& line, const char* text)
{
    size_t a = line.find_first_not_of(" \t");
    size_t b = line.find_last_not_of(" \t");
    return a != std::string::npos && plat::upper(line.substr(a, b - a + 1)) == plat::upper(text);
}

bool anyOf(const DatumStationEntry& s)
{
    for (bool f : s.Flag)
        if (f)
            return true;
    return false;
}

bool anyOf(const DatumPointEntry& p) { return p.Flag[kZ] || p.Flag[kX] || p.Flag[kY]; }

// The mark of a value: held as its sigma says (0 fixed), or free.
double markOf(bool held, double sigma)
{
    return held ? sigma : inputlayout::kFreeMark;
}

// The fixed lines' records of one station or point, in the file's own
// layout, each with the grid columns of its three values.
struct FixedOfList {
    inputlayout::Fixed record;
    const char* kind;
    const char* columns[3];
};

constexpr double kGonsInRadian = 200.0 / std::numbers::pi;

std::vector<FixedOfList> fixedRecords(const DatumStationEntry& s, bool simulation)
{
    if (!anyOf(s))
        return {};
    const std::string& n = s.Name;
    inputlayout::Fixed xyz{
        n,
        {s.Z, s.X, s.Y},
        {markOf(s.Flag[kZ], s.Sigma[kZ]), markOf(s.Flag[kX], s.Sigma[kX]), markOf(s.Flag[kY], s.Sigma[kY])},
        {}};
    inputlayout::Fixed angles;
    if (simulation) {
        // The simulator's layout: the angles about axes 1, 2, 3 and their
        // sigmas in gons.
        auto gon = [](bool held, double sigma) { return held ? sigma * kGonsInRadian : inputlayout::kFreeMark; };
        angles = {n,
                  {s.Roll * kGonsInRadian, s.Pitch * kGonsInRadian, s.Yaw * kGonsInRadian},
                  {gon(s.Flag[kRoll], s.Sigma[kRoll]), gon(s.Flag[kPitch], s.Sigma[kPitch]),
                   gon(s.Flag[kYaw], s.Sigma[kYaw])},
                  {}};
        return {{xyz, "station", {"Z", "X", "Y"}}, {angles, "station", {"Roll", "Pitch", "Yaw"}}};
    }
    // The builder's: yaw, pitch, roll in radians, the marks of roll, pitch
    // and yaw.
    angles = {n,
              {s.Yaw, s.Pitch, s.Roll},
              {markOf(s.Flag[kRoll], s.Sigma[kRoll]), markOf(s.Flag[kPitch], s.Sigma[kPitch]),
               markOf(s.Flag[kYaw], s.Sigma[kYaw])},
              {}};
    return {{xyz, "station", {"Z", "X", "Y"}}, {angles, "station", {"Yaw", "Pitch", "Roll"}}};
}

std::vector<FixedOfList> fixedRecords(const DatumPointEntry& p)
{
    if (!anyOf(p))
        return {};
    return {{{p.Name,
              {p.Z, p.X, p.Y},
              {markOf(p.Flag[kZ], p.Sigma[kZ]), markOf(p.Flag[kX], p.Sigma[kX]), markOf(p.Flag[kY], p.Sigma[kY])},
              {}},
             "point",
             {"Z", "X", "Y"}}};
}

// What the fixed section makes of a station or point: its values, which
// of them it holds and how.
bool sameHolding(const DatumStationEntry& a, const DatumStationEntry& b)
{
    return a.Flag == b.Flag && a.Sigma == b.Sigma && a.Z == b.Z && a.X == b.X && a.Y == b.Y && a.Yaw == b.Yaw &&
           a.Pitch == b.Pitch && a.Roll == b.Roll;
}

bool sameHolding(const DatumPointEntry& a, const DatumPointEntry& b)
{
    return a.Flag == b.Flag && a.Sigma == b.Sigma && a.Z == b.Z && a.X == b.X && a.Y == b.Y;
}

// The lines to write anew, in the order the section is written: each
// station and point that is not as `kept` gives it.
std::vector<FixedOfList> fixedRecords(const Lists& lists, const Lists* kept, bool simulation)
{
    std::vector<FixedOfList> out;
    for (size_t i = 0; i < lists.Stations.size(); ++i)
        if (!kept || i >= kept->Stations.size() || !sameHolding(lists.Stations[i], kept->Stations[i]))
            for (FixedOfList& x : fixedRecords(lists.Stations[i], simulation))
                out.push_back(std::move(x));
    for (size_t i = 0; i < lists.Points.size(); ++i)
        if (!kept || i >= kept->Points.size() || !sameHolding(lists.Points[i], kept->Points[i]))
            for (FixedOfList& x : fixedRecords(lists.Points[i]))
                out.push_back(std::move(x));
    return out;
}

void exclamation(const std::string& text, const std::string& title)
{
    plat::ui().msgBox(text, title, plat::Buttons::OK, plat::Icon::Exclamation);
}

// The flags of a station or point whose values the input file does not
// give; `clear` switches them off. True when there was one.
bool unknownFlags(DatumStationEntry& s, bool clear)
{
    bool any = false;
    for (int k = 0; k < 6; ++k) {
        const bool known = k <= kY ? s.HasCoords : s.HasRotation;
        if (s.Flag[k] && !known) {
            any = true;
            if (clear)
                s.Flag[k] = false;
        }
    }
    return any;
}

bool unknownFlags(DatumPointEntry& p, bool clear)
{
    const bool any = !p.HasCoords && anyOf(p);
    if (any && clear)
        p.Flag = {};
    return any;
}

std::vector<std::string> unknownNames(Lists& lists, bool clear)
{
    std::vector<std::string> names;
    for (DatumStationEntry& s : lists.Stations)
        if (unknownFlags(s, clear))
            names.push_back(s.Name);
    for (DatumPointEntry& p : lists.Points)
        if (unknownFlags(p, clear))
            names.push_back(p.Name);
    return names;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& n : names)
        text += (text.empty() ? "" : ", ") + n;
    return text;
}

// The heading "Fixed Coordinates" (f) and the END of its section (e), as
// the lines' indexes; false without them.
bool fixedSection(const std::vector<std::string>& lines, size_t& f, size_t& e)
{
    f = 0;
    while (f < lines.size() && !isLine(lines[f], inputlayout::kFixed))
        ++f;
    e = f + 1;
    while (e < lines.size() && !isLine(lines[e], inputlayout::kEnd))
        ++e;
    return e < lines.size();
}

// The section's lines between f and e as `lists` hold them, onto `out`:
// the lines of a station or point as `kept` gives it (every one without
// `kept`) stay as they stand, and so does a line naming none; a changed
// one's lines give way, where its first stood, to lines in the file's own
// layout; one newly held follows them.
void layFixedLines(const std::vector<std::string>& lines, size_t f, size_t e, const runinput::InputFile& read,
                   const Lists& lists, const Lists* kept, std::vector<std::string>& out)
{
    const inputlayout::Dialect& layout = read.simulation ? inputlayout::simulation() : inputlayout::capture();
    const size_t stations = lists.Stations.size();
    auto changed = [&](size_t i) {
        if (!kept)
            return true;
        return i < stations ? !sameHolding(lists.Stations[i], kept->Stations[i])
                            : !sameHolding(lists.Points[i - stations], kept->Points[i - stations]);
    };
    auto newLines = [&](size_t i) {
        const std::vector<FixedOfList> records =
            i < stations ? fixedRecords(lists.Stations[i], read.simulation) : fixedRecords(lists.Points[i - stations]);
        for (const FixedOfList& x : records)
            out.push_back(inputlayout::fixedLine(layout, x.record));
    };
    // Each control line's station or point, by the run's rule.
    std::unordered_map<int, size_t> owner;
    const std::vector<runinput::StartingPoint> start = runinput::startingCoordinates(read);
    for (size_t i = 0; i < start.size(); ++i)
        for (int n : start[i].lines)
            owner[n] = i;
    std::vector<bool> written(start.size(), false);
    for (size_t n = f + 1; n < e; ++n) {
        const auto o = owner.find(static_cast<int>(n + 1));
        if (o == owner.end() || !changed(o->second)) {
            out.push_back(lines[n]);
        } else if (!written[o->second]) {
            newLines(o->second);
            written[o->second] = true;
        }
    }
    if (kept)
        for (size_t i = 0; i < start.size(); ++i)
            if (!written[i] && changed(i))
                newLines(i);
}

bool sameStart(const runinput::StartingPoint& a, const runinput::StartingPoint& b)
{
    for (int k = 0; k < 6; ++k)
        if (a.x[k] != b.x[k] || a.held[k] != b.held[k] || a.sigma[k] != b.sigma[k])
            return false;
    return a.known == b.known;
}

// Where the editor could not keep the file's fixed section: the first
// station or point whose lines, written anew in the file's layout, the run
// would not read as it reads them now (a value with more decimals than the
// layout writes, one it cannot hold), naming the file and its line; empty
// when it keeps them all.
std::string fixedLineNotKept(const std::string& path, const std::vector<std::string>& lines,
                             const runinput::InputFile& read, const Lists& lists)
{
    size_t f = 0, e = 0;
    if (read.fixed.empty() || !fixedSection(lines, f, e))
        return {};
    std::vector<std::string> out(lines.begin(), lines.begin() + f + 1);
    layFixedLines(lines, f, e, read, lists, nullptr, out);
    out.insert(out.end(), lines.begin() + e, lines.end());
    std::vector<runinput::StartingPoint> again;
    try {
        again = runinput::startingCoordinates(runinput::parseInputFile(path, out));
    } catch (const runinput::ReadError&) {
        // A value the layout cannot hold: named below, as no line reads back.
    }
    const std::vector<runinput::StartingPoint> now = runinput::startingCoordinates(read);
    for (size_t i = 0; i < now.size(); ++i)
        if (!now[i].lines.empty() && (i >= again.size() || !sameStart(now[i], again[i])))
            return "input: file " + path + " line " + std::to_string(now[i].lines.front()) + ": the fixed line of " +
                   now[i].name +
                   " holds a value the editor cannot write back in the file's layout as the run reads it (more "
                   "decimals than the layout writes, or beyond what it holds); the file is not changed";
    return {};
}

// A station's or point's value by its grid column, none beyond its columns.
std::optional<double> valueAt(const Lists& l, size_t i, int c, bool& held)
{
    if (i < l.Stations.size()) {
        const DatumStationEntry& s = l.Stations[i];
        held = s.Flag[c];
        return std::array<double, 6>{s.Z, s.X, s.Y, s.Yaw, s.Pitch, s.Roll}[c];
    }
    const DatumPointEntry& p = l.Points[i - l.Stations.size()];
    if (c > kY)
        return std::nullopt;
    held = p.Flag[c];
    return std::array<double, 3>{p.Z, p.X, p.Y}[c];
}

// The first value a fixed line gives that a hold newly set would not keep
// as written: `laid`, the file with its section laid as `lists` hold it,
// reads back another (more decimals than the layout writes). Names the
// file's line, the station or point and the column; empty when every one
// is kept.
std::string heldValueNotAsWritten(const std::string& path, const Lists& lists, const std::vector<std::string>& laid)
{
    runinput::InputFile read;
    Lists again;
    try {
        read = runinput::parseInputFile(path, plat::readLines(path));
        fillLists(runinput::parseInputFile(path, laid), again);
    } catch (const runinput::ReadError&) {
        return {};   // the section was laid from the file read a moment ago
    } catch (const plat::RtError&) {
        return {};   // the write that follows says what became of it
    }
    std::vector<runinput::StartingPoint> start = runinput::startingCoordinates(read);
    const std::vector<std::array<int, 6>> given = takeTheLinesOwnValues(read, start);
    static const char* const kNames[6] = {"Z", "X", "Y", "Yaw", "Pitch", "Roll"};
    for (size_t i = 0; i < given.size(); ++i)
        for (int k = 0; k < 6; ++k) {
            const int c = kColumnOfRun[k];
            bool held = false, unused = false;
            const std::optional<double> value = valueAt(lists, i, c, held);
            if (given[i][k] == 0 || !value || !held || valueAt(again, i, c, unused) == value)
                continue;
            return std::string("The ") + kNames[c] + " value of " + (start[i].station ? "station " : "point ") +
                   start[i].name + " that line " + std::to_string(given[i][k]) + " of " + path +
                   " gives has more decimals than its fixed line is written with: held, it would move.  Give it "
                   "five decimals there to hold it.";
        }
    return {};
}

} // namespace

std::vector<std::string> FixedWithoutValues(const Lists& lists)
{
    Lists copy = lists;
    return unknownNames(copy, false);
}

std::vector<std::string> FreeWhatIsNotKnown(Lists& lists) { return unknownNames(lists, true); }

std::string ValueNoFixedLineHolds(const Lists& lists, const Lists* kept)
{
    for (const FixedOfList& x : fixedRecords(lists, kept, false)) {
        const std::optional<int> k = inputlayout::fixedFieldBeyond(inputlayout::capture(), x.record);
        if (!k)
            continue;
        const double value = *k < 3 ? x.record.x[*k] : x.record.mark[*k - 3];
        return std::string("The ") + x.columns[*k % 3] + " value of " + x.kind + " " + x.record.name + " (" +
               inputlayout::fixed(value, 5, inputlayout::Rounding::Decimal) +
               ") cannot be held in the input file's fixed line: the adjustment reads values below " +
               inputlayout::fixed(inputlayout::kLargestValue, 0, inputlayout::Rounding::Decimal) + " in magnitude.";
    }
    return {};
}

bool ReadInputFile(const std::string& Folder, const std::string& FileName, Lists& lists, std::string* problem)
{
    if (!FileExists(Folder + FileName)) {
        plat::ui().msgBox("File " + Folder + FileName + " does not exist!", "File Not Found", plat::Buttons::OK,
                          plat::Icon::Critical);
        return false;
    }
    lists.Stations.clear();
    lists.Points.clear();
    lists.HasFixed = false;
    const std::string path = Folder + FileName;
    runinput::InputFile f;
    // Loaded as an editor's file: saved later only in the place of this one.
    const std::vector<std::string> lines = plat::readLinesToEdit(path);
    if (!readAsTheAdjustment(path, lines, f, problem))
        return false;
    fillLists(f, lists);
    // What OK could not write back as the run reads it is refused now.
    if (std::string unkept = fixedLineNotKept(path, lines, f, lists); !unkept.empty()) {
        if (problem)
            *problem = std::move(unkept);
        lists = {};
        return false;
    }
    return true;
}

bool RewriteFixedSection(const std::string& Folder, const std::string& FileName, const Lists& lists, bool optFix)
{
    std::vector<std::string> out;
    if (!FixedSectionLines(Folder, FileName, lists, optFix, out))
        return false;
    // Through a temporary file that replaces the input file when complete.
    return Step("basquillopt-RewriteFixedSection", [&] {
               WriteNaming(Folder + FileName, [&] { plat::saveEditedLines(Folder + FileName, out); });
           }) == StepOutcome::Done;
}

bool FixedSectionLines(const std::string& Folder, const std::string& FileName, const Lists& lists, bool optFix,
                       std::vector<std::string>& result)
{
    const std::string path = Folder + FileName;
    bool written = false;
    const StepOutcome outcome = Step("basquillopt-RewriteFixedSection", [&] {
        const std::vector<std::string> lines = plat::readLines(path);
        // Only a file the adjustment reads is rewritten; its section is then
        // the one heading of that name and runs to the next END.
        runinput::InputFile read;
        if (!readAsTheAdjustment(path, lines, read, nullptr))
            return;
        size_t f = 0, e = 0;
        if (!fixedSection(lines, f, e))
            return;
        std::vector<std::string> out(lines.begin(), lines.begin() + f + 1);
        if (optFix) {
            // The file's own lists: a station or point as they give it keeps
            // its lines as they stand.
            Lists kept;
            fillLists(read, kept);
            if (kept.Stations.size() != lists.Stations.size() || kept.Points.size() != lists.Points.size())
                return;   // the lists are not this file's
            // A line the adjustment would refuse is never written.
            if (!ValueNoFixedLineHolds(lists, &kept).empty())
                return;
            layFixedLines(lines, f, e, read, lists, &kept, out);
        }
        out.insert(out.end(), lines.begin() + e, lines.end());
        result = std::move(out);
        written = true;
    });
    return outcome == StepOutcome::Done && written;
}

namespace {

// The records the form's boxes make: the iteration count, the stop value,
// the dimension and the earth model.
inputlayout::Parameters BoxRecords(const Controls& form)
{
    inputlayout::Parameters p;
    p.itermax = form.txtIteration;
    p.valstop = form.txtValStop;
    p.dimension = form.imcDimension;
    p.model = form.chkEarthModel;
    p.earth = {!form.optCartesian, form.txtRadius, form.txtZbias, form.txtXbias, form.txtYbias, form.txtHeight};
    return p;
}

} // namespace

inputlayout::Parameters ParFileRecords(const Lists& lists, const Controls& form)
{
    namespace il = inputlayout;
    il::Parameters p = BoxRecords(form);
    p.datumBlock = form.optFree;
    if (form.optFree) {
        // A coordinate shown used is in the datum: "0", as the run reads it.
        for (const DatumStationEntry& s : lists.Stations)
            p.notInDatum.push_back({s.Name, {!s.Flag[kZ], !s.Flag[kX], !s.Flag[kY]}});
        for (const DatumPointEntry& pt : lists.Points)
            p.notInDatum.push_back({pt.Name, {!pt.Flag[kZ], !pt.Flag[kX], !pt.Flag[kY]}});
    }
    if (!form.chkIndividual) {
        if (form.scaleOffset == ScaleOffset::Scale)
            p.ties = il::Ties::Scale;
        else if (form.scaleOffset == ScaleOffset::Offset)
            p.ties = il::Ties::Offset;
        else if (form.scaleOffset == ScaleOffset::Both)
            p.ties = il::Ties::Both;
    }
    // The sets a file held are written back although the editor neither
    // shows nor changes them.
    for (const StationGroupEntry& g : lists.Groups) {
        il::StationSet set{g.Name, g.Offset, g.Scale, {}};
        for (const DatumStationEntry& s : lists.Stations)
            if (s.Group == g.Name)
                set.stations.push_back(s.Name);
        p.sets.push_back(std::move(set));
    }
    return p;
}

std::vector<std::string> ParFileLines(const Lists& lists, const Controls& form)
{
    return inputlayout::parameterLines(ParFileRecords(lists, form));
}

bool WriteParFile(const std::string& Folder, const std::string& ParFileName, const Lists& lists,
                  const Controls& form)
{
    return Step("basquillopt-WriteParFile", [&] {
               const std::vector<std::string> lines = ParFileLines(lists, form);
               WriteNaming(Folder + ParFileName, [&] { plat::saveEditedLines(Folder + ParFileName, lines); });
           }) == StepOutcome::Done;
}

namespace {

using runinput::GivenLines;

namespace par = inputlayout::par;

// What each line's words mean to the editor: the words are taken in upper
// case, a value as typed; a line short of its words, or of another
// keyword, is passed over.
class ParTaker : public runinput::LenientParSink {
public:
    explicit ParTaker(ParRecords& r) : r_(r) {}

    // An opened block turns the earth model on, even an empty one.
    void opened(runinput::ParPlace block) override
    {
        if (block == runinput::ParPlace::Model)
            r_.model = true;
    }

    void line(runinput::ParPlace place, const std::vector<std::string_view>& words) override
    {
        t_.clear();
        for (std::string_view w : words)
            t_.push_back(plat::upper(std::string(w)));
        using P = runinput::ParPlace;
        switch (place) {
        case P::Top: top(); break;
        case P::Model: model(); break;
        case P::Datum:
            if (t_.size() >= 4)
                r_.notInDatum.push_back({t_[0], {t_[1] == "1", t_[2] == "1", t_[3] == "1"}});
            break;
        case P::Tacheo:
            if (is(par::kDef1))
                r_.ties = ScaleOffset::Offset;
            else if (is(par::kDef2))
                r_.ties = ScaleOffset::Scale;
            else if (is(par::kDef3))
                r_.ties = ScaleOffset::Both;
            break;
        // A set's lines by position: a line out of its place is passed over;
        // offset and k without a group before them change nothing.
        case P::SetId:
            if (pair(par::kId))
                r_.groups.push_back({t_[1], false, false});
            break;
        case P::SetOffset: mark(par::kOffset, &StationGroupEntry::Offset); break;
        case P::SetK: mark(par::kK, &StationGroupEntry::Scale); break;
        case P::SetStation:
            if (pair(par::kStation) && !r_.groups.empty())
                r_.members.push_back({r_.groups.size() - 1, t_[1]});
            break;
        }
    }

private:
    bool is(std::string_view keyword) const { return !t_.empty() && inputlayout::isParKeyword(t_[0], keyword); }
    bool pair(std::string_view keyword) const { return t_.size() == 2 && inputlayout::isParKeyword(t_[0], keyword); }

    void top()
    {
        if (t_.size() < 2)
            return;   // a keyword without its value is passed over
        const std::string& value = t_[1];
        if (is(par::kItermax)) {
            r_.itermax.push_back(value);
        } else if (is(par::kValstop)) {
            r_.valstop = value;
        } else if (is(par::kDimension)) {
            const long index = std::lround(plat::val(value));
            if (index >= 1 && index <= 3)
                r_.dimension = static_cast<int>(index);
        }
    }

    void model()
    {
        if (t_.size() < 2)
            return;
        const std::string& v = t_[1];
        if (is(par::kCoord) && plat::val(v) == 2)
            ++r_.mixed;
        else if (is(par::kRadius))
            r_.radius = v;
        else if (is(par::kX1O))
            r_.x1O = v;
        else if (is(par::kX2O))
            r_.x2O = v;
        else if (is(par::kX3O))
            r_.x3O = v;
        else if (is(par::kHO))
            r_.hO = v;
    }

    void mark(std::string_view key, bool StationGroupEntry::*field)
    {
        if (pair(key) && !r_.groups.empty() && (t_[1] == "U" || t_[1] == "I"))
            r_.groups.back().*field = t_[1] == "I";
    }

    ParRecords& r_;
    std::vector<std::string> t_;
};

} // namespace

ParRecords ReadParRecords(const std::vector<std::string>& lines, bool hasFixed)
{
    ParRecords r;
    GivenLines in(lines);
    ParTaker taker(r);
    // With fixed coordinates the datum block is not read as one: its lines
    // meet no keyword.
    try {
        runinput::readLenientPar(in, taker, !hasFixed);
    } catch (const runinput::LenientStop& stop) {
        // Too many words on a line stops the reading with run-time error 9,
        // as the editor's splitting always did.
        if (stop.why() != runinput::LenientStop::Why::FileEnds)
            plat::raise(plat::ErrSubscript);
        r.complete = false;
    }
    return r;
}

void FillFromParRecords(const ParRecords& r, Lists& lists, frmquilloptState& form, bool& AnyNotInDatum)
{
    Controls& c = form.controls;
    for (const std::string& text : r.itermax) {
        c.txtIteration = text;
        const long count = std::lround(plat::val(text));
        // A count the scroll bar cannot take leaves it where it is.
        if (count >= 1 && count <= 100)
            form.vsbIteration_Change(static_cast<int>(-count));
    }
    if (r.valstop)
        c.txtValStop = *r.valstop;
    if (r.dimension)
        form.SetDimension(r.dimension);
    if (r.model)
        form.chkEarthModel_Click(true);
    for (int k = 0; k < r.mixed; ++k)
        form.optMixed_Click();
    const std::pair<const std::optional<std::string>*, std::string*> model[] = {
        {&r.radius, &c.txtRadius}, {&r.x1O, &c.txtZbias}, {&r.x2O, &c.txtXbias},
        {&r.x3O, &c.txtYbias},     {&r.hO, &c.txtHeight}};
    for (const auto& [value, control] : model)
        if (*value)
            *control = **value;
    for (const ParRecords::Datum& d : r.notInDatum) {
        const std::array<bool, 3> out = d.flags;
        outOfDatum(lists, d.name, out);
        for (bool o : out)
            AnyNotInDatum = AnyNotInDatum || o;
    }
    if (r.ties)
        form.SetScaleOffset(*r.ties);
    lists.Groups = r.groups;
    for (const auto& [group, name] : r.members)
        for (DatumStationEntry& s : lists.Stations)
            if (plat::upper(s.Name) == name) {
                s.Group = lists.Groups[group].Name;
                break;
            }
}

bool ReadParFile(const std::string& Folder, const std::string& ParFileName, Lists& lists, frmquilloptState& form,
                 bool& AnyNotInDatum)
{
    AnyNotInDatum = false;
    const ParRecords r = ReadParRecords(plat::readLinesToEdit(Folder + ParFileName), lists.HasFixed);
    FillFromParRecords(r, lists, form, AnyNotInDatum);
    return r.complete;
}

namespace {

// A number with the digits it needs and no exponent ("0.00000005").
std::string plainNumber(double v)
{
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed).ptr;
    return std::string(buf, end);
}

// The datum block as the run reads it, where it reads the file: its names
// by their columns (a name may hold blanks), which the words of the
// lenient reading cannot tell.
void takeTheRunsDatum(const std::string& path, Lists& lists)
{
    runinput::ParFile par;
    try {
        par = runinput::parseParFile(path, plat::readLinesToEdit(path));
    } catch (const runinput::ReadError&) {
        return;   // the run refuses it: shown as far as the lenient reading goes
    }
    everyCoordinateInTheDatum(lists);
    for (const runinput::DatumFlags& d : par.notInDatum)
        outOfDatum(lists, d.name, {d.notInDatum[0], d.notInDatum[1], d.notInDatum[2]});
}

} // namespace

std::string ParFileNameFor(const std::string& FileName)
{
    return runname(FileName.c_str(), ".PAR");
}

void frmquilloptState::Form_Load(const std::string& InputPath)
{
    SplitInputPath(InputPath, Folder, FileName);
    ParFileName = ParFileNameFor(FileName);
    // A change of the input and its parameter file cut short is finished
    // (or dropped) before either is read.
    plat::settleFileSet(Folder);
    std::string problem;
    if (!ReadInputFile(Folder, FileName, lists, &problem)) {
        std::string text = "Error reading input file " + Folder + FileName + ".  Can not setup Par file";
        if (!problem.empty())
            text += "\r\n" + problem;
        exclamation(text, "Input File Error");
        return;
    }
    fileLists_ = lists;
    lblFileNameTitle = "Par File = " + Folder + ParFileName;
    // What a file leaves out shows as the run takes it, so that OK writes
    // nothing the run did not already read: the run's own defaults, and the
    // input file's dimension.
    const project run(nullptr, nullptr);
    Controls& c = controls;
    c.txtIteration = std::to_string(run.itermax);
    vsbIteration_Change(-run.itermax);
    c.txtValStop = plainNumber(run.valstop);
    optCartesian_Click();
    c.txtRadius = inputlayout::fixed(run.earth.r, 3, inputlayout::Rounding::Decimal);
    c.txtZbias = inputlayout::fixed(run.earth.xO[0], 5, inputlayout::Rounding::Decimal);
    c.txtXbias = inputlayout::fixed(run.earth.xO[1], 5, inputlayout::Rounding::Decimal);
    c.txtYbias = inputlayout::fixed(run.earth.xO[2], 5, inputlayout::Rounding::Decimal);
    c.txtHeight = inputlayout::fixed(run.earth.hO, 5, inputlayout::Rounding::Decimal);
    dimensionItems = true;
    // A network without stations is adjusted in heights alone.
    SetDimension(lists.Dimension != 0 ? lists.Dimension : lists.Stations.empty() ? 1 : run.dim);
    chkIndividual_Click(false);
    SetScaleOffset(ScaleOffset::None);
    chkEarthModel_Click(false);
    // The file's own fixed lines are shown as they stand: OK names any that
    // lacks its values rather than dropping it unseen.
    controls.optFree = !lists.HasFixed;
    SetGridHeaders();
    // A free network's datum: every coordinate but those the parameter
    // file takes out of it.
    if (!lists.HasFixed)
        everyCoordinateInTheDatum(lists);
    if (FileExists(Folder + ParFileName)) {
        bool anyNotInDatum = false;
        if (!ReadParFile(Folder, ParFileName, lists, *this, anyNotInDatum))
            exclamation("Error reading " + Folder + ParFileName + ".  Some values may not be accurate.",
                        "Error in Par File");
        if (!lists.HasFixed)
            takeTheRunsDatum(Folder + ParFileName, lists);
    } else {
        fileLabelRed = true;
    }
    loaded = true;
    loadedLists_ = lists;
    loadedControls_ = controls;
}

bool frmquilloptState::HasChanges() const
{
    return loaded && (lists != loadedLists_ || controls != loadedControls_);
}

void frmquilloptState::SetGridHeaders()
{
    if (controls.optFree) {
        stationHeaders = {"Station", "Use Z", "Use X", "Use Y", "N/A Yaw", "N/A Pitch", "N/A Roll"};
        pointHeaders = {"Point", "Use Z", "Use X", "Use Y"};
    } else {
        stationHeaders = {"Station", "Fix Z", "Fix X", "Fix Y", "Fix Yaw", "Fix Pitch", "Fix Roll"};
        pointHeaders = {"Point", "Fix Z", "Fix X", "Fix Y"};
    }
}

void frmquilloptState::chkEarthModel_Click(bool checked)
{
    controls.chkEarthModel = checked;
    earthModelEnabled = checked;
}

void frmquilloptState::chkIndividual_Click(bool checked)
{
    if (checked) {
        controls.chkIndividual = true;
        plat::ui().msgBox("This option not yet available", "Not Available", plat::Buttons::OK,
                          plat::Icon::Information);
        chkIndividual_Click(false);   // clearing the box raises the handler again
        return;
    }
    controls.chkIndividual = false;
    scaleOptionsEnabled = true;
    scaleOffsetTabEnabled = false;
}

void frmquilloptState::optFix_Click()
{
    controls.optFree = false;
    SetGridHeaders();
    const std::vector<std::string> cleared = FreeWhatIsNotKnown(lists);
    if (!cleared.empty())
        plat::ui().msgBox("A fixed point keeps the coordinates the input file gives it.  These have none and are "
                          "left free: " +
                              joined(cleared) + ".",
                          "Fixed Coordinates", plat::Buttons::OK, plat::Icon::Information);
}

void frmquilloptState::optFree_Click()
{
    controls.optFree = true;
    SetGridHeaders();
}

void frmquilloptState::optMixed_Click()
{
    controls.optCartesian = false;
    plat::ui().msgBox("The mixed coordinate option is for a special coordinate type used at DOLN.  If any doubts "
                      "do not use it.",
                      "Mixed Coordinates", plat::Buttons::OK, plat::Icon::Information);
}

void frmquilloptState::optCartesian_Click() { controls.optCartesian = true; }

void frmquilloptState::vsbIteration_Change(int value)
{
    value = std::clamp(value, -100, -1);
    if (value == controls.vsbIteration)
        return;   // no change, no handler
    controls.vsbIteration = value;
    controls.txtIteration = std::to_string(-value);
}

void frmquilloptState::SetDimension(int index) { controls.imcDimension = index; }

void frmquilloptState::SetScaleOffset(ScaleOffset choice) { controls.scaleOffset = choice; }

bool frmquilloptState::FlagOf(Grid grid, int row, int col) const
{
    if (grid == Grid::Stations)
        return lists.Stations.at(row - 1).Flag.at(col - 1);
    return lists.Points.at(row - 1).Flag.at(col - 1);
}

bool frmquilloptState::FlagDblClick(Grid grid, int R, int C, int RS, int CS)
{
    const bool stations = grid == Grid::Stations;
    const int count = static_cast<int>(stations ? lists.Stations.size() : lists.Points.size());
    // Under the free adjustment the angle columns are "N/A".
    const int lastCol = stations && !controls.optFree ? 6 : 3;
    if (R < 1 || R > count || C < 1 || C > lastCol)
        return false;
    auto flag = [&](int row, int col) -> bool& {
        return stations ? lists.Stations[row - 1].Flag[col - 1] : lists.Points[row - 1].Flag[col - 1];
    };
    currentRow = R;
    currentCol = C;
    if (R != RS) {
        // A column: row R decides for every record, selected or not.
        const bool v = flag(R, C);
        for (int r = 1; r <= count; ++r) {
            flag(r, C) = !v;
            currentRow = r;
        }
    } else if (C == 1 && C != CS) {
        // A row: FlagZ decides.
        const bool v = flag(R, 1);
        for (int c = 1; c <= lastCol; ++c) {
            flag(R, c) = !v;
            currentCol = c;
        }
    } else {
        flag(R, C) = !flag(R, C);
    }
    return true;
}

namespace {

// Each box the file takes a number from, by the title the user reads, with
// the line of the parameter file it makes (parameterLines: Itermax,
// Valstop, Dimension, then Model, coord, radius, x1O, x2O, x3O, hO).
struct NumberBox {
    const char* title;
    std::string Controls::*text;
    int line;
    bool whole = false;
};
constexpr NumberBox kNumberBoxes[] = {{"Maximum Iterations", &Controls::txtIteration, 1, true},
                                      {"Val Stop", &Controls::txtValStop, 2},
                                      {"Earth Radius", &Controls::txtRadius, 6},
                                      {"Z Bias", &Controls::txtZbias, 7},
                                      {"X Bias", &Controls::txtXbias, 8},
                                      {"Y Bias", &Controls::txtYbias, 9},
                                      {"Height", &Controls::txtHeight, 10}};

bool boxWritten(const Controls& form, const NumberBox& box)
{
    return form.chkEarthModel || box.line <= 2;
}

// A box's number as the file keeps it, by the box's rule.
std::optional<std::string> boxNumber(const Controls& form, const NumberBox& box)
{
    const std::string typed = plat::latin1ToUtf8(form.*box.text);
    // A whole number of any size: the run's reader names what it takes.
    return box.whole ? plat::wholeNumberDigits(typed) : plat::numberFieldText(typed);
}

} // namespace

std::string ValueTheRunRefuses(const Controls& form)
{
    // Each box's whole text as the desktop writes numbers, as the file keeps it.
    Controls kept = form;
    for (const NumberBox& box : kNumberBoxes) {
        if (!boxWritten(form, box))
            continue;
        const std::optional<std::string> number = boxNumber(form, box);
        if (!number && box.whole)
            return plat::wholeNumberRefusedText(box.title, form.*box.text, "");
        if (!number)
            return std::string("The ") + box.title + " \"" + form.*box.text + "\" is not a number.";
        kept.*box.text = *number;
    }
    // The limits are the run's own: its reader takes the lines these boxes
    // make, as it will take the file; a refusal names the box.
    try {
        runinput::parseParFile("the parameter file", inputlayout::parameterLines(BoxRecords(kept)));
    } catch (const runinput::ReadError& e) {
        std::string takes = e.expected();
        takes = takes.substr(0, takes.find(" after \""));
        for (const NumberBox& box : kNumberBoxes)
            if (boxWritten(form, box) && box.line == e.line())
                return std::string("The ") + box.title + " \"" + form.*box.text + "\" is refused: the run takes " +
                       takes + ".";
        return std::string(e.what()) + ".";
    }
    return {};
}

void KeepNumbersAsFilesDo(Controls& form)
{
    for (const NumberBox& box : kNumberBoxes)
        if (const auto number = boxNumber(form, box))
            form.*box.text = *number;
}

namespace {

// The bytes each file of the set holds now; none where it cannot be read
// (there is none).
std::vector<std::optional<std::string>> standingBytes(const std::string& Folder,
                                                      const std::vector<plat::SetFile>& files)
{
    std::vector<std::optional<std::string>> out;
    for (const plat::SetFile& f : files) {
        try {
            out.emplace_back(plat::readFile(Folder + f.first));
        } catch (const plat::RtError&) {
            out.emplace_back();
        }
    }
    return out;
}

} // namespace

bool frmquilloptState::cmdOk_Click()
{
    if (!loaded)
        return true;   // records from an unread input file are never written
    if (const std::string refused = ValueTheRunRefuses(controls); !refused.empty()) {
        exclamation(refused + "  Nothing was saved.", plat::kNumberRefusedTitle);
        return false;
    }
    KeepNumbersAsFilesDo(controls);
    if (!controls.optFree) {
        // A fixed line without known values would hold the point at zero.
        const std::vector<std::string> unknown = FixedWithoutValues(lists);
        if (!unknown.empty()) {
            exclamation("These points are marked fixed but the input file gives no coordinates (or orientation) "
                        "for them: " +
                            joined(unknown) + ".  Clear their marks or give their values.  Nothing was saved.",
                        "No Coordinates to Fix");
            return false;
        }
        if (const std::string beyond = ValueNoFixedLineHolds(lists, &fileLists_); !beyond.empty()) {
            exclamation(beyond + "  Nothing was saved.", kValueBeyondTitle);
            return false;
        }
    }
    // The fixed section and the parameter file are one change: a kill never
    // leaves the new fixed points with the old parameters.
    auto text = [](const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& l : lines)
            bytes += l + "\r\n";
        return bytes;
    };
    std::vector<plat::SetFile> files;
    std::vector<std::string> input;
    if (FixedSectionLines(Folder, FileName, lists, !controls.optFree, input)) {
        const std::string moved =
            controls.optFree ? std::string() : heldValueNotAsWritten(Folder + FileName, lists, input);
        if (!moved.empty()) {
            exclamation(moved + "  Nothing was saved.", kValueBeyondTitle);
            return false;
        }
        files.emplace_back(FileName, text(input));
    } else {
        exclamation("Error re-writing " + Folder + FileName + ".  Some values may not be accurate.",
                    "Error in Input File");
    }
    files.emplace_back(ParFileName, text(ParFileLines(lists, controls)));
    std::string names;
    for (const auto& f : files)
        names += (names.empty() ? "" : ", ") + Folder + f.first;
    const std::vector<std::optional<std::string>> before = standingBytes(Folder, files);
    if (Step("basquillopt-WriteParFile", [&] { WriteNaming(names, [&] { plat::replaceFileSet(Folder, files); }); }) ==
        StepOutcome::Done)
        return true;
    // The box has said why. What the folder holds decides what is said
    // next: a change cut short after it was made is finished first.
    plat::settleFileSet(Folder);
    const std::vector<std::optional<std::string>> now = standingBytes(Folder, files);
    bool written = true;
    for (size_t i = 0; i < files.size(); ++i)
        written = written && now[i] == files[i].second;
    if (written)
        return true;
    // The window stays open with the user's changes, so OK can try again.
    if (now == before)
        exclamation("Nothing was saved: " + names + (files.size() > 1 ? " are" : " is") +
                        " as before.  The changes stay in the window.",
                    "Error in Par File");
    else
        exclamation("Error writing " + Folder + ParFileName + ".  Some values may not be accurate.",
                    "Error in Par File");
    return false;
}

} // namespace quillopt
