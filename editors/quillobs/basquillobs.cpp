#include "basquillobs.h"
#include "quillobsdetail.h"

#include "ErrorHandler.h"
#include "WriteNaming.h"
#include "basEditor.h"
#include "basGeneral.h"
#include "inputlayout.h"
#include "runinput.h"
#include "runnames.h"
#include "RunVersions.h"

#include "kalmor/fileset.h"
#include "kalmor/fs.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace quillobs {

using detail::box;
using detail::positions;

namespace {


// The lines of a file as the readers walk them, one at a time from the one
// read of the file: a large input is never held as a string per line.
class Lines : public runinput::LineSource {
public:
    // Loaded as an editor's file: saved later only in the place of this one.
    explicit Lines(const std::string& path) : in_(path, plat::toEdit) {}
    bool next(std::string_view& line) override
    {
        if (in_.eof())
            return false;
        line = in_.lineView();
        return true;
    }

private:
    plat::TextReader in_;
};

// The shared lenient reading, stopped as the editor always stopped: run-time
// error 62 where the file ends too soon, 9 where a line has too many words
// or an entry's first line is blank.
template <class F>
auto leniently(F read)
{
    try {
        return read();
    } catch (const runinput::LenientStop& stop) {
        plat::raise(stop.why() == runinput::LenientStop::Why::FileEnds ? plat::ErrInputPastEnd : plat::ErrSubscript);
    }
}

// The observation-line angles; a negative standard deviation is a part
// switched off.
template <class E>
void setAngles(E& e, const std::vector<std::string>& t)
{
    e.HAngle = plat::val(t[3]);
    e.ZAngle = plat::val(t[4]);
    e.HWeight = plat::val(t[5]);
    e.ZWeight = plat::val(t[6]);
    e.HOn = e.HWeight >= 0;
    e.ZOn = e.ZWeight >= 0;
}

} // namespace

// ---- Reading ---------------------------------------------------------------

namespace {

void readStation(const std::vector<std::string>& t, int n, std::vector<StationEntry>& out)
{
    // An entry's second line, its standard deviations, is not looked at.
    if (n != 1 && n != 4 && n != 7)
        return;
    StationEntry& s = out.emplace_back();
    s.Name = t[1];
    s.Selected = true;
    s.HasCoordinates = n > 1;
    if (n > 1) {
        s.Z = plat::val(t[2]);
        s.X = plat::val(t[3]);
        s.Y = plat::val(t[4]);
    }
    if (n == 7) {   // given as roll, pitch, yaw
        s.Roll = plat::val(t[5]);
        s.Pitch = plat::val(t[6]);
        s.Yaw = plat::val(t[7]);
    }
}

void readPoint(const std::vector<std::string>& t, int n, std::vector<PointEntry>& out)
{
    if (n != 1 && n != 4)
        return;
    PointEntry& p = out.emplace_back();
    p.Name = t[1];
    p.Selected = true;
    if (n == 4) {
        p.Z = plat::val(t[2]);
        p.X = plat::val(t[3]);
        p.Y = plat::val(t[4]);
        p.Kind = 3;
    }
}

void readHeight(const std::vector<std::string>& t, int n, std::vector<HeightEntry>& out)
{
    if (n != 4)
        return;
    HeightEntry& h = out.emplace_back();
    h.Backsight = t[1];
    h.Foresight = t[2];
    h.HgtDiff = plat::val(t[3]);
    h.HgtWeight = plat::val(t[4]);
    h.On = true;
}

// The sights of the distances' and the observations' sections: a tracker's
// distance line makes a tracker entry that its angles' line completes; the
// other pairs gather in working entries, which become total-station,
// distance or angle entries by the lines that gave them parts.
class Sights {
public:
    // `room`: the entries the file can hold (each takes a line of 46
    // characters or more), so half a million entries are never moved; room
    // not filled is never touched.
    Sights(std::vector<TrackerEntry>& trackers, size_t room)
        : trackers_(trackers), trackerAt_(detail::pairsOf(trackers, 0)), workAt_(detail::pairsOf(work_, room))
    {
        work_.reserve(room);
        parts_.reserve(room);
    }

    void distance(const std::vector<std::string>& t, bool tracker)
    {
        TotalEntry* e = nullptr;
        if (tracker) {
            e = &trackers_.emplace_back();
        } else {
            e = &work_.emplace_back();
            parts_.push_back(kDistance);
        }
        e->Station = t[1];
        e->Target = t[2];
        e->SDist = plat::val(t[3]);
        e->SWeight = plat::val(t[4]);
        e->SOn = true;
        // The first entry of a pair takes its angles.
        if (tracker)
            trackerAt_.add(trackers_.size() - 1);
        else
            workAt_.add(work_.size() - 1);
    }

    void angles(const std::vector<std::string>& t)
    {
        if (const size_t k = trackerAt_.find(t[1], t[2]); k != trackerAt_.npos) {
            setAngles(trackers_[k], t);
            return;
        }
        size_t w = workAt_.find(t[1], t[2]);
        if (w == workAt_.npos) {
            TotalEntry& e = work_.emplace_back();
            e.Station = t[1];
            e.Target = t[2];
            parts_.push_back(0);
            w = workAt_.add(work_.size() - 1);
        }
        setAngles(work_[w], t);
        parts_[w] |= kAngles;
    }

    // The working entries into their lists; when every pair has both parts,
    // they are the total-station list.
    void sortInto(Lists& out)
    {
        const size_t totals = static_cast<size_t>(std::count(parts_.begin(), parts_.end(), kDistance | kAngles));
        if (totals == work_.size()) {
            out.Totals = std::move(work_);
            return;
        }
        const size_t angles = static_cast<size_t>(std::count(parts_.begin(), parts_.end(), kAngles));
        out.Totals.reserve(totals);
        out.Angles.reserve(angles);
        out.Distances.reserve(work_.size() - totals - angles);
        for (size_t i = 0; i < work_.size(); ++i) {
            TotalEntry& w = work_[i];
            if (parts_[i] == (kDistance | kAngles))
                out.Totals.push_back(std::move(w));
            else if (parts_[i] == kAngles)
                out.Angles.push_back(anglesOf(w));
            else
                out.Distances.push_back(distanceOf(w));
        }
    }

private:
    static constexpr unsigned char kDistance = 1, kAngles = 2;

    static AngleEntry anglesOf(TotalEntry& w)
    {
        AngleEntry a;
        a.Station = std::move(w.Station);
        a.Target = std::move(w.Target);
        a.HAngle = w.HAngle;
        a.ZAngle = w.ZAngle;
        a.HWeight = w.HWeight;
        a.ZWeight = w.ZWeight;
        a.HOn = w.HOn;
        a.ZOn = w.ZOn;
        return a;
    }
    static DistanceEntry distanceOf(TotalEntry& w)
    {
        DistanceEntry d;
        d.Station = std::move(w.Station);
        d.Target = std::move(w.Target);
        d.SDist = w.SDist;
        d.SWeight = w.SWeight;
        d.SOn = w.SOn;
        return d;
    }

    std::vector<TrackerEntry>& trackers_;
    std::vector<TotalEntry> work_;
    std::vector<unsigned char> parts_;
    detail::PairsOf<std::vector<TrackerEntry>> trackerAt_;
    detail::PairsOf<std::vector<TotalEntry>> workAt_;
};

} // namespace

namespace {

// The words of a line in capitals at 1 to n, as the entries are read; n.
int inCapitals(const std::vector<std::string_view>& words, std::vector<std::string>& t)
{
    t.resize(words.size() + 1);
    for (size_t k = 0; k < words.size(); ++k) {
        std::string& w = t[k + 1];
        w.assign(words[k]);
        for (char& c : w)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    }
    return static_cast<int>(words.size());
}

// Each entry of the input file into the editor's lists: an entry whose
// number of words fits none of its section's kinds is skipped.
class Entries : public runinput::LenientSink {
public:
    Entries(Lists& out, std::vector<std::string>& fixed, size_t room)
        : out_(out), fixed_(fixed), sights_(out.Trackers, room)
    {
    }

    void entry(runinput::Section s, const std::vector<std::string_view>& words, std::string_view line) override
    {
        const int n = inCapitals(words, t_);
        using runinput::Section;
        switch (s) {
        case Section::Stations: readStation(t_, n, out_.Stations); break;
        case Section::Points: readPoint(t_, n, out_.Points); break;
        case Section::Distances:
            if (n == 4 || n == 5)
                sights_.distance(t_, n == 5);
            break;
        case Section::Heights: readHeight(t_, n, out_.Heights); break;
        case Section::Observations:
            if (n == 6)
                sights_.angles(t_);
            break;
        case Section::Fixed: fixed_.emplace_back(line); break;
        default: break;
        }
    }

    void finish() { sights_.sortInto(out_); }

private:
    Lists& out_;
    std::vector<std::string>& fixed_;
    Sights sights_;
    std::vector<std::string> t_;
};

} // namespace

bool ReadInputFile(const std::string& Folder, const std::string& FileName, std::string& Project,
                   std::string& Task, Lists& lists, std::vector<std::string>* fixed)
{
    if (!FileExists(Folder + FileName)) {
        box("File " + Folder + FileName + " does not exist!", "File Not Found", plat::Icon::Critical);
        return false;
    }
    Lines in(Folder + FileName);
    Lists out;
    std::vector<std::string> fixedLines;
    Entries entries(out, fixedLines, static_cast<size_t>(plat::fileSize(Folder + FileName)) / 48);
    const runinput::LenientHeader header = leniently([&] { return runinput::readLenient(in, entries); });
    entries.finish();
    Project = header.project;
    Task = header.task;
    lists = std::move(out);
    if (fixed)
        *fixed = std::move(fixedLines);
    return true;
}

namespace {

using Kind = inputlayout::master::Kind;

// The words each kind of master record takes, its code the first.
bool fits(Kind kind, int n)
{
    switch (kind) {
    case Kind::Station: return n == 2 || n == 5 || n == 8;
    case Kind::Point: return n == 2 || n == 5;
    case Kind::Tracker:
    case Kind::Total: return n == 9;
    case Kind::Distance:
    case Kind::Height: return n == 5;
    case Kind::Angles: return n == 7;
    }
    return false;
}

// One master record of `n` fields into its list.
void masterRecord(Kind kind, const std::vector<std::string>& t, int n, Lists& out)
{
    switch (kind) {
    case Kind::Station: {
        StationEntry& s = out.Stations.emplace_back();
        s.Name = t[2];
        s.HasCoordinates = n > 2;
        if (n > 2) {
            s.Z = plat::val(t[3]);
            s.X = plat::val(t[4]);
            s.Y = plat::val(t[5]);
        }
        if (n == 8) {
            s.Yaw = plat::val(t[6]);
            s.Pitch = plat::val(t[7]);
            s.Roll = plat::val(t[8]);
        }
        break;
    }
    case Kind::Point: {
        PointEntry& p = out.Points.emplace_back();
        p.Name = t[2];
        if (n == 5) {
            p.Z = plat::val(t[3]);
            p.X = plat::val(t[4]);
            p.Y = plat::val(t[5]);
            p.Kind = 3;
        }
        break;
    }
    case Kind::Tracker:
    case Kind::Total: {
        TotalEntry& e = kind == Kind::Tracker ? out.Trackers.emplace_back() : out.Totals.emplace_back();
        e.Station = t[2];
        e.Target = t[3];
        e.HAngle = plat::val(t[4]);
        e.HWeight = plat::val(t[5]);
        e.ZAngle = plat::val(t[6]);
        e.ZWeight = plat::val(t[7]);
        e.SDist = plat::val(t[8]);
        e.SWeight = plat::val(t[9]);
        break;
    }
    case Kind::Distance: {
        DistanceEntry& d = out.Distances.emplace_back();
        d.Station = t[2];
        d.Target = t[3];
        d.SDist = plat::val(t[4]);
        d.SWeight = plat::val(t[5]);
        break;
    }
    case Kind::Angles: {
        AngleEntry& a = out.Angles.emplace_back();
        a.Station = t[2];
        a.Target = t[3];
        // Both angles, then both weights, as the record is written.
        a.HAngle = plat::val(t[4]);
        a.ZAngle = plat::val(t[5]);
        a.HWeight = plat::val(t[6]);
        a.ZWeight = plat::val(t[7]);
        break;
    }
    case Kind::Height: {
        HeightEntry& h = out.Heights.emplace_back();
        h.Backsight = t[2];
        h.Foresight = t[3];
        h.HgtDiff = plat::val(t[4]);
        h.HgtWeight = plat::val(t[5]);
        break;
    }
    }
}

// Each master record into the editor's lists; one of a number of words
// its kind does not take is left out, and said.
class MasterRecords : public runinput::MasterSink {
public:
    MasterRecords(const std::string& path, Lists& out, std::vector<std::string>* problems)
        : path_(path), out_(out), problems_(problems)
    {
    }
    void record(Kind kind, const std::vector<std::string_view>& words, int line) override
    {
        const int n = inCapitals(words, t_);
        if (fits(kind, n))
            masterRecord(kind, t_, n, out_);
        else if (problems_)
            problems_->push_back("File " + path_ + ", line " + std::to_string(line) + ": a " + t_[1] + " record with " +
                                 std::to_string(n) + " fields is left out.");
    }

private:
    const std::string& path_;
    Lists& out_;
    std::vector<std::string>* problems_;
    std::vector<std::string> t_;
};

} // namespace

bool ReadMasterFile(const std::string& Folder, const std::string& MasterFileName, std::string& Project,
                    std::string& Task, Lists& lists, std::vector<std::string>* problems)
{
    const std::string path = Folder + MasterFileName;
    if (!FileExists(path)) {
        box("File " + path + " does not exist!", "File Not Found", plat::Icon::Critical);
        return false;
    }
    Lines in(path);
    Lists out;
    // Room for as many whole observations as the file's lines of 86
    // characters can hold, so they are not moved as the lists grow.
    const auto wholeLines = static_cast<size_t>(plat::fileSize(path)) / 88;
    out.Trackers.reserve(wholeLines);
    out.Totals.reserve(wholeLines);
    MasterRecords records(path, out, problems);
    const runinput::LenientHeader header = leniently([&] { return runinput::readLenientMaster(in, records); });
    Project = header.project;
    Task = header.task;
    lists = std::move(out);
    return true;
}

// ---- Writing -------------------------------------------------------------

std::string Today() { return plat::formatDateTime(plat::localNow(), "MM/dd/yyyy"); }

namespace {

std::string line(std::initializer_list<std::pair<int, std::string>> fields)
{
    std::string l;
    for (const auto& [column, text] : fields)
        PlaceAt(l, column, text);
    return l;
}

// What IsObsSelected and IsEndSelected answer, from each name's first
// station and first point found once: a writer asks for every record.
class Selection {
public:
    explicit Selection(const Lists& l)
        : l_(l), station_(positions(l.Stations, [](const StationEntry& r) -> const std::string& { return r.Name; })),
          point_(positions(l.Points, [](const PointEntry& r) -> const std::string& { return r.Name; }))
    {
    }
    const StationEntry* station(const std::string& n) const
    {
        const auto it = station_.find(n);
        return it == station_.end() ? nullptr : &l_.Stations[it->second];
    }
    const PointEntry* point(const std::string& n) const
    {
        const auto it = point_.find(n);
        return it == point_.end() ? nullptr : &l_.Points[it->second];
    }
    bool obs(const std::string& station, const std::string& target) const
    {
        const StationEntry* s = this->station(station);
        const PointEntry* p = point(target);
        return s && p && s->Selected && p->Selected;
    }
    bool end(const std::string& n) const
    {
        if (const PointEntry* p = point(n))
            return p->Selected;
        const StationEntry* s = station(n);
        return s && s->Selected;
    }

private:
    const Lists& l_;
    std::unordered_map<std::string, size_t> station_, point_;
};

// A switched-off part keeps its value with its standard deviation negated,
// as the adjustment's reader takes it.
double signedWeight(double weight, bool on) { return on ? std::fabs(weight) : -std::fabs(weight); }

// The opened file's fixed-coordinates entries whose station or point the
// written file keeps: a station's entry is its line and a following line of
// the same name, a point's its one line.
std::vector<std::string> keptFixed(const std::vector<std::string>& fixed, const Lists& l)
{
    const Selection sel(l);
    std::vector<std::string> out;
    std::vector<std::string> t;
    for (size_t i = 0; i < fixed.size(); ++i) {
        if (Tokenize(t, fixed[i]) == 0)
            continue;
        const std::string name = t[1];
        if (const StationEntry* s = sel.station(name)) {
            const bool keep = s->Selected;
            if (keep)
                out.push_back(fixed[i]);
            if (i + 1 < fixed.size() && Tokenize(t, fixed[i + 1]) > 0 && t[1] == name) {
                ++i;
                if (keep)
                    out.push_back(fixed[i]);
            }
        } else if (const PointEntry* p = sel.point(name)) {
            if (p->Selected)
                out.push_back(fixed[i]);
        }
    }
    return out;
}

namespace il = inputlayout;

// A part switched off keeps its value with its weight negated.
template <class E>
il::Observation observation(const E& e)
{
    return {e.Station, e.Target, e.HAngle, e.ZAngle, signedWeight(e.HWeight, e.HOn), signedWeight(e.ZWeight, e.ZOn)};
}

template <class E>
il::Distance distance(const E& e, bool tracker)
{
    return {e.Station, e.Target, e.SDist, e.SWeight, tracker};
}

il::Point entry(const std::string& name, bool known, double z, double x, double y)
{
    return {name, known, {z, x, y}, {}};
}

// The version file's mark of a tracker or total-station observation; empty
// when nothing of it is left out.
template <class E>
std::string mark(const E& e, const Selection& sel)
{
    if (!sel.obs(e.Station, e.Target) || (!e.HOn && !e.ZOn && !e.SOn))
        return "All";
    if (!e.SOn)
        return "Dst";
    if (!e.HOn && !e.ZOn)
        return "Ang";
    return {};
}

bool writeFile(const std::string& source, const std::string& path, const std::vector<std::string>& lines)
{
    return Step(source, [&] { WriteNaming(path, [&] { plat::saveEditedLines(path, lines); }); }) == StepOutcome::Done;
}

} // namespace

std::vector<std::string> InputFileLines(const std::string& Project, const std::string& Task, const Lists& l,
                                        const std::vector<std::string>& fixed, const std::string& date)
{
    const Selection sel(l);
    il::InputRecords r;
    r.header = {Project, Task, date};
    for (bool known : {true, false})
        for (const auto& s : l.Stations)
            if (s.Selected && s.HasCoordinates == known)
                r.stations.push_back(entry(s.Name, known, s.Z, s.X, s.Y));
    for (int kind : {3, 0})
        for (const auto& p : l.Points)
            if (p.Selected && p.Kind == kind)
                r.points.push_back(entry(p.Name, kind == 3, p.Z, p.X, p.Y));
    for (const auto& e : l.Trackers)
        if (e.SOn && sel.obs(e.Station, e.Target))
            r.distances.push_back(distance(e, true));
    for (const auto& e : l.Totals)
        if (e.SOn && sel.obs(e.Station, e.Target))
            r.distances.push_back(distance(e, false));
    for (const auto& e : l.Distances)
        if (e.SOn && sel.obs(e.Station, e.Target))
            r.distances.push_back(distance(e, false));
    for (const auto& h : l.Heights)
        if (h.On && sel.end(h.Backsight) && sel.end(h.Foresight))
            r.heights.push_back({h.Backsight, h.Foresight, h.HgtDiff, h.HgtWeight});
    auto angles = [&](const auto& list) {
        for (const auto& e : list)
            if ((e.HOn || e.ZOn) && sel.obs(e.Station, e.Target))
                r.observations.push_back(observation(e));
    };
    angles(l.Trackers);
    angles(l.Totals);
    angles(l.Angles);
    // The fixed lines go back as they were read.
    for (const std::string& f : keptFixed(fixed, l))
        r.fixed.push_back({{}, {}, {}, f});
    return il::inputLines(il::capture(), r);
}

std::vector<std::string> VersionFileLines(const Lists& l)
{
    const Selection sel(l);
    std::vector<std::string> out;
    out.push_back("[Stations]");
    for (const auto& s : l.Stations)
        if (!s.Selected)
            out.push_back(s.Name);
    out.push_back("[Points]");
    for (const auto& p : l.Points)
        if (!p.Selected)
            out.push_back(p.Name);
    auto marked = [&](const char* title, const auto& list) {
        out.push_back(title);
        for (const auto& e : list) {
            const std::string m = mark(e, sel);
            if (!m.empty())
                out.push_back(line({{1, e.Station}, {10, e.Target}, {20, m}}));
        }
    };
    marked("[Tracker]", l.Trackers);
    marked("[Total]", l.Totals);
    out.push_back("[Angle]");
    for (const auto& e : l.Angles)
        if (!sel.obs(e.Station, e.Target) || (!e.HOn && !e.ZOn))
            out.push_back(line({{1, e.Station}, {10, e.Target}}));
    out.push_back("[Distance]");
    for (const auto& e : l.Distances)
        if (!sel.obs(e.Station, e.Target) || !e.SOn)
            out.push_back(line({{1, e.Station}, {10, e.Target}}));
    out.push_back("[Height]");
    for (const auto& h : l.Heights)
        if (!sel.end(h.Backsight) || !sel.end(h.Foresight) || !h.On)
            out.push_back(line({{1, h.Backsight}, {10, h.Foresight}}));
    out.push_back("[Gyro]");
    return out;
}

std::vector<std::string> MasterFileLines(const std::string& Project, const std::string& Task, const Lists& l,
                                         const std::string& date)
{
    std::vector<std::string> out = il::capture().header({Project, Task, date});
    for (bool known : {true, false})
        for (const auto& s : l.Stations)
            if (s.HasCoordinates == known)
                out.push_back(il::master::point(il::master::Kind::Station, entry(s.Name, known, s.Z, s.X, s.Y)));
    for (int kind : {3, 0})
        for (const auto& p : l.Points)
            if (p.Kind == kind)
                out.push_back(il::master::point(il::master::Kind::Point, entry(p.Name, kind == 3, p.Z, p.X, p.Y)));
    // The master keeps every part with its weight as observed.
    auto whole = [&](il::master::Kind kind, const auto& list) {
        for (const auto& e : list)
            out.push_back(il::master::whole(kind, {e.Station, e.Target, e.HAngle, e.ZAngle, e.HWeight, e.ZWeight},
                                            distance(e, false)));
    };
    whole(il::master::Kind::Tracker, l.Trackers);
    whole(il::master::Kind::Total, l.Totals);
    for (const auto& e : l.Distances)
        out.push_back(il::master::distance(distance(e, false)));
    for (const auto& h : l.Heights)
        out.push_back(il::master::height({h.Backsight, h.Foresight, h.HgtDiff, h.HgtWeight}));
    for (const auto& e : l.Angles)
        out.push_back(il::master::angles({e.Station, e.Target, e.HAngle, e.ZAngle, e.HWeight, e.ZWeight}));
    out.push_back(il::kEnd);
    return out;
}

bool WriteInputFile(const std::string& Folder, const std::string& FileName, const std::string& Project,
                    const std::string& Task, const Lists& lists, const std::vector<std::string>& fixed,
                    const std::string& date)
{
    return writeFile("basquillobs-WriteInputFile", Folder + FileName,
                     InputFileLines(Project, Task, lists, fixed, date));
}

bool WriteVersionFile(const std::string& Folder, const std::string& VersionFileName, const Lists& lists)
{
    return writeFile("basquillobs-WriteVersionFile", Folder + VersionFileName, VersionFileLines(lists));
}

bool WriteMasterFile(const std::string& Folder, const std::string& MasterFileName, const std::string& Project,
                     const std::string& Task, const Lists& lists, const std::string& date)
{
    if (!writeFile("basquillobs-WriteMasterFile", Folder + MasterFileName,
                   MasterFileLines(Project, Task, lists, date)))
        return false;
    const std::string ver = VersionFileNameFor(MasterFileName);
    if (FileExists(Folder + ver))
        return true;
    return writeFile("basquillobs-WriteMasterFile", Folder + ver, VersionFileLines(Lists{}));
}

// ---- Names -------------------------------------------------------------

namespace {

std::string baseOf(const std::string& FileName) { return FileName.substr(0, runbase_length(FileName.c_str())); }

} // namespace

FileNames NamesFor(const std::string& FileName)
{
    const std::string base = baseOf(FileName);
    const size_t n = base.size();
    // Only "<base>_v<nn>" with two digits names a version.
    if (n > 4 && base[n - 4] == '_' && (base[n - 3] == 'v' || base[n - 3] == 'V') &&
        std::isdigit(static_cast<unsigned char>(base[n - 2])) && std::isdigit(static_cast<unsigned char>(base[n - 1]))) {
        const std::string master = base.substr(0, n - 4);
        return {master + ".ORG", master + ".INP", base.substr(n - 2)};
    }
    return {base + ".ORG", FileName, "Master"};
}

std::string VersionFileNameFor(const std::string& FileName) { return runname(FileName.c_str(), ".VER"); }

std::string VersionNameFor(const std::string& InputFileName, const std::string& nn)
{
    const std::string base = baseOf(InputFileName);
    return base + "_v" + nn + InputFileName.substr(base.size());
}

std::vector<std::string> VersionChoices(const std::string& Folder, const std::string& InputFileName)
{
    // The runner's version list: the editor offers what it does not show.
    std::vector<std::string> existing;
    ListVersions(Folder + InputFileName, existing);
    std::vector<std::string> out;
    if (FileExists(Folder + InputFileName))
        out.push_back("Master");
    for (int v = 1; v <= 99; ++v) {
        const std::string choice = "Version " + std::string(v < 10 ? "0" : "") + std::to_string(v);
        if (std::find(existing.begin(), existing.end(), choice) == existing.end())
            out.push_back(choice);
    }
    return out;
}


} // namespace quillobs
