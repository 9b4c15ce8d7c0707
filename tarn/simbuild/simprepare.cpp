// The coordinate model of the simulator build: which station distance
// parameters are solved for, the earth model's frame, the counts and the
// parameter numbers; then the primary points of a connected net.
#include "tarn.h"

#include <cstdio>
#include <cstring>

// Station distance constants (n1[3]) and scales (n1[4]): which are solved
// for.
void tarn::sim_distance_parameters()
{
    if (ia1[6] != 0 || ia1[7] != 0) {
        if (tdis_met == 0 || tdis_met == 1) {
            ia1[6] = 0;
            for (int i = 0; i < ntheo; ++i)
                points[i].n1[3] = par_held;
        }
        if (tdis_met == 0 || tdis_met == 2) {
            ia1[7] = 0;
            for (int i = 0; i < ntheo; ++i)
                points[i].n1[4] = par_held;
        }
        if (tdis_met == 9 && ntheo > 0) {
            int ntrue = 0;
            for (int k = 0; k < ndist; ++k)
                ntrue += dist[k].typ == dist_plain;
            if (ntrue == 0) {
                // No observation defines the scale: one k factor is held.
                if (dbg)
                    dbg.note(dbgnote::sim_no_true_distance);
                int s = 0;
                for (int i = ntheo - 1; i >= 0; --i)
                    if (points[i].n0[0] == par_held && points[i].n0[2] == par_held)
                        s = i;
                if (points[s].n1[4] != par_held)
                    --ia1[7];
                points[s].n1[4] = par_held;
            }
        }
        if (nlump > 0 && (tdis_met == 1 || tdis_met == 9)) {
            for (int i = 0; i < ntheo; ++i) {
                stru_pt& p = points[i];
                if (p.n1[4] == par_held)
                    continue;
                int l = p.ilump;
                for (int k = 0; l == 0 && k < ndir1; ++k)
                    if (dir1[k].pt1 == &p) {
                        l = dir1[k].pt2->ilump;
                        break;
                    }
                if (l == 0)
                    continue;
                if (dbg)
                    dbg.sim_fix_k(p.namept);
                p.n1[4] = par_held;
                --ia1[7];
            }
        }
    }
}

// The earth model's frame; levelled stations on a curved earth read reduced
// directions.
void tarn::sim_earth_frame()
{
    const model& e = earth;
    for (int i = 0; i < npt && e.typ != model_plane; ++i) {
        stru_pt& p = points[i];
        double* x = p.xpt;
        for (int a = 0; a < 3; ++a)
            x[a] -= e.xO[a];
        if (e.typ == model_cartesian) {
            p.h = x[2] + e.hO + (x[0] * x[0] + x[1] * x[1]) / (2.0 * (e.r + e.hO + x[2]));
        } else {
            p.h = x[2];
            if (dim == 3)
                x[2] -= e.hO + (x[0] * x[0] + x[1] * x[1]) / (2.0 * (e.r + p.h));
        }
    }

    if (ia1[3] == ntheo && ia1[4] == ntheo && e.typ != model_plane) {
        ired_dir = 1;
        if (dbg)
            dbg.note(dbgnote::sim_reductions_on);
    }
}

// Numbers: coordinates of the targets, then of the stations; the rotations;
// the distance parameters after the free rotations. A code still -9 is held,
// as ia1 counts it.
void tarn::sim_number_parameters()
{
    auto number = [](int& code, int& next) {
        code = code == par_held || code == par_wanted_held ? par_held : next++;
    };
    int next = 0;
    for (int i = ntheo; i < npt; ++i)
        for (int& n : points[i].n0)
            number(n, next);
    for (int i = 0; i < ntheo; ++i)
        for (int& n : points[i].n0)
            number(n, next);
    int rot = 0;
    for (int i = 0; i < ntheo; ++i)
        for (int a = 0; a < 3; ++a)
            number(points[i].n1[a], rot);
    for (int i = 0; i < ntheo; ++i)
        for (int a = 3; a < 5; ++a)
            number(points[i].n1[a], rot);
}

void tarn::sim_set_prepare()
{
    unshift();
    sim_distance_parameters();
    sim_earth_frame();

    // Counts; cameras and lump epochs follow the station parameters.
    nunk1 = 3 * npt - (ia1[0] + ia1[1] + ia1[2]);
    nunk2 = 3 * ntheo - (ia1[3] + ia1[4] + ia1[5]) + ia1[6] + ia1[7];
    number_cameras_and_lumps();

    // Starting values.
    for (int i = 0; i < npt; ++i) {
        stru_pt& p = points[i];
        std::memcpy(p.x0, p.xpt, sizeof p.x0);
        std::memcpy(p.e0, p.xex, sizeof p.e0);
    }

    sim_number_parameters();
}

int tarn::sim_set_connect()
{
    int S = 0;
    int usable = 0;
    for (int k = 0; k < ncon; ++k) {
        S += lcon[k] < ntheo;
        const stru_pt& p = points[lcon[k]];
        const int u = dim == 1 ? p.n0[2] : p.n0[0];
        // A primary point must have all its coordinates free.
        if (u == par_held || (dim >= 2 && p.n0[1] != u + 1) || (dim == 3 && p.n0[2] != u + 2)) {
            char text[80];
            std::snprintf(text, sizeof text, "set_connect: %s cannot be used in connected net", p.namept);
            tell(text);
            lcon[k] = -1;
        } else {
            ++usable;
        }
    }
    if (usable == 0) {
        tell("set_connect: put back icon to 0 because no connection");
        icon = 0;
        return 0;
    }
    int* ltemp = zeroalloc<int>(ncon);
    if (!ltemp) {
        tell("set_connect: cannot allocate ltemp");
        return -1;
    }
    if (icon == 2)
        S = 0;
    int n = 0;
    auto take = [&](int from, int to) {
        for (int k = from; k < to; ++k)
            if (lcon[k] >= 0) {
                const stru_pt& p = points[lcon[k]];
                ltemp[n++] = dim == 1 ? p.n0[2] : p.n0[0];
            }
    };
    take(S, ncon);
    take(0, S);
    ncon = n;
    std::memcpy(lcon, ltemp, sizeof(int) * static_cast<std::size_t>(n));
    zerofree(ltemp);
    // In phase 2 every primary point is imported.
    if (icon == 2)
        nimport = ncon;
    return 0;
}
