// Appending gathered results to the observation sets, the point list and
// the station list, and pairing total-station angles with distances.
#include "inputBuilder.h"

#include "kalmor/errors.h"

namespace desk {

namespace {

// Which parts of an observation a point is counted for.
struct Parts {
    // Each flag adds one to the matching per-point counter in enterTarget.
    bool hang = false, zang = false, sdst = false, lhgt = false;
};

// Every point with the name has its counters raised, so duplicate names are all counted. A new
// point is appended only when no point has the name.
void enterTarget(NetNames& net, const std::string& name, Parts parts)
{
    auto raise = [&](PointRec& p) {
        p.HangCount += parts.hang;
        p.ZangCount += parts.zang;
        p.SdstCount += parts.sdst;
        p.LhgtCount += parts.lhgt;
        // A counted point is marked in use in all three flags, even for parts it was not counted
        // for.
        p.InUse1 = p.InUse2 = p.InUse3 = true;
    };
    bool found = false;
    for (size_t i = 1; i <= net.nPoints; ++i)
        if (net.Points[i].Name == name) {
            raise(net.Points[i]);
            found = true;
        }
    if (found)
        return;
    PointRec p;
    p.Name = name;
    raise(p);
    // Trimming to nPoints plus slot 0 first makes the new point land at index nPoints + 1.
    net.Points.resize(net.nPoints + 1);
    net.Points.push_back(p);
    ++net.nPoints;
}

// A name is listed as a station only once; unlike targets, stations carry no counts.
void enterStation(NetNames& net, const std::string& name)
{
    for (size_t i = 1; i <= net.nStations; ++i)
        if (net.Stations[i].Name == name)
            return;
    StationRec s;
    s.Name = name;
    s.InUse = true;
    net.Stations.resize(net.nStations + 1);
    net.Stations.push_back(s);
    ++net.nStations;
}

// In the direction sets' results a zenith of exactly 0 is what the reduction
// writes when none was measured; elsewhere 0 is a sighting straight up.
bool hasZenith(const ResRec& r, bool zeroIsNone = true) { return !zeroIsNone || r.Value2 != 0; }

template <class Rec, class W>
void appendLinear(ObsSet<Rec>& set, NetNames& net, const std::vector<ResRec>& results, size_t count, const W& w,
                  bool fromDirectionSets)
{
    // Checked first, so a refused list appends nothing.
    for (size_t i = 1; i <= count; ++i)
        if (w.LinAngle == 1 && !(results[i].Value3 > 0))
            throw plat::RtError(plat::ErrDivByZero, "The slope distance from " + results[i].FromName + " to " +
                                                        results[i].ToName + " is 0: its angles can not be weighted");
    // Resizing to Count + 1 drops anything past Count and keeps slot 0, so the new observations
    // are numbered from Count + 1.
    set.Obs.resize(set.Count + 1);
    for (size_t i = 1; i <= count; ++i) {
        const ResRec& r = results[i];
        Rec o;
        o.FromName = r.FromName;
        o.ToName = r.ToName;
        o.HAngle = r.Value1;
        o.ZAngle = r.Value2;
        o.SDist = r.Value3;
        // When LinAngle is 1 the angle sigmas depend on this observation's own slope distance;
        // otherwise they are the table's fixed values.
        const Sigmas s = ObservationSigmas(w, r.Value3);
        o.HAngleSigma = s.hAngle;
        o.ZAngleSigma = s.zAngle;
        o.SDistSigma = s.sDist;
        o.UseHAngle = o.UseSDist = true;
        // Tracker results pass false, so their zenith is always used. Total-station results from
        // direction sets drop a zero zenith.
        o.UseZAngle = hasZenith(r, fromDirectionSets);
        set.Obs.push_back(o);
    }
    set.Count += count;
    for (size_t i = 1; i <= count; ++i)
        enterTarget(net, results[i].ToName, {true, hasZenith(results[i], fromDirectionSets), true});
    for (size_t i = 1; i <= count; ++i)
        enterStation(net, results[i].FromName);
}

} // namespace

void AppendTrackerObs(ObsSet<TrackerObsRec>& set, NetNames& net, const std::vector<ResRec>& results,
                      size_t count, const TrackerWeightRec& w)
{
    appendLinear(set, net, results, count, w, false);
}

void AppendTotalObs(ObsSet<TotalObsRec>& set, NetNames& net, const std::vector<ResRec>& results, size_t count,
                    const TotalWeightRec& w, bool fromDirectionSets)
{
    appendLinear(set, net, results, count, w, fromDirectionSets);
}

namespace {

// Distances use the first value alone; angles the direction and, when one
// was measured, the zenith.
void appendDistAngle(ObsSet<DistAngleObsRec>& set, NetNames& net, const std::vector<ResRec>& results,
                     size_t count, double sigma1, double sigma2, bool angle)
{
    // Same numbering as appendLinear: new observations start at Count + 1.
    set.Obs.resize(set.Count + 1);
    for (size_t i = 1; i <= count; ++i) {
        DistAngleObsRec o;
        o.FromName = results[i].FromName;
        o.ToName = results[i].ToName;
        o.Value1 = results[i].Value1;
        o.Sigma1 = sigma1;
        o.Use1 = true;
        // Distance observations leave Value2, Sigma2 and Use2 at their defaults.
        if (angle) {
            o.Value2 = results[i].Value2;
            o.Sigma2 = sigma2;
            // Here a zero zenith always counts as none.
            o.Use2 = hasZenith(results[i]);
        }
        set.Obs.push_back(o);
    }
    set.Count += count;
    for (size_t i = 1; i <= count; ++i)
        enterTarget(net, results[i].ToName,
                    angle ? Parts{true, hasZenith(results[i]), false, false} : Parts{false, false, true, false});
    for (size_t i = 1; i <= count; ++i)
        enterStation(net, results[i].FromName);
}

} // namespace

void AppendDistanceObs(ObsSet<DistAngleObsRec>& set, NetNames& net, const std::vector<ResRec>& results,
                       size_t count, const DistanceWeightRec& w)
{
    // Distance sets take only the slope-distance weight; the weight's HDist is not used here.
    appendDistAngle(set, net, results, count, w.SDist, 0, false);
}

void AppendAngleObs(ObsSet<DistAngleObsRec>& set, NetNames& net, const std::vector<ResRec>& results,
                    size_t count, const AngleWeightRec& w)
{
    appendDistAngle(set, net, results, count, w.HAngle, w.ZAngle, true);
}

// hDiffWeight is stored directly as each observation's sigma.
void AppendHeightObs(ObsSet<HeightObsRec>& set, NetNames& net, const std::vector<ResRec>& results, size_t count,
                     double hDiffWeight)
{
    set.Obs.resize(set.Count + 1);
    for (size_t i = 1; i <= count; ++i) {
        HeightObsRec o;
        o.FromName = results[i].FromName;
        o.ToName = results[i].ToName;
        o.HDiff = results[i].Value1;
        o.HDiffSigma = hDiffWeight;
        o.UseHDiff = true;
        set.Obs.push_back(o);
    }
    set.Count += count;
    // Both ends of a height difference are counted as targets for levelling height, and neither is
    // listed as a station.
    for (size_t i = 1; i <= count; ++i)
        enterTarget(net, results[i].FromName, {false, false, false, true});
    for (size_t i = 1; i <= count; ++i)
        enterTarget(net, results[i].ToName, {false, false, false, true});
}

// Each angle takes the first unused distance with the same From and To, in that direction, so A to
// B never pairs with B to A. A pair is the angle's record with Value3 set to the distance's
// Value1. For example, two angles A to B and one distance A to B give one pair and leave one
// angle.
size_t CombineAngleDist(std::vector<ResRec>& pairs, std::vector<ResRec>& angles, size_t& angleCount,
                        std::vector<ResRec>& distances, size_t& distanceCount)
{
    std::vector<bool> taken(distanceCount + 1, false);
    std::vector<ResRec> made(1), angleRest(1), distanceRest(1);
    for (size_t a = 1; a <= angleCount; ++a) {
        const ResRec& angle = angles[a];
        size_t d = 1;
        while (d <= distanceCount &&
               (taken[d] || distances[d].FromName != angle.FromName || distances[d].ToName != angle.ToName))
            ++d;
        if (d > distanceCount) {
            angleRest.push_back(angle);
            continue;
        }
        taken[d] = true;
        ResRec p = angle;
        p.Value3 = distances[d].Value1;
        made.push_back(p);
    }
    for (size_t d = 1; d <= distanceCount; ++d)
        if (!taken[d])
            distanceRest.push_back(distances[d]);
    // Both inputs are always replaced by what was not paired, slot 0 kept, and their counts are
    // reset to match.
    angles = std::move(angleRest);
    angleCount = angles.size() - 1;
    distances = std::move(distanceRest);
    distanceCount = distances.size() - 1;
    const size_t n = made.size() - 1;
    // When nothing paired, pairs is left untouched.
    if (n > 0)
        pairs = std::move(made);
    return n;
}

} // namespace desk
