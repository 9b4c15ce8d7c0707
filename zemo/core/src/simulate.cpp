// Observation values from the geometry (ideal) or from the readings entered
// for each observation (means). The simulation is exact: no random errors.
#include "zemo/document.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zemo {

namespace {

// Direction of a vector in gons: h clockwise from the first axis in
// [0, 400), v the zenith angle.
void direction(double a, double b, double c, double& h, double& v)
{
    // The sign of atan2 is flipped so that h runs clockwise. With a=0, b=1, atan2 gives 100 and h
    // is 300; with b=-1, h is 100; with a=-1, b=0, h is 200. The zero vector is given 0
    // explicitly.
    const double hh = (a == 0 && b == 0) ? 0.0 : RadToGon(std::atan2(b, a));
    h = hh > 0 ? 400 - hh : std::fabs(hh);
    const double flat = a * a + b * b;
    const double e = (c == 0 && flat == 0) ? 0.0 : RadToGon(std::atan2(c, std::sqrt(flat)));
    // e is the elevation above the horizontal plane. Straight up (e=100) gives v=0, horizontal
    // gives 100, and straight down (e=-100) gives 200.
    v = e > 0 ? 100 - e : std::fabs(e) + 100;
}

XYZ position(const COMMON& r) { return {r.xReal, r.yReal, r.zReal}; }

// The direction to `to` in the frame of the station turned about z, then y,
// then x by its rotations.
void sight(const THEODOLITE& st, const XYZ& to, double& h, double& v)
{
    // The rotations are stored in gons and converted before the trig calls.
    const double rx = GonToRad(st.xRotation), ry = GonToRad(st.yRotation),
                 rz = GonToRad(st.zRotation);
    const double sx = std::sin(rx), cx = std::cos(rx);
    const double sy = std::sin(ry), cy = std::cos(ry);
    const double sz = std::sin(rz), cz = std::cos(rz);
    const double dx = to.x - st.xReal, dy = to.y - st.yReal, dz = to.z - st.zReal;
    // u, w and t are the target offset in the turned station frame. With all three rotations zero
    // they reduce to dx, dy and dz.
    const double u = cy * cz * dx + (cz * sy * sx + sz * cx) * dy + (sz * sx - cz * sy * cx) * dz;
    const double w = -sz * cy * dx + (cz * cx - sz * sy * sx) * dy + (sz * sy * cx + cz * sx) * dz;
    const double t = sy * dx - cy * sx * dy + cy * cx * dz;
    direction(u, w, t, h, v);
}

// Plain Euclidean distance between the two records' real coordinates.
double distanceBetween(const COMMON& a, const COMMON& b)
{
    const double dx = b.xReal - a.xReal, dy = b.yReal - a.yReal, dz = b.zReal - a.zReal;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A face II reading brought to face I.
double faceOneH(double h) { return h >= 200 ? h - 200 : h + 200; }
// A face II zenith reading is mirrored about 200: a reading of 300 becomes 100.
double faceOneV(double v) { return 400 - v; }

// Horizontal angles averaged around the first one, each taken within half a
// turn of it, so readings on both sides of zero never average to the
// opposite direction.
class CircularMean {
public:
    // Each angle is stored as an offset from the first, wrapped into [-200, 200]. With 399 then 1,
    // the second offset is -398 + 400 = 2; the mean offset is 1, giving 400, which mean() folds to
    // 0 rather than averaging to 200.
    void add(double h)
    {
        if (n_ == 0)
            first_ = h;
        double d = h - first_;
        if (d > 200)
            d -= 400;
        else if (d < -200)
            d += 400;
        sum_ += d;
        ++n_;
    }
    // The m >= 400 check catches a slightly negative fmod result that rounds to exactly 400 when
    // 400 is added.
    double mean() const
    {
        if (n_ == 0)
            return 0;
        double m = std::fmod(first_ + sum_ / n_, 400.0);
        if (m < 0)
            m += 400;
        if (m >= 400)
            m -= 400;
        return m;
    }

private:
    // Offsets are summed separately from the first angle, so the sum stays small and the wrap test
    // in add works on differences.
    double first_ = 0, sum_ = 0;
    int n_ = 0;
};

class PlainMean {
public:
    void add(double x)
    {
        sum_ += x;
        ++n_;
    }
    double mean() const { return n_ ? sum_ / n_ : 0; }
    bool any() const { return n_ > 0; }

private:
    double sum_ = 0;
    int n_ = 0;
};

// A record with kConObservation clear is an entered reading. A record with it set is an
// observation whose value the Calc functions overwrite.
bool isReading(int flags) { return (flags & kConObservation) == 0; }
bool isObservation(int flags) { return (flags & kConObservation) != 0; }

int withValue(int flags, bool has) { return has ? flags | kConValue : flags & ~kConValue; }

// Mean of the direction readings of one target in a sighting list.
bool meanDirection(const std::vector<CONNECT1>& list, int target, double& h, double& v)
{
    // Only readings of the given target count, and face II readings are first brought to face I.
    // Both means take every matching reading, so testing mv alone tells whether there was any.
    CircularMean mh;
    PlainMean mv;
    for (const auto& r : list) {
        if (r.target != target || !isReading(r.flags))
            continue;
        const bool faceI = (r.flags & kConFaceI) != 0;
        mh.add(faceI ? r.hAngle : faceOneH(r.hAngle));
        mv.add(faceI ? r.vAngle : faceOneV(r.vAngle));
    }
    h = mh.mean();
    v = mv.mean();
    return mv.any();
}

template <class R, class Get>
bool meanValue(const std::vector<R>& list, int target, Get get, double& value)
{
    PlainMean m;
    for (const auto& r : list)
        if (r.target == target && isReading(r.flags))
            m.add(get(r));
    value = m.mean();
    return m.any();
}

// Only the first min(nMax, size) records are scanned. A pair must match source a and target b
// exactly, so readings taken from b to a are not included.
template <class R, class Get>
bool meanPair(const std::vector<R>& list, int nMax, int a, int b, Get get, double& value)
{
    PlainMean m;
    const int n = std::min(nMax, static_cast<int>(list.size()));
    for (int k = 0; k < n; ++k) {
        const R& r = list[static_cast<size_t>(k)];
        if (r.live() && r.source == a && r.target == b && isReading(r.flags))
            m.add(get(r));
    }
    value = m.mean();
    return m.any();
}

} // namespace

// Every live theodolite gets the same fixed axes: the long axis horizontal at h 0 and the
// transverse axis horizontal at h 300.
void zemoMDIClient::CalcAxisOrient()
{
    for (int i = 0; i < nMaxTheos; ++i) {
        if (!liveTheo(i))
            continue;
        THEODOLITE& t = theoList[static_cast<size_t>(i)];
        t.longAxisHAngle = 0;
        t.longAxisVAngle = 100;
        t.travAxisHAngle = 300;
        t.travAxisVAngle = 100;
    }
}

void zemoMDIClient::CalcTheoLocation()
{
    auto fill = [](THEODOLITE& t, const XYZ& from, const XYZ& to) {
        const double dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
        direction(dx, dy, dz, t.initHAngle, t.initVAngle);
        t.initDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    // With a nonzero orient, each live theodolite that sights points takes its initial direction
    // and distance toward the first sighted point that is live and has all coordinates fixed.
    // initTarget is not changed in this branch.
    if (orient != 0) {
        for (int i = 0; i < nMaxTheos; ++i) {
            if (!liveTheo(i))
                continue;
            THEODOLITE& t = theoList[static_cast<size_t>(i)];
            if (t.ptList.empty())
                continue;
            int fixed = -1;
            for (const auto& r : t.ptList)
                if (livePoint(r.target) &&
                    allCoordsFixed(pointList[static_cast<size_t>(r.target)].coordStat)) {
                    fixed = r.target;
                    break;
                }
            // A theodolite that has no such point keeps its previous initial values; a warning
            // goes to statusMessage when one is set.
            if (fixed < 0) {
                char msg[64];
                std::snprintf(msg, sizeof msg, "Warning : %s - No direction to a fixed point",
                              t.name);
                if (statusMessage)
                    statusMessage(msg);
                continue;
            }
            fill(t, position(t), position(pointList[static_cast<size_t>(fixed)]));
        }
        return;
    }
    // The first live theodolite is the reference: a freed slot 0 keeps the
    // stale coordinates of a deleted one.
    int ref = -1;
    for (int i = 0; i < nMaxTheos && ref < 0; ++i)
        if (liveTheo(i))
            ref = i;
    if (ref < 0)
        return;
    const XYZ r = position(theoList[static_cast<size_t>(ref)]);
    // Each live theodolite is measured from the reference. The reference itself gets
    // direction(0,0,0), that is h 0, v 100 and distance 0.
    for (int i = 0; i < nMaxTheos; ++i) {
        if (!liveTheo(i))
            continue;
        THEODOLITE& t = theoList[static_cast<size_t>(i)];
        t.initTarget = ref;
        fill(t, r, position(t));
    }
}

// Both outputs stay 0 unless both slots are live.
void zemoMDIClient::CalcTheoAngle(int st, int target, double& h, double& v) const
{
    h = v = 0;
    if (liveTheo(st) && liveTheo(target))
        sight(theoList[static_cast<size_t>(st)], position(theoList[static_cast<size_t>(target)]),
              h, v);
}

void zemoMDIClient::CalcPointAngle(int st, int point, double& h, double& v) const
{
    h = v = 0;
    if (liveTheo(st) && livePoint(point))
        sight(theoList[static_cast<size_t>(st)], position(pointList[static_cast<size_t>(point)]),
              h, v);
}

// SBarEnds gives the two end positions from the bar's centre, half-length, azimuth and vertical
// angle, and each end is sighted on its own.
void zemoMDIClient::CalcSBarAngle(int st, int sbar, double half, double azimuth,
                                  double vertAngle, double& hL, double& vL, double& hR,
                                  double& vR) const
{
    hL = vL = hR = vR = 0;
    if (!liveTheo(st) || !liveSBar(sbar))
        return;
    const auto ends = SBarEnds(position(sbarList[static_cast<size_t>(sbar)]), half, azimuth,
                               vertAngle);
    const THEODOLITE& t = theoList[static_cast<size_t>(st)];
    sight(t, ends.L, hL, vL);
    sight(t, ends.R, hR, vR);
}

void zemoMDIClient::CalcDistance(int st, int point, double& distance) const
{
    distance = liveTheo(st) && livePoint(point)
                   ? distanceBetween(theoList[static_cast<size_t>(st)],
                                     pointList[static_cast<size_t>(point)])
                   : 0;
}

void zemoMDIClient::CalcPtDistance(int a, int b, double& distance) const
{
    distance = livePoint(a) && livePoint(b) ? distanceBetween(pointList[static_cast<size_t>(a)],
                                                              pointList[static_cast<size_t>(b)])
                                            : 0;
}

// Station height minus point height, so the result is positive when the station is higher.
// CalcPtHeight likewise gives a minus b.
void zemoMDIClient::CalcHeight(int st, int point, double& height) const
{
    height = liveTheo(st) && livePoint(point)
                 ? theoList[static_cast<size_t>(st)].zReal - pointList[static_cast<size_t>(point)].zReal
                 : 0;
}

void zemoMDIClient::CalcPtHeight(int a, int b, double& height) const
{
    height = livePoint(a) && livePoint(b)
                 ? pointList[static_cast<size_t>(a)].zReal - pointList[static_cast<size_t>(b)].zReal
                 : 0;
}

namespace {

// Every observation record (not the readings) of one list of every live
// theodolite, with the theodolite's slot.
template <class R, class Fn>
void eachObservation(zemoMDIClient& doc, std::vector<R> THEODOLITE::*list, Fn fn)
{
    // The pointer-to-member picks which of the five sub-lists is walked. Dead theodolite slots are
    // skipped, together with their lists.
    for (int i = 0; i < doc.nMaxTheos; ++i)
        if (doc.liveTheo(i))
            for (auto& r : doc.theoList[static_cast<size_t>(i)].*list)
                if (isObservation(r.flags))
                    fn(i, r);
}

// Every live observation record of a point-to-point list.
template <class R, class Fn>
void eachPairObservation(std::vector<R>& list, int nMax, Fn fn)
{
    const int n = std::min(nMax, static_cast<int>(list.size()));
    for (int k = 0; k < n; ++k) {
        R& r = list[static_cast<size_t>(k)];
        if (r.live() && isObservation(r.flags))
            fn(r);
    }
}

} // namespace

// kConValue is set even when CalcTheoAngle left zeros because a slot was not live; the same holds
// for the point, distance and height passes below.
void zemoMDIClient::CalcAllTheoAngles()
{
    eachObservation(*this, &THEODOLITE::thList, [this](int i, CONNECT1& r) {
        CalcTheoAngle(i, r.target, r.hAngle, r.vAngle);
        r.flags |= kConValue;
    });
}

void zemoMDIClient::CalcAllPointAngles()
{
    eachObservation(*this, &THEODOLITE::ptList, [this](int i, CONNECT1& r) {
        CalcPointAngle(i, r.target, r.hAngle, r.vAngle);
        r.flags |= kConValue;
    });
}

// When the bar is not live, the record keeps its old angles and flag. Otherwise half the bar's
// length is passed as the offset from centre to each end.
void zemoMDIClient::CalcAllSBarAngles()
{
    eachObservation(*this, &THEODOLITE::sbList, [this](int i, CONNECT2& r) {
        if (!liveSBar(r.target))
            return;
        const SCALEBAR& s = sbarList[static_cast<size_t>(r.target)];
        CalcSBarAngle(i, r.target, s.length / 2, s.azimuth, s.vertAngle, r.hLAngle, r.vLAngle,
                      r.hRAngle, r.vRAngle);
        r.flags |= kConValue;
    });
}

void zemoMDIClient::CalcAllDistances()
{
    eachObservation(*this, &THEODOLITE::dsList, [this](int i, CONNECT3& r) {
        CalcDistance(i, r.target, r.distance);
        r.flags |= kConValue;
    });
    eachPairObservation(distList, nMaxDists, [this](CONNECT4& r) {
        CalcPtDistance(r.source, r.target, r.distance);
        r.flags |= kConValue;
    });
}

void zemoMDIClient::CalcAllHeights()
{
    eachObservation(*this, &THEODOLITE::hdList, [this](int i, CONNECT6& r) {
        CalcHeight(i, r.target, r.height);
        r.flags |= kConValue;
    });
    eachPairObservation(heightList, nMaxHeights, [this](CONNECT5& r) {
        CalcPtHeight(r.source, r.target, r.height);
        r.flags |= kConValue;
    });
}

// The outputs are zeroed before the live check, so a false return always leaves zeros.
bool zemoMDIClient::CalcMeanTheoAngle(int st, int target, double& h, double& v) const
{
    h = v = 0;
    return liveTheo(st) && meanDirection(theoList[static_cast<size_t>(st)].thList, target, h, v);
}

bool zemoMDIClient::CalcMeanPointAngle(int st, int point, double& h, double& v) const
{
    h = v = 0;
    return liveTheo(st) && meanDirection(theoList[static_cast<size_t>(st)].ptList, point, h, v);
}

// Each matching reading adds to all four means, so mvL alone tells whether any were found.
bool zemoMDIClient::CalcMeanSBarAngle(int st, int sbar, double& hL, double& vL, double& hR,
                                      double& vR) const
{
    hL = vL = hR = vR = 0;
    if (!liveTheo(st))
        return false;
    CircularMean mhL, mhR;
    PlainMean mvL, mvR;
    for (const auto& r : theoList[static_cast<size_t>(st)].sbList) {
        if (r.target != sbar || !isReading(r.flags))
            continue;
        const bool faceI = (r.flags & kConFaceI) != 0;
        mhL.add(faceI ? r.hLAngle : faceOneH(r.hLAngle));
        mvL.add(faceI ? r.vLAngle : faceOneV(r.vLAngle));
        mhR.add(faceI ? r.hRAngle : faceOneH(r.hRAngle));
        mvR.add(faceI ? r.vRAngle : faceOneV(r.vRAngle));
    }
    hL = mhL.mean();
    vL = mvL.mean();
    hR = mhR.mean();
    vR = mvR.mean();
    return mvL.any();
}

bool zemoMDIClient::CalcMeanDistance(int st, int point, double& distance) const
{
    distance = 0;
    return liveTheo(st) && meanValue(theoList[static_cast<size_t>(st)].dsList, point,
                                     [](const CONNECT3& r) { return r.distance; }, distance);
}

bool zemoMDIClient::CalcMeanHeight(int st, int point, double& height) const
{
    height = 0;
    return liveTheo(st) && meanValue(theoList[static_cast<size_t>(st)].hdList, point,
                                     [](const CONNECT6& r) { return r.height; }, height);
}

// meanPair assigns `distance` on every path, so no zeroing is needed here.
bool zemoMDIClient::CalcMeanPtDistance(int a, int b, double& distance) const
{
    return meanPair(distList, nMaxDists, a, b, [](const CONNECT4& r) { return r.distance; },
                    distance);
}

bool zemoMDIClient::CalcMeanPtHeight(int a, int b, double& height) const
{
    return meanPair(heightList, nMaxHeights, a, b, [](const CONNECT5& r) { return r.height; },
                    height);
}

// The value flag follows whether readings exist: with none, the angles become 0 and kConValue is
// cleared.
void zemoMDIClient::CalcAllMeanTheoAngles()
{
    eachObservation(*this, &THEODOLITE::thList, [this](int i, CONNECT1& r) {
        r.flags = withValue(r.flags, CalcMeanTheoAngle(i, r.target, r.hAngle, r.vAngle));
    });
}

void zemoMDIClient::CalcAllMeanPointAngles()
{
    eachObservation(*this, &THEODOLITE::ptList, [this](int i, CONNECT1& r) {
        r.flags = withValue(r.flags, CalcMeanPointAngle(i, r.target, r.hAngle, r.vAngle));
    });
}

void zemoMDIClient::CalcAllMeanSBarAngles()
{
    eachObservation(*this, &THEODOLITE::sbList, [this](int i, CONNECT2& r) {
        r.flags = withValue(r.flags, CalcMeanSBarAngle(i, r.target, r.hLAngle, r.vLAngle,
                                                       r.hRAngle, r.vRAngle));
    });
}

void zemoMDIClient::CalcAllMeanDistances()
{
    eachObservation(*this, &THEODOLITE::dsList, [this](int i, CONNECT3& r) {
        r.flags = withValue(r.flags, CalcMeanDistance(i, r.target, r.distance));
    });
    // The mean is taken into a local and then stored with a flag that says whether any reading was
    // found.
    eachPairObservation(distList, nMaxDists, [this](CONNECT4& r) {
        double value = 0;
        const bool has = CalcMeanPtDistance(r.source, r.target, value);
        r.distance = value;
        r.flags = withValue(r.flags, has);
    });
}

void zemoMDIClient::CalcAllMeanHeights()
{
    eachObservation(*this, &THEODOLITE::hdList, [this](int i, CONNECT6& r) {
        r.flags = withValue(r.flags, CalcMeanHeight(i, r.target, r.height));
    });
    eachPairObservation(heightList, nMaxHeights, [this](CONNECT5& r) {
        double value = 0;
        const bool has = CalcMeanPtHeight(r.source, r.target, value);
        r.height = value;
        r.flags = withValue(r.flags, has);
    });
}

// Axis orientation and initial locations are computed first in both modes. Then bIdeals chooses
// between values from the geometry and means of the entered readings, for each of the five
// observation kinds.
void zemoMDIClient::SimulateObservations()
{
    CalcAxisOrient();
    CalcTheoLocation();
    if (bIdeals) {
        CalcAllTheoAngles();
        CalcAllPointAngles();
        CalcAllSBarAngles();
        CalcAllDistances();
        CalcAllHeights();
    } else {
        CalcAllMeanTheoAngles();
        CalcAllMeanPointAngles();
        CalcAllMeanSBarAngles();
        CalcAllMeanDistances();
        CalcAllMeanHeights();
    }
}

} // namespace zemo
