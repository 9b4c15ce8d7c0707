// Spreading approximate positions over the network: polar points,
// resections and intersections from what is known, or a local frame from
// two stations when nothing is.
#include "approx.h"

#include "formats/listing.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <utility>

double approx::reduce(double a) const
{
    // Wraps into (-Pi, Pi] by whole turns: 7 becomes about 0.717, and -Pi becomes Pi.
    while (a > Pi)
        a -= 2.0 * Pi;
    while (a <= -Pi)
        a += 2.0 * Pi;
    return a;
}

const measure* approx::zenith_of(int d) const
{
    // zenith maps a direction index to an index into dir2. The entry counts only when it is in
    // range and joins the same two points; otherwise the caller gets null.
    if (d < 0 || d >= ndir1 || static_cast<std::size_t>(d) >= zenith.size())
        return nullptr;
    const int v = zenith[static_cast<std::size_t>(d)];
    if (v < 0 || v >= ndir2 || dir2[v].pt1 != dir1[d].pt1 || dir2[v].pt2 != dir1[d].pt2)
        return nullptr;
    return &dir2[v];
}

bool approx::horizontal(const measure& m, int d, double* h) const
{
    // In two dimensions the distance is taken as already horizontal.
    if (dim == 2) {
        *h = m.val;
        return true;
    }
    // Only the zenith angle of the same sight lays the distance down: the
    // sight's own, not one of the same position in the table, which a part
    // switched off elsewhere shifts.
    if (const measure* v = zenith_of(d)) {
        *h = m.val * std::cos(v->val);
        return true;
    }
    // A sight whose zenith angle is switched off still has its distance:
    // the heights the input file gives both its ends lay it down.
    const int a = index(m.pt1), b = index(m.pt2);
    // This needs given0 sized for every point and the height given at both ends. For a distance of
    // 10 and a height difference of 6, the horizontal distance is 8.
    if (a < 0 || a >= npt || b < 0 || b >= npt || given0.size() != 3 * static_cast<std::size_t>(npt) ||
        !given0[3 * a + 2] || !given0[3 * b + 2])
        return false;
    const double dz = points[b].xpt[2] - points[a].xpt[2];
    // The negated less-than makes a NaN height difference fail, as well as one at least as long as
    // the distance.
    if (!(std::fabs(dz) < m.val))
        return false;
    *h = std::sqrt(m.val * m.val - dz * dz);
    return true;
}

bool approx::scale_bars(std::vector<int>& bars, const char* who) const
{
    try {
        // Collects the distances whose ends are both targets (point index from ntheo up). They are
        // appended to whatever bars already holds.
        for (int m = 0; m < ndist; ++m) {
            const int e1 = index(dist[m].pt1), e2 = index(dist[m].pt2);
            if (e1 >= ntheo && e1 < npt && e2 >= ntheo && e2 < npt)
                bars.push_back(m);
        }
    } catch (const std::bad_alloc&) {
        std::fprintf(fout, "in %s: cannot allocate\n", who);
        return false;
    }
    // The count and each bar go to the debug output only when any distances exist.
    if (dbg && ndist > 0) {
        dbg.scale_bars(static_cast<int>(bars.size()));
        for (std::size_t b = 0; b < bars.size(); ++b)
            dbg.scale_bar(static_cast<int>(b), dist[bars[b]]);
    }
    return true;
}

bool approx::guess_arrays(int c, std::vector<int>& isys, std::vector<double>& app, const char* who) const
{
    try {
        // Sizes come from the common-point count c: for c = 3, five ints and twelve doubles, all
        // zeroed. A bad_alloc is reported and gives false.
        isys.assign(c + 2, 0);
        app.assign(3 * c + 3, 0.0);
    } catch (const std::bad_alloc&) {
        std::fprintf(fout, "%s: cannot allocate isys, app or rhs\n", who);
        return false;
    }
    return true;
}

void approx::clear_frame()
{
    // Resets every placement flag and both coordinate arrays; the orientations in oap are kept.
    std::fill(itheo.begin(), itheo.end(), 0);
    std::fill(iobj.begin(), iobj.end(), 0);
    std::fill(xap1.begin(), xap1.end(), 0.0);
    std::fill(xap2.begin(), xap2.end(), 0.0);
}

int approx::count_left() const
{
    int n = 0;
    // Counts stations not yet both placed and oriented (-3); targets are not counted.
    for (int i = 0; i < ntheo; ++i)
        n += itheo[i] != -3;
    return n;
}

int approx::list_unplaced()
{
    int n = 0;
    // Each unfinished station or target is printed and counted. A station at -1 lacks only its
    // orientation; any other code (0, -2, 3) lacks its position. spread tests the count for zero.
    for (int i = 0; i < ntheo; ++i) {
        if (itheo[i] == -3)
            continue;
        ++n;
        if (itheo[i] == -1)
            std::fprintf(fout, "In approx: no approximate orientation for %s\n", points[i].namept);
        else
            std::fprintf(fout, "In approx: no approximate position for %s\n", points[i].namept);
    }
    for (int j = 0; j < nobj; ++j)
        if (iobj[j] != -1) {
            ++n;
            std::fprintf(fout, "In approx: no approximate position for %s\n", points[ntheo + j].namept);
        }
    return n;
}

void approx::note_unplaced()
{
    // A station placed but not oriented has its position.
    auto unplaced = [&](int p) { return p < ntheo ? itheo[p] != -3 && itheo[p] != -1 : iobj[p - ntheo] != -1; };
    // given is indexed three per point, so given0 must have size 3·npt, which spread ensures.
    auto given = [&](int p) { return given0[3 * p] && given0[3 * p + 1] && given0[3 * p + 2]; };
    // Names at most listing::kApproxNamed points; a list two longer than that ends in " and 2
    // more". With mark set, points that have all three coordinates given get the given mark.
    auto names = [&](const std::vector<int>& pts, bool mark) {
        std::string out;
        const int n = static_cast<int>(pts.size());
        for (int k = 0; k < n && k < listing::kApproxNamed; ++k) {
            out += (k == 0 ? "" : ", ") + std::string(points[pts[k]].namept);
            if (mark && given(pts[k]))
                out += listing::kApproxGivenMark;
        }
        if (n > listing::kApproxNamed)
            out += " and " + std::to_string(n - listing::kApproxNamed) + " more";
        return out;
    };
    std::vector<int> left, unoriented, without;
    // left holds unplaced stations and targets, unoriented the stations placed but not oriented,
    // and without the points lacking any given coordinate.
    for (int p = 0; p < npt; ++p) {
        if (unplaced(p))
            left.push_back(p);
        if (p < ntheo && itheo[p] == -1)
            unoriented.push_back(p);
        if (!given(p))
            without.push_back(p);
    }
    if (left.empty() && unoriented.empty())
        return;
    // Who observes what: a direction, a zenith angle or a distance from a
    // station, whichever of them are switched off.
    std::vector<std::pair<int, int>> seen;
    // Pairs are gathered from all three measure tables. Only a station that sees some other point
    // still unplaced is kept.
    auto from = [&](const measure* m, int n) {
        for (int k = 0; k < n; ++k) {
            const int s = index(m[k].pt1), p = index(m[k].pt2);
            if (s >= 0 && s < ntheo && p >= 0 && p < npt && p != s && unplaced(p))
                seen.emplace_back(s, p);
        }
    };
    from(dir1, ndir1);
    from(dir2, ndir2);
    from(dist, ndist);
    // Sorting by station, then point, and removing duplicates lets the loop below print one line
    // per run of the same station.
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    if (!left.empty())
        std::fprintf(fout, listing::kApproxUnplaced.text, names(left, true).c_str());
    else
        std::fprintf(fout, listing::kApproxUnoriented.text, names(unoriented, true).c_str());
    for (std::size_t k = 0; k < seen.size();) {
        const int s = seen[k].first;
        std::vector<int> pts;
        for (; k < seen.size() && seen[k].first == s; ++k)
            pts.push_back(seen[k].second);
        std::fprintf(fout, listing::kApproxObserves, points[s].namept, names(pts, true).c_str());
    }
    // Every station not fully known gets a line: "not oriented" when at -1, otherwise the message
    // for the station itself.
    for (int s = 0; s < ntheo; ++s)
        if (itheo[s] != -3)
            std::fprintf(fout, itheo[s] == -1 ? listing::kApproxNotOriented : listing::kApproxStationItself,
                         points[s].namept);
    // Only a network whose every point has coordinates needs no
    // approximation: coordinates for the unplaced points alone leave the
    // datum to set the given points aside again.
    if (without.empty())
        std::fprintf(fout, "%s", listing::kApproxKeepGiven);
    else
        std::fprintf(fout, listing::kApproxLetsStart, names(without, false).c_str());
}

bool approx::inter_any(int ia, int p, int skip)
{
    // Pairs ia with each known (-3) station in index order, except ia, the point itself and skip.
    // The first successful intersection has already written p's position and ends the search.
    for (int k = 0; k < ntheo; ++k)
        if (k != ia && k != p && k != skip && itheo[k] == -3 && sights(k, p) && inter(ia, k, p))
            return true;
    return false;
}

void approx::sweep_targets()
{
    for (int j = 0; j < nobj; ++j) {
        const int p = ntheo + j;
        // The loop condition stops at the first station whose intersection places the target.
        for (int i = 0; iobj[j] == 0 && i < ntheo; ++i)
            if (itheo[i] == -3 && sights(i, p) && inter_any(i, p, -1))
                iobj[j] = -1;
    }
}

spreadview approx::view() const
{
    // The view points into the vectors' storage, so it holds only until they are reassigned.
    return {points, ntheo, nobj, itheo.data(), iobj.data(), xap1.data(), xap2.data(), oap.data()};
}

void approx::write_back()
{
    for (int i = 0; i < npt; ++i) {
        if (!given0[3 * i])
            points[i].xpt[0] = xap1[i];
        if (!given0[3 * i + 1])
            points[i].xpt[1] = xap2[i];
    }
    for (int i = 0; i < ntheo; ++i)
        if (!givenrot[i])
            points[i].xex[2] = -oap[i];
}

// Returns 0 when every point is placed and written back. Negative codes tell where it stopped: -7
// allocation, -9 start, -1 resections, -2 and -3 local frame, -5 rounds, -8 points left, -6 the
// fit.
int approx::spread()
{
    // When given0 does not match the point count, every coordinate and orientation counts as not
    // given, so write_back overwrites them all.
    if (given0.size() != 3 * static_cast<size_t>(npt)) {
        given0.assign(3 * static_cast<size_t>(npt), 0);
        givenrot.assign(static_cast<size_t>(ntheo), 0);
    }
    try {
        xap1.assign(npt, 0.0);
        xap2.assign(npt, 0.0);
        oap.assign(ntheo, 0.0);
    } catch (const std::bad_alloc&) {
        std::fprintf(fout, "In spread: pb with xap\n");
        return -7;
    }
    try {
        itheo.assign(ntheo, 0);
        iobj.assign(nobj, 0);
        polar.assign(npt, 0);
        table.assign(ntheo, std::vector<int>(npt, 0));
    } catch (const std::bad_alloc&) {
        std::fprintf(fout, "In spread: pb with table\n");
        return -7;
    }
    // With iscale at 1, every resection made in the rounds also places targets by polar shot.
    iscale = 1;
    nused = nresec = npair = 0;
    if (start_spread() != 0)
        return -9;
    nleft = ntheo - nused;
    if (dbg)
        dbg.spread_counts(ntheo, nused, nresec, npair, nleft);
    // These start branches run only when no station was used for polar shots. Resections come
    // first; regular_spread can clear nresec, and the branches below are tested after it, so they
    // may still run.
    if (nused == 0 && nresec > 0 && regular_spread() != 0)
        return -1;
    // Reciprocal pairs lead to colli_spread, otherwise guess_spread builds the start. Either way
    // mustfit makes trans_spread fit the result to the given points before write_back.
    if (nused == 0 && nresec == 0 && npair > 0) {
        if (colli_spread(npair) != 0)
            return -2;
        mustfit = true;
    } else if (nused == 0 && nresec == 0 && npair == 0) {
        if (guess_spread() != 0)
            return -3;
        mustfit = true;
    }
    // Whatever the start placed counts: a station known from the beginning
    // needs no resection.
    sweep_targets();
    nleft = count_left();
    // Each round either succeeds and recounts nleft or returns nonzero. finish_spread returns -4
    // whenever no resection succeeds, so the loop cannot run on without progress.
    while (nleft != 0)
        if (finish_spread() != 0) {
            list_unplaced();
            note_unplaced();
            return -5;
        }
    if (dbg)
        dbg.spread_status(view());
    // nleft counts only stations, so targets still unplaced are caught here.
    if (list_unplaced() != 0) {
        std::fprintf(fout, "In spread: not every point could be placed\n");
        note_unplaced();
        return -8;
    }
    if (mustfit && trans_spread() != 0)
        return -6;
    write_back();
    if (dim == 3)
        z_spread();
    return 0;
}

int approx::start_spread()
{
    const int nknown = place_stations();
    // More than one known station, with none of them used for polar shots, is only reported; the
    // run goes on.
    if (nknown > 1 && nused == 0) {
        if (dbg)
            dbg.spread_known(nknown);
        std::fprintf(fout, "\nTO DO: case of more than 2 known stations....\n");
    }
    place_targets();
    // fill_table follows place_targets because resection candidates count the targets already
    // marked placed.
    fill_table();
    if (dbg)
        dbg.spread_table(table, ntheo, nobj);
    return 0;
}

// Places the given stations; the number known in position and orientation.
int approx::place_stations()
{
    int nknown = 0;
    for (int i = 0; i < ntheo; ++i) {
        const stru_pt& s = points[i];
        // A point placed by an earlier station's polar shot counts as known in both coordinates
        // and keeps the polar position. polar_from runs inside this loop, so its effect on a
        // station's codes shows only for stations later in index order.
        const bool k0 = s.n0[0] == par_held || polar[i];
        const bool k1 = s.n0[1] == par_held || polar[i];
        if (k0 && !polar[i])
            xap1[i] = s.xpt[0];
        if (k1 && !polar[i])
            xap2[i] = s.xpt[1];
        if (k0 && k1)
            itheo[i] = -1;
        // A held orientation is read negated into oap. Code -3 needs it together with both
        // coordinates; -2 means oriented but not placed.
        if (s.n1[2] == par_held) {
            oap[i] = -s.xex[2];
            if (itheo[i] == -1) {
                itheo[i] = -3;
                ++nknown;
            } else {
                itheo[i] = -2;
            }
        }
        // Only fully known stations of theo_type 1 are used for polar shots.
        if (itheo[i] != -3 || theo_type(i) != 1)
            continue;
        ++nused;
        if (dbg)
            dbg.spread_used(s.namept);
        polar_from(i);
    }
    return nknown;
}

// A used station places by polar shot what it both sights and measures to.
void approx::polar_from(int i)
{
    for (int d = 0; d < ndir1; ++d) {
        if (index(dir1[d].pt1) != i)
            continue;
        const int p = index(dir1[d].pt2);
        if (p < 0 || p >= npt || p == i)
            continue;
        for (int m = 0; m < ndist; ++m) {
            if (index(dist[m].pt1) != i || index(dist[m].pt2) != p)
                continue;
            // Targets with a held coordinate, and points already placed by polar shot, are
            // skipped, so the first station and distance to reach a point decide its position.
            if (points[p].n0[0] == par_held || points[p].n0[1] == par_held || polar[p])
                continue;
            double h;
            if (!horizontal(dist[m], d, &h))
                continue;
            // Azimuth is the measured direction plus the orientation. From (0, 0) with azimuth 0
            // and h = 100, the point lands at (100, 0).
            const double az = dir1[d].val + oap[i];
            xap1[p] = xap1[i] + h * std::cos(az);
            xap2[p] = xap2[i] + h * std::sin(az);
            polar[p] = 1;
        }
    }
}

void approx::place_targets()
{
    for (int j = 0; j < nobj; ++j) {
        const int p = ntheo + j;
        const stru_pt& t = points[p];
        const bool k0 = t.n0[0] == par_held || polar[p];
        const bool k1 = t.n0[1] == par_held || polar[p];
        if (k0 && !polar[p])
            xap1[p] = t.xpt[0];
        if (k1 && !polar[p])
            xap2[p] = t.xpt[1];
        if (k0 && k1)
            iobj[j] = -1;
    }
}

// The direction table, its diagonal the reciprocal pairs of a station;
// a station seeing more than two placed targets can be resected.
void approx::fill_table()
{
    for (int d = 0; d < ndir1; ++d) {
        const int i = index(dir1[d].pt1);
        const int p = index(dir1[d].pt2);
        if (i < 0 || i >= ntheo || p < 0 || p >= npt || p == i)
            continue;
        // Stored as index plus one, so zero means no direction. A later direction between the same
        // pair replaces an earlier one.
        table[i][p] = d + 1;
    }
    for (int i = 0; i < ntheo; ++i) {
        // Each reciprocal pair of stations adds one to both diagonal entries and one to npair.
        for (int k = i + 1; k < ntheo; ++k)
            if (table[i][k] > 0 && table[k][i] > 0) {
                ++table[i][i];
                ++table[k][k];
                ++npair;
            }
        int seen = 0;
        for (int j = 0; j < nobj; ++j)
            seen += table[i][ntheo + j] != 0 && iobj[j] == -1;
        // Only placed targets count here, not stations. A candidate's -1 or -2 code is overwritten
        // by 3.
        if (seen > 2 && itheo[i] != -3) {
            itheo[i] = 3;
            ++nresec;
        }
    }
}

int approx::regular_spread()
{
    // With a single candidate, its resection is made only if the station measures at least one
    // distance. Otherwise its codes return to those its held flags give, and nresec = 0 lets
    // spread take a local-frame branch.
    if (nresec == 1) {
        if (dbg)
            dbg.note(dbgnote::spread_one_resection);
        int i = 0;
        while (i < ntheo && itheo[i] != 3)
            ++i;
        if (dbg)
            dbg.spread_theo(points[i].namept);
        bool measures = false;
        for (int m = 0; m < ndist && !measures; ++m)
            measures = index(dist[m].pt1) == i;
        if (!measures) {
            if (dbg)
                dbg.note(dbgnote::spread_not_useful);
            nresec = 0;
            itheo[i] = points[i].n1[2] == par_held ? -2 : 0;
            if (points[i].n0[0] == par_held && points[i].n0[1] == par_held)
                itheo[i] = itheo[i] == -2 ? -3 : -1;
            return 0;
        }
        // A negative code ends the spread; code 1 leaves the station marked 3.
        const int code = resec(1, i);
        if (code < 0)
            return -1;
        if (code == 0)
            itheo[i] = -3;
        return 0;
    }
    if (dbg)
        dbg.spread_resections(nresec);
    // Each successful resection makes its station known and intersects the unplaced targets it
    // sights at once. Later resections can then take those targets as sightings.
    for (int i = 0; i < ntheo; ++i) {
        if (itheo[i] != 3)
            continue;
        if (dbg)
            dbg.spread_theo(points[i].namept);
        const int code = resec(1, i);
        if (code < 0)
            return -1;
        if (code != 0)
            continue;
        itheo[i] = -3;
        for (int j = 0; j < nobj; ++j)
            if (iobj[j] == 0 && sights(i, ntheo + j) && inter_any(i, ntheo + j, -1))
                iobj[j] = -1;
    }
    // A resection that could not be made leaves its station to the rounds.
    for (int i = 0; i < ntheo; ++i)
        if (itheo[i] == 3)
            itheo[i] = points[i].n0[0] == par_held && points[i].n0[1] == par_held ? -1 : 0;
    return 0;
}

int approx::finish_spread()
{
    // The codes from before the round let a failed resection restore its station.
    std::vector<int> before(itheo);
    for (int i = 0; i < ntheo; ++i) {
        if (itheo[i] == -3)
            continue;
        // Candidates are counted again each round. Placed stations now count as well as placed
        // targets, and more than two makes a station a candidate.
        int seen = 0;
        for (int k = 0; k < ntheo; ++k)
            seen += sights(i, k) && (itheo[k] == -1 || itheo[k] == -3);
        for (int j = 0; j < nobj; ++j)
            seen += table[i][ntheo + j] > 0 && iobj[j] == -1;
        if (seen > 2)
            itheo[i] = 3;
    }
    int done = 0;
    for (int i = 0; i < ntheo; ++i) {
        if (itheo[i] != 3)
            continue;
        const int code = resec(iscale, i);
        if (code < 0)
            return -1;
        if (code != 0) {
            // Left for a later round, with what it had before.
            itheo[i] = before[i];
            continue;
        }
        ++done;
        itheo[i] = -3;
        for (int j = 0; j < nobj; ++j)
            if (iobj[j] == 0 && sights(i, ntheo + j) && inter_any(i, ntheo + j, -1))
                iobj[j] = -1;
        // A station sighted from the new one that is unplaced (0) or only oriented (-2) is
        // intersected with another known station. It gains its position, moving 0 to -1 and -2 to
        // -3.
        for (int q = 0; q < ntheo; ++q) {
            if (q == i || !sights(i, q) || (itheo[q] != 0 && itheo[q] != -2))
                continue;
            if (inter_any(i, q, q))
                itheo[q] = itheo[q] == 0 ? -1 : -3;
        }
    }
    // With no resection in the round, patch_spread is tried on each unfinished station until one
    // returns 0. The outcome is only printed, and -4 is returned either way.
    if (done == 0) {
        if (dbg)
            dbg.note(dbgnote::spread_patching);
        bool patched = false;
        for (int i = 0; i < ntheo && !patched; ++i)
            if (itheo[i] != -3)
                patched = patch_spread(i) == 0;
        std::fprintf(fout, patched ? "\nPatching successful ... now what??\n" : "\n!! Cannot do anything more !!\n");
        return -4;
    }
    // The newly known stations can now pair with others to intersect targets the round left.
    sweep_targets();
    nleft = count_left();
    return 0;
}

int approx::patch_spread(int i)
{
    std::fprintf(fout, "   Theo : %s has code %d\n", points[i].namept, itheo[i]);
    // Counts every sighting from the station and collects the known ones; more than two known ends
    // with -1.
    int shots = 0;
    std::vector<int> known;
    for (int k = 0; k < ntheo; ++k) {
        if (!sights(i, k))
            continue;
        ++shots;
        std::fprintf(fout, "        shot theo  %s with code %d\n", points[k].namept, itheo[k]);
        if (itheo[k] == -3 || itheo[k] == -1)
            known.push_back(k);
        if (known.size() > 2) {
            std::fprintf(fout, "Patch_spread: Cannot have more than 2 known shots\n");
            return -1;
        }
    }
    for (int j = 0; j < nobj; ++j) {
        if (!sights(i, ntheo + j))
            continue;
        ++shots;
        std::fprintf(fout, "        shot point %s with code %d\n", points[ntheo + j].namept, iobj[j]);
        if (iobj[j] == -1)
            known.push_back(ntheo + j);
        if (known.size() > 2) {
            std::fprintf(fout, "Patch_spread: Cannot have more than 2 known shots\n");
            return -1;
        }
    }
    std::fprintf(fout, "             makes %d shots\n", shots);
    std::fprintf(fout, "             makes %d shots on known targets\n", static_cast<int>(known.size()));
    const project& pp = *pproject;
    // A tied station with exactly two known shots is only reported and returns -1. maxsta bounds
    // the lookup in sta.
    if (i < pp.maxsta && pp.sta[i].typ == sta_tied && known.size() == 2) {
        std::fprintf(fout, "             total station!\n");
        std::fprintf(fout, "easy to do....\n");
        return -1;
    }
    // Outside three dimensions nothing more is tried and 0 is returned.
    if (dim != 3)
        return 0;
    std::fprintf(fout, "will try a guess..........\n");
    int pair = -1, c = 0;
    // For each known shot in turn, looks for a fully known station k that sights it and shares
    // more than two sighted points with i. The first one found becomes the pair, with its count of
    // common points.
    for (int q : known) {
        for (int k = 0; k < ntheo && pair < 0; ++k) {
            if (k == i || itheo[k] != -3 || !sights(k, q))
                continue;
            int common = 0;
            for (int p = 0; p < npt; ++p)
                common += p != i && p != k && sights(i, p) && sights(k, p);
            if (common > 2) {
                pair = k;
                c = common;
            }
        }
        if (pair >= 0)
            break;
    }
    if (pair < 0) {
        std::fprintf(fout, "Must search for %s\n", points[i].namept);
        return -5;
    }
    std::fprintf(fout, "Good pair: %s  %s\n", points[pair].namept, points[i].namept);
    std::vector<int> isys;
    std::vector<double> app;
    if (!guess_arrays(c, isys, app, "patch_spread"))
        return -4;
    double o1 = 0.0, o2 = 0.0;
    if (guess_o1o2(pair, i, c, isys, app, &o1, &o2) < 0)
        return -9;
    return 0;
}
