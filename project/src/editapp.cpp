// Approximate values computed in the project before the engine runs: stations
// resected from known points, targets intersected from known stations, the
// datum levelled and oriented.
#include "project.h"
#include "solvers.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Exact, case-sensitive name match.
bool same(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

// Names hold at most 8 characters plus the terminator. Longer names are cut, so two names that
// differ only after 8 characters become equal.
void copyname(char dst[9], const char* src)
{
    std::snprintf(dst, 9, "%s", src);
}

// A parameter the run holds or weights keeps its given value.
bool held(int code)
{
    // Negative codes count as held too, along with edit_fixed and edit_weighted.
    return code == edit_fixed || code == edit_weighted || code < 0;
}

} // namespace

// Returns the first target whose sel equals sel exactly, or null. A target marked sel_known +
// sel_height_only is therefore not found when asking for sel_known.
edit_tar* project::find_tar(const char* name, int sel)
{
    for (int k = 0; k < maxtar; ++k)
        if (tar[k].sel == sel && same(tar[k].nam, name))
            return &tar[k];
    return nullptr;
}

// The same exact match on sel as find_tar, over stations.
edit_sta* project::find_sta(const char* name, int sel)
{
    for (int k = 0; k < maxsta; ++k)
        if (sta[k].sel == sel && same(sta[k].nam, name))
            return &sta[k];
    return nullptr;
}

// Moves a point to the local origin earth.xO. For model_mixed the height also drops by (x² + y² +
// hO)/(2(r + z)), taken from the already shifted coordinates. Example: with xO at zero, r = 1000
// and hO = 0, a point at (30, 40, 0) goes down by 2500/2000 = 1.25.
void project::reduce_origin(double* x)
{
    for (int c = 0; c < 3; ++c)
        x[c] -= earth.xO[c];
    if (earth.typ == model_mixed)
        x[2] -= (x[0] * x[0] + x[1] * x[1] + earth.hO) / (2.0 * (earth.r + x[2]));
}

// Works in the reverse order of reduce_origin: the curvature term first, from the reduced
// coordinates, then the origin shift.
void project::restore_origin(double* x)
{
    if (earth.typ == model_mixed)
        x[2] += (x[0] * x[0] + x[1] * x[1] + earth.hO) / (2.0 * (earth.r + x[2]));
    for (int c = 0; c < 3; ++c)
        x[c] += earth.xO[c];
}

// Counts, over the selected directions from station i, the sighted known targets (nt) and known
// stations (ns). Stations stop counting once three known targets have been seen, so directions to
// S1, T1, T2, T3 give nt = 3, ns = 1, while T1, T2, T3, S1 give nt = 3, ns = 0.
void project::count_known(int i, int* nt, int* ns)
{
    *nt = 0;
    *ns = 0;
    for (int k = 0; k < maxdir1; ++k) {
        const edit_mes& m = alldir1[k];
        if (m.sel <= sel_unused || !same(m.nam1, sta[i].nam))
            continue;
        if (find_tar(m.nam2, sel_known))
            ++*nt;
        if (*nt < 3 && find_sta(m.nam2, sel_known))
            ++*ns;
    }
}

// Propagates known positions. It picks a datum, then alternately resects wanted stations from
// known targets and intersects wanted targets from known, oriented stations until a pass makes
// nothing new known, then resects the stations left. Known points are reduced to the local origin
// for the whole computation and restored after; when nothing was known, the datum is levelled
// instead. Always returns 0; what failed stays visible in the station and target sel values.
int project::edit_app(int nsta, int nsta_known, int ntar, int ntar_known)
{
    // The points the origin reduction moves: known stations, known targets
    // and known height-only targets.
    auto each_known = [this](auto f) {
        for (int i = 0; i < maxsta; ++i)
            if (sta[i].sel == sel_known)
                f(sta[i].x);
        for (int k = 0; k < maxtar; ++k)
            if (tar[k].sel == sel_known || tar[k].sel == sel_known + sel_height_only)
                f(tar[k].x);
    };
    bool reduced = false;
    int mode = 0;
    // mode 1: some station is known; mode 2: no known station but more than two known targets,
    // enough to resect from; mode 0: neither, which leaves a free datum.
    if (nsta_known != 0 || ntar_known != 0) {
        reduced = true;
        mode = nsta_known >= 1 ? 1 : ntar_known > 2 ? 2 : 0;
        if (earth.typ != model_plane)
            each_known([this](double* x) { reduce_origin(x); });
    }
    // Even with one or two known targets (reduced set but mode 0) the first station is promoted,
    // and nsta_known is reset to 1 whatever it held.
    if (mode == 0 && maxsta > 0) {
        // The first station, with the values it has, carries the datum.
        sta[0].sel = sel_known;
        sta[0].irot = 1;
        nsta_known = 1;
    } else if (nsta_known == 1 && ntar_known == 0) {
        // Nothing else known to orient it by: the one known station's own
        // frame carries the datum's orientation, as the first station's does
        // when nothing is known.
        for (int i = 0; i < maxsta; ++i)
            if (sta[i].sel == sel_known)
                sta[i].irot = 1;
    }

    // A known station whose orientation nobody gave is oriented from the
    // known points it sights before its directions place any point; a try
    // that failed is made again only once more points are known.
    std::vector<int> tried(static_cast<std::size_t>(maxsta), -1);
    // Tells whether s is a known, oriented station, first trying do_orient when it has no
    // orientation; null counts as not oriented. tried[i] keeps the known-point total at the last
    // attempt, so a station that failed is tried again only after that total changes.
    auto oriented = [&](edit_sta* s) {
        if (!s || s->irot)
            return s != nullptr;
        const int i = static_cast<int>(s - sta);
        if (tried[i] != nsta_known + ntar_known) {
            tried[i] = nsta_known + ntar_known;
            do_orient(i);
        }
        return s->irot != 0;
    };

    bool progress = true;
    // Each success moves a point from sel_wanted to sel_known and raises a count, so the loop ends
    // once a pass finds nothing new.
    while (progress) {
        progress = false;
        // On the first pass resection runs only for mode 2; mode is set to 2 right after, so from
        // the second pass on it always runs. Only stations whose type is above sta_angles and that
        // sight more than two known targets are resected here.
        if (nsta_known != nsta && mode == 2) {
            for (int i = 0; i < maxsta; ++i) {
                if (sta[i].sel != sel_wanted || sta[i].typ <= sta_angles)
                    continue;
                int count = 0;
                for (int k = 0; k < maxdir1; ++k)
                    if (alldir1[k].sel > sel_unused && same(alldir1[k].nam1, sta[i].nam) &&
                        find_tar(alldir1[k].nam2, sel_known))
                        ++count;
                // do_resect also returns 0 when it finds too few points, so success is recognised
                // by the station having become sel_known.
                if (count > 2 && do_resect(i, count, 0) == 0 && sta[i].sel == sel_known) {
                    ++nsta_known;
                    progress = true;
                }
            }
        }
        mode = 2;
        if (ntar_known != ntar) {
            for (int t = 0; t < maxtar; ++t) {
                if (tar[t].sel != sel_wanted)
                    continue;
                int ntr = 0, nth = 0;
                // ntr counts the oriented known stations of type above sta_angles that sight the
                // target, and nth counts the others; do_inter rebuilds its records under the same
                // conditions.
                for (int k = 0; k < maxdir1; ++k) {
                    if (!same(alldir1[k].nam2, tar[t].nam))
                        continue;
                    if (edit_sta* s = find_sta(alldir1[k].nam1, sel_known); oriented(s))
                        ++(s->typ > sta_angles ? ntr : nth);
                }
                if (ntr + nth > 0 && do_inter(t, ntr, nth) == 0 && tar[t].sel == sel_known) {
                    ++ntar_known;
                    progress = true;
                }
            }
        }
    }

    // Stations still wanted get one more try, now also using known stations as references.
    for (int i = 0; i < maxsta; ++i) {
        if (sta[i].sel != sel_wanted)
            continue;
        int nt, ns;
        count_known(i, &nt, &ns);
        if (nt + ns > 2)
            do_resect(i, nt, ns);
    }

    // The origin was reduced only when something was known at the start. A free datum is levelled
    // instead and needs no restoring.
    if (!reduced) {
        level_datum();
    } else if (earth.typ != model_plane) {
        each_known([this](double* x) { restore_origin(x); });
    }

    // Plumb-levelled stations get zero tilts whatever a resection returned.
    for (int i = 0; i < maxsta; ++i)
        if (sta[i].sel > sel_unused && sta[i].ilevel == level_plumb)
            sta[i].x[3] = sta[i].x[4] = 0.0;
    return 0;
}

// A datum of the first station's own: levelled by the first levelled
// theodolite, else by the plane the height differences fit.
void project::level_datum()
{
    // The first selected plumb-levelled station, or −1.
    int first_level = -1;
    for (int i = 0; i < maxsta && first_level < 0; ++i)
        if (sta[i].sel > sel_unused && sta[i].ilevel == level_plumb)
            first_level = i;
    if (first_level < 0) {
        int ndifh = 0;
        for (int k = 0; k < maxdifh; ++k)
            if (alldifh[k].sel > sel_unused)
                ++ndifh;
        // At least two selected height differences are needed for the plane fit.
        if (ndifh > 1 && maxsta > 0) {
            std::fprintf(fout, "\nedit_app: Use height differences to level the datum\n");
            double a = 0.0, b = 0.0;
            lev_datum(ndifh, &a, &b);
            // Station 0 is placed at the origin with tilts (−b, a) from the fitted slope of the
            // misclosures and no turn about the vertical. chg_datum then moves every target into
            // that frame.
            const double x0[6] = {0.0, 0.0, 0.0, -b, a, 0.0};
            std::memcpy(sta[0].x, x0, sizeof x0);
            chg_datum(0);
        }
    } else {
        std::fprintf(fout, "\nedit_app: Use the first theodolite to level the datum\n");
        // When station 0 is itself the levelled one, its frame already is the datum.
        if (first_level != 0)
            chg_datum(first_level);
    }
}

// Returns false after reporting when the solver's log could not be opened or its tar_obs array is
// missing. Otherwise it names the solver after station i and picks the tracker or theodolite kind
// from the station type.
bool project::resect_ready(resect& solver, int i, const char* who)
{
    if (!solver.flog) {
        output_refused((run_folder() + "resect.out").c_str(), "check_edit", errno);
        return false;
    }
    if (!solver.tar_obs) {
        pfb->feedback((std::string(who) + ": Could not allocate tar_obs").c_str());
        return false;
    }
    copyname(solver.name, sta[i].nam);
    solver.kind = sta[i].typ > sta_angles ? resect_tracker : resect_theodolite;
    return true;
}

// Fills solver.tar_obs with up to limit reference points, in the order of station i's selected
// directions. For each direction it takes the known targets of that name, then, when stations is
// set, the known stations other than i. Each record gets the horizontal reading, the first
// matching selected vertical reading and, for a tracker, the first matching distance. Returns the
// number filled.
int project::fill_known(int i, resect& solver, int limit, bool stations)
{
    const edit_sta& st = sta[i];
    int n = 0;
    auto fill = [&](const char* nam, const double* x, const edit_mes& dir) {
        resect_tar& r = solver.tar_obs[n++];
        copyname(r.name, nam);
        std::memcpy(r.x, x, sizeof r.x);
        // rawtoh with kind 1 converts a reading; with kind 0 it only scales the standard deviation
        // from gons to radians.
        r.hz = rawtoh(1, dir.val);
        r.shz = rawtoh(0, dir.sval);
        for (int k = 0; k < maxdir2; ++k)
            if (alldir2[k].sel > sel_unused && same(alldir2[k].nam1, st.nam) && same(alldir2[k].nam2, nam)) {
                r.v = rawtov(1, alldir2[k].val);
                r.sv = rawtov(0, alldir2[k].sval);
                break;
            }
        if (solver.kind == resect_tracker)
            for (int k = 0; k < maxdist; ++k)
                if (alldist[k].sel > sel_unused && same(alldist[k].nam1, st.nam) && same(alldist[k].nam2, nam)) {
                    r.dist = alldist[k].val;
                    r.sdist = alldist[k].sval;
                    break;
                }
    };
    for (int k = 0; k < maxdir1 && n < limit; ++k) {
        const edit_mes& m = alldir1[k];
        if (m.sel <= sel_unused || !same(m.nam1, st.nam))
            continue;
        for (int j = 0; j < maxtar && n < limit; ++j)
            if (tar[j].sel == sel_known && same(tar[j].nam, m.nam2))
                fill(tar[j].nam, tar[j].x, m);
        if (stations)
            for (int j = 0; j < maxsta && n < limit; ++j)
                if (j != i && sta[j].sel == sel_known && same(sta[j].nam, m.nam2))
                    fill(sta[j].nam, sta[j].x, m);
    }
    return n;
}

// Resects station i from up to nt + ns known points. Returns −1 when the solver or its log fails,
// and 0 without touching the station when fewer than three points are found; otherwise it returns
// the solver's code. On 0 the station takes the position and rotation found and becomes known and
// oriented.
int project::do_resect(int i, int nt, int ns)
{
    char buf[128];
    resect solver(nt + ns, run_folder());
    if (!resect_ready(solver, i, "do_resect"))
        return -1;
    edit_sta& st = sta[i];
    const int n = fill_known(i, solver, nt + ns, ns > 0);
    if (n <= 2)
        return 0;
    solver.npoints = n;
    const int code = solver.runresect();
    if (!output_written(solver.flog, (run_folder() + "resect.out").c_str(), "check_edit"))
        return -1;
    if (code == 0) {
        std::memcpy(st.x, solver.x, 3 * sizeof(double));
        // A tilt the run holds or weights keeps its given value: a levelled
        // instrument's tilts stay 0 whatever tilt the resection found.
        for (int k = 0; k < 3; ++k)
            if (k == 2 || !held(st.d[3 + k]))
                st.x[3 + k] = solver.rot[k];
        st.sel = sel_known;
        st.irot = 1;
    } else {
        std::snprintf(buf, sizeof buf, "do_resect: Error in runresect with code %d\n", code);
        pfb->feedback(buf);
    }
    return code;
}

// A station of known position whose orientation nobody gave: its angles
// from the known points it sights, its position kept. 0 oriented; otherwise
// the station stays unoriented, which its log says, and places no point.
int project::do_orient(int i)
{
    edit_sta& st = sta[i];
    int n = 0;
    // Counts references the same way fill_known collects them: known targets, or other known
    // stations, per selected direction.
    for (int k = 0; k < maxdir1; ++k) {
        const edit_mes& m = alldir1[k];
        if (m.sel <= sel_unused || !same(m.nam1, st.nam))
            continue;
        if (find_tar(m.nam2, sel_known))
            ++n;
        else if (const edit_sta* s = find_sta(m.nam2, sel_known); s && s != &st)
            ++n;
    }
    // A levelled instrument turns about its vertical alone.
    const bool level = held(st.d[3]) && held(st.d[4]);
    // A levelled station needs one reference for its single angle, any other needs two; 1 is
    // returned with nothing changed.
    if (n < (level ? 1 : 2))
        return 1;
    resect solver(n, run_folder());
    if (!resect_ready(solver, i, "do_orient"))
        return -1;
    solver.npoints = fill_known(i, solver, n, true);
    // The solver starts from the known position and the current tilts, and hold_tilts keeps those
    // tilts fixed for a levelled instrument.
    std::memcpy(solver.x, st.x, sizeof solver.x);
    solver.hold_tilts = level;
    solver.rot[0] = st.x[3];
    solver.rot[1] = st.x[4];
    const int code = solver.runorient();
    if (!output_written(solver.flog, (run_folder() + "resect.out").c_str(), "check_edit"))
        return -1;
    // As in do_resect, held tilts keep their values and the third angle is always taken.
    if (code == 0) {
        for (int k = 0; k < 3; ++k)
            if (k == 2 || !held(st.d[3 + k]))
                st.x[3 + k] = solver.rot[k];
        st.irot = 1;
    }
    return code;
}

// Intersects target t from ntr stations of type above sta_angles and nth others, all known and
// oriented. Returns −1 when the solver cannot be set up, and 0 without computing when the records
// fall short or there is neither one such station nor two others; otherwise it returns the
// solver's code. On 0 the target takes the position and becomes known.
int project::do_inter(int t, int ntr, int nth)
{
    char buf[128];
    interplus solver(ntr, nth, 0, 0, 0, run_folder());
    if (!solver.flog) {
        output_refused((run_folder() + "interplus.out").c_str(), "check_edit", errno);
        return -1;
    }
    if (!solver.sta_obs) {
        pfb->feedback("do_inter: Could not allocate sta_obs");
        return -1;
    }
    edit_tar& tg = tar[t];
    copyname(solver.name, tg.nam);
    int n = 0;
    // Trackers first, then theodolites, each in the order of the directions.
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass fills records 0 to ntr − 1 with stations of type above sta_angles; the
        // second pass continues up to ntr + nth with the others, so the solver sees that type
        // first.
        const int limit = pass == 0 ? ntr : ntr + nth;
        for (int k = 0; k < maxdir1 && n < limit; ++k) {
            const edit_mes& m = alldir1[k];
            if (!same(m.nam2, tg.nam))
                continue;
            for (int j = 0; j < maxsta && n < limit; ++j) {
                const edit_sta& s = sta[j];
                if (s.sel != sel_known || !s.irot || (pass == 0) != (s.typ > sta_angles) || !same(s.nam, m.nam1))
                    continue;
                inter_sta& r = solver.sta_obs[n++];
                copyname(r.name, s.nam);
                std::memcpy(r.x, s.x, 3 * sizeof(double));
                // The station's three angles follow its position in x.
                std::memcpy(r.rot, s.x + 3, 3 * sizeof(double));
                r.hz = rawtoh(1, m.val);
                r.shz = rawtoh(0, m.sval);
                for (int q = 0; q < maxdir2; ++q)
                    if (same(alldir2[q].nam1, s.nam) && same(alldir2[q].nam2, tg.nam)) {
                        r.v = rawtov(1, alldir2[q].val);
                        r.sv = rawtov(0, alldir2[q].sval);
                        break;
                    }
                // Distances are read only for the stations of the first pass.
                if (pass == 0)
                    for (int q = 0; q < maxdist; ++q)
                        if (same(alldist[q].nam1, s.nam) && same(alldist[q].nam2, tg.nam)) {
                            r.dist = alldist[q].val;
                            r.sdist = alldist[q].sval;
                            break;
                        }
            }
        }
        if (pass == 0 && n < ntr)
            return 0; // the counts and the records disagree: compute nothing
    }
    // The least geometry accepted is one first-pass station, which carries a distance, or two
    // directions.
    if (n < ntr + nth || (ntr < 1 && nth < 2))
        return 0;
    const int code = solver.runinter();
    if (!output_written(solver.flog, (run_folder() + "interplus.out").c_str(), "check_edit"))
        return -1;
    if (code == 0) {
        std::memcpy(tg.x, solver.x, sizeof tg.x);
        tg.sel = sel_known;
    } else {
        std::snprintf(buf, sizeof buf, "do_inter: Error in runinter for %s with code %d\n", tg.nam, code);
        pfb->feedback(buf);
    }
    return code;
}

// Makes station k the datum. Every selected target is taken relative to k's position and through
// the transpose of k's rotation matrix. Then every selected station with more than two known
// references is resected again in that frame. Station positions are not transformed directly, so a
// station without enough references keeps its old values.
void project::chg_datum(int k)
{
    double R[3][3];
    const double S[3] = {sta[k].x[0], sta[k].x[1], sta[k].x[2]};
    rotation_matrix(sta[k].x[3], sta[k].x[4], sta[k].x[5], R);
    for (int t = 0; t < maxtar; ++t) {
        if (tar[t].sel <= sel_unused)
            continue;
        double d[3];
        for (int c = 0; c < 3; ++c)
            d[c] = tar[t].x[c] - S[c];
        for (int c = 0; c < 3; ++c)
            tar[t].x[c] = R[0][c] * d[0] + R[1][c] * d[1] + R[2][c] * d[2];
    }
    for (int i = 0; i < maxsta; ++i) {
        if (sta[i].sel <= sel_unused)
            continue;
        int nt, ns;
        count_known(i, &nt, &ns);
        if (nt + ns > 2)
            do_resect(i, nt, ns);
    }
}

namespace {

// Calls f(dx, dy, m) for every selected height difference whose two points
// are found (targets before stations): the horizontal offset of its end from
// its start and its misclosure.
template <class F>
void each_difh(const project& p, F f)
{
    // Height with the curvature term (x² + y²)/(2(r + hO + z)) added, plus hO.
    auto height = [&p](const double* x) {
        return x[2] + (x[0] * x[0] + x[1] * x[1]) / (2.0 * (p.earth.r + p.earth.hO + x[2])) + p.earth.hO;
    };
    // Looks a point up by name regardless of sel, targets before stations; null when neither has
    // the name.
    auto point = [&p](const char* name) -> const double* {
        for (int k = 0; k < p.maxtar; ++k)
            if (same(p.tar[k].nam, name))
                return p.tar[k].x;
        for (int k = 0; k < p.maxsta; ++k)
            if (same(p.sta[k].nam, name))
                return p.sta[k].x;
        return nullptr;
    };
    for (int k = 0; k < p.maxdifh; ++k) {
        const edit_mes& m = p.alldifh[k];
        if (m.sel <= sel_unused)
            continue;
        const double* A = point(m.nam1);
        const double* B = point(m.nam2);
        // A difference is used only when both of its points are found. The misclosure is the
        // computed height difference minus the measured one.
        if (A && B)
            f(B[0] - A[0], B[1] - A[1], height(B) - height(A) - m.val);
    }
}

} // namespace

// Least-squares fit of the misclosures to a plane m ≈ a·dx + b·dy through the origin, from the
// normal equations. Example: offsets (1, 0) and (0, 1) with misclosures 0.01 and 0.02 give det =
// −1, a = 0.01 and b = 0.02. When the system is singular, as with one difference or all offsets
// parallel, a and b stay 0. Returns the root of the summed squared misclosures divided by n.
double project::lev_datum(int n, double* a, double* b)
{
    double Sxx = 0, Sxy = 0, Syy = 0, Sxm = 0, Sym = 0, Smm = 0;
    each_difh(*this, [&](double dx, double dy, double mis) {
        Sxx += dx * dx;
        Sxy += dx * dy;
        Syy += dy * dy;
        Sxm += dx * mis;
        Sym += dy * mis;
        Smm += mis * mis;
    });
    *a = *b = 0.0;
    const double det = Sxy * Sxy - Sxx * Syy;
    if (std::fabs(det) > 1e-8) {
        *a = (Sxy * Sym - Syy * Sxm) / det;
        *b = (Sxy * Sxm - Sxx * Sym) / det;
    }
    return std::sqrt(Smm) / n;
}

// The same measure after removing the fitted plane, to compare with the value lev_datum returns.
double project::chk_lev_datum(int n, double a, double b)
{
    double s = 0.0;
    each_difh(*this, [&](double dx, double dy, double mis) {
        const double r = mis - a * dx - b * dy;
        s += r * r;
    });
    return std::sqrt(s) / n;
}

// Counter-clockwise angle from the x axis, in radians, of the horizontal direction from a to b.
double project::azim(const double* a, const double* b)
{
    return std::atan2(b[1] - a[1], b[0] - a[0]);
}

// Finds the turn that brings computed azimuths onto measured ones. For each selected azimuth whose
// two points are found, delta is the measured value converted by rawtoaz minus the computed azim.
// An azimuth whose start lies within 1 of the origin is used alone, the last such one if there are
// several. Otherwise the deltas of starts within 100000 are averaged, and failing that the last
// delta is used. Returns 0 when no azimuth applies.
double project::do_az()
{
    bool any = false, near = false;
    double chosen = 0.0, last = 0.0, sum = 0.0;
    int count = 0;
    const edit_mes* near_az = nullptr;
    auto point = [this](const char* name, double* x) {
        const double* found = nullptr;
        for (int k = 0; k < maxtar && !found; ++k)
            if (same(tar[k].nam, name))
                found = tar[k].x;
        // The station loop runs even after a target was found, so a station with the same name
        // takes precedence.
        for (int k = 0; k < maxsta; ++k)
            if (same(sta[k].nam, name)) {
                found = sta[k].x;
                break;
            }
        if (!found)
            return false;
        // Only the origin shift is applied here, without the curvature term of reduce_origin.
        for (int c = 0; c < 3; ++c)
            x[c] = found[c] - earth.xO[c];
        return true;
    };
    for (int k = 0; k < maxaz; ++k) {
        const edit_mes& m = allaz[k];
        if (m.sel <= sel_unused)
            continue;
        double A[3], B[3];
        if (!point(m.nam1, A) || !point(m.nam2, B))
            continue;
        const double delta = rawtoaz(1, m.val) - azim(A, B);
        const double L = std::sqrt(A[0] * A[0] + A[1] * A[1] + A[2] * A[2]);
        any = true;
        last = delta;
        if (L < 1.0) {
            near = true;
            chosen = delta;
            near_az = &m;
        }
        if (L < 100000.0) {
            sum += delta;
            ++count;
        }
    }
    // No azimuth to use: the datum keeps the orientation it has.
    if (!any)
        return 0.0;
    if (near) {
        std::fprintf(fout, "do_az: Use azimuth %s-> %s to orient the datum with: %15.6lf\n", near_az->nam1,
                     near_az->nam2, chosen);
    } else if (count > 0) {
        chosen = sum / count;
        std::fprintf(fout, "do_az: Use average on %d azimuth(s) to orient the datum with: %15.6lf\n", count, chosen);
    } else {
        chosen = last;
        std::fprintf(fout, "do_az: Use last azimuth to orient the datum with: %15.6lf\n", chosen);
    }
    return chosen;
}
