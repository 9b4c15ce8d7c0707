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
#include "formats/textrules.h"

#include "kalmor/fileset.h"
#include "kalmor/fs.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <type_traits>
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

// The observation-line angles; a negative standard deviation is a part
// switched off.
template <class E>
void setAngles(E& e, const runinput::Observation& o)
{
    e.HAngle = o.direction;
    e.ZAngle = o.zenith;
    e.HWeight = std::fabs(o.sdirection);
    e.ZWeight = std::fabs(o.szenith);
    e.HOn = o.sdirection >= 0;
    e.ZOn = o.szenith >= 0;
}

// The master record's angle weights; a negative one is a part never
// observed (as the input builder writes a direction without its zenith
// angle), which switched on would be an observation of 0 gons. A distance's
// negative weight is never such a mark: it is the input's own (the run
// leaves the distance out) and goes back as read.
template <class E>
void setMasterWeights(E& e, double h, double z)
{
    e.HWeight = std::fabs(h);
    e.ZWeight = std::fabs(z);
    e.HNever = h < 0;
    e.ZNever = z < 0;
}

} // namespace

// ---- Reading ---------------------------------------------------------------

namespace {

void readStation(const runinput::PointEntry& e, std::vector<StationEntry>& out)
{
    StationEntry& s = out.emplace_back();
    s.Name = e.name;
    s.Selected = true;
    s.HasCoordinates = e.hasCoords;
    s.Z = e.x[0];
    s.X = e.x[1];
    s.Y = e.x[2];
    // About axes 1, 2, 3: roll, pitch, yaw.
    s.Roll = e.rot[0];
    s.Pitch = e.rot[1];
    s.Yaw = e.rot[2];
    s.Order = e.line;
}

void readPoint(const runinput::PointEntry& e, std::vector<PointEntry>& out)
{
    PointEntry& p = out.emplace_back();
    p.Name = e.name;
    p.Selected = true;
    if (e.hasCoords) {
        p.Z = e.x[0];
        p.X = e.x[1];
        p.Y = e.x[2];
        p.Kind = 3;
    }
    p.Order = e.line;
}

void readHeight(const runinput::HeightDifference& d, std::vector<HeightEntry>& out)
{
    HeightEntry& h = out.emplace_back();
    h.Backsight = d.from;
    h.Foresight = d.to;
    h.HgtDiff = d.value;
    h.HgtWeight = d.sigma;
    // A negative sigma, which the run reads as left out, goes back as read.
    h.On = true;
    h.Order = d.line;
}

// The sights of the distances' and the observations' sections: a tracker's
// distance line makes a tracker entry that its angles' line completes; the
// other pairs gather in working entries, which become total-station,
// distance or angle entries by the lines that gave them parts. A pair
// measured again (a tracker's repeated sight, a second set of directions)
// gives each line of angles to the next entry of the pair that has none
// yet, and a line of angles no entry of the pair waits for an entry of its
// own: every line comes back.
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
        workNext_.reserve(room);
    }

    void distance(const runinput::Distance& d)
    {
        TotalEntry* e = nullptr;
        if (d.tracker) {
            e = &trackers_.emplace_back();
        } else {
            e = &work_.emplace_back();
            parts_.push_back(kDistance);
        }
        e->Station = d.from;
        e->Target = d.to;
        e->SDist = d.value;
        e->SWeight = d.sigma;
        e->SOn = true;
        e->DistOrder = d.line;
        if (d.tracker) {
            next_.push_back(npos);
            angled_.push_back(false);
            chain(trackerAt_, next_, trackers_.size() - 1);
        } else {
            workNext_.push_back(npos);
            chain(workAt_, workNext_, work_.size() - 1);
        }
    }

    void angles(const runinput::Observation& o)
    {
        for (size_t k = trackerAt_.find(o.from, o.to); k != trackerAt_.npos; k = next_[k])
            if (!angled_[k]) {
                angled_[k] = true;
                setAngles(trackers_[k], o);
                trackers_[k].ObsOrder = o.line;
                return;
            }
        size_t w = workAt_.find(o.from, o.to);
        while (w != workAt_.npos && (parts_[w] & kAngles))
            w = workNext_[w];
        if (w == workAt_.npos) {
            TotalEntry& e = work_.emplace_back();
            e.Station = o.from;
            e.Target = o.to;
            parts_.push_back(0);
            workNext_.push_back(npos);
            w = work_.size() - 1;
            chain(workAt_, workNext_, w);
        }
        setAngles(work_[w], o);
        work_[w].ObsOrder = o.line;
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
    static constexpr size_t npos = static_cast<size_t>(-1);

    // Entry i after the last entry of its pair.
    template <class Index>
    static void chain(Index& at, std::vector<size_t>& next, size_t i)
    {
        size_t k = at.add(i);
        if (k == i)
            return;
        while (next[k] != npos)
            k = next[k];
        next[k] = i;
    }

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
        a.HNever = w.HNever;
        a.ZNever = w.ZNever;
        a.ObsOrder = w.ObsOrder;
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
        d.DistOrder = w.DistOrder;
        return d;
    }

    std::vector<TrackerEntry>& trackers_;
    // Each entry's next of the same pair, and whether a tracker entry has
    // its angles.
    std::vector<size_t> next_, workNext_;
    std::vector<bool> angled_;
    std::vector<TotalEntry> work_;
    std::vector<unsigned char> parts_;
    detail::PairsOf<std::vector<TrackerEntry>> trackerAt_;
    detail::PairsOf<std::vector<TotalEntry>> workAt_;
};

} // namespace

namespace {

// The records of the input file as the run read them, into the editor's
// lists.
Lists listsOf(const runinput::InputFile& f)
{
    Lists out;
    for (const runinput::PointEntry& e : f.stations)
        readStation(e, out.Stations);
    for (const runinput::PointEntry& e : f.points)
        readPoint(e, out.Points);
    for (const runinput::HeightDifference& h : f.heights)
        readHeight(h, out.Heights);
    Sights sights(out.Trackers, f.distances.size() + f.observations.size());
    for (const runinput::Distance& d : f.distances)
        sights.distance(d);
    for (const runinput::Observation& o : f.observations)
        sights.angles(o);
    sights.sortInto(out);
    return out;
}

// Each entry of "Fixed Coordinates" with its lines as written: an entry's
// first line is the one the run names, a station's orientation the next.
std::vector<Kept::Fixed> fixedOf(const runinput::InputFile& f, const std::vector<runinput::NumberedLine>& lines)
{
    std::vector<Kept::Fixed> out;
    size_t k = 0;
    for (const runinput::FixedEntry& e : f.fixed) {
        while (k < lines.size() && lines[k].line < e.line)
            ++k;
        Kept::Fixed& kept = out.emplace_back();
        kept.entry = e;
        kept.order = e.line;
        for (int n = e.hasRotation ? 2 : 1; n > 0 && k < lines.size(); --n)
            kept.lines.push_back(lines[k++].text);
    }
    return out;
}

} // namespace

bool ReadInputFile(const std::string& Folder, const std::string& FileName, std::string& Project, std::string& Task,
                   Lists& lists, Kept* kept)
{
    const std::string path = Folder + FileName;
    if (!FileExists(path)) {
        box("File " + path + " does not exist!", "File Not Found", plat::Icon::Critical);
        return false;
    }
    // Read as the run reads it: what the run would refuse, the editor could
    // not write back with its meaning, and it is not opened.
    std::vector<std::string> all;
    {
        Lines in(path);
        for (std::string_view l; in.next(l);)
            all.emplace_back(l);
    }
    runinput::InputFile f;
    try {
        f = runinput::parseInputFile(path, all);
    } catch (const runinput::ReadError& e) {
        box("The input file " + path + " cannot be opened in the editor: the run cannot read it" +
                (e.line() > 0 ? " at line " + std::to_string(e.line()) : "") + ", where it expects " + e.expected() +
                ".  The file is not changed.\r\n\r\n" + e.what(),
            "Input File Error", plat::Icon::Exclamation);
        return false;
    }
    runinput::GivenLines source(all);
    std::vector<runinput::NumberedLine> fixedLines;
    const runinput::LenientHeader header = runinput::inputHeader(source, fixedLines);
    Project = header.project;
    Task = header.task;
    lists = listsOf(f);
    if (kept) {
        kept->simulation = f.simulation;
        kept->dimension = f.dimension;
        kept->fixed = fixedOf(f, fixedLines);
        kept->read = std::move(f);
    }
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

// One master record of `n` fields into its list, placed by its line.
void masterRecord(Kind kind, const std::vector<std::string>& t, int n, int line, Lists& out)
{
    const double at = line;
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
        s.Order = at;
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
        p.Order = at;
        break;
    }
    case Kind::Tracker:
    case Kind::Total: {
        TotalEntry& e = kind == Kind::Tracker ? out.Trackers.emplace_back() : out.Totals.emplace_back();
        e.Station = t[2];
        e.Target = t[3];
        e.HAngle = plat::val(t[4]);
        e.ZAngle = plat::val(t[6]);
        setMasterWeights(e, plat::val(t[5]), plat::val(t[7]));
        e.SDist = plat::val(t[8]);
        e.SWeight = plat::val(t[9]);
        e.DistOrder = e.ObsOrder = at;
        break;
    }
    case Kind::Distance: {
        DistanceEntry& d = out.Distances.emplace_back();
        d.Station = t[2];
        d.Target = t[3];
        d.SDist = plat::val(t[4]);
        d.SWeight = plat::val(t[5]);
        d.DistOrder = at;
        break;
    }
    case Kind::Angles: {
        AngleEntry& a = out.Angles.emplace_back();
        a.Station = t[2];
        a.Target = t[3];
        // Both angles, then both weights, as the record is written.
        a.HAngle = plat::val(t[4]);
        a.ZAngle = plat::val(t[5]);
        setMasterWeights(a, plat::val(t[6]), plat::val(t[7]));
        a.ObsOrder = at;
        break;
    }
    case Kind::Height: {
        HeightEntry& h = out.Heights.emplace_back();
        h.Backsight = t[2];
        h.Foresight = t[3];
        h.HgtDiff = plat::val(t[4]);
        h.HgtWeight = plat::val(t[5]);
        h.Order = at;
        break;
    }
    }
}

// A master record's line without the blanks after it: the key by which an
// "OUT" record names it.
size_t lineKey(std::string_view line)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return std::hash<std::string_view>()(line);
}

// Where a sight's or height difference's master record went in the lists.
struct Recorded {
    Kind kind;
    size_t at;
    size_t key;   // lineKey of its line
};

// Each master record into the editor's lists; one of a number of words
// its kind does not take is left out, and said.
class MasterRecords : public runinput::MasterSink {
public:
    MasterRecords(const std::string& path, Lists& out, std::vector<std::string>* problems)
        : path_(path), out_(out), problems_(problems)
    {
    }
    const std::vector<Recorded>& recorded() const { return recorded_; }
    void record(Kind kind, const std::vector<std::string_view>& words, std::string_view text, int line) override
    {
        // The names by their columns, as the layout writes them (a name may
        // hold a blank), the numbers after them as words.
        (void)words;
        const inputlayout::master::Columns c = inputlayout::master::columns(kind, text);
        t_.assign(1, std::string());
        t_.emplace_back(inputlayout::master::code(kind));
        for (const std::string& name : c.names)
            t_.push_back(name);
        for (std::string_view v : c.numbers)
            t_.emplace_back(v);
        const int n = static_cast<int>(t_.size()) - 1;
        const bool named = std::none_of(c.names.begin(), c.names.end(), [](const std::string& x) { return x.empty(); });
        if (named && fits(kind, n)) {
            masterRecord(kind, t_, n, line, out_);
            if (const size_t at = listSize(kind); kind != Kind::Station && kind != Kind::Point)
                recorded_.push_back({kind, at - 1, lineKey(text)});
        } else if (problems_)
            problems_->push_back("File " + path_ + ", line " + std::to_string(line) + ": a " + t_[1] + " record with " +
                                 std::to_string(n) + " fields is left out.");
    }

private:
    size_t listSize(Kind kind) const
    {
        switch (kind) {
        case Kind::Tracker: return out_.Trackers.size();
        case Kind::Total: return out_.Totals.size();
        case Kind::Distance: return out_.Distances.size();
        case Kind::Angles: return out_.Angles.size();
        case Kind::Height: return out_.Heights.size();
        default: return 0;
        }
    }
    const std::string& path_;
    Lists& out_;
    std::vector<std::string>* problems_;
    std::vector<std::string> t_;
    std::vector<Recorded> recorded_;
};

// The parts of each record the master keeps as left out ("OUT") as it
// keeps them; every other record's parts stay off. A part never observed
// stays off whatever the record says.
// The same record: its names and values as read.
template <class E>
bool sameEntry(const E& a, const E& b)
{
    if constexpr (requires { a.Backsight; })
        return a.Backsight == b.Backsight && a.Foresight == b.Foresight && a.HgtDiff == b.HgtDiff &&
               a.HgtWeight == b.HgtWeight;
    else {
        bool same = a.Station == b.Station && a.Target == b.Target;
        if constexpr (requires { a.SDist; })
            same = same && a.SDist == b.SDist && a.SWeight == b.SWeight;
        if constexpr (requires { a.HAngle; })
            same = same && a.HAngle == b.HAngle && a.ZAngle == b.ZAngle && a.HWeight == b.HWeight &&
                   a.ZWeight == b.ZWeight && a.HNever == b.HNever && a.ZNever == b.ZNever;
        return same;
    }
}

// Calls f with the entry a record went to.
template <class F>
void withRecorded(Lists& l, const Recorded& r, F f)
{
    switch (r.kind) {
    case Kind::Tracker: f(l.Trackers[r.at]); break;
    case Kind::Total: f(l.Totals[r.at]); break;
    case Kind::Angles: f(l.Angles[r.at]); break;
    case Kind::Distance: f(l.Distances[r.at]); break;
    case Kind::Height: f(l.Heights[r.at]); break;
    default: break;
    }
}

// The parts of each record the master keeps as left out ("OUT") as it
// keeps them; every other record's parts stay off. An "OUT" record's line
// is read as a record of the master is, and gives its states to the one
// record of the same names and values it was written for. A part never
// observed stays off whatever the record says.
void partsAsLeft(const std::string& path, const std::vector<inputlayout::master::LeftOut>& leftOut,
                 const std::vector<Recorded>& recorded, Lists& l)
{
    if (leftOut.empty())
        return;
    Lists said;
    MasterRecords reading(path, said, nullptr);
    std::vector<const std::string*> statesOf;
    std::unordered_multimap<size_t, size_t> byKey;   // line key -> reading.recorded() index
    for (const auto& o : leftOut) {
        const auto kind = inputlayout::master::kindOf(textrules::firstWord(o.record));
        const size_t before = reading.recorded().size();
        if (kind)
            reading.record(*kind, {}, o.record, 0);
        if (reading.recorded().size() == before)
            continue;
        byKey.emplace(reading.recorded().back().key, statesOf.size());
        statesOf.push_back(&o.states);
    }
    for (const Recorded& r : recorded) {
        const auto [from, to] = byKey.equal_range(r.key);
        for (auto it = from; it != to; ++it) {
            const Recorded& o = reading.recorded()[it->second];
            const std::string& st = *statesOf[it->second];
            bool same = false;
            withRecorded(l, r, [&](auto& e) {
                withRecorded(said, o, [&](const auto& x) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(e)>, std::decay_t<decltype(x)>>)
                        same = o.kind == r.kind && sameEntry(e, x);
                });
            });
            if (!same)
                continue;
            auto on = [&](size_t k) { return st[k] == '1'; };
            withRecorded(l, r, [&](auto& e) {
                if constexpr (requires { e.HOn; }) {
                    const size_t parts = requires
                    {
                        e.SOn;
                    }
                    ? 3 : 2;
                    if (st.size() != parts)
                        return;
                    e.HOn = on(0) && !e.HNever;
                    e.ZOn = on(1) && !e.ZNever;
                    if constexpr (requires { e.SOn; })
                        e.SOn = on(2);
                } else if (st.size() == 1) {
                    if constexpr (requires { e.SOn; })
                        e.SOn = on(0);
                    else
                        e.On = on(0);
                }
            });
            byKey.erase(it);
            break;
        }
    }
}

// Why a master file cannot be read; thrown by its line source where a line
// holds bytes that are no text.
struct Unreadable {
    std::string why;
};

} // namespace

bool ReadMasterFile(const std::string& Folder, const std::string& MasterFileName, std::string& Project,
                    std::string& Task, Lists& lists, std::vector<std::string>* problems,
                    std::vector<std::string>* fixedLines)
{
    const std::string path = Folder + MasterFileName;
    if (!FileExists(path)) {
        box("File " + path + " does not exist!", "File Not Found", plat::Icon::Critical);
        return false;
    }
    // The "FIX" and "OUT" records, which the reading of records passes
    // over, as the lines go by; a line of bytes that are no text (a file of
    // another kind under the master's name) stops the reading.
    class WithKept : public runinput::LineSource {
    public:
        WithKept(const std::string& path, std::vector<std::string>* fixed) : in_(path), fixed_(fixed) {}
        bool next(std::string_view& line) override
        {
            if (!in_.next(line))
                return false;
            ++n_;
            for (const char c : line)
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\f' && c != '\r' && c != '\x1a')
                    throw Unreadable{"line " + std::to_string(n_) + " holds a byte that is no text (code " +
                                     std::to_string(static_cast<unsigned char>(c)) + ")"};
            if (ended_)
                return true;
            if (auto f = inputlayout::master::fixedLineOf(line)) {
                if (fixed_)
                    fixed_->push_back(std::move(*f));
            } else if (auto o = inputlayout::master::leftOutOf(line)) {
                leftOut.push_back(std::move(*o));
            }
            ended_ = textrules::sameNoCase(textrules::trimSpace(line), inputlayout::kEnd);
            return true;
        }
        std::vector<inputlayout::master::LeftOut> leftOut;

    private:
        Lines in_;
        std::vector<std::string>* fixed_;
        bool ended_ = false;
        int n_ = 0;
    };
    if (fixedLines)
        fixedLines->clear();
    WithKept in(path, fixedLines);
    Lists out;
    // Room for as many whole observations as the file's lines of 86
    // characters can hold, so they are not moved as the lists grow.
    const auto size = static_cast<size_t>(plat::fileSize(path));
    out.Trackers.reserve(size / 88);
    out.Totals.reserve(size / 88);
    MasterRecords records(path, out, problems);
    runinput::LenientHeader header;
    std::string why;
    try {
        header = runinput::readLenientMaster(in, records);
    } catch (const runinput::LenientStop& stop) {
        why = size == 0 ? "it is empty (0 bytes)"
              : stop.why() == runinput::LenientStop::Why::FileEnds
                  ? "it ends at line " + std::to_string(stop.line()) + ", inside its header"
                  : "line " + std::to_string(stop.line()) + " holds more than " + std::to_string(textrules::kMaxWords) +
                        " words";
    } catch (const Unreadable& u) {
        why = u.why;
    }
    if (!why.empty()) {
        box("The master copy " + path + " cannot be read: " + why + ".  Neither file is changed.", "Master File Error",
            plat::Icon::Exclamation);
        return false;
    }
    partsAsLeft(path, in.leftOut, records.recorded(), out);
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

// What the writers ask of the lists: whether a record's ends are switched
// on, as every rule asks it (ListIndex::stationEnd and targetEnd).
class Selection {
public:
    explicit Selection(const Lists& l) : l_(l), index_(l) {}
    bool obs(const std::string& station, const std::string& target) const
    {
        return index_.on(index_.stationEnd(station)) && index_.on(index_.targetEnd(target));
    }
    bool end(const std::string& n) const { return index_.on(index_.targetEnd(n)); }
    // What a fixed line of this name holds as the run finds it: the name
    // as written, else without regard to letter case, stations first.
    bool fixedKept(const std::string& n) const
    {
        if (const int s = index_.station(n))
            return l_.Stations[static_cast<size_t>(s - 1)].Selected;
        if (const int p = index_.point(n))
            return l_.Points[static_cast<size_t>(p - 1)].Selected;
        for (const StationEntry& s : l_.Stations)
            if (textrules::sameNoCase(s.Name, n))
                return s.Selected;
        for (const PointEntry& p : l_.Points)
            if (textrules::sameNoCase(p.Name, n))
                return p.Selected;
        return false;
    }

private:
    const Lists& l_;
    ListIndex index_;
};

// A switched-off part keeps its value with its standard deviation negated,
// as the adjustment's reader takes it.
double signedWeight(double weight, bool on) { return on ? std::fabs(weight) : -std::fabs(weight); }

// The opened file's fixed-coordinates entries whose station or point the
// written file keeps.
std::vector<const Kept::Fixed*> keptFixed(const Kept& kept, const Selection& sel)
{
    std::vector<const Kept::Fixed*> out;
    for (const Kept::Fixed& f : kept.fixed)
        if (sel.fixedKept(f.entry.name))
            out.push_back(&f);
    std::stable_sort(out.begin(), out.end(), [](const auto* a, const auto* b) { return a->order < b->order; });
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

// A station's entry with its orientation about axes 1, 2, 3.
il::Point stationEntry(const StationEntry& s)
{
    return {s.Name, s.HasCoordinates, {s.Z, s.X, s.Y}, {s.Roll, s.Pitch, s.Yaw}};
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

namespace {

// The dialect the file was read in: the simulator's export keeps its own
// header and layouts (its fixed lines hold a station's orientation in gons
// about three axes, which the builder's header would make yaw, pitch and
// roll in radians).
const il::Dialect& dialectOf(const Kept& kept)
{
    return kept.simulation ? il::simulation() : il::capture();
}

// Records each with its place in its section.
template <class R>
class Placed {
public:
    void add(double order, R record) { at_.push_back({order, std::move(record)}); }
    // In the file's order; records of the same place as added.
    std::vector<R> inOrder()
    {
        std::stable_sort(at_.begin(), at_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<R> out;
        out.reserve(at_.size());
        for (auto& [order, record] : at_)
            out.push_back(std::move(record));
        return out;
    }

private:
    std::vector<std::pair<double, R>> at_;
};

il::InputRecords recordsOf(const std::string& Project, const std::string& Task, const Lists& l, const Kept& kept,
                           const std::string& date, const Selection& sel)
{
    il::InputRecords r;
    r.header = {Project, Task, date, kept.dimension};
    Placed<il::Point> stations, points;
    for (bool known : {true, false})
        for (const auto& s : l.Stations)
            if (s.Selected && s.HasCoordinates == known)
                stations.add(s.Order, stationEntry(s));
    for (int kind : {3, 0})
        for (const auto& p : l.Points)
            if (p.Selected && p.Kind == kind)
                points.add(p.Order, entry(p.Name, kind == 3, p.Z, p.X, p.Y));
    r.stations = stations.inOrder();
    r.points = points.inOrder();
    Placed<il::Distance> distances;
    auto measured = [&](const auto& list, bool tracker) {
        for (const auto& e : list)
            if (e.SOn && sel.obs(e.Station, e.Target))
                distances.add(e.DistOrder, distance(e, tracker));
    };
    measured(l.Trackers, true);
    measured(l.Totals, false);
    measured(l.Distances, false);
    r.distances = distances.inOrder();
    Placed<il::Height> heights;
    for (const auto& h : l.Heights)
        if (h.On && sel.end(h.Backsight) && sel.end(h.Foresight))
            heights.add(h.Order, {h.Backsight, h.Foresight, h.HgtDiff, h.HgtWeight});
    r.heights = heights.inOrder();
    Placed<il::Observation> observations;
    auto angles = [&](const auto& list) {
        for (const auto& e : list)
            if ((e.HOn || e.ZOn) && sel.obs(e.Station, e.Target))
                observations.add(e.ObsOrder, observation(e));
    };
    angles(l.Trackers);
    angles(l.Totals);
    angles(l.Angles);
    r.observations = observations.inOrder();
    // The fixed lines go back as they were read.
    for (const Kept::Fixed* f : keptFixed(kept, sel))
        for (const std::string& line : f->lines)
            r.fixed.push_back({f->entry.name, {}, {}, line});
    // The simulator leaves out an empty section of height differences.
    r.heightSection = !kept.simulation || !r.heights.empty();
    return r;
}

// The file's lines. The builder's header holds no dimension of its own; a
// "Dimension" line the opened file had there is read by the run, and goes
// back before the "LISTING" line.
std::vector<std::string> linesOf(const Kept& kept, const il::InputRecords& r)
{
    std::vector<std::string> lines = il::inputLines(dialectOf(kept), r);
    if (kept.simulation || kept.dimension == 0)
        return lines;
    auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("LISTING", 0) == 0; });
    lines.insert(at, il::withDimension({}, kept.dimension).front());
    return lines;
}

} // namespace

std::vector<std::string> InputFileLines(const std::string& Project, const std::string& Task, const Lists& l,
                                        const Kept& kept, const std::string& date)
{
    const Selection sel(l);
    return linesOf(kept, recordsOf(Project, Task, l, kept, date, sel));
}

// ---- What the run reads back --------------------------------------------

namespace {

// One record as the run reads it: what tells it apart, its values, and how
// a box names it.
struct Held {
    std::string key;
    std::vector<double> values;
    std::string label;
    int line = 0;
    char kind = 0;      // the key's first letter
    std::string a, b;   // its names
};

void holdAll(const runinput::InputFile& f, std::vector<Held>& out)
{
    auto coords = [](const runinput::PointEntry& e) {
        return std::vector<double>{e.hasCoords ? 1.0 : 0.0, e.x[0], e.x[1], e.x[2], e.rot[0], e.rot[1], e.rot[2]};
    };
    for (const auto& e : f.stations)
        out.push_back({"S|" + e.name, coords(e), "station " + e.name, e.line, 'S', e.name, {}});
    for (const auto& e : f.points)
        out.push_back({"P|" + e.name, coords(e), "point " + e.name, e.line, 'P', e.name, {}});
    for (const auto& d : f.distances)
        out.push_back({(d.tracker ? "T|" : "D|") + d.from + "|" + d.to,
                       {d.value, d.sigma},
                       "distance " + d.from + " - " + d.to,
                       d.line,
                       'D',
                       d.from,
                       d.to});
    for (const auto& h : f.heights)
        out.push_back({"H|" + h.from + "|" + h.to,
                       {h.value, h.sigma},
                       "height difference " + h.from + " - " + h.to,
                       h.line,
                       'H',
                       h.from,
                       h.to});
    for (const auto& o : f.observations)
        out.push_back({"O|" + o.from + "|" + o.to,
                       {o.direction, o.zenith, o.sdirection, o.szenith},
                       "observation " + o.from + " - " + o.to,
                       o.line,
                       'O',
                       o.from,
                       o.to});
    for (const auto& x : f.fixed)
        out.push_back({"F|" + x.name,
                       {x.x[0], x.x[1], x.x[2], x.mark[0], x.mark[1], x.mark[2], x.hasRotation ? 1.0 : 0.0, x.rot[0],
                        x.rot[1], x.rot[2], x.rotMark[0], x.rotMark[1], x.rotMark[2]},
                       "fixed line of " + x.name,
                       x.line,
                       'F',
                       x.name,
                       {}});
    for (const auto& p : f.pairs)
        out.push_back({"R|" + p.name1 + "|" + p.name2,
                       {},
                       "relative error point pair " + p.name1 + " - " + p.name2,
                       p.line,
                       'R',
                       p.name1,
                       p.name2});
}

// The same value: a digit the layouts do not write (a value read with more
// decimals than they hold) is a change the run would see.
bool same(double a, double b)
{
    return std::fabs(a - b) <= 1e-12 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// A record of `want` that `got` lacks, or holds with other values, and one
// that `got` holds beyond `want`: each named, with its line where it has one.
// `why`, where given, says after each record of `want` why it would not come
// back.
std::vector<std::string> unmatched(const runinput::InputFile& want, const runinput::InputFile& got,
                                   const std::function<std::string(const Held&)>& why = {})
{
    std::vector<Held> w, g;
    holdAll(want, w);
    holdAll(got, g);
    std::unordered_map<std::string, std::vector<size_t>> byKey;
    for (size_t i = 0; i < g.size(); ++i)
        byKey[g[i].key].push_back(i);
    std::vector<bool> taken(g.size(), false);
    std::vector<std::string> out;
    auto named = [](const Held& h) { return h.label + (h.line > 0 ? " (line " + std::to_string(h.line) + ")" : ""); };
    for (const Held& h : w) {
        bool found = false;
        for (size_t i : byKey[h.key]) {
            if (taken[i] || g[i].values.size() != h.values.size() ||
                !std::equal(h.values.begin(), h.values.end(), g[i].values.begin(), same))
                continue;
            taken[i] = found = true;
            break;
        }
        if (!found)
            out.push_back(named(h) + (why ? ": " + why(h) : ""));
    }
    for (size_t i = 0; i < g.size(); ++i)
        if (!taken[i])
            out.push_back("a " + g[i].label + " the file does not hold");
    return out;
}

// At most the first ten, one a line.
std::string listed(const std::vector<std::string>& items)
{
    std::string text;
    for (size_t i = 0; i < items.size() && i < 10; ++i)
        text += "\r\n     " + items[i];
    if (items.size() > 10)
        text += "\r\n     and " + std::to_string(items.size() - 10) + " more";
    return text;
}

runinput::InputFile readBack(const std::string& path, const std::vector<std::string>& lines)
{
    return runinput::parseInputFile(path, lines);
}

// What a save is to write, as the run is to read it.
runinput::InputFile intended(const il::InputRecords& r, const Kept& kept, const Selection& sel)
{
    runinput::InputFile f;
    auto entryOf = [](const il::Point& p) {
        runinput::PointEntry e;
        e.name = p.name;
        e.hasCoords = p.known;
        for (int k = 0; k < 3 && p.known; ++k) {
            e.x[k] = p.x[k];
            e.rot[k] = p.rot[k];
        }
        return e;
    };
    for (const il::Point& p : r.stations)
        f.stations.push_back(entryOf(p));
    for (const il::Point& p : r.points)
        f.points.push_back(entryOf(p));
    for (const il::Distance& d : r.distances)
        f.distances.push_back({d.from, d.to, d.value, d.sigma, d.tracker, 0});
    for (const il::Height& h : r.heights)
        f.heights.push_back({h.from, h.to, h.value, h.sigma, 0});
    for (const il::Observation& o : r.observations)
        f.observations.push_back({o.from, o.to, o.direction, o.zenith, o.sdirection, o.szenith, 0});
    for (const Kept::Fixed* x : keptFixed(kept, sel))
        f.fixed.push_back(x->entry);
    return f;
}

} // namespace

std::vector<std::string> Unkept(const std::string& Project, const std::string& Task, const Lists& lists,
                                const Kept& kept)
{
    // Fixed lines naming no station or point hold nothing in the run.
    runinput::InputFile want = kept.read;
    const Selection all(lists);
    std::erase_if(want.fixed, [&](const runinput::FixedEntry& x) { return !all.fixedKept(x.name); });
    // Why a record would not come back, as far as the editor can tell.
    const ListIndex index(lists);
    auto why = [&](const Held& h) -> std::string {
        auto unknown = [&](const std::string& n, bool station) {
            return (station ? index.stationEnd(n) : index.targetEnd(n)).is == ListIndex::End::Is::None;
        };
        if (h.kind == 'O' || h.kind == 'D' || h.kind == 'H') {
            for (const auto& [n, station] : {std::pair{h.a, h.kind != 'H'}, std::pair{h.b, false}})
                if (unknown(n, station))
                    return n + " is listed as no station or point, and the editor keeps an observation only "
                               "with its two ends";
        }
        if (h.kind == 'O' && h.values[2] < 0 && h.values[3] < 0)
            return "both its standard deviations are negative (both parts left out), and the editor writes no "
                   "line whose two parts are off";
        if (h.kind == 'R')
            return "the editor writes no relative error point pairs";
        if (h.kind == 'S' && !kept.simulation && (h.values[4] != 0 || h.values[5] != 0 || h.values[6] != 0))
            return "the builder's layout holds no orientation of a station, only the simulator's does";
        return "a value has more decimals than the layout of the file writes";
    };
    return unmatched(want, readBack(want.path, InputFileLines(Project, Task, lists, kept, Today())), why);
}

bool KeepsEverything(const std::string& Folder, const std::string& FileName, const std::string& Project,
                     const std::string& Task, const Lists& lists, const Kept& kept)
{
    std::vector<std::string> lost;
    try {
        lost = Unkept(Project, Task, lists, kept);
    } catch (const runinput::ReadError& e) {
        lost.push_back(e.what());
    }
    if (lost.empty())
        return true;
    box("The input file " + Folder + FileName +
            " cannot be opened in the editor: a save would not write back what the run reads of" + listed(lost) +
            "\r\n\r\nThe file is not changed.",
        "Input File Error", plat::Icon::Exclamation);
    return false;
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
                                         const std::string& date, const Kept& kept)
{
    std::vector<std::string> out = il::capture().header({Project, Task, date});
    // In the file's order, so that a record the next opening finds only
    // here goes back to its place: the next record the input holds follows
    // it here too.
    Placed<std::string> stations, points, heights;
    for (bool known : {true, false})
        for (const auto& s : l.Stations)
            if (s.HasCoordinates == known)
                stations.add(s.Order, il::master::point(il::master::Kind::Station, stationEntry(s)));
    for (int kind : {3, 0})
        for (const auto& p : l.Points)
            if (p.Kind == kind)
                points.add(p.Order,
                           il::master::point(il::master::Kind::Point, entry(p.Name, kind == 3, p.Z, p.X, p.Y)));
    for (auto* placed : {&stations, &points})
        for (std::string& line : placed->inOrder())
            out.push_back(std::move(line));
    // The sights, each where its distance and its angles are: a record of
    // both parts after the distances and the angles that come before its
    // own in the file. The master keeps every part with its weight as
    // observed, a part never observed with its weight negated; a record the
    // input leaves out as one of its ends is off also under "OUT", with the
    // state of each part, so that the part comes back as it was left.
    const Selection sel(l);
    std::vector<std::string> leftOut;
    auto state = [](bool on) { return on ? '1' : '0'; };
    auto keepLine = [&](std::string line, bool endsOn, std::string states) {
        if (!endsOn)
            leftOut.push_back(il::master::leftOutRecord(states, line));
        return line;
    };
    struct Sight {
        double distance, angles;
        std::string line;
    };
    std::vector<Sight> both, distances, angles;
    auto observed = [](const auto& e) {
        return il::Observation{e.Station,
                               e.Target,
                               e.HAngle,
                               e.ZAngle,
                               e.HNever ? -e.HWeight : e.HWeight,
                               e.ZNever ? -e.ZWeight : e.ZWeight};
    };
    auto whole = [&](il::master::Kind kind, const auto& list) {
        for (const auto& e : list)
            both.push_back({e.DistOrder, e.ObsOrder,
                            keepLine(il::master::whole(kind, observed(e), distance(e, false)),
                                     sel.obs(e.Station, e.Target), {state(e.HOn), state(e.ZOn), state(e.SOn)})});
    };
    whole(il::master::Kind::Tracker, l.Trackers);
    whole(il::master::Kind::Total, l.Totals);
    for (const auto& e : l.Distances)
        distances.push_back(
            {e.DistOrder, 0,
             keepLine(il::master::distance(distance(e, false)), sel.obs(e.Station, e.Target), {state(e.SOn)})});
    for (const auto& e : l.Angles)
        angles.push_back(
            {0, e.ObsOrder,
             keepLine(il::master::angles(observed(e)), sel.obs(e.Station, e.Target), {state(e.HOn), state(e.ZOn)})});
    auto by = [](double Sight::*key) { return [key](const Sight& a, const Sight& b) { return a.*key < b.*key; }; };
    std::stable_sort(both.begin(), both.end(), by(&Sight::distance));
    std::stable_sort(distances.begin(), distances.end(), by(&Sight::distance));
    std::stable_sort(angles.begin(), angles.end(), by(&Sight::angles));
    size_t d = 0, a = 0;
    for (Sight& w : both) {
        for (; d < distances.size() && distances[d].distance < w.distance; ++d)
            out.push_back(std::move(distances[d].line));
        for (; a < angles.size() && angles[a].angles < w.angles; ++a)
            out.push_back(std::move(angles[a].line));
        out.push_back(std::move(w.line));
    }
    for (; d < distances.size(); ++d)
        out.push_back(std::move(distances[d].line));
    for (const auto& h : l.Heights)
        heights.add(h.Order, keepLine(il::master::height({h.Backsight, h.Foresight, h.HgtDiff, h.HgtWeight}),
                                      sel.end(h.Backsight) && sel.end(h.Foresight), {state(h.On)}));
    for (std::string& line : heights.inOrder())
        out.push_back(std::move(line));
    for (; a < angles.size(); ++a)
        out.push_back(std::move(angles[a].line));
    // The fixed lines, so that those of a station or point a save leaves
    // out come back with it.
    std::vector<const Kept::Fixed*> fixed;
    for (const Kept::Fixed& f : kept.fixed)
        fixed.push_back(&f);
    std::stable_sort(fixed.begin(), fixed.end(), [](const auto* x, const auto* y) { return x->order < y->order; });
    for (const Kept::Fixed* f : fixed)
        for (const std::string& line : f->lines)
            out.push_back(il::master::fixedRecord(line));
    out.insert(out.end(), std::make_move_iterator(leftOut.begin()), std::make_move_iterator(leftOut.end()));
    out.push_back(il::kEnd);
    return out;
}

bool WriteInputFile(const std::string& Folder, const std::string& FileName, const std::string& Project,
                    const std::string& Task, const Lists& lists, const Kept& kept, const std::string& date,
                    const std::function<bool()>& beforeWriting)
{
    const Selection sel(lists);
    const il::InputRecords r = recordsOf(Project, Task, lists, kept, date, sel);
    const std::vector<std::string> lines = linesOf(kept, r);
    // What is written is what the run reads: every record the editor holds
    // switched on comes back, or nothing is written.
    std::vector<std::string> lost;
    try {
        lost = unmatched(intended(r, kept, sel), readBack(Folder + FileName, lines));
    } catch (const runinput::ReadError& e) {
        lost.push_back(e.what());
    }
    if (!lost.empty()) {
        box("The input file " + Folder + FileName + " is not saved: the run would not read back" + listed(lost) +
                "\r\n\r\nThe file is not changed.",
            "Input File Not Saved", plat::Icon::Exclamation);
        return false;
    }
    if (beforeWriting && !beforeWriting())
        return false;
    return writeFile("basquillobs-WriteInputFile", Folder + FileName, lines);
}

bool WriteVersionFile(const std::string& Folder, const std::string& VersionFileName, const Lists& lists)
{
    return writeFile("basquillobs-WriteVersionFile", Folder + VersionFileName, VersionFileLines(lists));
}

bool WriteMasterFile(const std::string& Folder, const std::string& MasterFileName, const std::string& Project,
                     const std::string& Task, const Lists& lists, const std::string& date, const Kept& kept)
{
    if (!writeFile("basquillobs-WriteMasterFile", Folder + MasterFileName,
                   MasterFileLines(Project, Task, lists, date, kept)))
        return false;
    const std::string ver = VersionFileNameFor(MasterFileName);
    if (FileExists(Folder + ver))
        return true;
    return writeFile("basquillobs-WriteMasterFile", Folder + ver, VersionFileLines(Lists{}));
}

// ---- What the master keeps -----------------------------------------------

namespace {

// The name a fixed line gives, as the run reads it (columns 1-8).
std::string fixedName(const std::string& line)
{
    return std::string(textrules::trimSpace(textrules::cols(line, 1, 8)));
}

} // namespace

void AddMasterFixed(const std::vector<std::string>& masterFixed, const Lists& lists, Kept& kept)
{
    if (masterFixed.empty())
        return;
    // The master's lines read as the run reads them in the opened file's
    // layout: a station's orientation line pairs with its first line.
    il::InputRecords r;
    r.header.dimension = kept.dimension > 0 ? kept.dimension : 3;
    for (const StationEntry& s : lists.Stations)
        r.stations.push_back({s.Name, false, {}, {}});
    for (const std::string& line : masterFixed)
        r.fixed.push_back({fixedName(line), {}, {}, line});
    const std::vector<std::string> lines = il::inputLines(dialectOf(kept), r);
    std::vector<Kept::Fixed> held;
    try {
        runinput::GivenLines source(lines);
        std::vector<runinput::NumberedLine> numbered;
        runinput::inputHeader(source, numbered);
        held = fixedOf(runinput::parseInputFile("", lines), numbered);
    } catch (const runinput::ReadError&) {
        // Lines the run could not read hold nothing: none is added.
        return;
    }
    // A name the opened file holds with its own lines, or switched on
    // without any, keeps what the file says; the master's lines come back
    // with a station or point the file leaves out.
    const Selection sel(lists);
    std::vector<std::string> named;
    for (const Kept::Fixed& f : kept.fixed)
        named.push_back(f.entry.name);
    double before = 0;
    int after = 0;
    for (Kept::Fixed& h : held) {
        const auto in = std::find_if(kept.fixed.begin(), kept.fixed.end(),
                                     [&](const Kept::Fixed& f) { return f.lines == h.lines; });
        if (in != kept.fixed.end()) {
            before = in->order;
            after = 0;
            continue;
        }
        if (sel.fixedKept(h.entry.name) || std::any_of(named.begin(), named.end(), [&](const std::string& n) {
                return textrules::sameNoCase(n, h.entry.name);
            }))
            continue;
        h.order = before + ++after * 1e-6;
        kept.fixed.push_back(std::move(h));
    }
}

namespace {

// The lines of a file, to compare with what is to be written.
std::vector<std::string> linesIn(const std::string& path)
{
    std::vector<std::string> out;
    Lines in(path);
    for (std::string_view l; in.next(l);)
        out.emplace_back(l);
    return out;
}

// The same master but for the date of its header.
bool sameMaster(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && !(textrules::sameNoCase(textrules::firstWord(a[i]), "DATE") &&
                              textrules::sameNoCase(textrules::firstWord(b[i]), "DATE")))
            return false;
    return true;
}

} // namespace

bool KeepInMaster(const std::string& Folder, const std::string& MasterFileName, const std::string& Project,
                  const std::string& Task, const std::string& date, const Lists& lists, const Kept& kept)
{
    const std::string path = Folder + MasterFileName;
    if (!FileExists(path))
        return true;
    // Written anew from every record the editor shows, with the fixed lines
    // it keeps (the master's of a name the input fixes no more are not) and
    // the parts the save leaves out; lines of codes the editor does not read
    // stay, before the END.
    const std::vector<std::string> old = linesIn(path);
    std::vector<std::string> others;
    bool body = false;
    for (const std::string& l : old) {
        const std::string_view t = textrules::trimSpace(l);
        if (textrules::sameNoCase(t, il::kEnd))
            break;
        const std::string_view word = textrules::firstWord(t);
        if (!body) {
            body = textrules::sameNoCase(word, "LISTING");
            continue;
        }
        if (!t.empty() && !il::master::kindOf(word) && !il::master::fixedLineOf(l) && !il::master::leftOutOf(l))
            others.push_back(l);
    }
    std::vector<std::string> lines = MasterFileLines(Project, Task, lists, date, kept);
    lines.insert(lines.end() - 1, others.begin(), others.end());
    if (sameMaster(lines, old))
        return true;
    return writeFile("basquillobs-WriteMasterFile", path, lines);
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
