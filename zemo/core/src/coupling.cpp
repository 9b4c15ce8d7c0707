/*
 * Hands the document to the adjustment engine and brings its error ellipses back. SimFill counts
 * the live records into Counts, has the project allocate its tables to those counts, and fills
 * them in a fixed order: stations, targets, lumps, distances and heights, then directions. Each
 * fill loop stops at its count, so no table is written past what was allocated. wsimtarn fills,
 * runs the engine and checks that the results reached the project. TakeEllipses then finds each
 * result's object by the same names the fill wrote (StationLabel, bar name plus "R" or "L", point
 * name) and stores its ellipse per view.
 */
#include "zemo/coupling.h"

#include "project.h"
#include "runnames.h"
#include "tarn.h"

#include <cstdio>
#include <new>

namespace zemo {

std::string ChangeFileExt(const std::string& dest, const std::string& ext)
{
    return runname(dest.c_str(), ext.c_str());
}

// The label is pos and theo joined by "_" and cut to 8 characters, e.g. pos 12, theo 3 gives
// "12_3"; UpEllip matches stations by this same label.
std::string StationLabel(const THEODOLITE& t)
{
    char label[32];
    std::snprintf(label, sizeof label, "%d_%d", t.pos, t.theo);
    return std::string(label).substr(0, kNameChars);
}

namespace {

// Only the observation record itself is counted and exported; records of single readings are not.
bool observation(int flags)
{
    return (flags & kConObservation) != 0;
}

// Copies at most kNameChars characters into the 9-character name field.
void setname(char (&field)[9], const std::string& text)
{
    CopyBounded(field, text, kNameChars);
}

// The codes of one object's parameters from its status bits: weighted
// (APX, which the dimension's rule does not override), fixed (FIX or the
// dimension's rule), else free.
void codes(int stat, const bool* dimfixed, int n, double apxsigma_loc, double apxsigma_rot, int* d,
           double* sx)
{
    // Bit 2k is APX and bit 2k+1 is FIX, e.g. stat 0x00A fixes x and y. APX is tested last, so it
    // overrides both FIX and the dimension's rule; sx is written only for weighted parameters,
    // with the location sigma for k < 3 and the rotation sigma otherwise.
    for (int k = 0; k < n; ++k) {
        const bool apx = (stat >> (2 * k)) & 1;
        const bool fix = (stat >> (2 * k + 1)) & 1;
        d[k] = edit_free;
        if (fix || dimfixed[k])
            d[k] = edit_fixed;
        if (apx) {
            d[k] = edit_weighted;
            sx[k] = k < 3 ? apxsigma_loc : apxsigma_rot;
        }
    }
}

// The table sizes passed to projectalloc, and the bounds every fill loop keeps to.
struct Counts {
    int sta = 0, tar = 0, dist = 0, difh = 0, dir = 0;
};

// Observations are counted only for live stations, and only live global records count.
Counts count(const zemoMDIClient& doc)
{
    Counts c;
    for (const THEODOLITE& t : doc.theoList) {
        if (!t.live())
            continue;
        ++c.sta;
        for (const CONNECT1& o : t.thList)
            c.dir += observation(o.flags);
        for (const CONNECT2& o : t.sbList)
            c.dir += 2 * observation(o.flags);
        for (const CONNECT1& o : t.ptList)
            c.dir += observation(o.flags);
        for (const CONNECT3& o : t.dsList)
            c.dist += observation(o.flags);
        for (const CONNECT6& o : t.hdList)
            c.difh += observation(o.flags);
    }
    for (const OBJECTPOINT& p : doc.pointList)
        c.tar += p.live();
    for (const SCALEBAR& b : doc.sbarList)
        if (b.live()) {
            // A live scale bar is two targets (its ends) and one distance (its length), matching
            // fillTargets and fillDistancesAndHeights.
            c.tar += 2;
            ++c.dist;
        }
    for (const CONNECT4& o : doc.distList)
        c.dist += o.live() && observation(o.flags);
    for (const CONNECT5& o : doc.heightList)
        c.difh += o.live() && observation(o.flags);
    return c;
}

// The lumps that at least three live theodolites and points carry.
int countlumps(const zemoMDIClient& doc)
{
    // A lump_index of 0 or less means no lump. Each distinct index is counted once through `seen`,
    // e.g. carriers {2, 2, 5, 2, 5} give 1: lump 2 has three carriers, lump 5 only two.
    std::vector<int> seen;
    std::vector<int> carriers;
    for (const THEODOLITE& t : doc.theoList)
        if (t.live() && t.lump_index > 0)
            carriers.push_back(t.lump_index);
    for (const OBJECTPOINT& p : doc.pointList)
        if (p.live() && p.lump_index > 0)
            carriers.push_back(p.lump_index);
    int n = 0;
    for (int l : carriers) {
        bool counted = false;
        for (int s : seen)
            counted = counted || s == l;
        if (counted)
            continue;
        seen.push_back(l);
        int m = 0;
        for (int c : carriers)
            m += c == l;
        n += m >= 3;
    }
    return n;
}

const char* pointname(const zemoMDIClient& doc, int i)
{
    // An index outside pointList yields an empty name rather than a read out of range.
    return i >= 0 && i < int(doc.pointList.size()) ? doc.pointList[std::size_t(i)].name : "";
}

// The stations, each with its position and orientation.
void fillStations(const zemoMDIClient& doc, project& p, const Counts& c)
{
    const int dim = doc.dimension;
    int i = 0;
    for (const THEODOLITE& t : doc.theoList) {
        if (!t.live() || i >= c.sta)
            continue;
        edit_sta& s = p.sta[i++];
        setname(s.nam, StationLabel(t));
        s.sel = 1;
        // The orientation is converted into the adjustment's frame before it is turned into
        // radians.
        const auto rot = EngineRotations(t);
        const double x[6] = {t.xReal, t.yReal, t.zReal, GonToRad(rot[0]), GonToRad(rot[1]), GonToRad(rot[2])};
        for (int k = 0; k < 6; ++k)
            s.x[k] = x[k];
        // The dimension forces parameters fixed: dim 1 fixes x, y and all three rotations, dim 2
        // fixes z and the x- and y-rotations, and dim 3 forces none.
        const bool fixed[6] = {dim == 1, dim == 1, dim == 2, dim != 3, dim != 3, dim == 1};
        codes(t.coordStat, fixed, 6, doc.SDTheoLocApx, doc.SDTheoRotApx, s.d, s.sx);
        s.d[6] = s.d[7] = -1;
        s.ilump = t.lump_index;
    }
}

// The targets: both ends of each scale bar (free), then the points.
void fillTargets(const zemoMDIClient& doc, project& p, const Counts& c)
{
    const int dim = doc.dimension;
    int i = 0;
    for (const SCALEBAR& b : doc.sbarList) {
        // A bar is written only when both of its ends still fit in the table.
        if (!b.live() || i + 2 > c.tar)
            continue;
        const SBarEndPoints e = SBarEnds(b);
        // The R end goes before the L end, the same order fillDirections uses for the two
        // sightings of a bar.
        for (const auto& [end, tag] : {std::pair{e.R, "R"}, std::pair{e.L, "L"}}) {
            edit_tar& r = p.tar[i++];
            setname(r.nam, std::string(b.name) + tag);
            r.sel = 1;
            r.x[0] = end.x;
            r.x[1] = end.y;
            r.x[2] = end.z;
            r.d[0] = r.d[1] = r.d[2] = edit_free;
        }
    }
    for (const OBJECTPOINT& q : doc.pointList) {
        if (!q.live() || i >= c.tar)
            continue;
        edit_tar& r = p.tar[i++];
        setname(r.nam, q.name);
        r.sel = 1;
        r.x[0] = q.xReal;
        r.x[1] = q.yReal;
        r.x[2] = q.zReal;
        const bool fixed[3] = {dim == 1, dim == 1, dim == 2};
        // Points have only three parameters, so the rotation sigma is never used and the location
        // sigma is passed twice.
        codes(q.coordStat, fixed, 3, doc.SDPointLocApx, doc.SDPointLocApx, r.d, r.sx);
        r.ilump = q.lump_index;
    }
}

// One observation into its table, while the table has room.
void put(edit_mes* table, int& n, int max, int sel, const std::string& a, const std::string& b, double val,
         double sval, int itime)
{
    // Once the table is full, the observation is dropped and n is left unchanged.
    if (n >= max)
        return;
    edit_mes& m = table[n++];
    m.sel = sel;
    setname(m.nam1, a);
    setname(m.nam2, b);
    m.val = val;
    m.sval = sval;
    m.itime = itime;
}

// Distances (scale bars' lengths first) and height differences.
void fillDistancesAndHeights(const zemoMDIClient& doc, project& p, const Counts& c)
{
    int nd = 0, nh = 0;
    // Bar lengths go from end L to end R with the document's bar length sigma and epoch 0.
    for (const SCALEBAR& b : doc.sbarList)
        if (b.live())
            put(p.alldist, nd, c.dist, obs_dist, std::string(b.name) + "L", std::string(b.name) + "R", b.length,
                doc.SDSBarLength, 0);
    for (const CONNECT4& o : doc.distList)
        if (o.live() && observation(o.flags))
            put(p.alldist, nd, c.dist, obs_dist, pointname(doc, o.source), pointname(doc, o.target), o.distance,
                o.SDDistance, o.epoch_index);
    for (const THEODOLITE& t : doc.theoList)
        if (t.live())
            for (const CONNECT3& o : t.dsList)
                if (observation(o.flags))
                    put(p.alldist, nd, c.dist, obs_dist, StationLabel(t), pointname(doc, o.target), o.distance,
                        o.SDDistance, o.epoch_index);
    for (const CONNECT5& o : doc.heightList)
        if (o.live() && observation(o.flags))
            put(p.alldifh, nh, c.difh, obs_difh, pointname(doc, o.source), pointname(doc, o.target), o.height,
                o.SDHeight, 0);
    for (const THEODOLITE& t : doc.theoList)
        if (t.live())
            for (const CONNECT6& o : t.hdList)
                if (observation(o.flags))
                    put(p.alldifh, nh, c.difh, obs_difh, StationLabel(t), pointname(doc, o.target), o.height,
                        o.SDHeight, 0);
}

// Directions: both of one sighting at the same index of the two tables;
// stations, scale bar ends, then points.
void fillDirections(const zemoMDIClient& doc, project& p, const Counts& c)
{
    int n1 = 0, n2 = 0;
    // The horizontal angle goes to alldir1 and the vertical to alldir2. Both tables are sized
    // c.dir and filled in step, so one sighting has the same index in each.
    auto pair = [&](const std::string& a, const std::string& b, double h, double v, double sh, double sv,
                    int itime) {
        put(p.alldir1, n1, c.dir, obs_dir1, a, b, h, sh, itime);
        put(p.alldir2, n2, c.dir, obs_dir2, a, b, v, sv, itime);
    };
    // A target index outside theoList gives an empty label.
    auto theolabel = [&](int k) {
        return k >= 0 && k < int(doc.theoList.size()) ? StationLabel(doc.theoList[std::size_t(k)]) : std::string();
    };
    for (const THEODOLITE& t : doc.theoList)
        if (t.live())
            for (const CONNECT1& o : t.thList)
                if (observation(o.flags))
                    pair(StationLabel(t), theolabel(o.target), o.hAngle, o.vAngle, o.hSDAngle, o.vSDAngle,
                         o.epoch_index);
    for (const THEODOLITE& t : doc.theoList)
        if (t.live())
            for (const CONNECT2& o : t.sbList) {
                if (!observation(o.flags) || o.target < 0 || o.target >= int(doc.sbarList.size()))
                    continue;
                const std::string bar = doc.sbarList[std::size_t(o.target)].name;
                pair(StationLabel(t), bar + "R", o.hRAngle, o.vRAngle, o.hSDAngle, o.vSDAngle, 0);
                pair(StationLabel(t), bar + "L", o.hLAngle, o.vLAngle, o.hSDAngle, o.vSDAngle, 0);
            }
    // Point sightings go over rounded to five decimals, as printed.
    auto rounded = [](double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%12.5lf", v);
        double r = 0.0;
        std::sscanf(text, "%lf", &r);
        return r;
    };
    for (const THEODOLITE& t : doc.theoList)
        if (t.live())
            for (const CONNECT1& o : t.ptList)
                if (observation(o.flags))
                    pair(StationLabel(t), pointname(doc, o.target), rounded(o.hAngle), rounded(o.vAngle),
                         o.hSDAngle, o.vSDAngle, o.epoch_index);
}

} // namespace

int SimFill(zemoMDIClient& doc, project& p)
{
    p.istat = -2;
    p.dim = doc.dimension;
    const Counts c = count(doc);
    // If allocation fails, -1 is returned before any table has been filled.
    if (p.projectalloc(c.sta, c.tar, c.dist, c.difh, c.dir, c.dir, 0, 0) != 0)
        return -1;
    fillStations(doc, p, c);
    fillTargets(doc, p, c);
    // Lumps are counted only when the document enables them, and 0 is passed otherwise.
    p.nlump = doc.bLumps ? countlumps(doc) : 0;
    fillDistancesAndHeights(doc, p, c);
    fillDirections(doc, p, c);
    return 0;
}

// Returns 0 on success, -1 if the fill failed, -4 if the engine could not be created, -2 if it
// failed to start, and -3 if the L2 step failed or the results or files did not reach the project.
int wsimtarn(zemoMDIClient& doc, project& p)
{
    if (SimFill(doc, p) != 0)
        return -1;
    // The nothrow form returns null on allocation failure instead of throwing.
    tarn* run = new (std::nothrow) tarn(&p);
    if (!run)
        return -4;
    int code = 0;
    if (run->tarnstart() < 0)
        code = -2;
    else if (run->tarnL2err() < 0)
        code = -3;
    // Releasing the engine hands the results back and writes the last of the
    // run's files: a run has finished only when both reached the project.
    delete run;
    if (code == 0 && (p.write_failed() || !p.results_handed()))
        code = -3;
    return code;
}

// Stations are matched by StationLabel; other names are looked up in points first, then scale
// bars. The first live match takes the ellipse for `view` (0 plan, 1 side, 2 end).
bool UpEllip(zemoMDIClient& doc, const std::string& name, bool station, double major, double minor, double phi,
             int view)
{
    if (view < 0 || view > 2)
        return false;
    COMMON* found = nullptr;
    if (station) {
        for (THEODOLITE& t : doc.theoList)
            if (!found && t.live() && SameName(StationLabel(t).c_str(), name))
                found = &t;
    } else {
        for (OBJECTPOINT& q : doc.pointList)
            if (!found && q.live() && SameName(q.name, name))
                found = &q;
        for (SCALEBAR& b : doc.sbarList)
            if (!found && b.live() && SameName(b.name, name))
                found = &b;
    }
    if (!found)
        return false;
    found->A[view] = major;
    found->B[view] = minor;
    found->phi[view] = phi;
    return true;
}

void TakeEllipses(zemoMDIClient& doc, const project& p)
{
    const result* r = p.runresults;
    if (!r)
        return;
    // Converts radians to gons with the simulator's pi, e.g. pi/2 gives 100 gons.
    const double togon = 200.0 / kPi;
    // Coordinate planes 12, 13 and 23 correspond to the plan, side and end views, in the order of
    // COMMON's per-view arrays.
    double* const* major[3] = {&r->major12, &r->major13, &r->major23};
    double* const* minor[3] = {&r->minor12, &r->minor13, &r->minor23};
    double* const* phi[3] = {&r->phi12, &r->phi13, &r->phi23};
    // Stations come first in the results, then targets: with ntheo 3, k = 5 is tar[2].
    const int n = r->ntheo + r->nobj;
    for (int k = 0; k < n; ++k) {
        const bool station = k < r->ntheo;
        const int t = k - r->ntheo;
        // Result entries beyond the allocated station or target tables are skipped.
        if (station ? k >= p.maxsta : t >= p.maxtar)
            continue;
        const std::string name = station ? p.sta[k].nam : p.tar[t].nam;
        for (int v = 0; v < 3; ++v)
            if (*major[v] && *minor[v] && *phi[v])
                UpEllip(doc, name, station, (*major[v])[k], (*minor[v])[k], (*phi[v])[k] * togon, v);
    }
}

} // namespace zemo
