// The approximation driver: recoding, the datum of the approximation, and
// the instrument type of a station.
#include "approx.h"

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

approx::approx(project* pp, stru_pt* pts, measure* di, measure* d1, measure* d2, int nth, int nob, int ndi, int nd1,
               int nd2, const int* counts, std::vector<int> zen)
    : pproject(pp), fout(pp->fout), Pi(4.0 * std::atan(1.0)), bug(pp->bug), dim(pp->dim), points(pts), ntheo(nth),
      nobj(nob), npt(nth + nob), dist(di), dir1(d1), dir2(d2), ndist(ndi), ndir1(nd1), ndir2(nd2),
      zenith(std::move(zen)), earth(pp->earth)
{
    // ia1 keeps counts of held parameters by component. Entries 0 to 2 are the plan and height
    // coordinates and entry 5 the station orientations, as hold_given and the datum steps use
    // them. counts must supply eight values.
    for (int k = 0; k < 8; ++k)
        ia1[k] = counts[k];
}

int approx::theo_type(int ipt) const
{
    // Only the first ntheo points are stations. Any other index, and a station whose name the
    // project's station table lacks, gets type 0.
    if (ipt < 0 || ipt >= ntheo)
        return 0;
    const project& p = *pproject;
    // Types above sta_distances are reported as sta_distances, so the type-1 test in datum_bearing
    // never sees a larger value.
    for (int i = 0; i < p.maxsta; ++i)
        if (std::strcmp(p.sta[i].nam, points[ipt].namept) == 0)
            return p.sta[i].typ > sta_distances ? sta_distances : p.sta[i].typ;
    return 0;
}


int approx::approxmain(int iapprox)
{
    // A one-dimensional run places heights only: no datum search or spread runs, and the codes are
    // neither saved nor restored.
    if (dim == 1) {
        start_heights();
        return 0;
    }
    if (dbg)
        dbg.approx_codes(approxstage::begin, iapprox, points, npt);
    // mark_wanted runs before save_codes, so the codes saved here, and given back at the end,
    // carry its wanted marks rather than the free ones.
    mark_wanted(iapprox);
    std::vector<int> savn0, savn1;
    int savia1[8];
    if (!save_codes(savn0, savn1, savia1))
        return -1;
    hold_given();
    if (dbg)
        dbg.approx_codes(approxstage::before_datum, iapprox, points, npt);
    // Every negative result of the datum steps is reported as -2, including the -1 of datum_height
    // and the -3 of number_unknowns.
    if (datum_approx() < 0) {
        std::fflush(fout);
        return -2;
    }
    // nunk is set by number_unknowns inside datum_approx. When it is 0, every parameter is held
    // and there is nothing to spread.
    if (nunk == 0) {
        if (dbg)
            dbg.note(dbgnote::approx_none_needed);
    } else if (spread() != 0) {
        std::fflush(fout);
        return -12;
    }
    restore_codes(savn0, savn1, savia1);
    if (dbg)
        dbg.approx_codes(approxstage::end, iapprox, points, npt);
    return 0;
}

// Heights alone make a linear problem: any start will do.
void approx::start_heights()
{
    if (dbg)
        dbg.note(dbgnote::approx_heights_zero);
    bool onefixed = false;
    for (int i = 0; i < npt; ++i) {
        int& c = points[i].n0[2];
        // Only heights are touched. Example: with three points coded wanted-and-held, the first
        // becomes held and the other two become free, each with a warning.
        if (c == par_wanted) {
            c = par_free;
        } else if (c == par_wanted_held) {
            if (!onefixed) {
                c = par_held;
                onefixed = true;
            } else {
                c = par_free;
                std::fprintf(fout, "Approx Warning!!!\n");
                std::fprintf(fout, "Already 1 height not known fixed\n");
            }
        }
    }
}

void approx::mark_wanted(int iapprox)
{
    // With iapprox 9, free codes stay free, so hold_given then treats them as given. Otherwise
    // every free coordinate, and each of a station's first three n1 codes, becomes wanted.
    if (iapprox != 9)
        for (int i = 0; i < npt; ++i) {
            for (int& c : points[i].n0)
                if (c == par_free)
                    c = par_wanted;
            // The i < ntheo test sits in the loop condition, so targets skip this loop entirely.
            for (int k = 0; i < ntheo && k < 3; ++k)
                if (points[i].n1[k] == par_free)
                    points[i].n1[k] = par_wanted;
        }
    // An estimated orientation is never a given value (a station read
    // without angles has 0 there): it is computed like any other unknown.
    for (int i = 0; i < ntheo; ++i)
        if (points[i].n1[2] == par_free)
            points[i].n1[2] = par_wanted;
}

// The codes are worked on for the start and handed back as they came, a
// wanted-and-held coordinate then simply held.
bool approx::save_codes(std::vector<int>& savn0, std::vector<int>& savn1, int savia1[8])
{
    try {
        // The codes are stored flat per point: three n0 codes at 3*i+k and five n1 codes at 5*i+k.
        savn0.resize(3 * static_cast<size_t>(npt));
        savn1.resize(5 * static_cast<size_t>(npt));
    } catch (const std::bad_alloc&) {
        std::fprintf(fout, "In approx: Cannot allocate savn0, savn1\n");
        return false;
    }
    // ia1 is zeroed so that hold_given and the datum steps count held parameters afresh. The
    // caller's counts return in restore_codes.
    for (int k = 0; k < 8; ++k) {
        savia1[k] = ia1[k];
        ia1[k] = 0;
    }
    for (int i = 0; i < npt; ++i) {
        for (int k = 0; k < 3; ++k)
            savn0[3 * i + k] = points[i].n0[k];
        for (int k = 0; k < 5; ++k)
            savn1[5 * i + k] = points[i].n1[k];
    }
    return true;
}

void approx::restore_codes(const std::vector<int>& savn0, const std::vector<int>& savn1, const int savia1[8])
{
    for (int k = 0; k < 8; ++k)
        ia1[k] = savia1[k];
    for (int i = 0; i < npt; ++i) {
        for (int k = 0; k < 3; ++k)
            points[i].n0[k] = savn0[3 * i + k] == par_wanted_held ? par_held : savn0[3 * i + k];
        for (int k = 0; k < 5; ++k)
            points[i].n1[k] = savn1[5 * i + k] == par_wanted_held ? par_held : savn1[5 * i + k];
    }
}

// What the project gives is held for the start and remembered as given.
void approx::hold_given()
{
    // given0 and givenrot flag with 1 each coordinate and orientation held here, before the datum
    // steps add their own holds.
    given0.assign(3 * static_cast<size_t>(npt), 0);
    givenrot.assign(static_cast<size_t>(ntheo), 0);
    mustfit = false;
    for (int i = 0; i < npt; ++i) {
        stru_pt& p = points[i];
        // A coordinate still free at this point can only occur when iapprox was 9. It is held as
        // given and counted in ia1[k].
        for (int k = 0; k < 3; ++k)
            if (p.n0[k] == par_held || p.n0[k] == par_free) {
                p.n0[k] = par_held;
                ++ia1[k];
                given0[3 * i + k] = 1;
            }
        if (i < ntheo) {
            if (p.n1[2] == par_held || p.n1[2] == par_free) {
                p.n1[2] = par_held;
                ++ia1[5];
                givenrot[i] = 1;
            }
            // A station's other four n1 codes are held outright and are not counted in ia1.
            p.n1[0] = p.n1[1] = p.n1[3] = p.n1[4] = par_held;
        }
    }
}

int approx::datum_approx()
{
    int last = -1;
    control.assign(static_cast<size_t>(npt), 0);
    if (dbg)
        dbg.approx_held(ia1);
    // last carries the chosen point from step to step: the origin, then the station whose
    // orientation is held, then the point that carries the height.
    const int n = datum_origin(last);
    if (n < 0)
        return -2;
    if (datum_bearing(n, last) < 0)
        return -2;
    if (datum_height(last) < 0)
        return -1;
    // In 2-D every height must be held, so ia1[2] must equal npt once the datum steps are done.
    if (dim == 2 && ia1[2] != npt) {
        std::fprintf(fout, "In approx: Strange.... when dim=2....\n");
        return -2;
    }
    return number_unknowns();
}

// Both plan coordinates of one point are held; the number of held plan
// coordinates after it, or -1 without a station to hold.
int approx::datum_origin(int& last)
{
    // n counts held plan coordinates over all points. Example: ia1[0]=1 and ia1[1]=0 give n=1 and
    // have=0. The first point with a held x then also gets its y held, and n becomes 2.
    int n = ia1[0] + ia1[1];
    if (n == 0) {
        if (ntheo == 0) {
            std::fprintf(fout, "In approx: Strange.... no theos...\n");
            return -1;
        }
        // With no held plan coordinate, the origin is the first station whose two plan coordinates
        // are both wanted-and-held, or station 0 when there is none.
        last = 0;
        for (int i = 0; i < ntheo; ++i)
            if (points[i].n0[0] == par_wanted_held && points[i].n0[1] == par_wanted_held) {
                last = i;
                break;
            }
        points[last].n0[0] = points[last].n0[1] = par_held;
        ia1[0] = ia1[1] = 1;
        n = 2;
    } else if (n == 1) {
        const int have = ia1[0] == 0 ? 1 : 0;
        for (int i = 0; i < npt; ++i)
            if (points[i].n0[have] == par_held) {
                points[i].n0[1 - have] = par_held;
                ia1[1 - have] = 1;
                last = i;
                break;
            }
        n = 2;
    }
    return n;
}

// One bearing is held: a station's orientation, or else a second plan
// coordinate; with more given points the others are fitted back.
int approx::datum_bearing(int n, int& last)
{
    // Exactly two held plan coordinates and no held orientation leave the rotation free. It is
    // fixed by one station's orientation, or, when the origin is a target, by holding one more
    // plan coordinate.
    if (n == 2 && ia1[5] == 0) {
        if (last == -1 || last < ntheo) {
            if (last == -1)
                for (int i = 0; i < ntheo; ++i)
                    if (points[i].n0[0] == par_held && points[i].n0[1] == par_held) {
                        last = i;
                        break;
                    }
            if (last == -1) {
                std::fprintf(fout, "In approx: Strange.... cannot fix...\n");
                return -2;
            }
            points[last].n1[2] = par_held;
            ia1[5] = 1;
        } else {
            // The axis is x while fewer than two x values are held, else y. The first point not
            // yet held on that axis takes the hold.
            const int axis = ia1[0] < 2 ? 0 : 1;
            for (int i = 0; i < npt; ++i)
                if (points[i].n0[axis] != par_held) {
                    points[i].n0[axis] = par_held;
                    ++ia1[axis];
                    break;
                }
        }
    } else if (n > 2 && ia1[5] == 0) {
        // With more than two given plan coordinates, the first station holding both becomes the
        // frame. Only a type-1 station is used; otherwise nothing changes here.
        last = -1;
        for (int i = 0; i < ntheo; ++i)
            if (points[i].n0[0] == par_held && points[i].n0[1] == par_held) {
                last = i;
                break;
            }
        if (last != -1 && theo_type(last) == 1) {
            // The others are placed again from this station, in its frame,
            // and the result is fitted back onto their given values.
            points[last].n1[2] = par_held;
            for (int i = 0; i < npt; ++i) {
                // Points with no held plan coordinate are skipped. A point with one or both held
                // becomes wanted-and-held, and control records whether both were given.
                if (i == last || (points[i].n0[0] != par_held && points[i].n0[1] != par_held))
                    continue;
                control[i] = points[i].n0[0] == par_held && points[i].n0[1] == par_held;
                for (int k = 0; k < 2; ++k)
                    if (points[i].n0[k] == par_held)
                        points[i].n0[k] = par_wanted_held;
            }
            mustfit = true;
        }
    }
    return 0;
}

int approx::datum_height(int& last)
{
    // When no height is given, the height datum goes to last, or else to the first point with a
    // held plan coordinate.
    if (ia1[2] == 0) {
        if (last == -1)
            for (int i = 0; i < npt; ++i)
                if (points[i].n0[0] == par_held || points[i].n0[1] == par_held) {
                    last = i;
                    break;
                }
        if (last == -1) {
            std::fprintf(fout, "In approx: no point with a known coordinate can carry the datum\n");
            return -1;
        }
        points[last].n0[2] = par_held;
        ia1[2] = 1;
    }
    return 0;
}

// Numbers the remaining unknowns, targets first, then the stations and
// their orientations.
int approx::number_unknowns()
{
    // Points still holding both plan coordinates get control 1. Points turned wanted-and-held keep
    // the value datum_bearing gave them.
    for (int i = 0; i < npt; ++i)
        if (points[i].n0[0] == par_held && points[i].n0[1] == par_held)
            control[i] = 1;
    // Example: npt 10, ntheo 4, ia1[0..2] = 1,1,1 and ia1[5] = 1 give nunk1 = 30 - 3 = 27
    // coordinate unknowns and nunk2 = 4 - 1 = 3 orientations.
    nunk1 = 3 * npt - ia1[0] - ia1[1] - ia1[2];
    nunk2 = ntheo - ia1[5];
    if (nunk1 < 0 || nunk2 < 0) {
        std::fprintf(fout, "In approx: Strange.... nunk1=%d\n", nunk1);
        std::fprintf(fout, "                       nunk2=%d\n", nunk2);
        return -3;
    }
    nunk = nunk1 + nunk2;
    int next = 0;
    // Every n0 code that is not held is replaced by its column index, wanted-and-held ones
    // included. Numbering counts up from 0 over the targets first and then the stations.
    auto number = [&](stru_pt& p) {
        for (int& c : p.n0)
            if (c != par_held)
                c = next++;
    };
    for (int i = ntheo; i < npt; ++i)
        number(points[i]);
    for (int i = 0; i < ntheo; ++i)
        number(points[i]);
    int rot = 0;
    // Orientation unknowns are numbered separately, from 0, station by station.
    for (int i = 0; i < ntheo; ++i)
        if (points[i].n1[2] != par_held)
            points[i].n1[2] = rot++;
    return 0;
}
