#include "quillobsrules.h"

#include "quillobsdetail.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace quillobs {

using detail::box;
using detail::kYes;

namespace {

class NullPainter : public Painter {
public:
    void Paint(GridKind, int, int, bool) override {}
};

} // namespace

Painter& NoPainter()
{
    static NullPainter none;
    return none;
}

namespace {

// Two values the same as the layouts write them: the input and the master
// hold a value to its fifth decimal, a standard deviation to three
// significant digits.
bool sameValue(double a, double b)
{
    return std::fabs(a - b) <= 6e-6;
}
bool sameSigma(double a, double b)
{
    a = std::fabs(a);
    b = std::fabs(b);
    return std::fabs(a - b) <= 6e-9 + 0.006 * std::max(a, b);
}

std::string pairKey(const std::string& a, const std::string& b)
{
    return a + '\x1f' + b;
}

// A part of an observation record: its distance, or its two angles.
struct Part {
    GridKind grid;
    size_t at;
    bool taken = false;
};

// The entry of a part of a list of the four station-to-target kinds.
template <class F>
decltype(auto) withEntry(Lists& l, GridKind grid, size_t at, F f)
{
    switch (grid) {
    case GridKind::Tracker: return f(l.Trackers[at]);
    case GridKind::Total: return f(l.Totals[at]);
    case GridKind::Angle: return f(l.Angles[at]);
    default: return f(l.Distances[at]);
    }
}

// The place of each record only the master holds, in the master's order:
// just before the next record of its section the input holds (so a run of
// them keeps its order), else after the last one. `records`: (master
// line, held by the input, order) of one section.
void placeMasterOnly(std::vector<std::tuple<double, bool, double*>> records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    double before = 0;
    for (size_t i = 0; i < records.size();) {
        if (std::get<1>(records[i])) {
            before = *std::get<2>(records[i++]);
            continue;
        }
        size_t end = i;
        while (end < records.size() && !std::get<1>(records[end]))
            ++end;
        const size_t n = end - i;
        for (size_t k = 0; k < n; ++k) {
            double& order = *std::get<2>(records[i + k]);
            order = end < records.size() ? *std::get<2>(records[end]) - static_cast<double>(n - k) * 1e-6
                                         : before + static_cast<double>(k + 1) * 1e-6;
        }
        i = end;
    }
}

} // namespace

namespace {

// The matching of an input file's records to its master's, job by job:
// stations and points by name, the observations' parts and the height
// differences by pair, the input's records the master lacks put after the
// master's, and the parts the input lacks. `odd` names each record the
// input holds with other values than the master.
class Matching {
public:
    Matching(Lists& master, const Lists& input) : master_(master), in_(input) {}

    // Stations and points: a master record of an input record's name and
    // values is switched on, and placed where the input has it.
    void stationsAndPoints()
    {
        auto sameStation = [](const StationEntry& m, const StationEntry& r) {
            return m.HasCoordinates == r.HasCoordinates && sameValue(m.Z, r.Z) && sameValue(m.X, r.X) &&
                   sameValue(m.Y, r.Y) && sameValue(m.Yaw, r.Yaw) && sameValue(m.Pitch, r.Pitch) &&
                   sameValue(m.Roll, r.Roll);
        };
        auto samePoint = [](const PointEntry& m, const PointEntry& r) {
            return m.Kind == r.Kind && sameValue(m.Z, r.Z) && sameValue(m.X, r.X) && sameValue(m.Y, r.Y);
        };
        named(master_.Stations, in_.Stations, extra_.Stations, "station", sameStation);
        named(master_.Points, in_.Points, extra_.Points, "point", samePoint);
    }

    // The parts of the input's observations by their pair: each master
    // part takes one of its own values, whatever the record that holds it
    // (a builder master's distance and angles beside the input's
    // total-station line), so that nothing is shown twice. An input record
    // no master record took whole is kept after the master's.
    void sights()
    {
        index(GridKind::Tracker, in_.Trackers);
        index(GridKind::Total, in_.Totals);
        index(GridKind::Distance, in_.Distances);
        index(GridKind::Angle, in_.Angles);
        heldTrackers_.assign(master_.Trackers.size(), 0);
        heldTotals_.assign(master_.Totals.size(), 0);
        heldDistances_.assign(master_.Distances.size(), 0);
        heldAngles_.assign(master_.Angles.size(), 0);
        matchParts(master_.Trackers, heldTrackers_);
        matchParts(master_.Totals, heldTotals_);
        matchParts(master_.Distances, heldDistances_);
        matchParts(master_.Angles, heldAngles_);
        untaken(in_.Trackers, extra_.Trackers);
        untaken(in_.Totals, extra_.Totals);
        untaken(in_.Distances, extra_.Distances);
        untaken(in_.Angles, extra_.Angles);
        placeMasterOnly(std::move(distancePlaces_));
        placeMasterOnly(std::move(anglePlaces_));
    }

    void heights()
    {
        std::unordered_map<std::string, std::vector<size_t>> byPair;
        for (size_t i = 0; i < master_.Heights.size(); ++i)
            byPair[pairKey(master_.Heights[i].Backsight, master_.Heights[i].Foresight)].push_back(i);
        std::vector<bool> matched(master_.Heights.size(), false);
        std::vector<double> line(master_.Heights.size());
        for (size_t i = 0; i < master_.Heights.size(); ++i)
            line[i] = master_.Heights[i].Order;
        for (const auto& h : in_.Heights) {
            bool found = false, named = false;
            for (size_t i : byPair[pairKey(h.Backsight, h.Foresight)]) {
                if (matched[i])
                    continue;
                named = true;
                HeightEntry& m = master_.Heights[i];
                if (!sameValue(m.HgtDiff, h.HgtDiff) || !sameSigma(m.HgtWeight, h.HgtWeight))
                    continue;
                m = h;
                matched[i] = found = true;
                break;
            }
            if (!found) {
                extra_.Heights.push_back(h);
                if (named)
                    odd.push_back("height difference " + h.Backsight + " - " + h.Foresight);
            }
        }
        std::vector<std::tuple<double, bool, double*>> places;
        for (size_t i = 0; i < master_.Heights.size(); ++i)
            places.emplace_back(line[i], matched[i], &master_.Heights[i].Order);
        placeMasterOnly(std::move(places));
        heightsHeld_ = std::move(matched);
    }

    // The records the master lacks, after the master's.
    void appendExtra()
    {
        auto append = [](auto& to, auto& from) {
            to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
        };
        append(master_.Stations, extra_.Stations);
        append(master_.Points, extra_.Points);
        append(master_.Trackers, extra_.Trackers);
        append(master_.Totals, extra_.Totals);
        append(master_.Angles, extra_.Angles);
        append(master_.Distances, extra_.Distances);
        append(master_.Heights, extra_.Heights);
    }

    // A part the input lacks with both ends of its record on is off: the
    // input is what the run reads. One whose record the input lacks as an
    // end is off keeps the state the master gives it (ReadMasterFile), to
    // come back as it was left when that end is switched on.
    void lackedParts()
    {
        const ListIndex ends(master_);
        auto lacked = [&](auto& list, const std::vector<unsigned char>& held) {
            for (size_t i = 0; i < held.size(); ++i) {
                auto& m = list[i];
                if (!ends.on(ends.stationEnd(m.Station)) || !ends.on(ends.targetEnd(m.Target)))
                    continue;
                if constexpr (requires { m.SOn; })
                    if (!(held[i] & kHeldDistance))
                        m.SOn = false;
                if constexpr (requires { m.HOn; })
                    if (!(held[i] & kHeldAngles))
                        m.HOn = m.ZOn = false;
            }
        };
        lacked(master_.Trackers, heldTrackers_);
        lacked(master_.Totals, heldTotals_);
        lacked(master_.Distances, heldDistances_);
        lacked(master_.Angles, heldAngles_);
        for (size_t i = 0; i < heightsHeld_.size(); ++i) {
            HeightEntry& h = master_.Heights[i];
            if (!heightsHeld_[i] && ends.on(ends.targetEnd(h.Backsight)) && ends.on(ends.targetEnd(h.Foresight)))
                h.On = false;
        }
    }

    std::vector<std::string> odd;

private:
    static constexpr unsigned char kHeldDistance = 1, kHeldAngles = 2;

    template <class L, class Same>
    void named(L& masterList, const L& inputList, L& extraList, const char* what, Same same)
    {
        std::unordered_map<std::string, std::vector<size_t>> byName;
        for (size_t i = 0; i < masterList.size(); ++i)
            byName[masterList[i].Name].push_back(i);
        std::vector<bool> matched(masterList.size(), false);
        std::vector<double> line(masterList.size());
        for (size_t i = 0; i < masterList.size(); ++i)
            line[i] = masterList[i].Order;
        for (const auto& r : inputList) {
            bool found = false, named = false;
            for (size_t i : byName[r.Name]) {
                if (matched[i])
                    continue;
                named = true;
                if (!same(masterList[i], r))
                    continue;
                masterList[i] = r;
                matched[i] = found = true;
                break;
            }
            if (!found) {
                extraList.push_back(r);
                if (named)
                    odd.push_back(std::string(what) + " " + r.Name);
            }
        }
        std::vector<std::tuple<double, bool, double*>> places;
        for (size_t i = 0; i < masterList.size(); ++i)
            places.emplace_back(line[i], matched[i], &masterList[i].Order);
        placeMasterOnly(std::move(places));
    }

    template <class L>
    void index(GridKind grid, const L& list)
    {
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& e = list[i];
            if constexpr (requires { e.SOn; })
                distances_[pairKey(e.Station, e.Target)].push_back({grid, i});
            if constexpr (requires { e.HOn; })
                angles_[pairKey(e.Station, e.Target)].push_back({grid, i});
        }
    }

    // Each part of each master record of `list` takes the first input part
    // of its pair and values no other took.
    template <class L>
    void matchParts(L& list, std::vector<unsigned char>& held)
    {
        for (size_t i = 0; i < list.size(); ++i) {
            auto& m = list[i];
            const std::string key = pairKey(m.Station, m.Target);
            if constexpr (requires { m.SOn; }) {
                bool matched = false;
                const double line = m.DistOrder;
                for (Part& p : distances_[key]) {
                    if (p.taken)
                        continue;
                    const bool same = withEntry(in_, p.grid, p.at, [&](auto& e) {
                        if constexpr (requires { e.SOn; }) {
                            if (!sameValue(e.SDist, m.SDist) || !sameSigma(e.SWeight, m.SWeight))
                                return false;
                            m.SDist = e.SDist;
                            m.SWeight = e.SWeight;
                            m.SOn = e.SOn;
                            m.DistOrder = e.DistOrder;
                            took_[&e].first = true;
                            return true;
                        }
                        return false;
                    });
                    if (same) {
                        p.taken = matched = true;
                        break;
                    }
                }
                held[i] |= matched ? kHeldDistance : 0;
                distancePlaces_.emplace_back(line, matched, &m.DistOrder);
                if (!matched)
                    leftDistance_.insert(key);
            }
            if constexpr (requires { m.HOn; }) {
                bool matched = false;
                const double line = m.ObsOrder;
                for (Part& p : angles_[key]) {
                    if (p.taken)
                        continue;
                    const bool same = withEntry(in_, p.grid, p.at, [&](auto& e) {
                        if constexpr (requires { e.HOn; }) {
                            if (!sameValue(e.HAngle, m.HAngle) || !sameValue(e.ZAngle, m.ZAngle) ||
                                !sameSigma(e.HWeight, m.HWeight) || !sameSigma(e.ZWeight, m.ZWeight))
                                return false;
                            m.HAngle = e.HAngle;
                            m.ZAngle = e.ZAngle;
                            m.HWeight = e.HWeight;
                            m.ZWeight = e.ZWeight;
                            // A part the input holds on was observed,
                            // whatever the master says.
                            m.HNever = m.HNever && !e.HOn;
                            m.ZNever = m.ZNever && !e.ZOn;
                            m.HOn = e.HOn;
                            m.ZOn = e.ZOn;
                            m.ObsOrder = e.ObsOrder;
                            took_[&e].second = true;
                            return true;
                        }
                        return false;
                    });
                    if (same) {
                        p.taken = matched = true;
                        break;
                    }
                }
                held[i] |= matched ? kHeldAngles : 0;
                anglePlaces_.emplace_back(line, matched, &m.ObsOrder);
                if (!matched)
                    leftAngles_.insert(key);
            }
        }
    }

    // An input record no master record took whole is kept; the parts a
    // master record took stay with it, off for good in the kept one. One
    // whose pair the master holds with other values is odd.
    template <class L>
    void untaken(const L& inputList, L& extraList)
    {
        for (const auto& e : inputList) {
            const auto t = took_.count(&e) ? took_[&e] : std::pair<bool, bool>{false, false};
            bool hasD = false, hasA = false;
            if constexpr (requires { e.SOn; })
                hasD = true;
            if constexpr (requires { e.HOn; })
                hasA = true;
            if ((!hasD || t.first) && (!hasA || t.second))
                continue;
            auto copy = e;
            const std::string key = pairKey(e.Station, e.Target);
            if constexpr (requires { copy.SOn; }) {
                if (t.first) {
                    copy.SOn = false;
                    copy.SWeight = -std::fabs(copy.SWeight);
                } else if (leftDistance_.count(key)) {
                    odd.push_back("distance " + e.Station + " - " + e.Target);
                }
            }
            if constexpr (requires { copy.HOn; }) {
                if (t.second) {
                    copy.HOn = copy.ZOn = false;
                    copy.HNever = copy.ZNever = true;
                } else if (leftAngles_.count(key)) {
                    odd.push_back("observation " + e.Station + " - " + e.Target);
                }
            }
            extraList.push_back(std::move(copy));
        }
    }

    Lists& master_;
    Lists in_;   // a copy of the input, whose entries the parts point at
    Lists extra_;
    std::unordered_map<std::string, std::vector<Part>> distances_, angles_;
    // Which parts of each input entry a master record took.
    std::unordered_map<const void*, std::pair<bool, bool>> took_;
    std::vector<std::tuple<double, bool, double*>> distancePlaces_, anglePlaces_;
    // The pairs of master parts no input part took.
    std::unordered_set<std::string> leftDistance_, leftAngles_;
    // Which parts of each master record an input part matched.
    std::vector<unsigned char> heldTrackers_, heldTotals_, heldDistances_, heldAngles_;
    std::vector<bool> heightsHeld_;
};

} // namespace

bool MatchInputToMaster(Lists& master, const Lists& input, std::vector<std::string>* conflicts)
{
    Matching m(master, input);
    m.stationsAndPoints();
    m.sights();
    m.heights();
    m.appendExtra();
    m.lackedParts();
    if (conflicts)
        *conflicts = m.odd;
    return m.odd.empty();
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

// ---- The index of a run of rules -------------------------------------------------

struct ListIndex::Maps {
    template <class V>
    using ByName = std::unordered_map<std::string_view, V>;
    std::optional<ByName<int>> station, point;
    std::optional<ByName<std::vector<size_t>>> pointsNamed, heights;
    std::optional<ByName<std::vector<Obs>>> from, to;
};

ListIndex::ListIndex(const Lists& lists) : lists_(lists), maps_(std::make_unique<Maps>()) {}

ListIndex::~ListIndex() = default;

namespace {

// The first position (from 1) of each name.
template <class L>
std::unordered_map<std::string_view, int> firstOf(const L& list)
{
    std::unordered_map<std::string_view, int> at;
    at.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        at.emplace(list[i].Name, static_cast<int>(i + 1));
    return at;
}

template <class M, class K>
const typename M::mapped_type& found(const M& map, const K& key)
{
    static const typename M::mapped_type none{};
    const auto it = map.find(key);
    return it == map.end() ? none : it->second;
}

} // namespace

int ListIndex::station(std::string_view name) const
{
    if (!maps_->station)
        maps_->station = firstOf(lists_.Stations);
    return found(*maps_->station, name);
}

int ListIndex::point(std::string_view name) const
{
    if (!maps_->point)
        maps_->point = firstOf(lists_.Points);
    return found(*maps_->point, name);
}

ListIndex::End ListIndex::stationEnd(std::string_view name) const
{
    if (const int s = station(name))
        return {End::Is::Station, static_cast<size_t>(s - 1)};
    if (const int p = point(name))
        return {End::Is::Point, static_cast<size_t>(p - 1)};
    return {};
}

ListIndex::End ListIndex::targetEnd(std::string_view name) const
{
    if (const int p = point(name))
        return {End::Is::Point, static_cast<size_t>(p - 1)};
    if (const int s = station(name))
        return {End::Is::Station, static_cast<size_t>(s - 1)};
    return {};
}

bool ListIndex::on(End end) const
{
    switch (end.is) {
    case End::Is::Station: return lists_.Stations[end.at].Selected;
    case End::Is::Point: return lists_.Points[end.at].Selected;
    case End::Is::None: break;
    }
    return false;
}

const std::vector<size_t>& ListIndex::pointsNamed(std::string_view name) const
{
    if (!maps_->pointsNamed) {
        auto& m = maps_->pointsNamed.emplace();
        for (size_t i = 0; i < lists_.Points.size(); ++i)
            m[lists_.Points[i].Name].push_back(i);
    }
    return found(*maps_->pointsNamed, name);
}

// The observations of the four kinds by one of their ends, in the order
// tracker, total, angle, distance.
template <class Map, class Key>
void ListIndex::indexObservations(Map& m, Key end) const
{
    auto each = [&](GridKind grid, const auto& list) {
        for (size_t i = 0; i < list.size(); ++i)
            m[end(list[i])].push_back({grid, i});
    };
    each(GridKind::Tracker, lists_.Trackers);
    each(GridKind::Total, lists_.Totals);
    each(GridKind::Angle, lists_.Angles);
    each(GridKind::Distance, lists_.Distances);
}

const std::vector<ListIndex::Obs>& ListIndex::from(std::string_view station) const
{
    if (!maps_->from)
        indexObservations(maps_->from.emplace(), [](const auto& o) -> std::string_view { return o.Station; });
    return found(*maps_->from, station);
}

const std::vector<ListIndex::Obs>& ListIndex::to(std::string_view target) const
{
    if (!maps_->to)
        indexObservations(maps_->to.emplace(), [](const auto& o) -> std::string_view { return o.Target; });
    return found(*maps_->to, target);
}

const std::vector<size_t>& ListIndex::heightsAt(std::string_view name) const
{
    if (!maps_->heights) {
        auto& m = maps_->heights.emplace();
        for (size_t i = 0; i < lists_.Heights.size(); ++i) {
            const HeightEntry& h = lists_.Heights[i];
            m[h.Backsight].push_back(i);
            if (h.Foresight != h.Backsight)
                m[h.Foresight].push_back(i);
        }
    }
    return found(*maps_->heights, name);
}

// ---- Selection rules -----------------------------------------------------------

namespace {

using End = ListIndex::End;

// One observation of the four station-to-target kinds, seen through its
// parts: 0 horizontal angle, 1 zenith angle, 2 slope distance.
struct ObsView {
    GridKind grid;
    std::string* Station;
    std::string* Target;
    bool* StationOn;
    bool* TargetOn;
    bool* flag[3] = {nullptr, nullptr, nullptr};
    // The angles' marks of a part never observed; a distance has none.
    const bool* never[3] = {nullptr, nullptr, nullptr};
};

// Whether part `part` of `o` can be switched on.
bool observed(const ObsView& o, int part)
{
    return !o.never[part] || !*o.never[part];
}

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
        v.never[0] = &e.HNever;
        v.flag[1] = &e.ZOn;
        v.never[1] = &e.ZNever;
    }
    if constexpr (requires { e.SOn; })
        v.flag[2] = &e.SOn;
    return v;
}

// Observation `at` (from 0) of a station-to-target grid.
ObsView viewAt(Lists& l, GridKind grid, size_t at)
{
    switch (grid) {
    case GridKind::Tracker: return view(grid, l.Trackers.at(at));
    case GridKind::Total: return view(grid, l.Totals.at(at));
    case GridKind::Angle: return view(grid, l.Angles.at(at));
    default: return view(GridKind::Distance, l.Distances.at(at));
    }
}

// The Select column of a part in its grid.
int columnOf(GridKind grid, int part) { return grid == GridKind::Distance ? 3 : kColumn[part]; }

PointEntry* pointOf(Lists& l, End e)
{
    return e.is == End::Is::Point ? &l.Points[e.at] : nullptr;
}

// A part of an observation counted or uncounted at each end that is a
// point: the target, and the station of a distance between two points.
void count(Lists& l, const ListIndex& index, const ObsView& o, int part, int d)
{
    if (PointEntry* p = pointOf(l, index.targetEnd(*o.Target)))
        *countOf(*p, part) += d;
    if (PointEntry* p = pointOf(l, index.stationEnd(*o.Station)))
        *countOf(*p, part) += d;
}

void countHeight(Lists& l, const ListIndex& index, const HeightEntry& h, int d)
{
    if (PointEntry* p = pointOf(l, index.targetEnd(h.Backsight)))
        p->CountHgt += d;
    if (PointEntry* p = pointOf(l, index.targetEnd(h.Foresight)))
        p->CountHgt += d;
}

// After the mark of station or point `e` (named `name`) has changed: every
// row with an end that is `e` takes its mark; a row that comes alive or dies
// with it repaints and recounts its parts that are on. `answer`, for a
// point switched on: kYes switches on every observed part of a row that
// comes alive, any other answer switches them off; 0 leaves them as they
// are.
void endSwitched(const std::string& name, End e, int answer, Painter& paint, Lists& l, const ListIndex& index)
{
    if (e.is == End::Is::None)
        return;
    const bool v = index.on(e);
    auto obs = [&](const ListIndex::Obs& at, bool stationSide) {
        const ObsView o = viewAt(l, at.grid, at.at);
        const int row = static_cast<int>(at.at + 1);
        const bool before = *o.StationOn && *o.TargetOn;
        *(stationSide ? o.StationOn : o.TargetOn) = v;
        const bool after = *o.StationOn && *o.TargetOn;
        if (before == after)
            return;
        for (int part = 0; part < 3; ++part) {
            if (!o.flag[part])
                continue;
            if (after && answer != 0)
                *o.flag[part] = answer == kYes && observed(o, part);
            if (!*o.flag[part])
                continue;
            paint.Paint(o.grid, row, columnOf(o.grid, part), after);
            count(l, index, o, part, after ? 1 : -1);
        }
    };
    if (index.stationEnd(name) == e)
        for (const ListIndex::Obs& at : index.from(name))
            obs(at, true);
    if (index.targetEnd(name) == e)
        for (const ListIndex::Obs& at : index.to(name))
            obs(at, false);
    if (index.targetEnd(name) != e)
        return;
    for (size_t i : index.heightsAt(name)) {
        HeightEntry& h = l.Heights[i];
        const bool before = h.BacksightOn && h.ForesightOn && h.On;
        if (h.Backsight == name)
            h.BacksightOn = v;
        if (h.Foresight == name)
            h.ForesightOn = v;
        if (h.BacksightOn && h.ForesightOn && answer != 0 && !before)
            h.On = answer == kYes;
        const bool after = h.BacksightOn && h.ForesightOn && h.On;
        if (before == after)
            continue;
        paint.Paint(GridKind::Height, static_cast<int>(i + 1), 3, after);
        countHeight(l, index, h, after ? 1 : -1);
    }
}

} // namespace

bool IsObsSelected(const std::string& StationName, const std::string& TargetName, const Lists& l)
{
    const ListIndex index(l);
    return index.on(index.stationEnd(StationName)) && index.on(index.targetEnd(TargetName));
}

bool IsPointSelected(const std::string& SearchName, const Lists& l)
{
    const int p = FindPoint(SearchName, l);
    return p > 0 && l.Points[p - 1].Selected;
}

bool IsEndSelected(const std::string& SearchName, const Lists& l)
{
    const ListIndex index(l);
    return index.on(index.targetEnd(SearchName));
}

bool SyncSelections(Lists& l)
{
    const ListIndex index(l);
    for (PointEntry& p : l.Points)
        p.CountH = p.CountZ = p.CountS = p.CountHgt = 0;
    auto obs = [&](GridKind grid, auto& list) {
        for (auto& e : list) {
            e.StationOn = index.on(index.stationEnd(e.Station));
            e.TargetOn = index.on(index.targetEnd(e.Target));
            if (!e.StationOn || !e.TargetOn)
                continue;
            const ObsView o = view(grid, e);
            for (int part = 0; part < 3; ++part)
                if (o.flag[part] && *o.flag[part])
                    count(l, index, o, part, 1);
        }
    };
    obs(GridKind::Tracker, l.Trackers);
    obs(GridKind::Total, l.Totals);
    obs(GridKind::Angle, l.Angles);
    obs(GridKind::Distance, l.Distances);
    for (auto& h : l.Heights) {
        h.BacksightOn = index.on(index.targetEnd(h.Backsight));
        h.ForesightOn = index.on(index.targetEnd(h.Foresight));
        if (h.BacksightOn && h.ForesightOn && h.On)
            countHeight(l, index, h, 1);
    }
    return true;
}

void SwitchStation(const std::string& S, bool, Painter& paint, Lists& l, const ListIndex& index)
{
    if (const int at = index.station(S))
        endSwitched(S, {End::Is::Station, static_cast<size_t>(at - 1)}, 0, paint, l, index);
}

void SwitchStationOn(const std::string& StationName, Painter& paint, Lists& lists)
{
    SwitchStation(StationName, true, paint, lists, ListIndex(lists));
}

void SwitchStationOff(const std::string& StationName, Painter& paint, Lists& lists)
{
    SwitchStation(StationName, false, paint, lists, ListIndex(lists));
}

void SwitchPointOn(int point, Painter& paint, Lists& l, int Answer, const ListIndex& index)
{
    const size_t at = static_cast<size_t>(point - 1);
    const std::string name = l.Points.at(at).Name;
    endSwitched(name, {End::Is::Point, at}, Answer == kYes ? kYes : 7, paint, l, index);
}

void SwitchPointOn(int point, Painter& paint, Lists& lists, int Answer)
{
    SwitchPointOn(point, paint, lists, Answer, ListIndex(lists));
}

void SwitchPointOff(int point, Painter& paint, Lists& l, const ListIndex& index)
{
    const size_t at = static_cast<size_t>(point - 1);
    const std::string name = l.Points.at(at).Name;
    endSwitched(name, {End::Is::Point, at}, 0, paint, l, index);
}

void SwitchPointOff(int point, Painter& paint, Lists& lists)
{
    SwitchPointOff(point, paint, lists, ListIndex(lists));
}

namespace {

// The toggles of the four station-to-target kinds.
void toggle(ObsView o, int row, int Col, Painter& paint, Lists& l, std::optional<bool> Requested,
            const ListIndex& index)
{
    if (index.stationEnd(*o.Station).is == End::Is::None) {
        box("Station not found in search.  Can not continue.", "Station Error", plat::Icon::Exclamation);
        return;
    }
    if (index.targetEnd(*o.Target).is == End::Is::None) {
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
    if (!flag && !observed(o, part)) {
        // Said for a row of its own; a run over a column passes it by.
        if (!Requested)
            box("The " + std::string(part == 0 ? "direction" : "zenith angle") + " " + *o.Station + " - " + *o.Target +
                    " cannot be switched on: the master copy holds it as never observed (its standard deviation "
                    "negated).  A master copy made from an input file in which the part was switched off holds it "
                    "the same way, so the editor cannot tell the two apart.",
                "Never Observed", plat::Icon::Information);
        return;
    }
    flag = !flag;
    count(l, index, o, part, flag ? 1 : -1);
    paint.Paint(o.grid, row, Col, flag);
}

void toggleHeight(int index, int Col, Painter& paint, Lists& l, std::optional<bool> Requested, const ListIndex& at)
{
    HeightEntry& h = l.Heights.at(static_cast<size_t>(index - 1));
    if (at.targetEnd(h.Backsight).is == End::Is::None) {
        box("Backsight not found in search.  Can not continue.", "Error", plat::Icon::Exclamation);
        return;
    }
    if (at.targetEnd(h.Foresight).is == End::Is::None) {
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
    countHeight(l, at, h, h.On ? 1 : -1);
    paint.Paint(GridKind::Height, index, Col, h.On);
}

} // namespace

void ToggleObs(GridKind grid, int row, int Col, Painter& paint, Lists& l, std::optional<bool> Requested,
               const ListIndex& index)
{
    if (grid == GridKind::Height)
        toggleHeight(row, Col, paint, l, Requested, index);
    else if (grid != GridKind::Stations && grid != GridKind::Points)
        toggle(viewAt(l, grid, static_cast<size_t>(row - 1)), row, Col, paint, l, Requested, index);
}

void ToggleTrackerObs(int index, int Col, Painter& paint, Lists& l, std::optional<bool> Requested)
{
    ToggleObs(GridKind::Tracker, index, Col, paint, l, Requested, ListIndex(l));
}

void ToggleTotalObs(int index, int Col, Painter& paint, Lists& l, std::optional<bool> Requested)
{
    ToggleObs(GridKind::Total, index, Col, paint, l, Requested, ListIndex(l));
}

void ToggleAngleObs(int index, int Col, Painter& paint, Lists& l, std::optional<bool> Requested)
{
    ToggleObs(GridKind::Angle, index, Col, paint, l, Requested, ListIndex(l));
}

void ToggleDistanceObs(int index, int Col, Painter& paint, Lists& l, std::optional<bool> Requested)
{
    ToggleObs(GridKind::Distance, index, Col, paint, l, Requested, ListIndex(l));
}

void ToggleHeightObs(int index, int Col, Painter& paint, Lists& l, std::optional<bool> Requested)
{
    ToggleObs(GridKind::Height, index, Col, paint, l, Requested, ListIndex(l));
}

} // namespace quillobs
