// Arrays, objects and connections: creation, lookup and deletion with the
// cascades that keep every stored index pointing at a live object.
#include "zemo/document.h"
#include "formats/textrules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

namespace zemo {

namespace {

// Factor table whose 4×4 layout matches convTab; the constructor copies it cell by cell into every
// new document.
constexpr double kConvTab[4][4] = {
    {1.0, 1000.0, 3.280839895013, 39.370078740157},
    {0.001, 1.0, 0.003280839895, 0.03937007874},
    {0.3048, 304.8, 1.0, 12.0},
    {0.0254, 25.4, 0.083333333333, 1.0},
};

bool isLive(const COMMON& r) { return r.live(); }
bool isLive(const CONNECT4& r) { return r.live(); }
bool isLive(const CONNECT5& r) { return r.live(); }

// The first free slot below the slots in use, else a new slot at the end;
// the memory grows by exactly one record when it is full. -1 when it cannot.
template <class T>
int takeSlot(std::vector<T>& arr, int& nNum, int& nMax)
{
    int slot = -1;
    // Only indices below both nMax and the vector size are scanned, so a vector longer than nMax
    // never has its extra records read here.
    const int known = std::min(nMax, static_cast<int>(arr.size()));
    for (int i = 0; i < known && slot < 0; ++i)
        if (!isLive(arr[static_cast<size_t>(i)]))
            slot = i;
    // No dead slot was found, so the candidate is index nMax. For example, three live records with
    // nMax 3 give slot 3.
    if (slot < 0)
        slot = std::max(nMax, 0);
    // The vector grows only when the candidate lies past its end. A vector already longer than
    // nMax reuses index nMax without allocating.
    if (slot >= static_cast<int>(arr.size())) {
        try {
            arr.reserve(arr.size() + 1);
            arr.emplace_back();
        } catch (const std::exception&) {
            // On allocation failure nNum and nMax are left unchanged, so the counters still
            // describe the list.
            return -1;
        }
        // After the append the slot is the new last element. This can be lower than the candidate
        // when nMax was larger than the vector.
        slot = static_cast<int>(arr.size()) - 1;
    }
    // nMax only rises. Reusing a dead slot below it, e.g. slot 1 with nMax 3, leaves it at 3.
    if (slot >= nMax)
        nMax = slot + 1;
    ++nNum;
    return slot;
}

// Liveness is not consulted. Every record in a per-theodolite list counts as present.
template <class R>
bool hasTarget(const std::vector<R>& list, int target)
{
    return std::any_of(list.begin(), list.end(), [&](const R& r) { return r.target == target; });
}

// With index -1 every record whose target matches is removed. A valid index removes just that
// entry, and any other index changes nothing. The returned value is the remaining size.
template <class R>
int deleteFrom(std::vector<R>& list, int target, int index)
{
    if (index == -1)
        std::erase_if(list, [&](const R& r) { return r.target == target; });
    else if (index >= 0 && index < static_cast<int>(list.size()))
        list.erase(list.begin() + index);
    return static_cast<int>(list.size());
}

template <class R>
void release(std::vector<R>& list)
{
    // Swapping with an empty vector frees the capacity too, which clear() would keep.
    std::vector<R>().swap(list);
}

// Returns the lowest live index whose name matches case-insensitively, else -1.
template <class R>
int findName(const std::vector<R>& arr, int nMax, const std::string& name)
{
    const int n = std::min(nMax, static_cast<int>(arr.size()));
    for (int i = 0; i < n; ++i)
        if (arr[static_cast<size_t>(i)].live() && SameName(arr[static_cast<size_t>(i)].name, name))
            return i;
    return -1;
}

template <class R>
bool liveAt(const std::vector<R>& arr, int nMax, int i)
{
    // Checks the nMax bound and the vector size before the live flag, so an out-of-range index
    // never reads a record.
    return i >= 0 && i < nMax && i < static_cast<int>(arr.size()) &&
           arr[static_cast<size_t>(i)].live();
}

} // namespace

// The field must hold max+1 chars. Text is cut at max and the rest, terminator included, is
// zeroed. For example, max 3 with "ABCDE" stores "ABC\0".
void CopyBounded(char* field, const std::string& text, int max)
{
    const size_t n = std::min(text.size(), static_cast<size_t>(max));
    std::copy_n(text.begin(), n, field);
    std::fill(field + n, field + max + 1, '\0');
}

// a must be NUL-terminated. Both strings are compared char by char after upperChar, and equal
// length is also required. So "abc" matches "ABC", but "ab" does not match "abc".
bool SameName(const char* a, const std::string& b)
{
    size_t i = 0;
    for (; a[i] != '\0'; ++i) {
        if (i >= b.size() || textrules::upperChar(a[i]) != textrules::upperChar(b[i]))
            return false;
    }
    return i == b.size();
}

// A gon is 1/400 of a turn, so multiplying by pi/200 converts it; 100 gons gives pi/2.
double GonToRad(double gons) { return gons * kPi * 0.005; }

std::array<double, 3> EngineRotations(const THEODOLITE& t)
{
    // 0 - r: a station not turned stays +0, never a "-0.00000" in a file.
    return {0.0 - t.xRotation, 0.0 - t.yRotation, 0.0 - t.zRotation};
}

double RadToGon(double radians)
{
    // The product and division are done in long double and narrowed once at the end. For example,
    // pi/2 radians gives 100.
    return static_cast<double>(radians * 200.0L * (1.0L / static_cast<long double>(kPi)));
}

// half is half the bar's length. The vertical angle is measured from +z and the azimuth from +y
// toward +x. Example: azimuth 0 and vertAngle 100 give dx 0, dy half and dz about 0, so the ends
// are c±(0, half, 0). vertAngle 0 stands the bar upright along z.
SBarEndPoints SBarEnds(const XYZ& c, double half, double azimuth, double vertAngle)
{
    const double a = GonToRad(azimuth), v = GonToRad(vertAngle);
    const double dx = half * std::sin(v) * std::sin(a);
    const double dy = half * std::sin(v) * std::cos(a);
    const double dz = half * std::cos(v);
    return {{c.x + dx, c.y + dy, c.z + dz}, {c.x - dx, c.y - dy, c.z - dz}};
}

SBarEndPoints SBarEnds(const SCALEBAR& bar)
{
    return SBarEnds({bar.xReal, bar.yReal, bar.zReal}, bar.length / 2, bar.azimuth,
                    bar.vertAngle);
}

zemoMDIClient::zemoMDIClient()
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            convTab[i][j] = kConvTab[i][j];
    // TrigInit is called after the table copy, at construction.
    TrigInit();
}

bool zemoMDIClient::liveTheo(int i) const { return liveAt(theoList, nMaxTheos, i); }
bool zemoMDIClient::livePoint(int i) const { return liveAt(pointList, nMaxPoints, i); }
bool zemoMDIClient::liveSBar(int i) const { return liveAt(sbarList, nMaxSBars, i); }

// Every list restarts with one default record and nMax 1 while its count stays 0. The first
// takeSlot on a list therefore examines that record's live flag. On failure some lists may already
// be sized and their nMax set.
bool zemoMDIClient::CreateMemory()
{
    theoList.clear();
    pointList.clear();
    sbarList.clear();
    distList.clear();
    heightList.clear();
    nNumTheos = nMaxTheos = nNumPoints = nMaxPoints = nNumSBars = nMaxSBars = 0;
    nNumDists = nMaxDists = nNumHeights = nMaxHeights = 0;
    try {
        theoList.resize(1);
        nMaxTheos = 1;
        pointList.resize(1);
        nMaxPoints = 1;
        sbarList.resize(1);
        nMaxSBars = 1;
        distList.resize(1);
        nMaxDists = 1;
        heightList.resize(1);
        nMaxHeights = 1;
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void zemoMDIClient::NewCommon(COMMON& rec, const std::string& name, const std::string& abbrev,
                              double x, double y, double z)
{
    rec.xReal = x;
    rec.yReal = y;
    rec.zReal = z;
    // Pixel positions are derived from the real coordinates, so the coordinates have to be stored
    // first.
    CalcPixelPos(rec);
    CopyBounded(rec.name, name, kNameChars);
    CopyBounded(rec.abbrev, abbrev, kAbbrevChars);
    // Assigning the flags replaces all of them, dropping any selection bit left by a former
    // occupant of a reused slot.
    rec.flags = kObjLive;
    for (int v = 0; v < 3; ++v)
        rec.A[v] = rec.B[v] = rec.phi[v] = 0;
}

// Returns the new slot or -1. A reused slot may still hold connection lists from a deleted
// theodolite, so all five are released.
int zemoMDIClient::NewTheo(const std::string& name, const std::string& abbrev, int pos, int theo,
                           double x, double y, double z, double xRot, double yRot, double zRot,
                           int coordStat)
{
    const int slot = takeSlot(theoList, nNumTheos, nMaxTheos);
    if (slot < 0)
        return -1;
    THEODOLITE& t = theoList[static_cast<size_t>(slot)];
    NewCommon(t, name, abbrev, x, y, z);
    t.pos = pos;
    t.theo = theo;
    t.coordStat = coordStat;
    t.lump_index = cur_lump_index;
    t.xRotation = xRot;
    t.yRotation = yRot;
    t.zRotation = zRot;
    t.longAxisHAngle = 0;
    // The four axis angles start at fixed gon values: 0, 100, 300 and 100.
    t.longAxisVAngle = 100;
    t.travAxisHAngle = 300;
    t.travAxisVAngle = 100;
    t.initTarget = -1;
    release(t.thList);
    release(t.ptList);
    release(t.sbList);
    release(t.dsList);
    release(t.hdList);
    // nNumTheos is already incremented here. The flag marks a theodolite created while no other is
    // live.
    if (nNumTheos == 1)
        t.flags |= kObjFirstTheo;
    return slot;
}

int zemoMDIClient::NewPoint(const std::string& name, const std::string& abbrev, double x,
                            double y, double z, int coordStat)
{
    const int slot = takeSlot(pointList, nNumPoints, nMaxPoints);
    if (slot < 0)
        return -1;
    OBJECTPOINT& p = pointList[static_cast<size_t>(slot)];
    NewCommon(p, name, abbrev, x, y, z);
    p.coordStat = coordStat;
    p.lump_index = cur_lump_index;
    return slot;
}

int zemoMDIClient::NewSBar(const std::string& name, const std::string& abbrev, double x,
                           double y, double z, double length, double sdLength, int azimuth,
                           int vertAngle)
{
    const int slot = takeSlot(sbarList, nNumSBars, nMaxSBars);
    if (slot < 0)
        return -1;
    SCALEBAR& s = sbarList[static_cast<size_t>(slot)];
    NewCommon(s, name, abbrev, x, y, z);
    s.length = length;
    s.SDLength = sdLength;
    s.azimuth = azimuth;
    s.vertAngle = vertAngle;
    return slot;
}

int zemoMDIClient::TheoCheck(const std::string& name) const
{
    return findName(theoList, nMaxTheos, name);
}
int zemoMDIClient::PointCheck(const std::string& name) const
{
    return findName(pointList, nMaxPoints, name);
}
int zemoMDIClient::SBarCheck(const std::string& name) const
{
    return findName(sbarList, nMaxSBars, name);
}

// Deleting an index that is not live does nothing. flags is zeroed outright, not just the live
// bit. Because this happens before the loop, the theodolite skips itself there.
void zemoMDIClient::DelTheo(int i)
{
    if (!liveTheo(i))
        return;
    THEODOLITE& t = theoList[static_cast<size_t>(i)];
    release(t.thList);
    release(t.ptList);
    release(t.sbList);
    release(t.dsList);
    release(t.hdList);
    t.flags = 0;
    // Only thList entries target theodolites, so collimations from every other live station toward
    // i are removed.
    for (int k = 0; k < nMaxTheos; ++k)
        if (liveTheo(k))
            DelCollimate(theoList[static_cast<size_t>(k)].thList, i, -1);
    --nNumTheos;
}

void zemoMDIClient::DelPoint(int i)
{
    if (!livePoint(i))
        return;
    pointList[static_cast<size_t>(i)].flags &= static_cast<std::uint8_t>(~kObjLive);
    --nNumPoints;
    // Each live theodolite loses every sighting, distance and height aimed at point i.
    for (int k = 0; k < nMaxTheos; ++k) {
        if (!liveTheo(k))
            continue;
        THEODOLITE& t = theoList[static_cast<size_t>(k)];
        DelPtDirect(t.ptList, i, -1);
        DelDistance(t.dsList, i, -1);
        DelHeight(t.hdList, i, -1);
    }
    for (int k = 0; k < nMaxDists && k < static_cast<int>(distList.size()); ++k) {
        const CONNECT4& d = distList[static_cast<size_t>(k)];
        // The slot index k is passed, so only that record is freed whichever end is i. A pair
        // stored as (i, x) or as (x, i) is caught either way.
        if (d.live() && (d.source == i || d.target == i))
            DelPtDistance(d.source, d.target, k);
    }
    for (int k = 0; k < nMaxHeights && k < static_cast<int>(heightList.size()); ++k) {
        const CONNECT5& d = heightList[static_cast<size_t>(k)];
        if (d.live() && (d.source == i || d.target == i))
            DelPtHeight(d.source, d.target, k);
    }
}

void zemoMDIClient::DelSBar(int i)
{
    if (!liveSBar(i))
        return;
    sbarList[static_cast<size_t>(i)].flags &= static_cast<std::uint8_t>(~kObjLive);
    --nNumSBars;
    // Scale bars are referenced only from per-theodolite sbList entries.
    for (int k = 0; k < nMaxTheos; ++k)
        if (liveTheo(k))
            DelSBDirect(theoList[static_cast<size_t>(k)].sbList, i, -1);
}

bool zemoMDIClient::CheckCollimate(const std::vector<CONNECT1>& l, int t) { return hasTarget(l, t); }
bool zemoMDIClient::CheckPtDirect(const std::vector<CONNECT1>& l, int t) { return hasTarget(l, t); }
bool zemoMDIClient::CheckSBDirect(const std::vector<CONNECT2>& l, int t) { return hasTarget(l, t); }
bool zemoMDIClient::CheckDistance(const std::vector<CONNECT3>& l, int t) { return hasTarget(l, t); }
bool zemoMDIClient::CheckHeight(const std::vector<CONNECT6>& l, int t) { return hasTarget(l, t); }

int zemoMDIClient::DelCollimate(std::vector<CONNECT1>& l, int t, int i) { return deleteFrom(l, t, i); }
int zemoMDIClient::DelPtDirect(std::vector<CONNECT1>& l, int t, int i) { return deleteFrom(l, t, i); }
int zemoMDIClient::DelSBDirect(std::vector<CONNECT2>& l, int t, int i) { return deleteFrom(l, t, i); }
int zemoMDIClient::DelDistance(std::vector<CONNECT3>& l, int t, int i) { return deleteFrom(l, t, i); }
int zemoMDIClient::DelHeight(std::vector<CONNECT6>& l, int t, int i) { return deleteFrom(l, t, i); }

namespace {

// Either orientation of the unordered pair.
template <class R>
bool pairExists(const std::vector<R>& list, int nMax, int a, int b)
{
    const int n = std::min(nMax, static_cast<int>(list.size()));
    for (int k = 0; k < n; ++k) {
        const R& r = list[static_cast<size_t>(k)];
        // Dead slots are ignored, so a freed pair can be recreated.
        if (r.live() && ((r.source == a && r.target == b) || (r.source == b && r.target == a)))
            return true;
    }
    return false;
}

// A non-negative index frees only that slot. Index -1 frees every live record stored as a→b
// exactly; a b→a record is left alone.
template <class R>
void freePair(std::vector<R>& list, int nMax, int& nNum, int a, int b, int index)
{
    auto freeSlot = [&](R& r) {
        // nNum drops only for a record that was live, so freeing the same slot twice counts once.
        if (r.live()) {
            r.flags &= ~kConLive;
            --nNum;
        }
    };
    const int n = std::min(nMax, static_cast<int>(list.size()));
    if (index != -1) {
        if (index >= 0 && index < n)
            freeSlot(list[static_cast<size_t>(index)]);
        return;
    }
    for (int k = 0; k < n; ++k) {
        R& r = list[static_cast<size_t>(k)];
        if (r.live() && r.source == a && r.target == b)
            freeSlot(r);
    }
}

} // namespace

bool zemoMDIClient::CheckPtDistance(int a, int b) const
{
    return pairExists(distList, nMaxDists, a, b);
}
bool zemoMDIClient::CheckPtHeight(int a, int b) const
{
    return pairExists(heightList, nMaxHeights, a, b);
}
void zemoMDIClient::DelPtDistance(int a, int b, int index)
{
    freePair(distList, nMaxDists, nNumDists, a, b, index);
}
void zemoMDIClient::DelPtHeight(int a, int b, int index)
{
    freePair(heightList, nMaxHeights, nNumHeights, a, b, index);
}

namespace {

void drawNew(Canvas* dc, int view, int kind, const COMMON& from, const COMMON& to)
{
    // Drawing is skipped when there is no canvas or the view is outside 0..2. The list is still
    // updated by the caller.
    if (dc && view >= 0 && view < 3)
        zemoMDIClient::DrawConnection(*dc, view, kind, from, to, false);
}

// One record like `proto` appended to list `list` of every live, selected
// theodolite (other than `skip`) whose list has none for the target yet.
// False when a list could not grow: the sources after it get nothing.
template <class R>
bool fromTheodolites(zemoMDIClient& doc, Canvas* dc, int view, int kind, const COMMON& to,
                     std::vector<R> THEODOLITE::*list, const R& proto, int skip = -1)
{
    for (int i = 0; i < doc.nMaxTheos; ++i) {
        // skip keeps a theodolite from collimating onto itself when the target is a theodolite.
        if (i == skip || !doc.liveTheo(i) || !doc.theoList[static_cast<size_t>(i)].selected())
            continue;
        THEODOLITE& t = doc.theoList[static_cast<size_t>(i)];
        // A theodolite that already has a record for the target is passed over, so repeated calls
        // add no duplicates.
        if (hasTarget(t.*list, proto.target))
            continue;
        if (!appendRecord(t.*list, proto))
            return false;
        drawNew(dc, view, kind, t, to);
    }
    return true;
}

// A record like `proto` from every live, selected point other than the
// target whose unordered pair has none yet, in a slot of the global list.
template <class R>
void fromPoints(zemoMDIClient& doc, Canvas* dc, int view, int kind, std::vector<R>& list,
                int& nNum, int& nMax, R proto)
{
    for (int i = 0; i < doc.nMaxPoints; ++i) {
        // A point is never paired with itself, and an existing pair in either orientation blocks a
        // new one.
        if (i == proto.target || !doc.livePoint(i) || !doc.pointList[static_cast<size_t>(i)].selected() ||
            pairExists(list, nMax, i, proto.target))
            continue;
        const int slot = takeSlot(list, nNum, nMax);
        // Failure to get a slot stops the loop; points after this one get no record.
        if (slot < 0)
            return;
        // proto is a by-value copy, so changing its source for each point leaves the caller's
        // record untouched.
        proto.source = i;
        proto.stddev = list[static_cast<size_t>(slot)].stddev;   // not ours to set
        list[static_cast<size_t>(slot)] = proto;
        drawNew(dc, view, kind, doc.pointList[static_cast<size_t>(i)],
                doc.pointList[static_cast<size_t>(proto.target)]);
    }
}

} // namespace

// A new collimation or point sighting: the observation with the document's
// sigmas and epoch, values 0.
CONNECT1 zemoMDIClient::newSighting(int target) const
{
    CONNECT1 r;
    r.target = target;
    r.flags = kConObservation;
    r.hSDAngle = hSDAngle;
    r.vSDAngle = vSDAngle;
    r.epoch_index = cur_epoch_index;
    return r;
}

void zemoMDIClient::NewCollimate(Canvas* dc, int view, int target)
{
    if (!liveTheo(target))
        return;
    const CONNECT1 r = newSighting(target);
    // The target is passed as skip so the target station gets no collimation to itself.
    fromTheodolites(*this, dc, view, selCollimate, theoList[static_cast<size_t>(target)],
                    &THEODOLITE::thList, r, target);
}

void zemoMDIClient::NewPtDirect(Canvas* dc, int view, int target)
{
    if (!livePoint(target))
        return;
    const CONNECT1 r = newSighting(target);
    fromTheodolites(*this, dc, view, selPtDirect, pointList[static_cast<size_t>(target)],
                    &THEODOLITE::ptList, r);
}

void zemoMDIClient::NewSBDirect(Canvas* dc, int view, int target)
{
    if (!liveSBar(target))
        return;
    CONNECT2 r;
    r.target = target;
    r.flags = kConObservation;
    r.hSDAngle = hSDAngle;
    r.vSDAngle = vSDAngle;
    fromTheodolites(*this, dc, view, selSBDirect, sbarList[static_cast<size_t>(target)],
                    &THEODOLITE::sbList, r);
}

void zemoMDIClient::NewDistance(Canvas* dc, int view, int target)
{
    if (!livePoint(target))
        return;
    CONNECT3 r;
    r.target = target;
    r.flags = kConObservation;
    r.SDDistance = SDDistance;
    r.epoch_index = cur_epoch_index;
    // Point-to-point distances are added only when every theodolite list could grow.
    if (!fromTheodolites(*this, dc, view, selDistance, pointList[static_cast<size_t>(target)],
                         &THEODOLITE::dsList, r))
        return;
    CONNECT4 p;
    p.target = target;
    // Unlike the per-theodolite CONNECT3, this record carries kConLive, because the global slot
    // list uses it to tell used slots from free ones.
    p.flags = kConLive | kConObservation;
    p.SDDistance = SDDistance;
    p.epoch_index = cur_epoch_index;
    fromPoints(*this, dc, view, selPtDistance, distList, nNumDists, nMaxDists, p);
}

void zemoMDIClient::NewHeight(Canvas* dc, int view, int target)
{
    if (!livePoint(target))
        return;
    CONNECT6 r;
    r.target = target;
    r.flags = kConObservation;
    r.SDHeight = SDHeight;
    if (!fromTheodolites(*this, dc, view, selHeight, pointList[static_cast<size_t>(target)],
                         &THEODOLITE::hdList, r))
        return;
    // As with distances, point pairs are made only after the theodolite step succeeded.
    CONNECT5 p;
    p.target = target;
    p.flags = kConLive | kConObservation;
    p.SDHeight = SDHeight;
    fromPoints(*this, dc, view, selPtHeight, heightList, nNumHeights, nMaxHeights, p);
}

} // namespace zemo
