#include "basquillobs.h"
#include "quillobsgrid.h"

#include "ErrorHandler.h"
#include "basEditor.h"
#include "basGeneral.h"
#include "inputlayout.h"
#include "runnames.h"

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

namespace {

constexpr int kYes = 6;

class NullPainter : public Painter {
public:
    void Paint(GridKind, int, int, bool) override {}
};

void box(const std::string& text, const std::string& title, plat::Icon icon)
{
    plat::ui().msgBox(text, title, plat::Buttons::OK, icon);
}

template <class T>
void add(std::vector<T>& list, const T& record)
{
    list.push_back(record);
}

// A station-target pair as one key of the look-ups that spare a scan of a
// whole list per record (names hold no line end).
std::string pairKey(const std::string& station, const std::string& target) { return station + '\n' + target; }

// The position of each name's first (or last) entry in a list.
template <class L, class F>
std::unordered_map<std::string, size_t> positions(const L& list, F name, bool last = false)
{
    std::unordered_map<std::string, size_t> at;
    at.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        if (last)
            at[name(list[i])] = i;
        else
            at.emplace(name(list[i]), i);
    }
    return at;
}

// A part the master file marks as never observed (its standard deviation
// negated, as the input builder writes a direction without its zenith
// angle). Switching it on would make it an observation of 0 gons.
bool neverObserved(double weight) { return weight < 0; }

// The lines of a file as the readers walk them, one at a time from the one
// read of the file: a large input is never held as a string per line.
class Lines {
public:
    explicit Lines(const std::string& path) : in_(path) {}
    bool atEnd() const { return in_.eof(); }
    const std::string& next()
    {
        if (atEnd())
            plat::raise(plat::ErrInputPastEnd);
        line_.assign(in_.lineView());
        ++at_;
        return line_;
    }
    // The fields of the current line, which must have a first one.
    int record(std::vector<std::string>& t) const
    {
        const int n = Tokenize(t, line_);
        if (n == 0)
            plat::raise(plat::ErrSubscript);
        return n;
    }
    const std::string& line() const { return line_; }
    int number() const { return static_cast<int>(at_); }

private:
    plat::TextReader in_;
    std::string line_;
    size_t at_ = 0;
};

// The four header key lines; the value of a key is the text after the
// line's first "=", without the blank that follows it, so a save puts back
// exactly what it read.
void readHeader(Lines& in, std::string& Project, std::string& Task)
{
    std::vector<std::string> t;
    in.next();   // the title line
    for (int counted = 0; counted < 4;) {
        const std::string& l = in.next();
        if (Tokenize(t, l) == 0)
            continue;
        const std::string& k = t[1];
        if (k != "PROJECT" && k != "TASK" && k != "DATE" && k != "LISTING")
            continue;
        ++counted;
        const size_t eq = l.find('=');
        std::string value = eq == std::string::npos ? std::string() : l.substr(eq + 1);
        if (!value.empty() && value.front() == ' ')
            value.erase(0, 1);
        if (k == "PROJECT")
            Project = value;
        else if (k == "TASK")
            Task = value;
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

Painter& NoPainter()
{
    static NullPainter none;
    return none;
}

// ---- Reading ---------------------------------------------------------------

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
    std::vector<std::string> t;
    readHeader(in, Project, Task);
    while (Tokenize(t, in.next()) == 0) {
    }
    // The stations' heading is the current line.
    in.next();
    for (int n = in.record(t); t[1] != "END"; n = in.record(t)) {
        if (n == 1 || n == 4 || n == 7) {
            StationEntry s;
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
            out.Stations.push_back(std::move(s));
        }
        in.next();   // the entry's second line is not looked at
        in.next();
    }
    in.next();   // the points' heading
    in.next();
    for (int n = in.record(t); t[1] != "END"; n = in.record(t)) {
        if (n == 1 || n == 4) {
            PointEntry p;
            p.Name = t[1];
            p.Selected = true;
            if (n == 4) {
                p.Z = plat::val(t[2]);
                p.X = plat::val(t[3]);
                p.Y = plat::val(t[4]);
                p.Kind = 3;
            }
            out.Points.push_back(std::move(p));
        }
        in.next();
        in.next();
    }
    // The total-station pairs' entries and the parts their lines gave, with
    // room for every entry the file can hold (each takes a line of 46
    // characters or more), so half a million entries are never moved; room
    // not filled is never touched.
    constexpr unsigned char kDistance = 1, kAngles = 2;
    std::vector<TotalEntry> work;
    std::vector<unsigned char> parts;
    const size_t room = static_cast<size_t>(plat::fileSize(Folder + FileName)) / 48;
    work.reserve(room);
    parts.reserve(room);
    // The first tracker and the first working entry of each pair.
    std::unordered_map<std::string, size_t> trackerAt, workAt;
    in.next();   // the distances' heading
    in.next();
    for (int n = in.record(t); t[1] != "END"; in.next(), n = in.record(t)) {
        if (n != 4 && n != 5)
            continue;
        const std::string key = pairKey(t[1], t[2]);
        TotalEntry* e = nullptr;
        if (n == 5) {
            trackerAt.emplace(key, out.Trackers.size());
            e = &out.Trackers.emplace_back();
        } else {
            workAt.emplace(key, work.size());
            e = &work.emplace_back();
            parts.push_back(kDistance);
        }
        e->Station = t[1];
        e->Target = t[2];
        e->SDist = plat::val(t[3]);
        e->SWeight = plat::val(t[4]);
        e->SOn = true;
    }
    in.next();   // the height differences' heading
    in.next();
    for (int n = in.record(t); t[1] != "END"; in.next(), n = in.record(t)) {
        if (n != 4)
            continue;
        HeightEntry h;
        h.Backsight = t[1];
        h.Foresight = t[2];
        h.HgtDiff = plat::val(t[3]);
        h.HgtWeight = plat::val(t[4]);
        h.On = true;
        out.Heights.push_back(std::move(h));
    }
    in.next();   // the observations' heading
    in.next();
    for (int n = in.record(t); t[1] != "END"; in.next(), n = in.record(t)) {
        if (n != 6)
            continue;
        const std::string key = pairKey(t[1], t[2]);
        if (!trackerAt.empty())
            if (const auto tracker = trackerAt.find(key); tracker != trackerAt.end()) {
                setAngles(out.Trackers[tracker->second], t);
                continue;
            }
        auto w = workAt.find(key);
        if (w == workAt.end()) {
            w = workAt.emplace(key, work.size()).first;
            TotalEntry& e = work.emplace_back();
            e.Station = t[1];
            e.Target = t[2];
            parts.push_back(0);
        }
        setAngles(work[w->second], t);
        parts[w->second] |= kAngles;
    }
    in.next();   // "Control Information"
    in.next();   // "Fixed Coordinates"
    in.next();
    for (in.record(t); t[1] != "END"; in.next(), in.record(t))
        fixedLines.push_back(in.line());
    // Which list an entry goes to follows from the lines that gave it parts;
    // when every pair has both, the entries are the total-station list.
    const size_t totals = static_cast<size_t>(std::count(parts.begin(), parts.end(), kDistance | kAngles));
    if (totals == work.size()) {
        out.Totals = std::move(work);
    } else {
        const size_t angles = static_cast<size_t>(std::count(parts.begin(), parts.end(), kAngles));
        out.Totals.reserve(totals);
        out.Angles.reserve(angles);
        out.Distances.reserve(work.size() - totals - angles);
        for (size_t i = 0; i < work.size(); ++i) {
            TotalEntry& w = work[i];
            if (parts[i] == (kDistance | kAngles)) {
                out.Totals.push_back(std::move(w));
            } else if (parts[i] == kAngles) {
                AngleEntry a;
                a.Station = std::move(w.Station);
                a.Target = std::move(w.Target);
                a.HAngle = w.HAngle;
                a.ZAngle = w.ZAngle;
                a.HWeight = w.HWeight;
                a.ZWeight = w.ZWeight;
                a.HOn = w.HOn;
                a.ZOn = w.ZOn;
                out.Angles.push_back(std::move(a));
            } else {
                DistanceEntry d;
                d.Station = std::move(w.Station);
                d.Target = std::move(w.Target);
                d.SDist = w.SDist;
                d.SWeight = w.SWeight;
                d.SOn = w.SOn;
                out.Distances.push_back(std::move(d));
            }
        }
    }
    lists = std::move(out);
    if (fixed)
        *fixed = std::move(fixedLines);
    return true;
}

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
    std::vector<std::string> t;
    readHeader(in, Project, Task);
    in.next();   // the line after the header is not looked at
    while (!in.atEnd()) {
        const int n = Tokenize(t, in.next());
        if (n == 0)
            continue;
        const std::string& code = t[1];
        if (code == "END")
            break;
        // The fields each record takes; "GYR" and any other code are skipped.
        const bool fits = code == "STA"                   ? n == 2 || n == 5 || n == 8
                          : code == "PTS"                 ? n == 2 || n == 5
                          : code == "TRK" || code == "TOT" ? n == 9
                          : code == "DST" || code == "HGT" ? n == 5
                          : code == "ANG"                 ? n == 7
                                                          : true;
        if (!fits) {
            if (problems)
                problems->push_back("File " + path + ", line " + std::to_string(in.number()) + ": a " + code +
                                    " record with " + std::to_string(n) + " fields is left out.");
            continue;
        }
        if (code == "STA") {
            StationEntry s;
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
            add(out.Stations, s);
        } else if (code == "PTS") {
            PointEntry p;
            p.Name = t[2];
            if (n == 5) {
                p.Z = plat::val(t[3]);
                p.X = plat::val(t[4]);
                p.Y = plat::val(t[5]);
                p.Kind = 3;
            }
            add(out.Points, p);
        } else if (code == "TRK" || code == "TOT") {
            TotalEntry e;
            e.Station = t[2];
            e.Target = t[3];
            e.HAngle = plat::val(t[4]);
            e.HWeight = plat::val(t[5]);
            e.ZAngle = plat::val(t[6]);
            e.ZWeight = plat::val(t[7]);
            e.SDist = plat::val(t[8]);
            e.SWeight = plat::val(t[9]);
            if (code == "TRK") {
                TrackerEntry k;
                static_cast<TotalEntry&>(k) = std::move(e);
                out.Trackers.push_back(std::move(k));
            } else {
                out.Totals.push_back(std::move(e));
            }
        } else if (code == "DST") {
            DistanceEntry d;
            d.Station = t[2];
            d.Target = t[3];
            d.SDist = plat::val(t[4]);
            d.SWeight = plat::val(t[5]);
            add(out.Distances, d);
        } else if (code == "ANG") {
            AngleEntry a;
            a.Station = t[2];
            a.Target = t[3];
            // Both angles, then both weights, as the record is written.
            a.HAngle = plat::val(t[4]);
            a.ZAngle = plat::val(t[5]);
            a.HWeight = plat::val(t[6]);
            a.ZWeight = plat::val(t[7]);
            add(out.Angles, a);
        } else if (code == "HGT") {
            HeightEntry h;
            h.Backsight = t[2];
            h.Foresight = t[3];
            h.HgtDiff = plat::val(t[4]);
            h.HgtWeight = plat::val(t[5]);
            add(out.Heights, h);
        }
    }
    lists = std::move(out);
    return true;
}

void ClearSelections(Lists& l)
{
    for (auto& s : l.Stations)
        s.Selected = false;
    for (auto& p : l.Points)
        p.Selected = false;
    for (auto& e : l.Trackers)
        e.HOn = e.ZOn = e.SOn = false;
    for (auto& e : l.Totals)
        e.HOn = e.ZOn = e.SOn = false;
    for (auto& e : l.Angles)
        e.HOn = e.ZOn = false;
    for (auto& e : l.Distances)
        e.SOn = false;
    for (auto& e : l.Heights)
        e.On = false;
}

namespace {

// The first entry of each station-target pair of a list.
template <class I>
class FirstPairs {
public:
    explicit FirstPairs(const std::vector<I>& list) : list_(list)
    {
        at_.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            at_.emplace(pairKey(list[i].Station, list[i].Target), i);
    }
    template <class M>
    const I* of(const M& m) const
    {
        if (at_.empty())
            return nullptr;
        const auto it = at_.find(pairKey(m.Station, m.Target));
        return it == at_.end() ? nullptr : &list_[it->second];
    }
    template <class M>
    bool holds(const M& m) const
    {
        return of(m) != nullptr;
    }

private:
    const std::vector<I>& list_;
    std::unordered_map<std::string, size_t> at_;
};

std::string heightKey(const HeightEntry& h) { return pairKey(h.Backsight, h.Foresight); }

} // namespace

bool MatchInputToMaster(Lists& master, const Lists& input)
{
    auto namesOf = [](const auto& list) {
        std::unordered_set<std::string> names;
        names.reserve(list.size());
        for (const auto& r : list)
            names.insert(r.Name);
        return names;
    };
    // What the master lacks is kept, after the master's records.
    Lists extra;
    // A master record named in the input is selected; an input record the
    // master lacks is kept.
    const auto match = [&](auto& masterList, const auto& inputList, auto& extraList) {
        const auto inputNames = namesOf(inputList), masterNames = namesOf(masterList);
        for (auto& r : masterList)
            r.Selected = r.Selected || inputNames.count(r.Name);
        for (const auto& r : inputList)
            if (!masterNames.count(r.Name))
                extraList.push_back(r);
    };
    match(master.Stations, input.Stations, extra.Stations);
    match(master.Points, input.Points, extra.Points);

    const FirstPairs<TrackerEntry> inTrackers(input.Trackers);
    const FirstPairs<TotalEntry> inTotals(input.Totals);
    const FirstPairs<DistanceEntry> inDistances(input.Distances);
    const FirstPairs<AngleEntry> inAngles(input.Angles);
    auto whole = [&](auto& list, const auto& in) {
        for (auto& m : list) {
            if (const auto* i = in.of(m)) {
                m.HOn = m.HOn || i->HOn;
                m.ZOn = m.ZOn || i->ZOn;
                m.SOn = m.SOn || i->SOn;
            }
            if (const DistanceEntry* d = inDistances.of(m))
                m.SOn = m.SOn || d->SOn;
            if (const AngleEntry* a = inAngles.of(m)) {
                m.HOn = m.HOn || a->HOn;
                m.ZOn = m.ZOn || a->ZOn;
            }
        }
    };
    whole(master.Trackers, inTrackers);
    whole(master.Totals, inTotals);
    for (auto& m : master.Distances)
        if (const DistanceEntry* d = inDistances.of(m))
            m.SOn = m.SOn || d->SOn;
    for (auto& m : master.Angles)
        if (const AngleEntry* a = inAngles.of(m)) {
            m.HOn = m.HOn || a->HOn;
            m.ZOn = m.ZOn || a->ZOn;
        }
    {
        const auto firstHeight = positions(input.Heights, heightKey);
        for (auto& m : master.Heights)
            if (const auto it = firstHeight.find(heightKey(m)); it != firstHeight.end())
                m.On = m.On || input.Heights[it->second].On;
    }

    const FirstPairs<TrackerEntry> inMasterTrackers(master.Trackers);
    const FirstPairs<TotalEntry> inMasterTotals(master.Totals);
    const FirstPairs<DistanceEntry> inMasterDistances(master.Distances);
    const FirstPairs<AngleEntry> inMasterAngles(master.Angles);
    for (const auto& i : input.Trackers)
        if (!inMasterTrackers.holds(i))
            extra.Trackers.push_back(i);
    for (const auto& i : input.Totals)
        if (!inMasterTotals.holds(i))
            extra.Totals.push_back(i);
    for (const auto& i : input.Distances)
        if (!inMasterTrackers.holds(i) && !inMasterTotals.holds(i) && !inMasterDistances.holds(i))
            extra.Distances.push_back(i);
    for (const auto& i : input.Angles)
        if (!inMasterTrackers.holds(i) && !inMasterTotals.holds(i) && !inMasterAngles.holds(i))
            extra.Angles.push_back(i);
    {
        const auto masterHeights = positions(master.Heights, heightKey);
        for (const auto& h : input.Heights)
            if (!masterHeights.count(heightKey(h)))
                extra.Heights.push_back(h);
    }

    auto append = [](auto& to, const auto& from) {
        for (const auto& r : from)
            add(to, r);
    };
    append(master.Stations, extra.Stations);
    append(master.Points, extra.Points);
    append(master.Trackers, extra.Trackers);
    append(master.Totals, extra.Totals);
    append(master.Angles, extra.Angles);
    append(master.Distances, extra.Distances);
    append(master.Heights, extra.Heights);
    return true;
}

// ---- Look-ups ----------------------------------------------------------------

int FindStation(const std::string& SearchName, const Lists& l)
{
    for (size_t i = 0; i < l.Stations.size(); ++i)
        if (l.Stations[i].Name == SearchName)
            return static_cast<int>(i + 1);
    return 0;
}

int FindPoint(const std::string& SearchName, const Lists& l)
{
    for (size_t i = 0; i < l.Points.size(); ++i)
        if (l.Points[i].Name == SearchName)
            return static_cast<int>(i + 1);
    return 0;
}

bool IsObsSelected(const std::string& StationName, const std::string& TargetName, const Lists& l)
{
    const int s = FindStation(StationName, l);
    const int p = FindPoint(TargetName, l);
    return s > 0 && p > 0 && l.Stations[s - 1].Selected && l.Points[p - 1].Selected;
}

bool IsPointSelected(const std::string& SearchName, const Lists& l)
{
    const int p = FindPoint(SearchName, l);
    return p > 0 && l.Points[p - 1].Selected;
}

bool IsEndSelected(const std::string& SearchName, const Lists& l)
{
    if (const int p = FindPoint(SearchName, l))
        return l.Points[p - 1].Selected;
    const int s = FindStation(SearchName, l);
    return s > 0 && l.Stations[s - 1].Selected;
}

bool SyncSelections(Lists& l)
{
    // Each name's first station and first point, as FindStation and
    // FindPoint give them, found once instead of by a scan per observation.
    auto byName = [](const auto& r) -> const std::string& { return r.Name; };
    const auto firstStation = positions(l.Stations, byName), firstPoint = positions(l.Points, byName);
    auto obs = [&](auto& list, bool h, bool z, bool s) {
        for (auto& e : list) {
            if (const auto i = firstStation.find(e.Station); i != firstStation.end())
                e.StationOn = l.Stations[i->second].Selected;
            const auto j = firstPoint.find(e.Target);
            if (j == firstPoint.end())
                continue;
            PointEntry& p = l.Points[j->second];
            e.TargetOn = p.Selected;
            if (!p.Selected || !e.StationOn)
                continue;
            if constexpr (requires { e.HOn; })
                if (h && e.HOn)
                    ++p.CountH;
            if constexpr (requires { e.ZOn; })
                if (z && e.ZOn)
                    ++p.CountZ;
            if constexpr (requires { e.SOn; })
                if (s && e.SOn)
                    ++p.CountS;
        }
    };
    obs(l.Trackers, true, true, true);
    obs(l.Totals, true, true, true);
    obs(l.Angles, true, true, false);
    obs(l.Distances, false, false, true);
    // A height's end takes the selection of the last point of its name, or
    // without one of the last station; every point of the name counts it.
    const auto lastStation = positions(l.Stations, byName, true), lastPoint = positions(l.Points, byName, true);
    std::unordered_map<std::string, std::vector<size_t>> pointsNamed;
    for (size_t i = 0; i < l.Points.size(); ++i)
        pointsNamed[l.Points[i].Name].push_back(i);
    auto endOn = [&](const std::string& name, bool& on) {
        if (const auto p = lastPoint.find(name); p != lastPoint.end())
            on = l.Points[p->second].Selected;
        else if (const auto st = lastStation.find(name); st != lastStation.end())
            on = l.Stations[st->second].Selected;
    };
    for (auto& e : l.Heights) {
        endOn(e.Backsight, e.BacksightOn);
        endOn(e.Foresight, e.ForesightOn);
        if (e.BacksightOn && e.ForesightOn && e.On)
            for (const std::string* name : {&e.Backsight, &e.Foresight})
                if (const auto named = pointsNamed.find(*name); named != pointsNamed.end())
                    for (size_t i : named->second)
                        ++l.Points[i].CountHgt;
    }
    return true;
}

// ---- Selection rules -----------------------------------------------------------

namespace {

// One observation of the four station-to-target kinds, seen through its
// parts: 0 horizontal angle, 1 zenith angle, 2 slope distance.
struct ObsView {
    GridKind grid;
    std::string* Station;
    std::string* Target;
    bool* StationOn;
    bool* TargetOn;
    bool* flag[3] = {nullptr, nullptr, nullptr};
    double* weight[3] = {nullptr, nullptr, nullptr};
};

constexpr int kColumn[3] = {3, 6, 9};
int* countOf(PointEntry& p, int part)
{
    return part == 0 ? &p.CountH : part == 1 ? &p.CountZ : &p.CountS;
}

template <class E>
ObsView view(GridKind grid, E& e)
{
    ObsView v{grid, &e.Station, &e.Target, &e.StationOn, &e.TargetOn};
    if constexpr (requires { e.HOn; }) {
        v.flag[0] = &e.HOn;
        v.weight[0] = &e.HWeight;
        v.flag[1] = &e.ZOn;
        v.weight[1] = &e.ZWeight;
    }
    if constexpr (requires { e.SOn; }) {
        v.flag[2] = &e.SOn;
        v.weight[2] = &e.SWeight;
    }
    return v;
}

// Every station-to-target observation with its row, kinds in the order
// tracker, total station, angle, distance.
template <class F>
void eachObservation(Lists& l, F f)
{
    for (size_t i = 0; i < l.Trackers.size(); ++i)
        f(view(GridKind::Tracker, l.Trackers[i]), static_cast<int>(i + 1));
    for (size_t i = 0; i < l.Totals.size(); ++i)
        f(view(GridKind::Total, l.Totals[i]), static_cast<int>(i + 1));
    for (size_t i = 0; i < l.Angles.size(); ++i)
        f(view(GridKind::Angle, l.Angles[i]), static_cast<int>(i + 1));
    for (size_t i = 0; i < l.Distances.size(); ++i)
        f(view(GridKind::Distance, l.Distances[i]), static_cast<int>(i + 1));
}

// The Select column of a part in its grid.
int columnOf(GridKind grid, int part) { return grid == GridKind::Distance ? 3 : kColumn[part]; }

void switchStation(const std::string& S, Painter& paint, Lists& l, bool v)
{
    const int d = v ? 1 : -1;
    eachObservation(l, [&](ObsView o, int row) {
        if (*o.Station != S)
            return;
        for (auto& p : l.Points) {
            if (p.Name != *o.Target)
                continue;
            *o.StationOn = v;
            if (!*o.TargetOn)
                continue;
            for (int part = 0; part < 3; ++part)
                if (o.flag[part] && *o.flag[part]) {
                    paint.Paint(o.grid, row, columnOf(o.grid, part), v);
                    *countOf(p, part) += d;
                }
        }
    });
}

PointEntry* firstPoint(Lists& l, const std::string& name)
{
    const int j = FindPoint(name, l);
    return j ? &l.Points[j - 1] : nullptr;
}

} // namespace

void SwitchStationOn(const std::string& StationName, Painter& paint, Lists& lists)
{
    switchStation(StationName, paint, lists, true);
}

void SwitchStationOff(const std::string& StationName, Painter& paint, Lists& lists)
{
    switchStation(StationName, paint, lists, false);
}

void SwitchPointOn(int point, Painter& paint, Lists& l, int Answer)
{
    PointEntry& Pt = l.Points.at(point - 1);
    const std::string name = Pt.Name;
    eachObservation(l, [&](ObsView o, int row) {
        if (*o.Target != name)
            return;
        *o.TargetOn = true;
        if (!*o.StationOn)
            return;
        for (int part = 0; part < 3; ++part) {
            if (!o.flag[part])
                continue;
            if (Answer == kYes) {
                if (neverObserved(*o.weight[part]))
                    continue;
                *o.flag[part] = true;
                paint.Paint(o.grid, row, columnOf(o.grid, part), true);
                ++*countOf(Pt, part);
            } else {
                *o.flag[part] = false;
            }
        }
    });
    for (size_t i = 0; i < l.Heights.size(); ++i) {
        HeightEntry& h = l.Heights[i];
        const int row = static_cast<int>(i + 1);
        auto part = [&](const std::string& other) {
            if (Answer != kYes) {
                h.On = false;
                return;
            }
            h.On = true;
            paint.Paint(GridKind::Height, row, 3, true);
            ++Pt.CountHgt;
            if (PointEntry* q = firstPoint(l, other))
                ++q->CountHgt;
        };
        if (h.Backsight == name) {
            h.BacksightOn = true;
            if (h.ForesightOn)
                part(h.Foresight);
        }
        if (h.Foresight == name) {
            h.ForesightOn = true;
            if (h.BacksightOn)
                part(h.Backsight);
        }
    }
}

void SwitchPointOff(int point, Painter& paint, Lists& l)
{
    PointEntry& Pt = l.Points.at(point - 1);
    const std::string name = Pt.Name;
    eachObservation(l, [&](ObsView o, int row) {
        if (*o.Target != name)
            return;
        *o.TargetOn = false;
        if (!*o.StationOn)
            return;
        for (int part = 0; part < 3; ++part)
            if (o.flag[part] && *o.flag[part]) {
                paint.Paint(o.grid, row, columnOf(o.grid, part), false);
                --*countOf(Pt, part);
            }
    });
    for (size_t i = 0; i < l.Heights.size(); ++i) {
        HeightEntry& h = l.Heights[i];
        const int row = static_cast<int>(i + 1);
        auto part = [&](const std::string& other) {
            paint.Paint(GridKind::Height, row, 3, false);
            --Pt.CountHgt;
            if (PointEntry* q = firstPoint(l, other))
                --q->CountHgt;
        };
        if (h.Backsight == name) {
            h.BacksightOn = false;
            if (h.ForesightOn && h.On)
                part(h.Foresight);
        }
        if (h.Foresight == name) {
            h.ForesightOn = false;
            if (h.BacksightOn && h.On)
                part(h.Backsight);
        }
    }
}

namespace {

// The toggles of the four station-to-target kinds.
void toggle(ObsView o, int row, int Col, Painter& paint, Lists& l, std::optional<bool> Requested)
{
    const int s = FindStation(*o.Station, l);
    const int p = FindPoint(*o.Target, l);
    if (s == 0) {
        box("Station not found in search.  Can not continue.", "Station Error", plat::Icon::Exclamation);
        return;
    }
    if (p == 0) {
        box("Point not found in search.  Can not continue.", "Point Error", plat::Icon::Exclamation);
        return;
    }
    int part = -1;
    if (o.grid == GridKind::Distance)
        part = 2;
    else
        for (int k = 0; k < 3; ++k)
            if (o.flag[k] && Col == kColumn[k])
                part = k;
    if (Requested && part >= 0 && *Requested == *o.flag[part])
        return;
    if (!*o.StationOn) {
        box("Station " + *o.Station +
                " is currently not selected.  Can not use observation until station is selected.",
            "Station Not Selected", plat::Icon::Information);
        return;
    }
    if (!*o.TargetOn) {
        box("Point " + *o.Target + " is currently not selected.  Can not use observation until point is selected.",
            "Point Not Selected", plat::Icon::Information);
        return;
    }
    if (part < 0)
        return;
    bool& flag = *o.flag[part];
    if (!flag && neverObserved(*o.weight[part]))
        return;
    flag = !flag;
    *countOf(l.Points[p - 1], part) += flag ? 1 : -1;
    paint.Paint(o.grid, row, Col, flag);
}

} // namespace

void ToggleTrackerObs(int index, int Col, Painter& paint, Lists& l, std::optional<bool> Requested)
{
    toggle(view(GridKind::Tracker, l.Trackers.at(index - 1)), index, Col, paint, l, Requested);
}

void ToggleTotalObs(int index, int Col, Painter& paint, Lists& l, std::optional<bool> Requested)
{
    toggle(view(GridKind::Total, l.Totals.at(index - 1)), index, Col, paint, l, Requested);
}

void ToggleAngleObs(int index, int Col, Painter& paint, Lists& l, std::optional<bool> Requested)
{
    toggle(view(GridKind::Angle, l.Angles.at(index - 1)), index, Col, paint, l, Requested);
}

void ToggleDistanceObs(int index, int Col, Painter& paint, Lists& l, std::optional<bool> Requested)
{
    toggle(view(GridKind::Distance, l.Distances.at(index - 1)), index, Col, paint, l, Requested);
}

void ToggleHeightObs(int index, int Col, Painter& paint, Lists& l, std::optional<bool> Requested)
{
    HeightEntry& h = l.Heights.at(index - 1);
    const int bp = FindPoint(h.Backsight, l);
    const int fp = FindPoint(h.Foresight, l);
    if (bp == 0 && FindStation(h.Backsight, l) == 0) {
        box("Backsight not found in search.  Can not continue.", "Error", plat::Icon::Exclamation);
        return;
    }
    if (fp == 0 && FindStation(h.Foresight, l) == 0) {
        box("Foresight not found in search.  Can not continue.", "Error", plat::Icon::Exclamation);
        return;
    }
    if (Requested && *Requested == h.On)
        return;
    if (!h.BacksightOn) {
        box("Backsight point " + h.Backsight +
                " is currently not selected.  Can not use observation until station is selected.",
            "Station Not Selected", plat::Icon::Information);
        return;
    }
    if (!h.ForesightOn) {
        box("Foresight point " + h.Foresight +
                " is currently not selected.  Can not use observation until point is selected.",
            "Point Not Selected", plat::Icon::Information);
        return;
    }
    h.On = !h.On;
    const int d = h.On ? 1 : -1;
    if (bp)
        l.Points[bp - 1].CountHgt += d;
    if (fp)
        l.Points[fp - 1].CountHgt += d;
    paint.Paint(GridKind::Height, index, Col, h.On);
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
    return Step(source, [&] { plat::writeLines(path, lines); }) == StepOutcome::Done;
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
                out.push_back(il::master::point("STA", entry(s.Name, known, s.Z, s.X, s.Y)));
    for (int kind : {3, 0})
        for (const auto& p : l.Points)
            if (p.Kind == kind)
                out.push_back(il::master::point("PTS", entry(p.Name, kind == 3, p.Z, p.X, p.Y)));
    // The master keeps every part with its weight as observed.
    auto whole = [&](const char* code, const auto& list) {
        for (const auto& e : list)
            out.push_back(il::master::whole(code, {e.Station, e.Target, e.HAngle, e.ZAngle, e.HWeight, e.ZWeight},
                                            distance(e, false)));
    };
    whole("TRK", l.Trackers);
    whole("TOT", l.Totals);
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

std::vector<std::string> ListVersions(const std::string& Folder, const std::string& InputFileName)
{
    std::vector<std::string> out;
    if (FileExists(Folder + InputFileName))
        out.push_back("Master");
    const std::string base = baseOf(InputFileName);
    for (int v = 1; v <= 99; ++v) {
        const std::string nn = (v < 10 ? "0" : "") + std::to_string(v);
        if (FileExists(Folder + base + "_v" + nn + ".INP"))
            out.push_back("Version " + nn);
    }
    return out;
}

std::vector<std::string> VersionChoices(const std::string& Folder, const std::string& InputFileName)
{
    const std::vector<std::string> existing = ListVersions(Folder, InputFileName);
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

// ---- The form -----------------------------------------------------------------

int frmquillobsState::Count(GridKind grid) const
{
    return RowCount(lists, grid);
}

void frmquillobsState::Form_Load(const std::string& InputPath)
{
    Painter* keep = painter;
    const std::string date = SaveDate;
    *this = frmquillobsState();
    painter = keep;
    SaveDate = date;
    SplitInputPath(InputPath, Folder, FileName);
    // An input set whose change was cut short is made whole before it is read.
    plat::settleFileSet(Folder);
    const FileNames names = NamesFor(FileName);
    MasterFileName = names.MasterFileName;
    InputFileName = names.InputFileName;
    lblFileNameTitle = "Input File = " + Folder + InputFileName;
    lblFileVersionTitle = "Version = " + names.Version;
    auto exclamation = [](const std::string& text) {
        box(text, "Input File Error", plat::Icon::Exclamation);
    };
    if (FileExists(Folder + MasterFileName)) {
        std::vector<std::string> problems;
        if (!ReadMasterFile(Folder, MasterFileName, Project, Task, lists, &problems)) {
            exclamation("Error reading master file " + Folder + MasterFileName + ".  Can not setup Par file");
            return;
        }
        if (!problems.empty()) {
            std::string text;
            for (const std::string& p : problems)
                text += (text.empty() ? "" : "\r\n") + p;
            box(text, "Master File Error", plat::Icon::Exclamation);
        }
        ClearSelections(lists);
        Lists input;
        std::string p, t;
        if (!ReadInputFile(Folder, FileName, p, t, input, &fixed)) {
            box("Error reading input file", "Debug", plat::Icon::None);
            return;
        }
        MatchInputToMaster(lists, input);
    } else {
        const plat::Answer a = plat::ui().msgBox(
            "Master copy of " + Folder + FileName +
                " does not exist.  Create master copy?  Note if there is no master copy any changes to the input "
                "file can not be undone!",
            "Master Not Found", plat::Buttons::YesNo, plat::Icon::Question);
        const bool create = a == plat::Answer::Yes;
        if (!ReadInputFile(Folder, FileName, Project, Task, lists, &fixed)) {
            exclamation("Error reading input file " + Folder + FileName +
                        (create ? ".  Can not setup Master file" : ".  Can not continue."));
            return;
        }
        if (create)
            WriteMasterFile(Folder, MasterFileName, Project, Task, lists);
    }
    SyncSelections(lists);
    loaded = true;
}

void frmquillobsState::DblClick(GridKind grid, int r, int rs, int c)
{
    const int n = Count(grid);
    if (r < 1 || r > n)
        return;
    currentRow = r;
    currentCol = c;
    const bool several = r != rs;
    Lists& l = lists;
    switch (grid) {
    case GridKind::Stations: {
        if (c != 2)
            return;
        const bool v = !l.Stations[r - 1].Selected;
        for (int i = several ? 1 : r; i <= (several ? n : r); ++i) {
            StationEntry& s = l.Stations[i - 1];
            if (s.Selected == v)
                continue;
            currentRow = i;
            s.Selected = v;
            paint().Paint(GridKind::Stations, i, 2, v);
            if (v)
                SwitchStationOn(s.Name, paint(), l);
            else
                SwitchStationOff(s.Name, paint(), l);
        }
        currentRow = several ? currentRow : r;
        return;
    }
    case GridKind::Points: {
        if (c == 1) {
            const PointEntry& p = l.Points[r - 1];
            box("Observations for point " + p.Name + " : \r\n\r\n     Horiz Angle   = " + std::to_string(p.CountH) +
                    "\r\n     Zenith Angle = " + std::to_string(p.CountZ) +
                    "\r\n     Slope Dist     = " + std::to_string(p.CountS) +
                    "\r\n     Height Diff    = " + std::to_string(p.CountHgt),
                "Observations", plat::Icon::Information);
            return;
        }
        if (c != 2)
            return;
        auto ask = [&](const std::string& text) {
            return plat::ui().msgBox(text, "Turn on Observations", plat::Buttons::YesNo, plat::Icon::Question) ==
                           plat::Answer::Yes
                       ? 6
                       : 7;
        };
        const bool v = !l.Points[r - 1].Selected;
        if (!several) {
            l.Points[r - 1].Selected = v;
            paint().Paint(GridKind::Points, r, 2, v);
            if (v)
                SwitchPointOn(r, paint(), l, ask("Turn on observations to " + l.Points[r - 1].Name + "?"));
            else
                SwitchPointOff(r, paint(), l);
            return;
        }
        int answer = 7;
        bool individual = false;
        if (v) {
            answer = ask("Turn on observations for all points?");
            if (answer != 6)
                individual = ask("Turn on observations for individual points?") == 6;
        }
        for (int i = 1; i <= n; ++i) {
            PointEntry& p = l.Points[i - 1];
            if (p.Selected == v)
                continue;
            currentRow = i;
            p.Selected = v;
            paint().Paint(GridKind::Points, i, 2, v);
            if (!v) {
                SwitchPointOff(i, paint(), l);
                continue;
            }
            const int a = individual ? ask("Turn on observations to " + p.Name + "?") : answer;
            SwitchPointOn(i, paint(), l, a);
        }
        return;
    }
    default:
        break;
    }
    // The observation grids.
    using Toggle = void (*)(int, int, Painter&, Lists&, std::optional<bool>);
    Toggle rule = nullptr;
    bool reacts = c == 3;
    std::optional<bool> first;
    auto partOf = [&](const auto& e) -> bool {
        if constexpr (requires { e.On; })
            return e.On;
        else if constexpr (requires { e.HOn; e.SOn; })
            return c == 3 ? e.HOn : c == 6 ? e.ZOn : e.SOn;
        else if constexpr (requires { e.HOn; })
            return c == 3 ? e.HOn : e.ZOn;
        else
            return e.SOn;
    };
    switch (grid) {
    case GridKind::Tracker:
        rule = ToggleTrackerObs;
        reacts = c == 3 || c == 6 || c == 9;
        first = reacts ? std::optional<bool>(partOf(l.Trackers[0])) : std::nullopt;
        break;
    case GridKind::Total:
        rule = ToggleTotalObs;
        reacts = c == 3 || c == 6 || c == 9;
        first = reacts ? std::optional<bool>(partOf(l.Totals[0])) : std::nullopt;
        break;
    case GridKind::Angle:
        rule = ToggleAngleObs;
        reacts = c == 3 || c == 6;
        first = reacts ? std::optional<bool>(partOf(l.Angles[0])) : std::nullopt;
        break;
    case GridKind::Distance:
        rule = ToggleDistanceObs;
        first = partOf(l.Distances[0]);
        break;
    case GridKind::Height:
        rule = ToggleHeightObs;
        first = partOf(l.Heights[0]);
        break;
    default:
        return;
    }
    if (!reacts)
        return;
    if (!several) {
        rule(r, c, paint(), l, std::nullopt);
        return;
    }
    // Every record gets the opposite of record 1's part.
    for (int i = 1; i <= n; ++i) {
        currentRow = i;
        rule(i, c, paint(), l, !*first);
    }
}

bool frmquillobsState::save(const std::string& target)
{
    if (!WriteInputFile(Folder, target, Project, Task, lists, fixed, SaveDate.empty() ? Today() : SaveDate))
        return false;
    if (!WriteVersionFile(Folder, VersionFileNameFor(target), lists))
        return false;
    plat::ui().msgBox("Changes to input file " + Folder + target + " are complete.", "Changes Complete",
                      plat::Buttons::OK, plat::Icon::None);
    return true;
}

bool frmquillobsState::cmdSave_Click()
{
    if (!loaded)
        return false;
    if (plat::ui().msgBox("Are you sure?  This will overwrite the existing version of the input file.",
                          "Are You Sure", plat::Buttons::YesNo, plat::Icon::Question) != plat::Answer::Yes)
        return false;
    return save(FileName);
}

std::vector<std::string> frmquillobsState::SaveNewChoices()
{
    if (!loaded)
        return {};
    std::vector<std::string> choices = VersionChoices(Folder, InputFileName);
    if (choices.empty())
        box("Every version number from 01 to 99 is in use.  Save over a version instead.", "Version Selection",
            plat::Icon::Exclamation);
    return choices;
}

bool frmquillobsState::SaveNewAs(const std::string& answer)
{
    if (!loaded || answer.empty())
        return false;
    std::string target = InputFileName;
    if (answer != "Master") {
        std::vector<std::string> t;
        if (Tokenize(t, answer) < 2)
            return false;
        target = VersionNameFor(InputFileName, t[2]);
    } else if (FileExists(Folder + target) &&
               plat::ui().msgBox("Are you sure?  This will overwrite the master input file " + Folder + target + ".",
                                 "Are You Sure", plat::Buttons::YesNo, plat::Icon::Question) != plat::Answer::Yes) {
        return false;
    }
    return save(target);
}

bool frmquillobsState::cmdSaveNew_Click(const std::function<std::string(const std::vector<std::string>&)>& choose)
{
    const std::vector<std::string> choices = SaveNewChoices();
    return !choices.empty() && SaveNewAs(choose(choices));
}

} // namespace quillobs
