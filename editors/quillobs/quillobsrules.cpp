#include "quillobsrules.h"

#include "quillobsdetail.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace quillobs {

using detail::box;
using detail::kYes;
using detail::neverObserved;
using detail::positions;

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

// The entries of each station-target pair of a list, each given once: a
// pair observed twice (a tracker's repeated sight of a target) matches
// each master record to the input record of its own values, else to the
// next one not yet given.
template <class I>
class EachOfPair {
public:
    explicit EachOfPair(const std::vector<I>& list)
        : list_(list), at_(detail::pairsOf(list, list.size())), next_(list.size(), npos), last_(list.size(), npos),
          given_(list.size(), false)
    {
        for (size_t i = 0; i < list.size(); ++i) {
            const size_t first = at_.add(i);
            if (first != i)
                next_[last_[first]] = i;
            last_[first] = i;
        }
    }
    template <class M, class Same>
    const I* take(const M& m, Same same)
    {
        const size_t first = at_.find(m.Station, m.Target);
        size_t free = npos;
        for (size_t k = first; k != npos; k = next_[k]) {
            if (given_[k])
                continue;
            if (same(list_[k])) {
                free = k;
                break;
            }
            if (free == npos)
                free = k;
        }
        if (free == npos)
            return nullptr;
        given_[free] = true;
        return &list_[free];
    }
    // Whether entry i matched a master record.
    bool given(size_t i) const { return given_[i]; }

private:
    static constexpr size_t npos = static_cast<size_t>(-1);
    const std::vector<I>& list_;
    detail::PairsOf<std::vector<I>> at_;
    std::vector<size_t> next_, last_;
    std::vector<bool> given_;
};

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

    EachOfPair<TrackerEntry> inTrackers(input.Trackers);
    EachOfPair<TotalEntry> inTotals(input.Totals);
    EachOfPair<DistanceEntry> inDistances(input.Distances);
    EachOfPair<AngleEntry> inAngles(input.Angles);
    // The input record of a master record's own values.
    auto sameDistance = [](const auto& m) { return [&m](const auto& i) { return i.SDist == m.SDist; }; };
    auto sameAngles = [](const auto& m) {
        return [&m](const auto& i) { return i.HAngle == m.HAngle && i.ZAngle == m.ZAngle; };
    };
    auto sameWhole = [](const auto& m) {
        return [&m](const auto& i) { return i.SDist == m.SDist && i.HAngle == m.HAngle && i.ZAngle == m.ZAngle; };
    };
    auto whole = [&](auto& list, auto& in) {
        for (auto& m : list) {
            if (const auto* i = in.take(m, sameWhole(m))) {
                m.HOn = m.HOn || i->HOn;
                m.ZOn = m.ZOn || i->ZOn;
                m.SOn = m.SOn || i->SOn;
            }
            if (const DistanceEntry* d = inDistances.take(m, sameDistance(m)))
                m.SOn = m.SOn || d->SOn;
            if (const AngleEntry* a = inAngles.take(m, sameAngles(m))) {
                m.HOn = m.HOn || a->HOn;
                m.ZOn = m.ZOn || a->ZOn;
            }
        }
    };
    whole(master.Trackers, inTrackers);
    whole(master.Totals, inTotals);
    for (auto& m : master.Distances)
        if (const DistanceEntry* d = inDistances.take(m, sameDistance(m)))
            m.SOn = m.SOn || d->SOn;
    for (auto& m : master.Angles)
        if (const AngleEntry* a = inAngles.take(m, sameAngles(m))) {
            m.HOn = m.HOn || a->HOn;
            m.ZOn = m.ZOn || a->ZOn;
        }
    {
        const auto firstHeight = detail::firstPairs(input.Heights);
        for (auto& m : master.Heights)
            if (const size_t i = firstHeight.find(m.Backsight, m.Foresight); i != firstHeight.npos)
                m.On = m.On || input.Heights[i].On;
    }

    // An input record no master record took is kept.
    auto untaken = [](const auto& in, const auto& inputList, auto& extraList) {
        for (size_t i = 0; i < inputList.size(); ++i)
            if (!in.given(i))
                extraList.push_back(inputList[i]);
    };
    untaken(inTrackers, input.Trackers, extra.Trackers);
    untaken(inTotals, input.Totals, extra.Totals);
    untaken(inDistances, input.Distances, extra.Distances);
    untaken(inAngles, input.Angles, extra.Angles);
    {
        const auto masterHeights = detail::firstPairs(master.Heights);
        for (const auto& h : input.Heights)
            if (masterHeights.find(h.Backsight, h.Foresight) == masterHeights.npos)
                extra.Heights.push_back(h);
    }

    auto append = [](auto& to, const auto& from) { to.insert(to.end(), from.begin(), from.end()); };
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
template <class Map, class End>
void ListIndex::indexObservations(Map& m, End end) const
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

PointEntry* firstPoint(Lists& l, const ListIndex& index, const std::string& name)
{
    const int j = index.point(name);
    return j ? &l.Points[static_cast<size_t>(j - 1)] : nullptr;
}

} // namespace

void SwitchStation(const std::string& S, bool v, Painter& paint, Lists& l, const ListIndex& index)
{
    const int d = v ? 1 : -1;
    for (const ListIndex::Obs& at : index.from(S)) {
        const ObsView o = viewAt(l, at.grid, at.at);
        const int row = static_cast<int>(at.at + 1);
        // Every point of the target's name counts the observation.
        for (size_t j : index.pointsNamed(*o.Target)) {
            PointEntry& p = l.Points[j];
            *o.StationOn = v;
            if (!*o.TargetOn)
                continue;
            for (int part = 0; part < 3; ++part)
                if (o.flag[part] && *o.flag[part]) {
                    paint.Paint(o.grid, row, columnOf(o.grid, part), v);
                    *countOf(p, part) += d;
                }
        }
    }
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
    PointEntry& Pt = l.Points.at(static_cast<size_t>(point - 1));
    const std::string name = Pt.Name;
    for (const ListIndex::Obs& at : index.to(name)) {
        const ObsView o = viewAt(l, at.grid, at.at);
        const int row = static_cast<int>(at.at + 1);
        *o.TargetOn = true;
        if (!*o.StationOn)
            continue;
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
    }
    for (size_t i : index.heightsAt(name)) {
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
            if (PointEntry* q = firstPoint(l, index, other))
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

void SwitchPointOn(int point, Painter& paint, Lists& lists, int Answer)
{
    SwitchPointOn(point, paint, lists, Answer, ListIndex(lists));
}

void SwitchPointOff(int point, Painter& paint, Lists& l, const ListIndex& index)
{
    PointEntry& Pt = l.Points.at(static_cast<size_t>(point - 1));
    const std::string name = Pt.Name;
    for (const ListIndex::Obs& at : index.to(name)) {
        const ObsView o = viewAt(l, at.grid, at.at);
        const int row = static_cast<int>(at.at + 1);
        *o.TargetOn = false;
        if (!*o.StationOn)
            continue;
        for (int part = 0; part < 3; ++part)
            if (o.flag[part] && *o.flag[part]) {
                paint.Paint(o.grid, row, columnOf(o.grid, part), false);
                --*countOf(Pt, part);
            }
    }
    for (size_t i : index.heightsAt(name)) {
        HeightEntry& h = l.Heights[i];
        const int row = static_cast<int>(i + 1);
        auto part = [&](const std::string& other) {
            paint.Paint(GridKind::Height, row, 3, false);
            --Pt.CountHgt;
            if (PointEntry* q = firstPoint(l, index, other))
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

void SwitchPointOff(int point, Painter& paint, Lists& lists)
{
    SwitchPointOff(point, paint, lists, ListIndex(lists));
}

namespace {

// The toggles of the four station-to-target kinds.
void toggle(ObsView o, int row, int Col, Painter& paint, Lists& l, std::optional<bool> Requested,
            const ListIndex& index)
{
    const int s = index.station(*o.Station);
    const int p = index.point(*o.Target);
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
    *countOf(l.Points[static_cast<size_t>(p - 1)], part) += flag ? 1 : -1;
    paint.Paint(o.grid, row, Col, flag);
}

void toggleHeight(int index, int Col, Painter& paint, Lists& l, std::optional<bool> Requested, const ListIndex& at)
{
    HeightEntry& h = l.Heights.at(static_cast<size_t>(index - 1));
    const int bp = at.point(h.Backsight);
    const int fp = at.point(h.Foresight);
    if (bp == 0 && at.station(h.Backsight) == 0) {
        box("Backsight not found in search.  Can not continue.", "Error", plat::Icon::Exclamation);
        return;
    }
    if (fp == 0 && at.station(h.Foresight) == 0) {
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
        l.Points[static_cast<size_t>(bp - 1)].CountHgt += d;
    if (fp)
        l.Points[static_cast<size_t>(fp - 1)].CountHgt += d;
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
